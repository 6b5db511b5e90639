/*
 * Checks how activities that overlap in time are placed side by side: each one gets a column and
 * the number of columns its width is divided by. The cases are written as bare start and end
 * times, turned into activities of one day, and the results are compared in the order of the
 * input.
 */
#include "features/activities/presentation/utils/overlap_columns.h"
#include "support/activity_builder.h"

#include <gtest/gtest.h>

namespace {

// An item without an end becomes an activity that has only a start time.
struct Item {
    QTime start;
    std::optional<QTime> end;
};

// Ids are "1", "2" and so on in list order, which lets a test pick out one item by its id.
QList<Activity> day(const QList<Item> &items) {
    QList<Activity> activities;
    int n = 0;
    for (const Item &item : items) {
        auto builder = anActivity().id(QString::number(++n)).on(QDate(2026, 3, 4)).at(item.start);
        if (item.end) builder.until(*item.end);
        activities.append(builder.build());
    }
    return activities;
}

} // namespace

TEST(OverlapColumnsTest, BlocksNarrowOnlyForColumnsThatReallyOverlapThem) {
    struct Case {
        const char *name;
        QList<Item> items;
        QList<OverlapSlot> expected;
    };
    const QTime h9(9, 0), h930(9, 30), h10(10, 0), h1030(10, 30), h11(11, 0), h12(12, 0);
    // In "chain" the 10:00 block returns to column 0, as the first has ended by then, and still
    // counts two columns because it meets the second. A missing end counts as 30 minutes: from
    // 9:00 it meets a start at 9:20 but not one at 9:30.
    const Case cases[] = {
        {"empty", {}, {}},
        {"single", {{h9, h10}}, {{0, 1}}},
        {"chain", {{h9, h10}, {h930, h1030}, {h10, h11}}, {{0, 2}, {1, 2}, {0, 2}}},
        {"long first", {{h9, h12}, {h9, h10}, {h10, h11}}, {{0, 2}, {1, 2}, {1, 2}}},
        {"all overlap", {{h9, h11}, {h9, h11}, {h10, h12}}, {{0, 3}, {1, 3}, {2, 3}}},
        {"back to back", {{h9, h10}, {h10, h11}}, {{0, 1}, {0, 1}}},
        {"no end meets a start at 20", {{h9, std::nullopt}, {QTime(9, 20), h10}}, {{0, 2}, {1, 2}}},
        {"no end ends before 30", {{h9, std::nullopt}, {h930, h10}}, {{0, 1}, {0, 1}}},
        // An end at or before the start counts as 30 minutes instead of overlapping nothing.
        {"zero length", {{h9, h9}, {QTime(9, 10), h10}}, {{0, 2}, {1, 2}}},
        {"past midnight", {{QTime(23, 0), QTime(1, 0)}, {QTime(23, 15), QTime(23, 45)}}, {{0, 2}, {1, 2}}},
        {"out of start order", {{h10, h11}, {h9, h930}, {QTime(9, 15), h1030}}, {{0, 2}, {0, 2}, {2, 3}}},
        {"a long one spans two columns",
         {{h9, h12}, {h9, h10}, {h9, h10}, {h10, h11}},
         {{0, 3}, {1, 3}, {2, 3}, {1, 2}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolveOverlapColumns(day(c.items), {}), c.expected);
    }
}

TEST(OverlapColumnsTest, TimesComeFromTheResolvedActivity) {
    const QList<Activity> items = day({{QTime(9, 0), QTime(10, 0)}, {QTime(14, 0), QTime(15, 0)}});
    // The second occurrence was moved onto the first by its exception.
    const auto moved = [](const Activity &a) {
        // Only the second activity is changed, and only in its start, which moves from 14:00 to
        // 9:30.
        return a.id() == "2" ? a.copyWith({.dueTime = QDateTime(QDate(2026, 3, 4), QTime(9, 30))}) : a;
    };
    // By their stored times the two are hours apart and would each get {0, 1}. The shared columns
    // show that the resolved start was used.
    EXPECT_EQ(resolveOverlapColumns(items, moved), (QList<OverlapSlot>{{0, 2}, {1, 2}}));
}
