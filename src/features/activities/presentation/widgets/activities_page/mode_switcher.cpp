/*
 * Draws a row of pill-shaped tabs, one for each display mode, and reports which one the user
 * picks. The tabs are laid out from the saved order into a list of rectangles, which painting, hit
 * testing and the keyboard all share; a change of order, language or environment builds that list
 * again. A click or key press emits the chosen mode but does not select it: the owner answers with
 * setMode, which moves the fill from the old tab to the new one. The keyboard focus is an index of
 * its own and may rest on a tab that is not selected.
 */
#include "features/activities/presentation/widgets/activities_page/mode_switcher.h"

#include "core/settings/domain/entities/activity_mode_order.h"
#include "features/activities/presentation/widgets/activities_page/activity_mode_spec.h"
#include "shared/widgets/icon_fonts.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace {

constexpr double kTabHeight = 32;
constexpr double kIconSize = 16;
constexpr double kTabPadding = 12;

AppIcon modeIcon(DesktopDisplayMode mode) {
    switch (mode) {
    case DesktopDisplayMode::list:
        return ActivityModeIcons::kList;
    case DesktopDisplayMode::days:
        return ActivityModeIcons::kDays;
    case DesktopDisplayMode::calendar:
        return ActivityModeIcons::kCalendar;
    // Leaves the switch so that the return below serves both this mode and a value outside the
    // enumerators. Having no default lets the compiler warn about a mode that is not handled.
    case DesktopDisplayMode::timeline:
        break;
    }
    return ActivityModeIcons::kTimeline;
}

QString modeLabel(DesktopDisplayMode mode, const AppLocalizations &texts) {
    switch (mode) {
    case DesktopDisplayMode::list:
        return texts.modeList();
    case DesktopDisplayMode::days:
        return texts.modeDays();
    case DesktopDisplayMode::calendar:
        return texts.modeCalendar();
    case DesktopDisplayMode::timeline:
        break;
    }
    return texts.modeTimeline();
}

} // namespace

ModeSwitcher::ModeSwitcher(QWidget *parent) : KitWidget(parent) {
    setObjectName(QStringLiteral("ModeSwitcher"));
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    // Starts full, so the first mode is drawn as selected without an animation.
    m_fill.setValue(1);
    connect(&m_fill, &AnimationController::ticked, this, qOverload<>(&QWidget::update));
    connect(&m_fill, &AnimationController::finished, this, qOverload<>(&QWidget::update));
    relayout();
}

void ModeSwitcher::setMode(DesktopDisplayMode mode) {
    if (m_mode == mode) return;
    // The old mode has to be kept before it is overwritten, because tabFill fades it out while the
    // new one fades in.
    m_leftMode = m_mode;
    m_mode = mode;
    // Before the first show there is nothing to animate from.
    if (isVisible())
        m_fill.forward();
    else
        m_fill.setValue(1);
    relayout();
}

// The two fills add up to 1: at 0.3 the new tab has 0.3 and the one left has 0.7. The current mode
// is tested first, so it wins if both fields hold the same mode.
double ModeSwitcher::tabFill(DesktopDisplayMode mode) const {
    if (mode == m_mode) return m_fill.value();
    if (mode == m_leftMode) return 1 - m_fill.value();
    return 0;
}

void ModeSwitcher::setModeOrder(const QStringList &order) {
    // The test for empty tabs lets a first layout happen even when the order equals the one
    // already held.
    if (m_order == order && !m_tabs.isEmpty()) return;
    m_order = order;
    relayout();
}

QList<DesktopDisplayMode> ModeSwitcher::tabModes() const {
    QList<DesktopDisplayMode> modes;
    for (const Tab &tab : m_tabs)
        modes.append(tab.mode);
    return modes;
}

QRectF ModeSwitcher::tabRect(DesktopDisplayMode mode) const {
    for (const Tab &tab : m_tabs)
        if (tab.mode == mode) return tab.rect;
    return {};
}

QSize ModeSwitcher::sizeHint() const {
    return m_size;
}

