/*
 * Draws a turning arc driven by a one-second animation that restarts itself each time it finishes.
 * Showing the ring starts the animation and hiding it stops it, while each tick only asks for a
 * repaint.
 */
#include "shared/widgets/busy_ring.h"

#include <QPainter>

using namespace std::chrono_literals;

BusyRing::BusyRing(double diameter, QWidget *parent)
    : KitWidget(parent), m_diameter(diameter), m_turn(1000ms) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&m_turn, &AnimationController::ticked, this, qOverload<>(&QWidget::update));
    connect(&m_turn, &AnimationController::finished, this, [this] {
        // This restart makes the turn endless; the visibility check keeps a hidden ring from
        // starting again.
        if (isVisible()) m_turn.forward();
    });
    setFixedSize(sizeHint());
}

// Owners may set these from their own paint: a repaint for no change would paint them again.
void BusyRing::setColor(std::optional<QColor> color) {
    if (color == m_color) return;
    m_color = std::move(color);
    update();
}

void BusyRing::setStrokeWidth(double width) {
    if (width == m_stroke) return;
    m_stroke = width;
    update();
}

QSize BusyRing::sizeHint() const {
    return QSize(ipx(m_diameter), ipx(m_diameter));
}

void BusyRing::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color.value_or(theme().primary), px(m_stroke));
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Half the stroke lies outside the arc's box, so the inset keeps it within the widget: a
    // stroke of 3 at scale 1 gives 2.
    const double inset = px(m_stroke) / 2 + 0.5;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // A 270° arc whose start walks round the circle once per turn.
    const int start = int(90 * 16 - m_turn.value() * 360 * 16);
    // Angles are in sixteenths of a degree from three o'clock, counterclockwise when positive. The
    // start is twelve o'clock at turn 0 and three o'clock at 0.25, so the arc turns clockwise.
    painter.drawArc(box, start, -270 * 16);
}

void BusyRing::showEvent(QShowEvent *event) {
    if (!m_turn.isRunning()) m_turn.forward();
    KitWidget::showEvent(event);
}

void BusyRing::hideEvent(QHideEvent *event) {
    m_turn.stop();
    KitWidget::hideEvent(event);
}

void BusyRing::environmentChanged() {
    setFixedSize(sizeHint());
    KitWidget::environmentChanged();
}
