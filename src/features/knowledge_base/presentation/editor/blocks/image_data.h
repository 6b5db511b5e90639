#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <expected>

// Bounds and work for pictures kept inside a page as base64. Everything here is pure and runs
// on any thread; the views call it from workers.
namespace ImageData {

// A picked or pasted file is stored only up to this size.
inline constexpr qint64 kMaxFileBytes = 5'242'880;
// Data from synced or restored pages is never decoded beyond this length of base64 text.
inline constexpr qsizetype kMaxBase64Length = 16 * 1024 * 1024;
// A decoded picture may take no more memory than this (width × height × 4).
inline constexpr qint64 kMaxDecodedBytes = 256LL * 1024 * 1024;

enum class ReadError { tooLarge, unreadable };

// The file's size is checked before a byte is read, so a huge file is refused without loading it.
std::expected<QByteArray, ReadError> readFile(const QString &path, qint64 limit = kMaxFileBytes);

// Strict standard base64; empty for empty, over-long or malformed text.
QByteArray decodeBase64(const QString &data);

struct Decoded {
    enum class Status { empty, invalidData, undecodable, ok };
    Status status = Status::empty;
    QImage image;
    // The picture's own size, before scaling.
    QSize natural;
};

// Decodes and scales in one pass so the picture fits `bounds` (device pixels) at its aspect
// ratio; a picture whose header promises more than the allocation limit is not decoded.
Decoded decode(const QString &data, QSize bounds, qint64 allocationLimit = kMaxDecodedBytes);
Decoded decodeBytes(const QByteArray &bytes, QSize bounds, qint64 allocationLimit = kMaxDecodedBytes);

// The size a picture of `natural` size takes in `width` logical pixels, no taller than `maxHeight`.
QSizeF fittedSize(QSize natural, double width, double maxHeight);

// Where a picture is shown: its column's width and height limit in logical pixels, and the
// screen's device pixel ratio.
struct Box {
    double width = 0;
    double maxHeight = 0;
    double devicePixelRatio = 1;

    // The picture's size in that box in device pixels, the size it is decoded or scaled to.
    QSize deviceSize(QSize natural) const;
    bool operator==(const Box &) const = default;
};

// Decodes straight to the picture's device size in `box`, read from its header.
Decoded decodeInto(const QString &data, const Box &box, qint64 allocationLimit = kMaxDecodedBytes);

} // namespace ImageData
