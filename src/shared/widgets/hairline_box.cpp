#include "shared/widgets/hairline_box.h"

#include "app/theme/fade_level.h"
#include "shared/widgets/responsive_context.h"

#include <QPainter>

#include <algorithm>

HairlineBox::HairlineBox(QWidget *parent) : KitWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HairlineBox::setColor(QColor color) {
    m_color = color;
    update();
}

void HairlineBox::setSides(Hairline::Sides sides) {
    m_sides = sides;
    update();
}

void HairlineBox::setSnap(bool snap) {
    m_snap = snap;
    update();
}

void HairlineBox::paintLines(QPainter &painter, QSizeF size, double deviceRatio, double scale, QColor color,
                             Hairline::Sides sides, bool snap, QPointF origin) {
    const double r = deviceRatio * scale;
    const auto lines = Hairline::boxLines(size / scale, r, sides, snap, origin / scale);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Fill whole device pixels: a fractional rectangle would cover two rows in the rasteriser.
    painter.scale(1 / deviceRatio, 1 / deviceRatio);
    for (const QRectF &line : lines) {
        const int left = qRound(line.left() * r), top = qRound(line.top() * r);
        const int right = std::max(left + 1, qRound(line.right() * r));
        const int bottom = std::max(top + 1, qRound(line.bottom() * r));
        painter.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), color);
    }
    painter.restore();
}

void HairlineBox::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // The device decides the ratio (a HiDPI window, an image rendered at 2x); during a render the
    // painter's device is the widget, so the ratio is read from the transform to the real one.
    const double deviceRatio = painter.deviceTransform().m11() > 0 ? painter.deviceTransform().m11() : 1.0;
    paintLines(painter, size(), deviceRatio, scale(), m_color, m_sides, m_snap,
               mapTo(window(), QPoint(0, 0)));
}

HairlineDivider::HairlineDivider(QWidget *parent) : HairlineBox(parent) {
    setSides({.bottom = true});
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    environmentChanged();
}

void HairlineDivider::setDividerColor(std::optional<QColor> color) {
    m_customColor = color;
    environmentChanged();
}

void HairlineDivider::environmentChanged() {
    setColor(m_customColor.value_or(withAlpha(colors().border, 0.6)));
    setFixedHeight(std::max(1, ipx(1)));
    KitWidget::environmentChanged();
}
