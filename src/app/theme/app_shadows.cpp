#include "app/theme/app_shadows.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace AppShadows {

QList<BoxShadow> elevation(const QColor &color, double blurRadius, QPointF offset) {
    return {BoxShadow{color, offset, blurRadius, 0}};
}

QList<BoxShadow> overlayAdaptive(bool isDark) {
    return {BoxShadow{QColor(0, 0, 0, isDark ? 102 : 38), {0, 8}, 20, 0}};
}

QList<BoxShadow> modalAdaptive(bool isDark) {
    QColor color(0, 0, 0);
    color.setAlphaF(isDark ? 0.35f : 0.12f);
    return {BoxShadow{color, {0, 16}, 48, 0}};
}

QList<BoxShadow> selectionGlow(const QColor &color) {
    QColor glow = color;
    glow.setAlphaF(0.5f);
    return {BoxShadow{glow, {0, 0}, 8, 1}};
}

QList<BoxShadow> dragGlow(const QColor &color) {
    QColor glow = color;
    glow.setAlphaF(0.35f);
    return {BoxShadow{glow, {0, 4}, 16, 2}};
}

QList<BoxShadow> lifted(double t) {
    QColor color(0, 0, 0);
    color.setAlphaF(static_cast<float>(0.3 * t));
    return {BoxShadow{color, {0, 3 * t}, 12 * t, 0}};
}

QList<BoxShadow> pulseGlow(const QColor &color, double t) {
    QColor glow = color;
    glow.setAlphaF(static_cast<float>(0.15 + 0.15 * t));
    return {BoxShadow{glow, {0, 0}, 8, 2}};
}

// As far as paint() draws: three sigmas of the blur (sigma = blur / 2) past the moved box.
double extent(const BoxShadow &shadow) {
    return std::ceil(shadow.blurRadius / 2 * 3) + 1 + shadow.spreadRadius +
           std::max(std::abs(shadow.offset.x()), std::abs(shadow.offset.y()));
}

namespace {

// Three box blurs approximate a Gaussian; only the alpha channel carries the shadow.
void blurAlpha(std::vector<float> &alpha, int width, int height, int radius) {
    if (radius < 1) return;
    std::vector<float> line(static_cast<size_t>(std::max(width, height)));
    const auto pass = [&](int count, int length, auto at) {
        for (int i = 0; i < count; ++i) {
            float sum = 0;
            for (int k = -radius; k <= radius; ++k)
                sum += (k >= 0 && k < length) ? at(i, k) : 0.f;
            for (int j = 0; j < length; ++j) {
                line[static_cast<size_t>(j)] = sum / float(2 * radius + 1);
                const int out = j - radius, in = j + radius + 1;
                if (out >= 0) sum -= at(i, out);
                if (in < length) sum += at(i, in);
            }
            for (int j = 0; j < length; ++j)
                at(i, j) = line[static_cast<size_t>(j)];
        }
    };
    for (int round = 0; round < 3; ++round) {
        pass(height, width,
             [&](int y, int x) -> float & { return alpha[static_cast<size_t>(y * width + x)]; });
        pass(width, height,
             [&](int x, int y) -> float & { return alpha[static_cast<size_t>(y * width + x)]; });
    }
}

// The blurred shape of one shadow in an area of `size` (the shape inset by the blur's margin), as
// an image of device pixels. A plate sliding in paints the same shadow every frame, so the last few
// are kept (per thread) instead of blurring again.
QImage blurredShadow(QSizeF size, double radius, double sigma, double scale, const QColor &color) {
    struct Kept {
        QSizeF size;
        double radius, sigma, scale;
        QRgb color;
        QImage image;
    };
    thread_local std::vector<Kept> kept;
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->size == size && it->radius == radius && it->sigma == sigma && it->scale == scale &&
            it->color == color.rgba()) {
            // The most recent first.
            std::rotate(kept.begin(), it, it + 1);
            return kept.front().image;
        }
    }
    const double margin = std::ceil(sigma * 3) + 1;
    const int width = static_cast<int>(std::ceil(size.width() * scale));
    const int height = static_cast<int>(std::ceil(size.height() * scale));
    if (width <= 0 || height <= 0) return {};
    // Past the corners and the blur's reach the shadow of a straight edge is the same all along it,
    // so a large box is blurred as a small one whose middle row and column are then stretched: a
    // dialog's shadow costs what a button's does.
    const int corner = static_cast<int>(std::ceil((2 * margin + radius) * scale)) + 2;
    const int blurWidth = std::min(width, 2 * corner + 1);
    const int blurHeight = std::min(height, 2 * corner + 1);
    QImage mask(blurWidth, blurHeight, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::Antialiasing);
        maskPainter.setPen(Qt::NoPen);
        maskPainter.setBrush(Qt::black);
        // In device pixels, each edge as far from its side of the image as in the full size.
        const QRectF shape(QPointF(margin * scale, margin * scale),
                           QPointF((size.width() - margin) * scale - (width - blurWidth),
                                   (size.height() - margin) * scale - (height - blurHeight)));
        maskPainter.drawRoundedRect(shape, radius * scale, radius * scale);
    }
    std::vector<float> alpha(static_cast<size_t>(blurWidth * blurHeight));
    for (int y = 0; y < blurHeight; ++y)
        for (int x = 0; x < blurWidth; ++x)
            alpha[static_cast<size_t>(y * blurWidth + x)] = mask.constScanLine(y)[x];
    // A box blur of radius r has variance r(r+1)/3; three passes add up to about sigma².
    blurAlpha(alpha, blurWidth, blurHeight,
              static_cast<int>(std::lround(std::max(0.0, sigma * scale - 0.5))));
    std::vector<QRgb> pixels(alpha.size());
    for (size_t i = 0; i < alpha.size(); ++i)
        pixels[i] = qPremultiply(
            qRgba(color.red(), color.green(), color.blue(), qRound(alpha[i] / 255.f * color.alphaF() * 255)));
    const auto from = [](int at, int full, int blurred) {
        const int half = blurred / 2;
        return at < half ? at : at >= full - half ? at - (full - blurred) : half;
    };
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        const QRgb *source = pixels.data() + static_cast<size_t>(from(y, height, blurHeight) * blurWidth);
        for (int x = 0; x < width; ++x)
            row[x] = source[from(x, width, blurWidth)];
    }
    image.setDevicePixelRatio(scale);
    if (kept.size() >= 16) kept.pop_back();
    kept.insert(kept.begin(), Kept{size, radius, sigma, scale, color.rgba(), image});
    return image;
}

} // namespace

void paint(QPainter &painter, const QRectF &box, double radius, const QList<BoxShadow> &shadows) {
    QPainterPath boxPath;
    boxPath.addRoundedRect(box, radius, radius);
    for (const auto &shadow : shadows) {
        if (shadow.color.alpha() == 0) continue;
        const double sigma = shadow.blurRadius / 2;
        const double margin = std::ceil(sigma * 3) + 1;
        const QRectF shape =
            box.adjusted(-shadow.spreadRadius, -shadow.spreadRadius, shadow.spreadRadius, shadow.spreadRadius)
                .translated(shadow.offset);
        const QRectF area = shape.adjusted(-margin, -margin, margin, margin);
        const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const QImage image =
            blurredShadow(area.size(), radius + shadow.spreadRadius, sigma, scale, shadow.color);
        if (image.isNull()) continue;
        painter.save();
        QPainterPath outside;
        outside.addRect(area);
        painter.setClipPath(outside.subtracted(boxPath), Qt::IntersectClip);
        painter.drawImage(area.topLeft(), image);
        painter.restore();
    }
}

} // namespace AppShadows
