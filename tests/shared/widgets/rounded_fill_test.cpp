#include "shared/widgets/rounded_fill.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Badges, boxes and tall cards under the transforms the views paint with: interface scales, a
// device ratio, fractional offsets, translucent and opaque colours, a clip, and the painter
// opacity and rotation that the copy leaves to the painter.
struct Case {
    const char *name;
    double scale;
    double deviceRatio;
    QPointF shift;
    QRectF rect;
    double radius;
    QColor color;
    double opacity = 1;
    bool clipped = false;
    double rotation = 0;
};

const Case kCases[] = {
    {"badge", 1, 1, {0, 0}, {10, 4, 60, 24}, 7, QColor(240, 80, 80, 128)},
    {"badge_scale_125", 1.25, 1, {3.3, 52.7}, {10.4, 3.6, 73.3, 24}, 7, QColor(250, 200, 100, 128)},
    {"opaque_scale_15", 1.5, 1, {0.1, 0.2}, {7.7, 11.1, 120.3, 40}, 8, QColor(40, 90, 200)},
    {"ratio_2", 1.25, 2, {0.5, 0.25}, {7.7, 11.1, 120.3, 33.3}, 10, QColor(0, 0, 0, 30)},
    {"tall", 1.25, 1, {0, 0.4}, {12.2, 5.5, 80, 500}, 10, QColor(90, 200, 90, 36)},
    {"inside_a_clip", 1.5, 1, {1.1, 2.2}, {5, 5, 90, 300}, 6, QColor(10, 120, 240, 80), 1, true},
    {"see_through", 1.25, 1, {0, 0}, {4, 4, 60, 30}, 8, QColor(90, 20, 90, 100), 0.9},
    {"turned", 1, 1, {40, 0}, {4, 4, 60, 30}, 8, QColor(90, 20, 90, 100), 1, false, 10},
};

QImage painted(const Case &c, const std::function<void(QPainter &)> &draw) {
    QImage image(QSize(240, 800) * c.deviceRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(c.deviceRatio);
    image.fill(QColor(235, 230, 220));
    QPainter painter(&image);
    painter.scale(c.scale, c.scale);
    painter.translate(c.shift);
    painter.rotate(c.rotation);
    if (c.clipped) painter.setClipRect(QRectF(0, 37.3, 80, 300));
    painter.setOpacity(c.opacity);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

// Each shape is drawn twice over, in two colours, so that the second comes from the kept picture
// and must still be its own.
TEST(RoundedFillTest, FillsPixelForPixelAsDrawRoundedRect) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        const QColor other(c.color.blue(), c.color.red(), c.color.green(), c.color.alpha());
        const QImage expected = painted(c, [&](QPainter &p) {
            p.setPen(Qt::NoPen);
            for (const QColor &color : {c.color, other, c.color}) {
                p.setBrush(color);
                p.drawRoundedRect(c.rect, c.radius, c.radius);
            }
        });
        const QImage copied = painted(c, [&](QPainter &p) {
            for (const QColor &color : {c.color, other, c.color})
                RoundedFill::fill(p, c.rect, c.radius, color);
            // The painter's own state is left as it was.
            EXPECT_EQ(p.hasClipping(), c.clipped);
            EXPECT_EQ(p.opacity(), c.opacity);
        });
        EXPECT_EQ(copied, expected);
    }
}

} // namespace

// Boxes as large as a wide hovered row, each at another place within the pixel, as a scroll at
// 1.25 meets them: what is kept stays bounded in bytes, not only in pictures.
TEST(RoundedFillTest, WhatIsKeptStaysBoundedInBytes) {
    QImage image(1800, 120, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(1.25, 1.25);
    qint64 most = 0;
    for (int i = 0; i < 300; ++i) {
        RoundedFill::fill(painter, QRectF(4, 4 + i / 300.0, 1400, 40), 8, QColor(90, 90, 90, 60));
        most = std::max(most, RoundedFill::keptBytes());
    }
    EXPECT_GT(most, 0) << "nothing was kept: the fill went another way";
    EXPECT_LE(most, 16 * 1024 * 1024);
}
