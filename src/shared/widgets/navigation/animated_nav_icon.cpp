/*
 * Paints one icon, scaled about its centre while a bounce runs. `setAnimate` starts the
 * controller, each tick requests a repaint, and `paintEvent` reads the scale of that moment. A
 * bounce requested before the first show waits for `showEvent`.
 */
#include "shared/widgets/navigation/animated_nav_icon.h"

#include "shared/utils/easing.h"
#include "shared/widgets/icon_fonts.h"

#include <QPainter>
#include <QTimer>

using namespace std::chrono_literals;

AnimatedNavIcon::AnimatedNavIcon(QWidget *parent) : KitWidget(parent), m_bounce(500ms) {
    // Presses pass through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&m_bounce, &AnimationController::ticked, this, qOverload<>(&QWidget::update));
}

void AnimatedNavIcon::setIcon(AppIcon icon) {
    m_icon = icon;
    update();
}

void AnimatedNavIcon::setColor(QColor color) {
    m_color = color;
    update();
}

void AnimatedNavIcon::setIconSize(double size) {
    m_size = size;
    update();
}

void AnimatedNavIcon::setAnimate(bool animate) {
    const bool rising = animate && !m_animate;
    m_animate = animate;
    // Only a change from false to true starts a bounce; repeating true does not restart it, and
    // false does not stop it.
    if (rising && m_shownOnce) m_bounce.forward();
}

void AnimatedNavIcon::setFill(std::optional<double> fill) {
    m_fill = fill;
    update();
}

void AnimatedNavIcon::setWeight(std::optional<int> weight) {
    m_weight = weight;
    update();
}

// Each half is eased separately: t = 0.25 is halfway through the growth, t = 0.75 halfway through
// the return.
double AnimatedNavIcon::bounceScale(double t) {
    if (t <= 0 || t >= 1) return 1.0;
    if (t < 0.5) return Easing::lerp(1.0, 1.2, Easing::kEaseOut(t / 0.5));
    return Easing::lerp(1.2, 1.0, Easing::kEaseInOut((t - 0.5) / 0.5));
}

double AnimatedNavIcon::currentScale() const {
    return m_bounce.isRunning() ? bounceScale(m_bounce.value()) : 1.0;
}

void AnimatedNavIcon::showEvent(QShowEvent *event) {
    KitWidget::showEvent(event);
    if (m_shownOnce) return;
    m_shownOnce = true;
    // An icon made with `animate` already set bounces right after its first frame.
    if (m_animate)
        QTimer::singleShot(0, this, [this] {
            if (isVisible()) m_bounce.forward();
        });
}

void AnimatedNavIcon::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPointF centre = QRectF(rect()).center();
    const double s = currentScale();
    painter.translate(centre);
    painter.scale(s, s);
    painter.translate(-centre);
    const double size = px(m_size);
    // The box is twice the icon size, so the default 24 gets 48.
    IconFonts::paint(painter, QRectF(centre.x() - size, centre.y() - size, 2 * size, 2 * size), m_icon,
                     m_color, size, m_fill, m_weight);
}
