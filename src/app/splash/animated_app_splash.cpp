/*
 * Paints the start-up logo over the routed child and removes the overlay when the clock ends. One
 * controller drives it all: a tick refreshes the overlay, valuesAt turns the 0..1 clock into
 * opacities, scales and an angle, and paintOverlay applies them. The overlay pointer becomes null
 * after the deletion, so the methods that reach for the overlay test it first.
 */
#include "app/splash/animated_app_splash.h"

#include "core/clock/clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/utils/easing.h"
#include "shared/widgets/painted_layer.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace std::chrono_literals;

namespace {

constexpr double kLogoSize = 120;
constexpr double kPassInputFrom = 0.8;

// Four linear steps of relative lengths 1 : 2 : 2 : 1 over the eased interval.
double wiggleAt(double u) {
    struct Step {
        double end, from, to;
    };
    // For u = 1/3 the second step applies, half way through: (1/3 - 1/6) / (3/6 - 1/6) = 0.5, so
    // the angle is 0.01, midway between 0.1 and -0.08.
    constexpr Step kSteps[] = {
        {1.0 / 6, 0, 0.1}, {3.0 / 6, 0.1, -0.08}, {5.0 / 6, -0.08, 0.05}, {1.0, 0.05, 0}};
    double begin = 0;
    for (const Step &step : kSteps) {
        if (u <= step.end) return Easing::lerp(step.from, step.to, (u - begin) / (step.end - begin));
        begin = step.end;
    }
    return 0;
}

} // namespace

AnimatedAppSplash::AnimatedAppSplash(QWidget *parent)
    : KitWidget(parent),
      m_overlay(new PaintedLayer([this](QPainter &painter) { paintOverlay(painter); }, this)),
      m_clock(2200ms), m_logo(QStringLiteral(":/assets/logo/tarnel_logo.png")) {
    connect(&m_clock, &AnimationController::ticked, this, &AnimatedAppSplash::tick);
    connect(&m_clock, &AnimationController::finished, this, [this] {
        // Once gone, the overlay never comes back.
        delete m_overlay;
    });
    m_overlay->show();
    // The timer below fires at 2200 * 0.8 + 1 = 1761 ms, just past the threshold, because
    // passesInput asks for strictly more than 0.8.
    m_clock.forward();
    // Frames come and go; the moment input passes is set on the clock so it is never missed.
    m_passInput = AnimationClock::instance().singleShot(
        std::chrono::milliseconds(qRound64(2200 * kPassInputFrom) + 1), this, [this] { tick(); });
}

void AnimatedAppSplash::setChild(QWidget *child) {
    m_child = child;
    child->setParent(this);
    child->setGeometry(rect());
    child->show();
    // A child added later is stacked above its siblings, so the overlay has to be put back on top.
    if (m_overlay) m_overlay->raise();
}

AnimatedAppSplash::Values AnimatedAppSplash::valuesAt(double t) {
    using namespace Easing;
    // The phases overlap: the logo is opaque at 0.12 but still growing until 0.42, and the exit
    // swell starts at 1760 ms, before the fade at 1804 ms.
    return Values{
        .logoOpacity = kEaseOut(interval(t, 0.0, 0.12)),
        .entryScale = elasticOut(interval(t, 0.0, 0.42)),
        .wiggle = wiggleAt(kEaseInOut(interval(t, 0.44, 0.66))),
        .exitScale = lerp(1.0, 1.25, kEaseInBack(interval(t, 0.80, 1.0))),
        .overlayOpacity = lerp(1.0, 0.0, kEaseIn(interval(t, 0.82, 1.0))),
    };
}

bool AnimatedAppSplash::passesInput() const {
    return !m_overlay || m_clock.value() > kPassInputFrom;
}

void AnimatedAppSplash::tick() {
    if (!m_overlay) return;
    // With this attribute set, mouse events go to the page beneath while the overlay is still
    // painted.
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents, passesInput());
    m_overlay->update();
}

void AnimatedAppSplash::resizeEvent(QResizeEvent *) {
    if (m_child) m_child->setGeometry(rect());
    if (m_overlay) m_overlay->setGeometry(rect());
}

void AnimatedAppSplash::paintOverlay(QPainter &painter) {
    const Values v = valuesAt(m_clock.value());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(std::clamp(v.overlayOpacity, 0.0, 1.0));
    painter.fillRect(rect(), colors().background);
    // Multiplied by the overlay's opacity, so the logo fades out together with its background.
    painter.setOpacity(painter.opacity() * std::clamp(v.logoOpacity, 0.0, 1.0));
    const QPointF centre = QRectF(rect()).center();
    // With the origin at the centre, rotation and scaling act about the middle of the logo.
    painter.translate(centre);
    // QPainter takes degrees: 0.1 radians is about 5.7.
    painter.rotate(v.wiggle * 180.0 / M_PI);
    const double s = v.entryScale * v.exitScale;
    painter.scale(s, s);
    const double size = px(kLogoSize);
    const QRectF logo(-size / 2, -size / 2, size, size);
    QPainterPath oval;
    oval.addEllipse(logo);
    // Set after the transforms, so the round clip turns and scales with the logo.
    painter.setClipPath(oval);
    painter.drawPixmap(logo, m_logo, m_logo.rect());
}
