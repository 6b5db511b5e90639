/*
 * Holds BandedFill to the plain QPainter calls it stands in for. Each case is painted twice on
 * fresh images under the same transform, clip and opacity, once by QPainter and once by
 * BandedFill, and the two images must match exactly. The translucent colours make this strict: if
 * a shape were drawn in pieces that overlapped, the shared pixels would be blended twice and
 * differ.
 */
#include "shared/widgets/banded_fill.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Tall and short shapes under the transforms the views paint with: interface scales, a device
// ratio, fractional offsets, a translucent colour, painter opacity, a pen, a clip of its own, and
// a shape reaching far past the device at both ends.
struct Case {
    const char *name;
    double scale;
    double deviceRatio;
    QPointF shift;
    QRectF rect;
    double radius;
    QColor color;
    double opacity;
    bool pen;
    bool clipped;
};

const Case kCases[] = {
    {"tall_scale_1", 1, 1, {0, 0}, {10, 4, 60, 700}, 8, QColor(40, 90, 200, 60), 1, false, false},
    {"tall_scale_125_fractional",
     1.25,
     1,
     {3.3, 52.7},
     {10.4, 3.6, 0.5, 650.2},
     8,
     QColor(200, 90, 40, 140),
     1,
     false,
     false},
    {"scale_125_ratio_2",
     1.25,
     2,
     {0.5, 0.25},
     {7.7, 11.1, 120.3, 333.3},
     10,
     QColor(0, 0, 0, 30),
     0.5,
     false,
     false},
    {"chip_with_pen", 1.25, 1, {0, 0}, {12.2, 5.5, 80, 25}, 10, QColor(90, 200, 90, 36), 1, true, false},
    {"short", 1, 1, {0, 0}, {4, 4, 30, 20}, 4, QColor(90, 20, 90, 100), 0.9, false, false},
    {"inside_a_clip", 1.5, 1, {1.1, 2.2}, {5, 5, 90, 500}, 6, QColor(10, 120, 240, 80), 1, false, true},
    {"beyond_the_device",
     1.25,
     1,
     {0, -3.3},
     {10.2, -300, 40, 3000},
     8,
     QColor(40, 90, 200, 60),
     1,
     false,
     false},
};

QImage painted(const Case &c, const std::function<void(QPainter &)> &draw) {
    // The size is in device pixels: 200 by 900 at ratio 2 gives 400 by 1800. The ratio is set
    // before the painter opens, so that the painter starts with it in its transform.
    QImage image(QSize(200, 900) * c.deviceRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(c.deviceRatio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(c.scale, c.scale);
    // The shift comes after the scale and is therefore scaled too: 3.3 at scale 1.25 moves the
    // shape 4.125 px.
    painter.translate(c.shift);
    // The clip is given in the transformed coordinates. Its top lands at (37.3 + 2.2) * 1.5 =
    // 59.25 px, off the pixel grid.
    if (c.clipped) painter.setClipRect(QRectF(0, 37.3, 80, 300));
    painter.setOpacity(c.opacity);
    draw(painter);
    return image;
}

TEST(BandedFillTest, FillsPixelForPixelAsOneCall) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        const QImage expected = painted(c, [&](QPainter &p) { p.fillRect(c.rect, c.color); });
        const QImage banded = painted(c, [&](QPainter &p) { BandedFill::fillRect(p, c.rect, c.color); });
        EXPECT_EQ(banded, expected);
    }
}

TEST(BandedFillTest, RoundedRectsPixelForPixelAsOneCall) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        const auto setUp = [&](QPainter &p) {
            // With antialiasing on, the partly covered pixels along fractional edges and round
            // corners are compared as well.
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(c.pen ? QPen(QColor(20, 20, 160), 1.5) : QPen(Qt::NoPen));
            p.setBrush(c.color);
        };
        const QImage expected = painted(c, [&](QPainter &p) {
            setUp(p);
            p.drawRoundedRect(c.rect, c.radius, c.radius);
        });
        const QImage banded = painted(c, [&](QPainter &p) {
            setUp(p);
            BandedFill::drawRoundedRect(p, c.rect, c.radius, c.radius);
            // The painter's own state is left as it was.
            EXPECT_EQ(p.hasClipping(), c.clipped);
        });
        EXPECT_EQ(banded, expected);
    }
}

} // namespace
