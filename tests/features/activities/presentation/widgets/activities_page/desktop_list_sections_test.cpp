/*
 * Pins down how the desktop activity list is sorted into sections, reordered, given picked times
 * and summarised in short previews. Each test builds in-memory activities, calls static functions
 * and compares the results, so no test depends on another. The shown day is passed in as an
 * argument instead of being read from the clock, which keeps every expectation fixed around 4
 * March 2026. Section and reorder results are mostly compared as id lists, so a wrong order fails
 * just as a wrong member does.
 */
#include "features/activities/presentation/widgets/activities_page/desktop_list_sections.h"

#include "support/activity_builder.h"
#include "support/activity_exception_builder.h"

#include <gtest/gtest.h>

namespace {

const QDate kDay(2026, 3, 4);

// Keeps list order and repeated ids, so a duplicated or misplaced row makes the comparison fail.
QStringList ids(const QList<Activity> &list) {
    QStringList out;
    for (const Activity &a : list)
        out.append(a.id());
    return out;
}

} // namespace

TEST(DesktopListSectionsTest, EachActivityLandsInItsSection) {
    const QList<Activity> activities{
        anActivity().id("hidden").on(kDay).with([](auto &f) { f.showInList = false; }),
        anActivity().id("yesterday").on(kDay.addDays(-1)),
        anActivity().id("done").on(kDay.addDays(-1)).status(ActivityStatus::completed),
        anActivity().id("undated"),
        anActivity().id("undated done").status(ActivityStatus::completed),
        anActivity().id("time only").with([](auto &f) { f.dueTime = QDateTime(kDay, QTime(10, 0)); }),
        anActivity().id("tomorrow").on(kDay.addDays(1)),
        anActivity().id("spanning").on(kDay.addDays(-2)).endingOn(kDay.addDays(2)),
        anActivity().id("daily").daily().startingOn({2026, 3, 1}),
        anActivity().id("daily").title("A second copy").daily().startingOn({2026, 3, 1}),
        anActivity().id("done today").daily().startingOn({2026, 3, 1}).completedOn({kDay}),
        anActivity().id("deleted today").daily().startingOn({2026, 3, 1}),
        anActivity().id("finished series").daily().startingOn({2026, 3, 1}).status(ActivityStatus::completed),
        anActivity().id("renamed").daily().startingOn({2026, 3, 1}),
    };
    // x2 and x3 rename the same series on neighbouring days; only the one dated on the shown day
    // may affect its row.
    const QList<ActivityException> exceptions{
        anException().id("x1").forSeries("deleted today").on(kDay).deleted(),
        anException().id("x2").forSeries("renamed").on(kDay).title("Renamed today"),
        anException().id("x3").forSeries("renamed").on(kDay.addDays(1)).title("Renamed tomorrow"),
    };
    const auto sections = DesktopListSections::compute(activities, exceptions, kDay);
    EXPECT_EQ(ids(sections.overdue), QStringList{"yesterday"});
    EXPECT_EQ(ids(sections.noDate), QStringList{"undated"});
    // "spanning" runs from 2 to 6 March, so it belongs to today although it began earlier. The id
    // "daily" was supplied twice but may appear once. The completed, deleted and finished series
    // are absent.
    EXPECT_EQ(ids(sections.today), (QStringList{"time only", "spanning", "daily", "renamed"}));
    EXPECT_EQ(sections.today.last().title(), "Renamed today");

    // Overdue is relative to the shown day: the day before yesterday knows nothing of it yet.
    EXPECT_TRUE(DesktopListSections::compute(activities, exceptions, kDay.addDays(-2)).overdue.isEmpty());
    // With 3 March as the shown day, the activity due that day counts as today and not as overdue.
    EXPECT_TRUE(ids(DesktopListSections::compute(activities, exceptions, kDay.addDays(-1)).today)
                    .contains("yesterday"));
}

TEST(DesktopListSectionsTest, TimedRowsComeFirstAndTiesGoToTheNewer) {
    const QList<Activity> activities{
        anActivity().id("untimed").on(kDay),
        anActivity().id("nine old").on(kDay).at({9, 0}),
        anActivity().id("eight").on(kDay).at({8, 30}),
        anActivity().id("nine new").on(kDay).at({9, 0}).with([](auto &f) {
            // Both nine o'clock rows tie on time, so creation time decides. The newer one comes
            // later in the input, which means plain input order could not produce the expected
            // result.
            f.createdAt = f.createdAt.addDays(1);
        }),
        anActivity().id("undated b").with([](auto &f) { f.sortOrder = 2; }),
        anActivity().id("undated none"),
        anActivity().id("undated a").with([](auto &f) { f.sortOrder = 1; }),
        anActivity().id("moved").daily().startingOn({2026, 3, 1}).at({23, 0}),
    };
    // The day's exception moves the series to 07:00: it sorts by the time it shows.
    const QList<ActivityException> exceptions{anException().id("x").forSeries("moved").on(kDay).at({7, 0})};
    const auto sections = DesktopListSections::compute(activities, exceptions, kDay);
    EXPECT_EQ(ids(sections.today), (QStringList{"moved", "eight", "nine new", "nine old", "untimed"}));
    // A row without a sort order precedes those with one, and the rest ascend: none, 1, 2.
    EXPECT_EQ(ids(sections.noDate), (QStringList{"undated none", "undated a", "undated b"}));
}

