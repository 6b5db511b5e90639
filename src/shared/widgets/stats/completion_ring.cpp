/*
 * Draws a share of a whole as a ring and animates each change of it. setProgress keeps a start and
 * a target, the controller's ticks repaint, and shownProgress blends the two for the moment being
 * painted. The show and hide events decide whether a new share animates at once or only waits.
 * paintRing keeps no state, so it can draw a ring on another painter as well.
 */
#include "shared/widgets/stats/completion_ring.h"

#include "shared/animations/animation_controller.h"
#include "shared/utils/easing.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using namespace std::chrono_literals;

CompletionRing::CompletionRing(QWidget *parent)
    : KitWidget(parent), m_animation(new AnimationController(550ms, this)) {
    connect(m_animation, &AnimationController::ticked, this, qOverload<>(&QWidget::update));
    connect(m_animation, &AnimationController::finished, this, qOverload<>(&QWidget::update));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Eases the controller's value first, then blends from m_from to m_target, so the result depends
// on all three.
double CompletionRing::shownProgress() const {
    return Easing::lerp(m_from, m_target, Easing::kEaseOutCubic(m_animation->value()));
}

void CompletionRing::setProgress(double progress) {
    const double target = std::clamp(progress, 0.0, 1.0);
    // Compared after clamping: with 1 as the target, a call with 1.5 changes nothing and a running
    // fill goes on undisturbed.
    if (target == m_target) {
        return;
    }
    // Must come before m_target changes, because shownProgress reads both ends; swapped, the ring
    // would jump.
    m_from = m_shown ? shownProgress() : 0;
    m_target = target;
    if (m_shown) m_animation->forward();
    update();
}

void CompletionRing::showEvent(QShowEvent *event) {
    KitWidget::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    m_from = 0;
    if (m_target > 0) m_animation->forward();
}

void CompletionRing::hideEvent(QHideEvent *event) {
    KitWidget::hideEvent(event);
    // Hidden by its holder (nothing to show), not with the window or a page: shown again it is a
    // new ring, which fills from 0.
    if (!isHidden()) return;
    // m_from may be out of date now, but both showEvent and a setProgress made while hidden write
    // 0 to it.
    m_shown = false;
    m_animation->stop();
    m_animation->setValue(0);
}

void CompletionRing::setColors(const QColor &color, const QColor &trackColor) {
    m_color = color;
    m_trackColor = trackColor;
    update();
}

void CompletionRing::setCenterText(const QString &text) {
    m_center = text;
    update();
}

void CompletionRing::setDiameter(double diameter) {
    m_diameter = diameter;
    updateGeometry();
    update();
}

void CompletionRing::setStrokeWidth(double width) {
    m_strokeWidth = width;
    update();
}

QSize CompletionRing::sizeHint() const {
    return QSize(ipx(m_diameter), ipx(m_diameter));
}

void CompletionRing::paintRing(QPainter &painter, const QRectF &rect, double progress, const QColor &color,
                               const QColor &trackColor, double strokeWidth) {
    // The pen is centred on the outline, so half the stroke lies outside it: a 60 box with a
    // stroke of 6 gives radius 27 and an outer edge at 30.
    const double radius = (std::min(rect.width(), rect.height()) - strokeWidth) / 2;
    const QRectF circle(rect.center().x() - radius, rect.center().y() - radius, radius * 2, radius * 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(trackColor, strokeWidth));
    painter.drawEllipse(circle);
    // A share of 0.25 gives 0.25 * 360 * 16 = 1440 units, drawn as -1440, a quarter turn
    // clockwise.
    const double share = std::min(progress, 1.0);
    if (share > 0) {
        painter.setPen(QPen(color, strokeWidth, Qt::SolidLine, Qt::RoundCap));
        // Qt counts angles counter-clockwise in 1/16 degree: start at the top, sweep negative.
        painter.drawArc(circle, 90 * 16, -qRound(share * 360 * 16));
    }
    painter.restore();
}

void CompletionRing::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QRectF box(0, 0, px(m_diameter), px(m_diameter));
    paintRing(painter, box, shownProgress(), m_color, m_trackColor, px(m_strokeWidth));
    if (!m_center.isEmpty()) {
        painter.setFont(fontFor(theme().text.bodySmall.withWeight(700)));
        painter.setPen(colors().textPrimary);
        painter.drawText(box, Qt::AlignCenter, m_center);
    }
}
