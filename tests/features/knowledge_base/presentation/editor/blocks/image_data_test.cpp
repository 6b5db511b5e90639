/*
 * Checks the limits and results of turning a file or base64 text into an image: the size cap on
 * reading, the status returned for bad text or bad pictures, and the scaling to given bounds. The
 * fixtures are built in memory by two helpers, a real PNG and a bitmap header without pixels, then
 * passed through base64 to the decoder.
 */
#include "features/knowledge_base/presentation/editor/blocks/image_data.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

using Status = ImageData::Decoded::Status;

// The PNG is encoded through a buffer that writes straight into the returned array, so no picture
// file is needed. The buffer has to be open before the save.
QByteArray pngBytes(QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A bitmap header that promises 30000 × 30000 pixels of 32 bits and holds none of them.
QByteArray hugeBitmapHeader() {
    // A BMP file header takes 14 bytes and its info header 40, so 54 is the total size, the file
    // size written at 2 and the pixel offset written at 10.
    QByteArray header(54, '\0');
    auto put32 = [&](int at, quint32 value) { qToLittleEndian(value, header.data() + at); };
    header[0] = 'B';
    header[1] = 'M';
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, 30000);
    put32(22, 30000);
    qToLittleEndian<quint16>(1, header.data() + 26);
    qToLittleEndian<quint16>(32, header.data() + 28);
    return header;
}

TEST(ImageDataTest, AFileIsReadUpToFiveMebibytesAndRefusedOneByteOver) {
    QTemporaryDir dir;
    const auto write = [&](const QString &name, qint64 size) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
        return file.fileName();
    };
    const auto exact = ImageData::readFile(write(u"exact"_qs, ImageData::kMaxFileBytes));
    ASSERT_TRUE(exact.has_value());
    EXPECT_EQ(exact->size(), 5'242'880);
    EXPECT_EQ(ImageData::readFile(write(u"over"_qs, ImageData::kMaxFileBytes + 1)).error(),
              ImageData::ReadError::tooLarge);
    EXPECT_EQ(ImageData::readFile(dir.filePath(u"missing"_qs)).error(), ImageData::ReadError::unreadable);
    EXPECT_EQ(ImageData::readFile(dir.path()).error(), ImageData::ReadError::unreadable);
}

TEST(ImageDataTest, DataDecodesIntoThePictureOrSaysWhyNot) {
    const QString png = QString::fromLatin1(pngBytes({40, 20}).toBase64());
    struct Case {
        const char *name;
        QString data;
        Status status;
    };
    const QList<Case> cases{
        {"empty", QString(), Status::empty},
        {"outside the alphabet", u"iVBOR*w0KGgo="_qs, Status::invalidData},
        {"Cyrillic", u"ЖЖЖЖ"_qs, Status::invalidData},
        {"not a picture", QString::fromLatin1(QByteArray("plain words").toBase64()), Status::undecodable},
        {"a promise of four gigabytes", QString::fromLatin1(hugeBitmapHeader().toBase64()),
         Status::undecodable},
        {"over sixteen mebibytes of text", QString(ImageData::kMaxBase64Length + 4, u'A'),
         Status::invalidData},
        {"a picture", png, Status::ok},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImageData::decode(c.data, {1000, 480}).status, c.status);
    }
}

TEST(ImageDataTest, APictureIsScaledOnceToItsBoundsAtItsOwnAspectRatio) {
    const QString data = QString::fromLatin1(pngBytes({2000, 1000}).toBase64());
    // The width is the tighter bound: 800 / 2000 = 0.4 against 480 / 1000 = 0.48, so both sides
    // are scaled by 0.4 to 800 × 400.
    const auto decoded = ImageData::decode(data, {800, 480});
    ASSERT_EQ(decoded.status, Status::ok);
    EXPECT_EQ(decoded.natural, QSize(2000, 1000));
    EXPECT_EQ(decoded.image.size(), QSize(800, 400));
    // Small pictures are not blown up; tall ones stop at 480.
    EXPECT_EQ(ImageData::fittedSize({100, 50}, 600, 480), QSizeF(100, 50));
    // Here the height decides: 480 / 2000 = 0.24, giving 240 × 480.
    EXPECT_EQ(ImageData::fittedSize({1000, 2000}, 600, 480), QSizeF(240, 480));
    EXPECT_EQ(ImageData::fittedSize({1200, 600}, 600, 480), QSizeF(600, 300));
}

} // namespace
