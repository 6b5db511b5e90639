#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_desktop_dialog.h"

#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_breakpoints.h"
#include "shared/widgets/desktop_page_overlay.h"
#include "shared/widgets/ui_scope.h"

#include <QKeyEvent>
#include <QMouseEvent>

ActivityDetailDesktopDialog::ActivityDetailDesktopDialog(ActivityDetailDependencies dependencies,
                                                         ActivityDetailFormHost::Inputs inputs,
                                                         QPointer<TabHandles> tab, const QWidget *caller,
                                                         QWidget *parent)
    : KitWidget(parent) {
    setObjectName(QStringLiteral("ActivityDetailDesktopDialog"));
    if (caller) startInLocale(this, caller->locale());
    // The panel keeps its own size; inside, the form is set a little smaller and denser.
    auto *scope = new UiScope(this);
    scope->setScale(0.94);
    scope->setTheme(UiScope::themeFor(caller ? caller : this));
    m_scope = scope;
    // The panel goes in place before the form is built inside it, so the form's widgets are
    // placed once rather than moved in afterwards.
    m_overlay = new DesktopPageOverlay(
        scope, {.maxWidth = 700, .maxHeightFraction = 0.82, .alignment = {0, -0.08}, .scaleWithUi = false},
        this);
    m_host = new ActivityDetailFormHost(std::move(dependencies), std::move(inputs),
                                        {.desktop = true,
                                         .autoSaveOnClose = true,
                                         .pop = [this] { close(); },
                                         .pickerContext = this,
                                         .tab = std::move(tab),
                                         .locale = locale()},
                                        scope);
    scope->setContent(m_host);
}

// The inner scope carries its own scale, so it takes the look of the window by hand.
void ActivityDetailDesktopDialog::environmentChanged() {
    KitWidget::environmentChanged();
    if (!m_scope) return;
    followWindowWidth();
    // Only a look set above counts: on its way to the overlay the dialog passes through frames that
    // are not in the window yet, and those would answer the default look.
    for (const QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        const auto *scope = qobject_cast<const UiScope *>(w);
        if (!scope || !scope->ownTheme()) continue;
        if (*scope->ownTheme() != UiScope::themeFor(m_scope)) m_scope->setTheme(*scope->ownTheme());
        return;
    }
}

void ActivityDetailDesktopDialog::resizeEvent(QResizeEvent *) {
    m_overlay->setGeometry(rect());
    followWindowWidth();
}

// The panel stays a panel, but the form inside takes the look of the window's width: read outside
// the panel's own scale.
void ActivityDetailDesktopDialog::followWindowWidth() {
    if (m_host && window() != this) m_host->setDesktop(isActivityDetailDesktop(this));
}

void ActivityDetailDesktopDialog::close() {
    if (m_close) {
        auto close = m_close;
        close();
    }
}

void ActivityDetailDesktopDialog::dismiss() {
    if (m_host->requestDismiss()) close();
}

void ActivityDetailDesktopDialog::mousePressEvent(QMouseEvent *event) {
    m_pressedOutside = !m_overlay->panelRect().contains(event->position().toPoint());
    event->accept();
}

void ActivityDetailDesktopDialog::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    const bool outside = !m_overlay->panelRect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton && outside && m_pressedOutside) dismiss();
    m_pressedOutside = false;
}

void ActivityDetailDesktopDialog::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        dismiss();
        return;
    }
    KitWidget::keyPressEvent(event);
}
