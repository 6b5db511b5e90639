/*
 * Checks two layout computations on a database block: sorting rows into board groups, with the
 * index for a dropped card, and placing dated rows on a timeline by day and lane. Both work on
 * plain values without any widget. The timeline tests pass the current day in, so results do not
 * depend on when they run.
 */
#include "features/knowledge_base/domain/database/db_board_groups.h"
#include "features/knowledge_base/domain/database/db_timeline_placement.h"

#include "features/knowledge_base/domain/database/db_block_fixture.h"

#include <gtest/gtest.h>

using namespace db_test;

namespace {

// Writes each group as label, colon and card ids, for example "done:B". An empty group still
// prints its label, so a missing group and an empty one look different.
QString describe(const QList<DbBoardGroup> &groups) {
    QStringList parts;
    for (const auto &group : groups) {
        QStringList cards;
        for (const auto &card : group.cards)
            cards.append(card.rowId);
        parts.append(group.label + u':' + cards.join(u','));
    }
    return parts.join(u' ');
}

TEST(DbBoardGroupsTest, GroupsFollowTheFirstSelectColumn) {
    const auto status = select("s", {"todo", "doing", "done"});
    const auto second = select("t", {"x"});
    struct Case {
        const char *name;
        DatabaseBlockPtr source;
        const char *expected;
    };
    const Case cases[] = {
        {"no row holds an option",
         block({row("A"), row("B", std::nullopt, values({{"s", 3}}))},
               {DbColumn("Name", {.id = "title"}), status}),
         "todo: doing: done: No status:A,B"},
        {"a deleted option's id falls to No status",
         block({row("A", std::nullopt, values({{"s", "gone"}})),
                row("B", std::nullopt, values({{"s", "done"}}))},
               {DbColumn("Name", {.id = "title"}), status}),
         "todo: doing: done:B No status:A"},
        {"only the first select column groups",
         block({row("A", std::nullopt, values({{"t", "x"}, {"s", "todo"}}))},
               {DbColumn("Name", {.id = "title"}), status, second}),
         "todo:A doing: done:"},
        {"no select column and no rows", block({}), ""},
        {"no select column", block(rows({"A", "B"})), "No status:A,B"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(DbBoardGroups::build(*c.source, QStringLiteral("No status"))), c.expected);
    }
}

TEST(DbBoardGroupsTest, InsertIndexComparesTheTopEdgeWithTheMiddles) {
    // Cards B and C (A is dragged and left out) with middles 150 and 250.
    const QList<std::optional<double>> middles{150.0, 250.0};
    // The result is the index of the first middle strictly below the dragged card's top edge, or
    // the card count if there is none. At 200 the middle 150 is passed and 250 is not, giving 1.
    EXPECT_EQ(DbBoardGroups::insertIndex(middles, 200), 1) << "between B's and C's middles";
    EXPECT_EQ(DbBoardGroups::insertIndex(middles, 149), 0);
    EXPECT_EQ(DbBoardGroups::insertIndex(middles, 150), 1) << "strictly above the middle only";
    EXPECT_EQ(DbBoardGroups::insertIndex(middles, 900), 2);
    // Dropping the missing entry from the list would give 0, one place too early.
    EXPECT_EQ(DbBoardGroups::insertIndex({std::nullopt, 250.0}, 10), 1)
        << "a card without a box is passed over but keeps its index";
    EXPECT_EQ(DbBoardGroups::insertIndex({}, 10), 0);
}

struct TimelineCase {
    const char *name;
    QStringList dates; // "" for no date, else days from today or raw text
    // Days shown before today: at least 7, stretched to the oldest date and capped at 366.
    int daysBefore;
    int daysAfter;
    int lanes;
    // In these cases the height is 70 plus 38 per lane, with at least one lane even when nothing
    // is dated: 108, 146, 184.
    double height;
};

TEST(DbTimelinePlacementTest, RangeLanesAndHeight) {
    const QDate today(2026, 12, 14);
    const TimelineCase cases[] = {
        {"all within the coming week", {"1", "3", "6"}, 7, 7, 1, 108},
        {"thirty days ago", {"-30"}, 30, 7, 1, 108},
        {"five hundred days ago is capped", {"-500", "-500"}, 366, 7, 2, 146},
        {"far future", {"40"}, 7, 40, 1, 108},
        {"three on one day", {"2", "2", "2", ""}, 7, 7, 3, 184},
        {"no dated rows", {"", "not a date"}, 7, 7, 1, 108},
    };
    const DbColumn date("When", {.id = "when", .type = DbPropertyType::date});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<DbRow> list;
        for (qsizetype i = 0; i < c.dates.size(); ++i) {
            bool isOffset = false;
            // The flag separates the three kinds of entry: a number is a day offset, an empty
            // string leaves the key out, and other text is stored raw to act as an unreadable
            // date.
            const int offset = c.dates[i].toInt(&isOffset);
            Json v = Json::object();
            // The evening time must not shift the result; only the day counts.
            if (isOffset)
                v["when"] = json_text::toUtf8(today.addDays(offset).toString(Qt::ISODate) + "T18:30:00.000");
            else if (!c.dates[i].isEmpty())
                v["when"] = json_text::toUtf8(c.dates[i]);
            list.append(row(QString::number(i), std::nullopt, v));
        }
        const auto placement =
            DbTimelinePlacement::place(*block(list, {DbColumn("Name", {.id = "title"}), date}), today);
        EXPECT_EQ(placement.daysBefore, c.daysBefore);
        EXPECT_EQ(placement.daysAfter, c.daysAfter);
        EXPECT_EQ(placement.lanes, c.lanes);
        EXPECT_DOUBLE_EQ(placement.areaHeight(), c.height);
    }
}

