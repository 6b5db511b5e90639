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

QList<BoxShadow> scaled(QList<BoxShadow> shadows, double scale) {
    for (BoxShadow &shadow : shadows) {
        shadow.offset *= scale;
        shadow.blurRadius *= scale;
        shadow.spreadRadius *= scale;
    }
    return shadows;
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

// The blurred shape of one shadow, in device pixels. Past the corners and the blur's reach the
// shadow of a straight edge is the same all along it, so a large box is blurred as a small one and
// drawn in nine patches: its corners as they are, its edges from strips of its middle column and
// row, its middle in the colour of its centre. Nothing the size of the box is made, so a dialog's
// shadow costs what a button's does, the first time too.
struct ShadowPatches {
    // The small box, blurred whole.
    QImage blurred;
    // kStrip columns of its middle column; kStrip rows of its middle row.
    QImage columns, rows;
    // The shadow's full size.
    int width = 0, height = 0;
};

constexpr int kStrip = 128;

// A plate sliding in paints the same shadow every frame, so the last few are kept (per thread)
// instead of blurring again.
ShadowPatches blurredShadow(QSizeF size, double radius, double sigma, double scale, const QColor &color) {
    struct Kept {
        QSizeF size;
        double radius, sigma, scale;
        QRgb color;
        ShadowPatches patches;
    };
    thread_local std::vector<Kept> kept;
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->size == size && it->radius == radius && it->sigma == sigma && it->scale == scale &&
            it->color == color.rgba()) {
            // The most recent first.
            std::rotate(kept.begin(), it, it + 1);
            return kept.front().patches;
        }
    }
    const double margin = std::ceil(sigma * 3) + 1;
    const int width = static_cast<int>(std::ceil(size.width() * scale));
    const int height = static_cast<int>(std::ceil(size.height() * scale));
    if (width <= 0 || height <= 0) return {};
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
    ShadowPatches patches;
    patches.width = width;
    patches.height = height;
    patches.blurred = QImage(blurWidth, blurHeight, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < blurHeight; ++y) {
        auto *row = reinterpret_cast<QRgb *>(patches.blurred.scanLine(y));
        for (int x = 0; x < blurWidth; ++x)
            row[x] = qPremultiply(
                qRgba(color.red(), color.green(), color.blue(),
                      qRound(alpha[static_cast<size_t>(y * blurWidth + x)] / 255.f * color.alphaF() * 255)));
    }
    const int middleX = blurWidth / 2, middleY = blurHeight / 2;
    patches.columns = QImage(kStrip, blurHeight, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < blurHeight; ++y)
        std::fill_n(reinterpret_cast<QRgb *>(patches.columns.scanLine(y)), kStrip,
                    patches.blurred.pixel(middleX, y));
    patches.rows = QImage(blurWidth, kStrip, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < kStrip; ++y)
        std::copy_n(reinterpret_cast<const QRgb *>(patches.blurred.constScanLine(middleY)), blurWidth,
                    reinterpret_cast<QRgb *>(patches.rows.scanLine(y)));
    for (QImage *image : {&patches.blurred, &patches.columns, &patches.rows})
        image->setDevicePixelRatio(scale);
    if (kept.size() >= 16) kept.pop_back();
    kept.insert(kept.begin(), Kept{size, radius, sigma, scale, color.rgba(), patches});
    return patches;
}

// Draws the shadow with its top left at `origin`, a point on the device's pixels.
void drawPatches(QPainter &painter, QPointF origin, const ShadowPatches &p, const QRectF &clearInside,
                 double scale) {
    const int bw = p.blurred.width(), bh = p.blurred.height();
    const int left = bw / 2, top = bh / 2;
    // The spans of the full size, along one side: the start, the middle repeated, the end.
    const int middleWidth = p.width - 2 * left, middleHeight = p.height - 2 * top;
    const auto at = [&](int x, int y) { return QPointF((origin.x() + x) / scale, (origin.y() + y) / scale); };
    const auto put = [&](int x, int y, const QImage &image, int sx, int sy, int w, int h) {
        if (w > 0 && h > 0) painter.drawImage(at(x, y), image, QRectF(sx, sy, w, h));
    };
    // Corners.
    put(0, 0, p.blurred, 0, 0, left, top);
    put(p.width - left, 0, p.blurred, bw - left, 0, left, top);
    put(0, p.height - top, p.blurred, 0, bh - top, left, top);
    put(p.width - left, p.height - top, p.blurred, bw - left, bh - top, left, top);
    // Top and bottom edges, then the left and right ones, a strip at a time.
    for (int x = 0; x < middleWidth; x += kStrip) {
        const int w = std::min(kStrip, middleWidth - x);
        put(left + x, 0, p.columns, 0, 0, w, top);
        put(left + x, p.height - top, p.columns, 0, bh - top, w, top);
    }
    for (int y = 0; y < middleHeight; y += kStrip) {
        const int h = std::min(kStrip, middleHeight - y);
        put(0, top + y, p.rows, 0, 0, left, h);
        put(p.width - left, top + y, p.rows, bw - left, 0, left, h);
    }
    // The middle, most often all under the box.
    const QRectF middle(at(left, top), at(left + middleWidth, top + middleHeight));
    if (middleWidth > 0 && middleHeight > 0 && !clearInside.contains(middle))
        painter.fillRect(middle, QColor::fromRgba(qUnpremultiply(p.blurred.pixel(left, top))));
}

} // namespace

void paint(QPainter &painter, const QRectF &box, double radius, const QList<BoxShadow> &shadows) {
    QPainterPath boxPath;
    boxPath.addRoundedRect(box, radius, radius);
    // What is surely inside the rounded box, where nothing is drawn.
    const double inset = radius * (1 - M_SQRT1_2) + 1;
    const QRectF inside = box.adjusted(inset, inset, -inset, -inset);
    for (const auto &shadow : shadows) {
        if (shadow.color.alpha() == 0) continue;
        const double sigma = shadow.blurRadius / 2;
        const double margin = std::ceil(sigma * 3) + 1;
        const QRectF shape =
            box.adjusted(-shadow.spreadRadius, -shadow.spreadRadius, shadow.spreadRadius, shadow.spreadRadius)
                .translated(shadow.offset);
        const QRectF area = shape.adjusted(-margin, -margin, margin, margin);
        const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const ShadowPatches patches =
            blurredShadow(area.size(), radius + shadow.spreadRadius, sigma, scale, shadow.color);
        if (patches.blurred.isNull()) continue;
        painter.save();
        QPainterPath outside;
        outside.addRect(area);
        painter.setClipPath(outside.subtracted(boxPath), Qt::IntersectClip);
        // Patches meet on whole device pixels, so no seam shows between them.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        drawPatches(painter, QPointF(std::round(area.left() * scale), std::round(area.top() * scale)),
                    patches, inside, scale);
        painter.restore();
    }
}

} // namespace AppShadows
