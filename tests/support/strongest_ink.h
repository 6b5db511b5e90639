#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

#include <cstdlib>

namespace test_support {

// How far apart two colours lie: the sum of the channels' differences.
inline int colorDistance(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The colour of the pixel in `rect` of `image` that lies farthest from `background`: the
// strongest ink painted there.
inline QColor strongestInk(const QImage &image, QRectF rect, QColor background) {
    QColor best = background;
    int bestDistance = -1;
    const QRect area = rect.toAlignedRect().intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (const int distance = colorDistance(pixel, background); distance > bestDistance) {
                bestDistance = distance;
                best = pixel;
            }
        }
    return best;
}

} // namespace test_support
