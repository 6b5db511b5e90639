/*
 * Throws 30 small coloured rectangles across a page and fades them out on a layer laid over it.
 * The constructor makes the particles once and starts the controller; after that each tick only
 * asks for a repaint, and paintEvent works out the positions from the controller's value, so no
 * particle changes along the way. The event filter on the page keeps the layer at the page's size
 * and on top.
 */
#include "shared/animations/confetti_animation.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>

#include <array>
#include <numbers>

using namespace std::chrono_literals;

QPointF ConfettiParticle::centreAt(double t, QSizeF area) const {
    const double w = area.width(), h = area.height();
    // y grows downwards, so a negative vy climbs until the squared term wins. With y 0.5 and vy
    // -2, t = 1 gives 0.5 - 0.8 + 0.25 = -0.05 of the height, just above the top edge.
    return {x * w + vx * t * w * 0.3, y * h + vy * t * h * 0.4 + 0.25 * t * t * h};
}

std::vector<ConfettiParticle> ConfettiParticle::burst(QPointF origin, const std::function<double()> &random) {
    static const std::array<QColor, 6> colours{QColor::fromRgba(0xFF10B981), QColor::fromRgba(0xFF3B82F6),
                                               QColor::fromRgba(0xFFF59E0B), QColor::fromRgba(0xFF8B5CF6),
                                               QColor::fromRgba(0xFFEF4444), QColor::fromRgba(0xFFF97316)};
    std::vector<ConfettiParticle> particles;
    particles.reserve(30);
    for (int i = 0; i < 30; ++i) {
        ConfettiParticle p{};
        p.x = origin.x();
        p.y = origin.y();
        p.vx = (random() - 0.5) * 2;
        p.vy = -(random() * 2 + 1);
        // The cap keeps the index in range even if the passed-in source returns exactly 1.
        p.color = colours[std::min<size_t>(5, size_t(random() * 6))];
        p.size = random() * 8 + 4;
        p.rotation = random() * 2 * std::numbers::pi;
        p.spin = (random() - 0.5) * 4;
        particles.push_back(p);
    }
    return particles;
}

ConfettiAnimation::ConfettiAnimation(QWidget *page, QPointF origin, std::function<void()> onComplete,
                                     std::function<double()> random)
    : QWidget(page), m_controller(800ms), m_onComplete(std::move(onComplete)) {
    // Clicks go through to the page; the overlay host would take them with its mask.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    if (!random) random = [] { return QRandomGenerator::global()->generateDouble(); };
    m_particles = ConfettiParticle::burst(origin, random);
    setGeometry(page->rect());
    page->installEventFilter(this);
    raise();
    show();
    connect(&m_controller, &AnimationController::ticked, this, qOverload<>(&QWidget::update));
    connect(&m_controller, &AnimationController::finished, this, [this] {
        update();
        // Emptied before the call, so a second finish finds nothing to run.
        if (auto done = std::exchange(m_onComplete, nullptr)) done();
    });
    m_controller.forward();
}

ConfettiAnimation *ConfettiAnimation::play(QWidget *page, QPointF origin, std::function<void()> onComplete) {
    auto *burst = new ConfettiAnimation(page, origin, {});
    QPointer<ConfettiAnimation> guard(burst);
    // Set after construction because the callback needs the layer's pointer. onComplete may
    // destroy the page and the layer with it, hence the guard before deleteLater.
    burst->m_onComplete = [guard, onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
        if (guard) guard->deleteLater();
    };
    return burst;
}

bool ConfettiAnimation::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        // A new child is stacked above its siblings and would cover the burst.
        if (event->type() == QEvent::ChildAdded) raise();
    }
    return false;
}

void ConfettiAnimation::paintEvent(QPaintEvent *) {
    const double t = std::clamp(m_controller.value(), 0.0, 1.0);
    // A finished layer that is still there paints nothing.
    if (t >= 1) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QSizeF area = size();
    for (const ConfettiParticle &p : m_particles) {
        QColor color = p.color;
        color.setAlphaF(float((1 - t) * 0.9));
        painter.save();
        painter.translate(p.centreAt(t, area));
        painter.rotate(p.angleAt(t) * 180 / std::numbers::pi);
        painter.fillRect(QRectF(-p.size / 2, -p.size * 0.3, p.size, p.size * 0.6), color);
        painter.restore();
    }
}
