#include "features/knowledge_base/presentation/editor/blocks/image_picture_cache.h"

#include <gtest/gtest.h>

namespace {

ImagePictureCache::Picture picture(int width) {
    QImage image(width, width / 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    return {.image = image, .natural = QSize(4000, 2000), .radius = 8};
}

// Texts of one size, each in its own buffer.
QString text(QChar fill) {
    return QString(4096, fill);
}

TEST(ImagePictureCacheTest, APictureBelongsToItsVeryTextAndSizeAndRadius) {
    ImagePictureCache cache;
    const QString data = text(u'a');
    cache.insert(data, picture(100));
    const QString shared = data;
    EXPECT_TRUE(cache.find(shared, QSize(100, 50), 8));
    EXPECT_FALSE(cache.find(data, QSize(100, 50), 10));
    EXPECT_FALSE(cache.find(data, QSize(120, 60), 8));
    // A block whose picture changed has a new text of the same length: never the old picture.
    QString changed = data;
    changed[10] = u'b';
    EXPECT_FALSE(cache.find(changed, QSize(100, 50), 8));
    EXPECT_FALSE(cache.largest(changed));

    // Two sizes of a picture are kept, the newest; the largest is the one to scale from.
    cache.insert(data, picture(300));
    cache.insert(data, picture(200));
    EXPECT_EQ(cache.count(), 2);
    EXPECT_FALSE(cache.find(data, QSize(100, 50), 8));
    EXPECT_EQ(cache.largest(data)->image.width(), 300);
}

TEST(ImagePictureCacheTest, PicturesNoPageHoldsGoFirstThenTheLeastRecentlyUsedOverTheBudget) {
    const qint64 one = picture(100).image.sizeInBytes();
    ImagePictureCache cache(3 * one);
    {
        const QString closedPage = text(u'c');
        cache.insert(closedPage, picture(100));
    }
    const QString a = text(u'a'), b = text(u'b'), d = text(u'd'), e = text(u'e');
    cache.insert(a, picture(100));
    EXPECT_EQ(cache.count(), 1);
    cache.insert(b, picture(100));
    cache.insert(d, picture(100));
    // `a` was looked at after `b`, so `b` is the one over the budget.
    EXPECT_TRUE(cache.find(a, QSize(100, 50), 8));
    cache.insert(e, picture(100));
    EXPECT_EQ(cache.count(), 3);
    EXPECT_LE(cache.bytes(), 3 * one);
    EXPECT_TRUE(cache.largest(a));
    EXPECT_FALSE(cache.largest(b));
    EXPECT_TRUE(cache.largest(d));
    EXPECT_TRUE(cache.largest(e));
}

} // namespace