TEST(DbTimelinePlacementTest, LanesAndDaysFollowTheCalendar) {
    const QDate today(2026, 3, 28); // Europe/Berlin moves its clocks on the night after
    const DbColumn date("When", {.id = "when", .type = DbPropertyType::date});
    const auto source = block({row("a", std::nullopt, values({{"when", "2026-03-29T00:30:00.000"}})),
                               row("b", std::nullopt, values({{"when", "2026-03-29T23:00:00.000"}})),
                               row("c", std::nullopt, values({{"when", 5}})),
                               row("d", std::nullopt, values({{"when", "2026-03-30T01:00:00Z"}}))},
                              {DbColumn("Name", {.id = "title"}), date});
    const auto placement = DbTimelinePlacement::place(*source, today);
    // Lanes restart on each day: a and b share the 29th and take lanes 0 and 1, while d on the
    // 30th is back in lane 0. In Berlin, midnight on the 28th to midnight on the 30th is 47 hours,
    // so whole 24-hour steps would give d an offset of 1 instead of 2.
    ASSERT_EQ(placement.placed.size(), 3);
    EXPECT_EQ(placement.placed[0].dayOffset, 1);
    EXPECT_EQ(placement.placed[0].lane, 0);
    EXPECT_EQ(placement.placed[1].dayOffset, 1);
    EXPECT_EQ(placement.placed[1].lane, 1);
    EXPECT_EQ(placement.placed[2].dayOffset, 2);
    EXPECT_EQ(placement.placed[2].lane, 0);
    // Holds row indexes, not ids; 2 is c, whose value is a number.
    EXPECT_EQ(placement.undatedRows, QList<int>{2});
    // A third lane starts where an area of two lanes ends: 70 + 2 * 38.
    EXPECT_DOUBLE_EQ(placement.laneTop(2), 146);

    // Without a date column no row can be placed, so all are listed as undated in row order.
    const auto withoutDateColumn = DbTimelinePlacement::place(*block(rows({"x", "y"})), today);
    EXPECT_TRUE(withoutDateColumn.placed.isEmpty());
    EXPECT_EQ(withoutDateColumn.undatedRows, (QList<int>{0, 1}));
}

} // namespace
