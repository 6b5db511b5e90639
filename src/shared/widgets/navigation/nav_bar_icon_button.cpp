/*
 * Runs a tap target whose picture is a child icon widget. The setters for selection, colour and
 * fill store their value and let refreshIcon pass the result on, while environmentChanged fixes
 * the box at the current scale. A mouse release and an accepted key both end in tap, which starts
 * the animation and then calls the host.
 */
#include "shared/widgets/navigation/nav_bar_icon_button.h"

#include "core/clock/clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/navigation/nav_bar_focus.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace std::chrono_literals;

NavBarIconButton::NavBarIconButton(QWidget *parent) : KitWidget(parent), m_icon(new AnimatedNavIcon(this)) {
    setCursor(Qt::PointingHandCursor);
    NavBarFocus::makeReachable(this);
    environmentChanged();
}

void NavBarIconButton::setIcon(AppIcon icon) {
    m_icon->setIcon(icon);
}

void NavBarIconButton::setSelected(bool selected) {
    m_selected = selected;
    refreshIcon();
}

void NavBarIconButton::setIconSize(double size) {
    m_icon->setIconSize(size);
}

void NavBarIconButton::setSelectedColor(QColor color) {
    m_selectedColor = color;
    refreshIcon();
}

void NavBarIconButton::setFilled(bool filled) {
    m_filled = filled;
    refreshIcon();
}

void NavBarIconButton::setBoxSize(double width, double height) {
    m_width = width;
    m_height = height;
    environmentChanged();
}

void NavBarIconButton::tap() {
    // The flag and the icon's own state are set together here and cleared together in the timer,
    // so isAnimating agrees with what the icon was told.
    m_animate = true;
    m_icon->setAnimate(true);
    // Back to false shortly after, so the next tap can start another bounce; the subscription
    // dies with the button.
    m_reset = AnimationClock::instance().singleShot(50ms, this, [this] {
        m_animate = false;
        m_icon->setAnimate(false);
    });
    // The check is needed because calling an empty std::function throws.
    if (m_onTap) m_onTap();
}

void NavBarIconButton::mouseReleaseEvent(QMouseEvent *event) {
    // Testing the release position lets the user cancel a press by dragging off the button before
    // letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tap();
}

void NavBarIconButton::keyPressEvent(QKeyEvent *event) {
    if (NavBarFocus::activates(*event)) {
        tap();
        return;
    }
    // Keys that are not a tap go on to the base class, so other keyboard handling still sees them.
    KitWidget::keyPressEvent(event);
}

void NavBarIconButton::focusInEvent(QFocusEvent *event) {
    KitWidget::focusInEvent(event);
    update();
}

void NavBarIconButton::focusOutEvent(QFocusEvent *event) {
    KitWidget::focusOutEvent(event);
    update();
}

void NavBarIconButton::paintEvent(QPaintEvent *) {
    // The icon child paints itself, so the button only has the focus ring to draw; the focus
    // handlers request a repaint to show or remove it.
    if (!hasFocus()) return;
    QPainter painter(this);
    NavBarFocus::paintRing(painter, rect(), this);
}

void NavBarIconButton::resizeEvent(QResizeEvent *) {
    m_icon->setGeometry(rect());
}

void NavBarIconButton::environmentChanged() {
    setFixedSize(ipx(m_width), ipx(m_height));
    refreshIcon();
    KitWidget::environmentChanged();
}

void NavBarIconButton::refreshIcon() {
    m_icon->setColor(m_selected ? m_selectedColor : colors().navIconInactive);
    m_icon->setFill(m_filled ? std::optional<double>(1.0) : std::nullopt);
}
