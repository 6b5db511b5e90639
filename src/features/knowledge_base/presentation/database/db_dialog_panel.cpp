/*
 * Builds the content of a database dialog as one column of widgets, gaps, headings and dividers,
 * and keeps it fitted to the dialog around it. Gaps are remembered in logical pixels, so a change
 * of scale or theme can be applied again to everything already added. Once shown, the panel
 * expects a FadeScaleDialog as its parent: closing goes through it, and so does taking a new size
 * when rows change.
 */
#include "features/knowledge_base/presentation/database/db_dialog_panel.h"

#include "shared/animations/fade_scale_dialog.h"
#include "shared/widgets/ui_scope.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
constexpr double kMargin = 12;
constexpr double kDoneGap = 8;
} // namespace

DbDialogPanel::DbDialogPanel(double contentWidth, QWidget *parent)
    : KitWidget(parent), m_contentWidth(contentWidth) {
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(ipx(kMargin), ipx(kMargin), ipx(kMargin), ipx(kMargin));
    m_column->setSpacing(0);
}

// The layout makes the widget a child of the panel, which then owns it.
void DbDialogPanel::add(QWidget *widget, int stretch) {
    m_column->addWidget(widget, stretch);
}

// Returns the index that setGap takes. Headings, dividers and the done button add gaps to the same
// list, so indexes count those too: after one heading, which adds two, the next gap is number 2.
int DbDialogPanel::addSpacing(double logical) {
    auto *spacer = new QSpacerItem(0, ipx(logical), QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_spacings.append({spacer, logical});
    m_column->addSpacerItem(spacer);
    return int(m_spacings.size()) - 1;
}

// The index must come from addSpacing, as it is not checked. The new logical size is stored too,
// or the next environment change would bring back the old one.
void DbDialogPanel::setGap(int index, double logical) {
    auto &[spacer, stored] = m_spacings[index];
    stored = logical;
    spacer->changeSize(0, ipx(logical), QSizePolicy::Minimum, QSizePolicy::Fixed);
    // A spacer does not tell its layout that it changed, so the layout has to be invalidated by
    // hand.
    m_column->invalidate();
}

QLabel *DbDialogPanel::heading(const QString &text, double above, double below) {
    addSpacing(above);
    auto *label = new QLabel(text, this);
    m_headings.append(label);
    styleHeading(label);
    m_column->addWidget(label);
    addSpacing(below);
    return label;
}

void DbDialogPanel::divider() {
    addSpacing(10);
    auto *line = new QFrame(this);
    // At least one pixel, so that the line does not vanish at a small scale.
    line->setFixedHeight(std::max(1, ipx(1)));
    m_lines.append(line);
    styleLine(line);
    m_column->addWidget(line);
    addSpacing(9);
}

QLineEdit *DbDialogPanel::field(const QString &text, const QString &hint) {
    auto *edit = new QLineEdit(text, this);
    edit->setProperty("dense", true);
    edit->setPlaceholderText(hint);
    m_column->addWidget(edit);
    return edit;
}

// The stretch before the button pushes it to the end of its row. Auto-default is off because Enter
// in a QDialog can press an auto-default button.
QPushButton *DbDialogPanel::doneButton(const QString &text) {
    addSpacing(kDoneGap);
    auto *done = new QPushButton(text, this);
    done->setObjectName(QStringLiteral("dbMenuDone"));
    done->setFlat(true);
    done->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(done);
    m_column->addLayout(row);
    connect(done, &QPushButton::clicked, this, &DbDialogPanel::close);
    return done;
}

// Closes the surrounding dialog, not just this widget. Without such a parent it does nothing.
void DbDialogPanel::close() {
    if (auto *entry = qobject_cast<FadeScaleDialog *>(parentWidget())) entry->close();
}

FadeScaleDialog *DbDialogPanel::show(QWidget *context, DbDialogPanel *panel) {
    FadeScaleDialog::Options options;
    options.barrierOpacity = 0.45;
    options.popupSurface = true;
    options.radius = 20;
    return NavigatorTransitions::showFadeScaleDialog(context, panel, {}, options);
}

// With a content width of 300 at scale 1 the panel asks for 300 + 2 * 12 = 324.
QSize DbDialogPanel::sizeHint() const {
    // The asked width is the content's; the margins come on top of it.
    const int w = ipx(m_contentWidth) + 2 * ipx(kMargin);
    // Rows with long labels wrap: the height is the one they take at the panel's own width.
    return QSize(w, m_column->hasHeightForWidth() ? m_column->totalHeightForWidth(w)
                                                  : m_column->sizeHint().height());
}

bool DbDialogPanel::event(QEvent *event) {
    // The base class handles the event first, so the dialog's rect is compared after that.
    const bool handled = KitWidget::event(event);
    // Rows come and go while the dialog is open: the dialog takes the new height, up to what
    // the window holds.
    if (event->type() == QEvent::LayoutRequest && isVisible()) {
        if (auto *entry = qobject_cast<FadeScaleDialog *>(parentWidget())) {
            // Acting only on a real difference ends the exchange: setting the geometry can request
            // another layout, which then finds nothing to change.
            if (entry->dialogRect() != geometry()) {
                setGeometry(entry->dialogRect());
                entry->update();
            }
        }
    }
    return handled;
}

// Applies scale and theme again to what the panel made itself. Sizes are worked out from the
// logical values, not from the previous pixels, so rounding does not add up over several changes.
void DbDialogPanel::environmentChanged() {
    KitWidget::environmentChanged();
    m_column->setContentsMargins(ipx(kMargin), ipx(kMargin), ipx(kMargin), ipx(kMargin));
    for (const auto &[spacer, logical] : m_spacings)
        spacer->changeSize(0, ipx(logical), QSizePolicy::Minimum, QSizePolicy::Fixed);
    for (auto *label : m_headings)
        styleHeading(label);
    for (auto *line : m_lines) {
        line->setFixedHeight(std::max(1, ipx(1)));
        styleLine(line);
    }
    m_column->invalidate();
    // Made before it joined the window, its rows saw nothing of the move: they are told now.
    QEvent changed(UiScope::environmentChangeEvent());
    // The search covers nested children as well. The event can live on the stack because sendEvent
    // delivers it before returning.
    for (auto *child : findChildren<KitWidget *>())
        QCoreApplication::sendEvent(child, &changed);
    updateGeometry();
}

// The font and colour are fixed into the label here, so this must run again whenever the theme or
// scale changes.
void DbDialogPanel::styleHeading(QLabel *label) const {
    label->setFont(fontFor(theme().text.labelLarge));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colors().textSecondary.name()));
}

void DbDialogPanel::styleLine(QFrame *line) const {
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(colors().border.name()));
}
