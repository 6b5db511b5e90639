#include "shared/widgets/kit_widget.h"

#include "shared/utils/app_localizations_x.h"
#include "shared/widgets/held_updates.h"
#include "shared/widgets/ui_scope.h"

#include <QEvent>

KitWidget::KitWidget(QWidget *parent) : QWidget(parent) {
    noteEnvironment();
}

void KitWidget::noteEnvironment() {
    m_measuredTheme = &theme();
    m_measuredScale = scale();
}

const AppTheme &KitWidget::theme() const {
    return UiScope::themeFor(this);
}

double KitWidget::scale() const {
    return UiScope::scaleFor(this);
}

WindowSizeClass KitWidget::sizeClass() const {
    return ResponsiveUtils::sizeClassFor(UiScope::logicalWidthFor(this));
}

std::shared_ptr<const AppLocalizations> KitWidget::l10n() const {
    return AppLocalizationsX::l10n(locale());
}

void KitWidget::startInLocale(QWidget *widget, const QLocale &locale) {
    widget->setLocale(locale);
    // Set by `setLocale`, it stops every language change above from reaching the widget.
    widget->setAttribute(Qt::WA_SetLocale, false);
}

bool KitWidget::event(QEvent *event) {
    const QEvent::Type type = event->type();
    if (type == UiScope::environmentChangeEvent() || type == QEvent::ParentChange) {
        noteEnvironment();
        environmentChanged();
    } else if (type == QEvent::LocaleChange) {
        noteEnvironment();
        retranslate();
        environmentChanged();
    } else if (type == QEvent::Show && (&theme() != m_measuredTheme || scale() != m_measuredScale)) {
        // Children are shown before their parent, so a parent re-measures with children that
        // already have.
        noteEnvironment();
        environmentChanged();
    }
    if (!HeldUpdates::isHeldForTheMoment(this, event)) return QWidget::event(event);
    // What this event builds (a shell chosen by the new width) would keep Qt's hold for good.
    const bool handled = QWidget::event(event);
    QMetaObject::invokeMethod(
        this, [this] { HeldUpdates::release(this); }, Qt::QueuedConnection);
    return handled;
}

void KitWidget::environmentChanged() {
    updateGeometry();
    update();
}