// The result is the full activity list, not just the undated rows, so "dated" moves to the front
// even when a row is dropped onto itself.
TEST(DesktopListSectionsTest, ReorderMovesUndatedRowsAfterEveryOtherActivity) {
    const QList<Activity> activities{anActivity().id("u1"), anActivity().id("dated").on(kDay),
                                     anActivity().id("u2"), anActivity().id("u3")};
    // The from and to positions index this list, not the full one, where "dated" sits in between.
    const QList<Activity> noDate{activities[0], activities[2], activities[3]};
    struct Case {
        const char *name;
        int from;
        int to;
        std::optional<QStringList> order;
    };
    // The target is a gap counted before the row is taken out. Moving 0 to 2 removes u1, leaving
    // u2 and u3, and the gap shifts down to 1, giving u2, u1, u3. With three rows, 3 is therefore
    // a valid target but not a valid source, and 4 is neither.
    const Case cases[] = {
        {"third to the top", 2, 0, QStringList{"dated", "u3", "u1", "u2"}},
        {"first to the end", 0, 3, QStringList{"dated", "u2", "u3", "u1"}},
        {"first one down", 0, 2, QStringList{"dated", "u2", "u1", "u3"}},
        {"onto itself", 1, 1, QStringList{"dated", "u1", "u2", "u3"}},
        {"from past the end", 3, 0, std::nullopt},
        {"to past the end", 0, 4, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto order = DesktopListSections::reorderNoDate(activities, noDate, c.from, c.to);
        // Must be a fatal check: the expected order is dereferenced below whenever a result
        // exists, and this guarantees that both are present together.
        ASSERT_EQ(order.has_value(), c.order.has_value());
        if (order) {
            EXPECT_EQ(ids(*order), *c.order);
        }
    }
}

TEST(DesktopListSectionsTest, PickedTimesNeverEndBeforeTheyStart) {
    const Activity timed = anActivity().on(kDay).at({9, 0}).until({10, 30});
    const Activity started = anActivity().on(kDay).at({22, 0});
    const Activity undated = anActivity();
    struct Case {
        const char *name;
        Activity activity;
        bool setEnd;
        QTime picked;
        QDateTime due;
        std::optional<QDateTime> end;
    };
    // Moving the start carries the end along: 09:00 to 10:30 lasts 90 minutes, so a 14:15 start
    // ends at 15:45. Picking an end leaves the start alone, and a time at or before it rolls to
    // the next day, so 22:00 picked against a 22:00 start means 24 hours later.
    const Case cases[] = {
        {"start keeps the duration", timed, false, {14, 15}, {kDay, {14, 15}}, QDateTime(kDay, {15, 45})},
        {"end after start", timed, true, {11, 0}, {kDay, {9, 0}}, QDateTime(kDay, {11, 0})},
        {"end before start goes to the next day",
         started,
         true,
         {1, 30},
         {kDay, {22, 0}},
         QDateTime(kDay.addDays(1), {1, 30})},
        {"end equal to start goes to the next day",
         started,
         true,
         {22, 0},
         {kDay, {22, 0}},
         QDateTime(kDay.addDays(1), {22, 0})},
        {"undated start lands on the shown day", undated, false, {14, 15}, {kDay, {14, 15}}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto change = DesktopListTimes::afterPick(c.activity, kDay, c.setEnd, c.picked);
        EXPECT_EQ(change.due, c.due);
        EXPECT_EQ(change.end, c.end);
    }
    EXPECT_EQ(DesktopListTimes::pickerStart(started, kDay, true), QDateTime(kDay, {22, 0}))
        << "an end without one opens at the start";
}

TEST(DesktopListSectionsTest, PreviewsNameThreeAndCountTheRest) {
    EXPECT_EQ(DesktopListText::preview({}), "");
    EXPECT_EQ(DesktopListText::preview({"Home"}), "Home");
    EXPECT_EQ(DesktopListText::preview({"a", "b", "c"}), "a, b, c");
    // Three names are written out and the other two of the five become the count.
    EXPECT_EQ(DesktopListText::preview({"a", "b", "c", "d", "e"}), "a, b, c +2");
}
