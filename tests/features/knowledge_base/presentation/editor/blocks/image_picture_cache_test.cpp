#include "features/knowledge_base/presentation/editor/blocks/image_picture_cache.h"

#include <gtest/gtest.h>

namespace {

ImagePictureCache::Picture picture(int width) {
    QImage image(width, width / 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    return {.image = image, .natural = QSize(4000, 2000), .radius = 8};
}

// Blocks of texts of one size, each text in its own buffer.
ImagePictureCache::Block block(QChar fill) {
    return ImageBlock::create(std::nullopt, QString(4096, fill));
}

TEST(ImagePictureCacheTest, APictureBelongsToItsVeryTextAndSizeAndRadius) {
    ImagePictureCache cache;
    const auto data = block(u'a');
    cache.insert(data, picture(100));
    // Another block of the same text, as a document read again keeps it, finds it.
    const auto sharing = ImageBlock::create(std::nullopt, data->data());
    EXPECT_TRUE(cache.find(sharing, QSize(100, 50), 8));
    EXPECT_FALSE(cache.find(data, QSize(100, 50), 10));
    EXPECT_FALSE(cache.find(data, QSize(120, 60), 8));
    // A block whose picture changed has a new text of the same length: never the old picture.
    QString changed = data->data();
    changed[10] = u'b';
    EXPECT_FALSE(cache.find(data->copyWith(changed), QSize(100, 50), 8));
    EXPECT_FALSE(cache.largest(data->copyWith(changed)));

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
    cache.insert(block(u'c'), picture(100));
    const auto a = block(u'a'), b = block(u'b'), d = block(u'd'), e = block(u'e');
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

// The cache never keeps a page's text alive: when the last block of a text goes, the text is
// freed at once and its pictures go at the next drop.
TEST(ImagePictureCacheTest, ATextGoesWithItsLastBlockAndItsPicturesAtTheNextDrop) {
    ImagePictureCache cache;
    auto shown = block(u'a');
    auto undoStep = ImageBlock::create(std::nullopt, shown->data());
    const QString text = shown->data();
    cache.insert(shown, picture(100));
    ASSERT_TRUE(cache.find(undoStep, QSize(100, 50), 8));

    shown.reset();
    cache.dropUnused();
    EXPECT_EQ(cache.count(), 1) << "a block still holds the text";
    undoStep.reset();
    EXPECT_TRUE(text.isDetached()) << "the cache holds the text";
    cache.dropUnused();
    EXPECT_EQ(cache.count(), 0);
    EXPECT_EQ(cache.bytes(), 0);
}

} // namespace
