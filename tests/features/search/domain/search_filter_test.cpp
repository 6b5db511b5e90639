#include "features/search/domain/search_filter.h"

#include "support/activity_builder.h"

#include <gtest/gtest.h>

namespace {

QList<Activity> numberedActivities(int count) {
    QList<Activity> activities;
    for (int i = 0; i < count; ++i)
        activities.append(anActivity().id(QString::number(i)).title(QString("Task %1").arg(i)));
    return activities;
}

// A page as lists hold it: no content, its preview line.
KnowledgeItem page(const QString &id, const QString &title, const QString &preview) {
    return KnowledgeItem({.id = id,
                          .title = title,
                          .preview = preview,
                          .createdAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0))});
}

QStringList ids(const auto &items) {
    QStringList result;
    for (const auto &item : items)
        result.append(item.id());
    return result;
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

TEST(SearchFilterTest, PagesMatchTheirTitleOrPreviewAndTagsTheirName) {
    const QList<KnowledgeItem> pages{
        page("untitled", "", "Квартальный отчёт"),
        page("titled", "Notes", "plain words"),
    };
    EXPECT_EQ(ids(SearchFilter::filterKnowledge(pages, "ОТЧЁТ")), QStringList{"untitled"});
    EXPECT_EQ(ids(SearchFilter::filterKnowledge(pages, "notes")), QStringList{"titled"});
    EXPECT_EQ(ids(SearchFilter::filterKnowledge(pages, "WORDS")), QStringList{"titled"});

    const QList<Tag> tags{Tag({.id = "1", .name = "Работа"}), Tag({.id = "2", .name = "Home"})};
    EXPECT_EQ(ids(SearchFilter::filterTags(tags, "РАБ")), QStringList{"1"});
    EXPECT_EQ(ids(SearchFilter::filterTags(tags, "")), (QStringList{"1", "2"}));
}
