/*
 * Reads a picked file into bytes, and turns base64 text into a picture scaled for display. Both
 * text decoders go through decodeBase64 and end in decodeBytesTo, differing only in the callback
 * that picks the target size: one fits device-pixel bounds, the other asks a Box, which rests on
 * fittedSize. Failures come back as values, a ReadError or a Status, and no state is kept between
 * calls.
 */
#include "features/knowledge_base/presentation/editor/blocks/image_data.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace ImageData {

std::expected<QByteArray, ReadError> readFile(const QString &path, qint64 limit) {
    QFile file(path);
    const QFileInfo info(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        return std::unexpected(ReadError::unreadable);
    }
    if (file.size() > limit) {
        return std::unexpected(ReadError::tooLarge);
    }
    // The file may grow between the check and the read; one byte more tells.
    QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit) {
        return std::unexpected(ReadError::tooLarge);
    }
    // An empty file and a failed read both leave no bytes, so both are reported as unreadable.
    if (bytes.isEmpty()) {
        return std::unexpected(ReadError::unreadable);
    }
    return bytes;
}

QByteArray decodeBase64(const QString &data) {
    // The length is checked first, so over-long text is neither converted nor decoded.
    if (data.isEmpty() || data.size() > kMaxBase64Length) {
        return {};
    }
    auto result = QByteArray::fromBase64Encoding(data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // toLatin1 turns anything outside Latin-1 into '?', which the strict decoder refuses.
    if (!result) {
        return {};
    }
    return *std::move(result);
}

namespace {

// `sizeFor` gives the size to decode to from the picture's own size; empty keeps it.
template <typename SizeFor>
Decoded decodeBytesTo(const QByteArray &bytes, SizeFor sizeFor, qint64 allocationLimit) {
    Decoded decoded;
    if (bytes.isEmpty()) {
        decoded.status = Decoded::Status::invalidData;
        return decoded;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize natural = reader.size();
    // Judged on the unscaled size, even when a small result is wanted, and in 64 bits so the
    // product cannot overflow int. With the default limit 8192 × 8192 × 4 is exactly 256 MiB and
    // still passes.
    if (!natural.isValid() || qint64(natural.width()) * natural.height() * 4 > allocationLimit) {
        decoded.status = Decoded::Status::undecodable;
        return decoded;
    }
    // Set before the pixels are read, so a picture that fails later still reports its size.
    decoded.natural = natural;
    if (const QSize scaled = sizeFor(natural); scaled.isValid() && scaled != natural) {
        reader.setScaledSize(scaled);
    }
    QImage image = reader.read();
    if (image.isNull()) {
        decoded.status = Decoded::Status::undecodable;
        return decoded;
    }
    decoded.image = std::move(image);
    decoded.status = Decoded::Status::ok;
    return decoded;
}

} // namespace

Decoded decodeBytes(const QByteArray &bytes, QSize bounds, qint64 allocationLimit) {
    return decodeBytesTo(
        bytes,
        [bounds](QSize natural) {
            if (!bounds.isValid() ||
                (natural.width() <= bounds.width() && natural.height() <= bounds.height()))
                return QSize();
            // Integer scaling can lose a side: 4000 × 10 in 300 × 300 gives 300 × 0, which becomes
            // 300 × 1.
            return natural.scaled(bounds, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        },
        allocationLimit);
}

// Malformed text decodes to no bytes, which decode as invalid data.
Decoded decodeInto(const QString &data, const Box &box, qint64 allocationLimit) {
    if (data.isEmpty()) return {};
    return decodeBytesTo(
        decodeBase64(data), [&box](QSize natural) { return box.deviceSize(natural); }, allocationLimit);
}

Decoded decode(const QString &data, QSize bounds, qint64 allocationLimit) {
    // No text keeps Status::empty, apart from the invalidData that malformed text gets.
    if (data.isEmpty()) return {};
    return decodeBytes(decodeBase64(data), bounds, allocationLimit);
}

QSizeF fittedSize(QSize natural, double width, double maxHeight) {
    if (natural.isEmpty() || width <= 0) {
        return {};
    }
    const double ratio = double(natural.height()) / natural.width();
    double w = std::min(width, double(natural.width()));
    double h = w * ratio;
    // A 1000 × 2000 picture in width 600 and height 480 starts as 600 × 1200, then becomes 240 ×
    // 480.
    if (h > maxHeight) {
        h = maxHeight;
        w = h / ratio;
    }
    return {w, h};
}

QSize Box::deviceSize(QSize natural) const {
    const QSizeF fitted = fittedSize(natural, width, maxHeight) * devicePixelRatio;
    if (fitted.isEmpty()) return {};
    // A very flat picture may round to zero height, so each side keeps at least one pixel.
    return QSize(std::max(1, qRound(fitted.width())), std::max(1, qRound(fitted.height())));
}

} // namespace ImageData
