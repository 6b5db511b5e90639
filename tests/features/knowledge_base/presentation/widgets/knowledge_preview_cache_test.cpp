#include "features/knowledge_base/presentation/knowledge_page_rig.h"
#include "features/knowledge_base/presentation/widgets/knowledge_preview_cache.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace test_support;

namespace {

KnowledgeItem withContent(const QString &content) {
    return knowledgePage("p", {.id = {}, .content = content});
}

void finishWork() {
    processEventsUntil([] { return false; }, 5);
}

} // namespace

TEST(KnowledgePreviewCacheTest, EachContentIsWorkedOutOnceAndAChangeShowsTheOldPreviewUntilTheNewArrives) {
    KnowledgePreviewCache cache;
    QSignalSpy ready(&cache, &KnowledgePreviewCache::previewReady);
    const auto first = cache.preview(withContent("**First** note"));
    finishWork();
    // A worker can answer before the wait begins; then the preview comes back at once.
    EXPECT_TRUE(!first || *first == "First note");
    EXPECT_EQ(cache.preview(withContent("**First** note")), "First note");
    EXPECT_EQ(cache.computedCount(), 1);

    const auto during = cache.preview(withContent("Second note"));
    EXPECT_TRUE(during == "First note" || during == "Second note");
    finishWork();
    EXPECT_EQ(cache.preview(withContent("Second note")), "Second note");
    EXPECT_EQ(cache.computedCount(), 2);
    EXPECT_TRUE(cache.isReady(withContent("Second note")));
    EXPECT_FALSE(cache.isReady(withContent("Third note")));
}

TEST(KnowledgePreviewCacheTest, AnAnswerForContentThatHasSinceChangedIsDropped) {
    KnowledgePreviewCache cache;
    cache.preview(withContent("Old words"));
    cache.preview(withContent("New words"));
    finishWork();
    EXPECT_EQ(cache.preview(withContent("New words")), "New words");
    EXPECT_EQ(cache.pendingCount(), 0);
}

TEST(KnowledgePreviewCacheTest, EmptyContentNeedsNoWorkerAndUnreadableContentPreviewsEmpty) {
    KnowledgePreviewCache cache;
    EXPECT_EQ(cache.preview(withContent("")), QString());
    EXPECT_EQ(cache.computedCount(), 0);
    cache.preview(withContent(R"({"blocks": 5})"));
    finishWork();
    EXPECT_EQ(cache.preview(withContent(R"({"blocks": 5})")), QString());
}

// The list read again brings an equal copy of a page's text; the cache keeps that one and lets the
// copy it had go, so a page of pictures is not held twice for its card.
TEST(KnowledgePreviewCacheTest, AnEqualTextOfANewerListTakesThePlaceOfTheOneKept) {
    KnowledgePreviewCache cache;
    const QString page = uR"({"blocks":[{"type":"text","text":"Photos from the trip"}]})"_qs;
    QString listed(page.constData(), page.size());
    cache.preview(withContent(listed));
    finishWork();
    QString readAgain(page.constData(), page.size());
    EXPECT_EQ(cache.preview(withContent(readAgain)), u"Photos from the trip"_qs);
    EXPECT_TRUE(listed.isDetached()) << "the cache still holds the older copy";
    EXPECT_EQ(cache.computedCount(), 1);
}