void ModeSwitcher::relayout() {
    const auto texts = l10n();
    m_tabs.clear();
    double x = 0;
    const QFont active = fontFor(theme().text.bodySmall.withWeight(600));
    for (const QString &key : sanitizeActivityModeOrder(m_order)) {
        const DesktopDisplayMode mode = DesktopDisplayModes::fromKey(key);
        const QString label = modeLabel(mode, *texts);
        // Measured in the bolder weight, so a tab does not change width when it becomes active.
        const double width =
            px(kTabPadding * 2 + kIconSize + 6) + QFontMetricsF(active).horizontalAdvance(label);
        m_tabs.append({mode, label, QRectF(x, 0, width, px(kTabHeight))});
        x += width;
    }
    // A shorter order may leave the focus index past the end; it is pulled back to the last tab.
    m_focused = std::clamp(m_focused, 0, int(m_tabs.size()) - 1);
    // Rounded up, so a fractional width does not cut off the last tab.
    m_size = QSize(qCeil(x), ipx(kTabHeight));
    updateGeometry();
    update();
}

// Neighbouring tabs share an edge, and QRectF counts its edges as inside, so a point right on that
// edge belongs to the left tab.
std::optional<int> ModeSwitcher::tabAt(QPointF point) const {
    for (int i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i].rect.contains(point)) return i;
    return std::nullopt;
}

void ModeSwitcher::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppColors &c = colors();
    for (int i = 0; i < m_tabs.size(); ++i) {
        const Tab &tab = m_tabs[i];
        const bool active = tab.mode == m_mode;
        const double radius = tab.rect.height() / 2;
        // The selection fill as far as it has come; a hovered tab shows at least half of it.
        const double amount = std::max(tabFill(tab.mode), m_hovered == i ? 0.5 : 0.0);
        if (amount > 0) {
            QColor fill = c.hoverFill;
            // Scales the theme colour's own alpha and does not replace it: an alpha of 0.2 at half
            // fill is drawn at 0.1.
            fill.setAlphaF(fill.alphaF() * amount);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(tab.rect, radius, radius);
        }
        if (hasFocus() && m_focused == i) {
            painter.setPen(QPen(c.accentOrange, px(1.5)));
            painter.setBrush(Qt::NoBrush);
            // The ring is inset by 1 because half of its 1.5 stroke, 0.75, falls outside the path
            // and would be cut at the widget's edge.
            painter.drawRoundedRect(tab.rect.adjusted(px(1), px(1), -px(1), -px(1)), radius, radius);
        }
        const QColor ink = active ? c.textPrimary : c.textSecondary;
        const QRectF icon(tab.rect.left() + px(kTabPadding), tab.rect.top(), px(kIconSize),
                          tab.rect.height());
        IconFonts::paint(painter, icon, modeIcon(tab.mode), ink, px(kIconSize));
        painter.setPen(ink);
        painter.setFont(fontFor(theme().text.bodySmall.withWeight(active ? 600 : 500)));
        painter.drawText(
            QRectF(icon.right() + px(6), tab.rect.top(), tab.rect.right() - icon.right(), tab.rect.height()),
            Qt::AlignLeft | Qt::AlignVCenter, tab.label);
    }
}

// Arrives without a button held because the constructor turns mouse tracking on. Moves within one
// tab cause no repaint.
void ModeSwitcher::mouseMoveEvent(QMouseEvent *event) {
    const auto hovered = tabAt(event->position());
    if (hovered != m_hovered) {
        m_hovered = hovered;
        setCursor(hovered ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void ModeSwitcher::leaveEvent(QEvent *) {
    // No more moves arrive once the pointer is outside, so the hover fill would otherwise stay.
    m_hovered.reset();
    update();
}

void ModeSwitcher::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) m_pressed = tabAt(event->position());
}

void ModeSwitcher::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    // Cleared whatever happens next, so one press cannot count for a later release.
    const auto pressed = std::exchange(m_pressed, std::nullopt);
    // Dragging to another tab before letting go cancels the click. The test of index itself
    // matters too: a press and a release both outside the tabs are two empty values, which compare
    // equal.
    if (const auto index = tabAt(event->position()); index && index == pressed) {
        m_focused = *index;
        emit modeChosen(m_tabs[*index].mode);
    }
}

// The arrows move only the focus ring and stop at both ends; Enter or Space then chooses the
// focused tab. Other keys go to the base handler.
void ModeSwitcher::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        m_focused =
            std::clamp(m_focused + (event->key() == Qt::Key_Left ? -1 : 1), 0, int(m_tabs.size()) - 1);
        update();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_focused < m_tabs.size()) emit modeChosen(m_tabs[m_focused].mode);
        return;
    default:
        KitWidget::keyPressEvent(event);
    }
}

void ModeSwitcher::environmentChanged() {
    KitWidget::environmentChanged();
    // The tab widths come from the theme's font and the scaled paddings, so they are measured
    // again.
    relayout();
}

void ModeSwitcher::retranslate() {
    relayout();
}
