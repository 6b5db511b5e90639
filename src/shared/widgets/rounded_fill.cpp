#include "shared/widgets/rounded_fill.h"

#include "shared/widgets/banded_fill.h"

#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace RoundedFill {
namespace {

// What a picture depends on, exactly: the shape's size and radius, the device's scale, where the
// shape starts within its first device pixel, and the colour.
struct Key {
    std::array<quint64, 8> fields{};
    bool operator==(const Key &) const = default;
};

size_t qHash(const Key &key, size_t seed = 0) {
    return qHashRange(key.fields.begin(), key.fields.end(), seed);
}

constexpr double kLargestPicture = 2048 * 256;
// What the kept pictures may hold in all: a hovered row's box at every place within the pixel
// that a scroll meets would otherwise add up to far more than the badges they are kept for.
constexpr qint64 kMostKeptBytes = 16 * 1024 * 1024;

quint64 bits(double value) {
    return std::bit_cast<quint64>(value);
}

bool isCopyable(const QPainter &painter, const QTransform &device) {
    const QCoreApplication *application = QCoreApplication::instance();
    return device.type() <= QTransform::TxScale && device.m11() > 0 && device.m22() > 0 &&
           painter.opacity() >= 1 && painter.testRenderHint(QPainter::Antialiasing) &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver && application &&
           QThread::currentThread() == application->thread();
}

struct Kept {
    QHash<Key, QImage> pictures;
    qint64 bytes = 0;
};

Kept &kept() {
    static Kept pictures;
    return pictures;
}

} // namespace

qint64 keptBytes() {
    return kept().bytes;
}

void fill(QPainter &painter, const QRectF &rect, double radius, const QColor &color) {
    const QTransform device = painter.deviceTransform();
    const QRectF shape = rect.normalized();
    painter.save();
    // The picture is copied onto the device's own pixels: whatever maps the painter there is
    // undone for the copy, which works where that leaves a whole-pixel shift.
    painter.resetTransform();
    const QTransform rest = painter.deviceTransform();
    if (rest.type() == QTransform::TxScale && rest.m11() == rest.m22())
        painter.setWorldTransform(QTransform::fromScale(1 / rest.m11(), 1 / rest.m22()));
    const QTransform shift = painter.deviceTransform();
    // A shape larger than a badge or a row's box is filled where it lies instead of being kept.
    const bool small = shape.width() * device.m11() * shape.height() * device.m22() <= kLargestPicture;
    if (!small || !isCopyable(painter, device) || shift.type() > QTransform::TxTranslate ||
        shift.dx() != std::round(shift.dx()) || shift.dy() != std::round(shift.dy())) {
        painter.restore();
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        BandedFill::drawRoundedRect(painter, shape, radius, radius);
        painter.restore();
        return;
    }
    if (shape.isEmpty()) {
        painter.restore();
        return;
    }
    // Drawn into the picture as far into its first pixel as it starts on the device, the shape
    // covers the picture's pixels as it would cover the device's.
    const double left = shape.left() * device.m11() + device.dx();
    const double top = shape.top() * device.m22() + device.dy();
    const QPoint pixel(int(std::floor(left)), int(std::floor(top)));
    const QPointF within(left - pixel.x(), top - pixel.y());
    const Key key{{bits(shape.width()), bits(shape.height()), bits(radius), bits(device.m11()),
                   bits(device.m22()), bits(within.x()), bits(within.y()), color.rgba64()}};
    auto &[pictures, keptBytes] = kept();
    auto it = pictures.constFind(key);
    if (it == pictures.cend()) {
        QImage picture(int(std::ceil(within.x() + shape.width() * device.m11())) + 1,
                       int(std::ceil(within.y() + shape.height() * device.m22())) + 1,
                       QImage::Format_ARGB32_Premultiplied);
        // Bounded: a list scrolled sideways meets new places within the pixel.
        if (pictures.size() >= 512 || keptBytes + picture.sizeInBytes() > kMostKeptBytes) {
            pictures.clear();
            keptBytes = 0;
        }
        keptBytes += picture.sizeInBytes();
        picture.fill(Qt::transparent);
        QPainter shapePainter(&picture);
        shapePainter.setRenderHint(QPainter::Antialiasing);
        shapePainter.setPen(Qt::NoPen);
        shapePainter.setBrush(color);
        shapePainter.translate(within);
        shapePainter.scale(device.m11(), device.m22());
        shapePainter.drawRoundedRect(QRectF(QPointF(), shape.size()), radius, radius);
        shapePainter.end();
        it = pictures.insert(key, std::move(picture));
    }
    const QPoint at = pixel - QPoint(int(shift.dx()), int(shift.dy()));
    // In bands of rows, as a fill of as many rows would go to Qt's thread pool, and only those
    // the painter can reach.
    constexpr int kRows = 64;
    const auto [reachTop, reachBottom] = BandedFill::paintableRows(painter);
    const int first = std::max(0, reachTop - pixel.y());
    const int last = std::min<qint64>(it->height(), qint64(reachBottom) - pixel.y());
    for (int row = first; row < last; row += kRows)
        painter.drawImage(at + QPoint(0, row), *it, QRect(0, row, it->width(), std::min(kRows, last - row)));
    painter.restore();
}

} // namespace RoundedFill
