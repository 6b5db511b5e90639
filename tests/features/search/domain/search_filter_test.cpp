#include "features/search/domain/search_filter.h"

#include "features/knowledge_base/domain/document/knowledge_content_utils.h"
#include "features/search/domain/search_preview_index.h"
#include "support/activity_builder.h"

#include <gtest/gtest.h>

namespace {

QList<Activity> numberedActivities(int count) {
    QList<Activity> activities;
    for (int i = 0; i < count; ++i)
        activities.append(anActivity().id(QString::number(i)).title(QString("Task %1").arg(i)));
    return activities;
}

KnowledgeItem page(const QString &id, const QString &title, const QString &content,
                   QDateTime updatedAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0))) {
    return KnowledgeItem({.id = id,
                          .title = title,
                          .content = content,
                          .createdAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0)),
                          .updatedAt = updatedAt});
}

QString paragraphs(const QString &text) {
    return QString(R"({"version":1,"blocks":[{"type":"text","id":"b1","text":"%1"}]})").arg(text);
}

QStringList ids(const auto &items) {
    QStringList result;
    for (const auto &item : items)
        result.append(item.id());
    return result;
}

SearchPreviewIndex previewIndex(int *calls = nullptr) {
    return SearchPreviewIndex([calls](const KnowledgeItem &item) -> std::optional<QString> {
        if (calls) ++*calls;
        return KnowledgeContentUtils::getContentPreview(item.content()).value_or(QString());
    });
}

} // namespace

TEST(SearchFilterTest, CapsAnEmptyQueryAt20AndHitsAt30InTheListsOrder) {
    const QList<Activity> activities = numberedActivities(50);
    EXPECT_EQ(SearchFilter::filterActivities(activities, "").size(), 20);
    const auto hits = SearchFilter::filterActivities(activities, "task");
    ASSERT_EQ(hits.size(), 30);
    EXPECT_EQ(hits.first().id(), "0");
    EXPECT_EQ(hits.last().id(), "29");
}

TEST(SearchFilterTest, MatchesCaseInsensitivelyWithTheQueryAsTyped) {
    const QList<Activity> activities{
        anActivity().id("ru").title("Купить Хлеб"),
        anActivity().id("en").title("Buy BREAD").build().copyWith({.description = "at the bakery"}),
        anActivity().id("one").title("Single"),
    };
    struct Case {
        const char *name;
        QString query;
        QStringList expected;
    };
    const Case cases[] = {
        {"Latin capitals", "bread", {"en"}},
        {"Cyrillic capitals", "ХЛЕБ", {"ru"}},
        {"Cyrillic lower case", "купить", {"ru"}},
        {"description", "BAKERY", {"en"}},
        {"one space matches titles with a space", " ", {"ru", "en"}},
        {"not trimmed", "bread ", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(SearchFilter::filterActivities(activities, c.query)), c.expected);
    }
}

TEST(SearchFilterTest, PagesMatchTheirPreviewNotTheStoredDocument) {
    SearchPreviewIndex previews = previewIndex();
    const QList<KnowledgeItem> pages{
        page("untitled", "", paragraphs("Квартальный отчёт")),
        page("markup", "Notes", paragraphs("plain words")),
    };
    EXPECT_EQ(ids(SearchFilter::filterKnowledge(pages, "ОТЧЁТ", previews)), QStringList{"untitled"});
    // The document's own keys are not the page's text.
    EXPECT_TRUE(SearchFilter::filterKnowledge(pages, "type", previews).isEmpty());
    EXPECT_TRUE(SearchFilter::filterKnowledge(pages, "blocks", previews).isEmpty());
    EXPECT_EQ(ids(SearchFilter::filterKnowledge(pages, "notes", previews)), QStringList{"markup"});
}

TEST(SearchFilterTest, PreviewIsWorkedOutOncePerPageAndUpdateTime) {
    int calls = 0;
    SearchPreviewIndex previews = previewIndex(&calls);
    QList<KnowledgeItem> pages{page("p", "Title", paragraphs("line one"))};
    for (const char *query : {"l", "li", "lin", "line"})
        SearchFilter::filterKnowledge(pages, query, previews);
    EXPECT_EQ(calls, 1);

    pages[0] = page("p", "Title", paragraphs("changed"), QDateTime(QDate(2026, 1, 2), QTime(8, 0)));
    EXPECT_EQ(ids(SearchFilter::filterKnowledge(pages, "changed", previews)), QStringList{"p"});
    EXPECT_EQ(calls, 2);
}

TEST(SearchFilterTest, UnknownPreviewIsAskedAgainAndTagsMatchByName) {
    bool ready = false;
    SearchPreviewIndex previews([&](const KnowledgeItem &) -> std::optional<QString> {
        if (!ready) return std::nullopt;
        return QString("first line\nsecond line");
    });
    const QList<KnowledgeItem> pages{page("p", "", "{}")};
    EXPECT_TRUE(SearchFilter::filterKnowledge(pages, "second", previews).isEmpty());
    ready = true;
    EXPECT_EQ(ids(SearchFilter::filterKnowledge(pages, "second", previews)), QStringList{"p"});
    ASSERT_NE(previews.previewOf(pages[0]), nullptr);
    EXPECT_EQ(*previews.previewOf(pages[0]), "first line second line");

    const QList<Tag> tags{Tag({.id = "1", .name = "Работа"}), Tag({.id = "2", .name = "Home"})};
    EXPECT_EQ(ids(SearchFilter::filterTags(tags, "РАБ")), QStringList{"1"});
    EXPECT_EQ(ids(SearchFilter::filterTags(tags, "")), (QStringList{"1", "2"}));
}
