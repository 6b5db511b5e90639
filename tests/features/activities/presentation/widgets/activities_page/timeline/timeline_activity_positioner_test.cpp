/*
 * Checks how activities become blocks on a timeline of several days, in two stages:
 * groupTimelineActivities chooses, folds and orders the activities of each day, and
 * TimelineActivityPositioner turns that grouping into lanes, rectangles, toggles and hit zones.
 * The helpers group() and place() share one window around kBase, so day offsets run from -1 to 1
 * and day 0 begins 1200 px from the left. The grouping is also compared with the single-day query,
 * and that query with the compact timeline, since they have to agree on what a day shows. Title
 * widths come in as a constant, so the expected pixels don't depend on a font.
 */
#include "features/activities/domain/entities/activity_exception_list.h"
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_activity_grouping.h"
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_activity_positioner.h"
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_column.h"
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_day_view.h"
#include "support/activity_builder.h"
#include "support/activity_exception_builder.h"

#include <gtest/gtest.h>

namespace {

// Day offset 0 in the groupings and in block keys such as "hour_0".
const QDate kBase(2026, 3, 4);

// Without an end the activity stays open-ended, which the positioner treats differently from a
// very short one: 120 px wide against 12.5 px.
Activity timed(const QString &id, QDate day, QTime start, std::optional<QTime> end = std::nullopt) {
    ActivityBuilder b = anActivity().id(id).title(id).on(day).at(start);
    if (end) b.until(*end);
    return b;
}

QStringList idsOf(const QList<Activity> &list) {
    QStringList ids;
    for (const Activity &a : list)
        ids.append(a.id());
    return ids;
}

// The two 1s open the window one day to each side of kBase. The first has to match daysBefore in
// place(), or the blocks would land a whole day, 1200 px, off. With no query passed, parents count
// as collapsed.
TimelineDayActivities group(const QList<Activity> &activities,
                            const QList<ActivityException> &exceptions = {},
                            ParentExpandedQuery expanded = {}) {
    return groupTimelineActivities(activities, kBase, 1, 1, exceptions, expanded);
}

TimelineLayout place(const TimelineDayActivities &grouping, const QList<Activity> &activities,
                     double titleWidth = 60, ParentExpandedQuery expanded = {}) {
    return TimelineActivityPositioner{
        .grouping = grouping,
        .activities = activities,
        .baseDay = kBase,
        .daysBefore = 1,
        .measureTitleWidth = [titleWidth](const QString &) { return titleWidth; },
        .isParentExpanded = std::move(expanded),
    }
        .build();
}

} // namespace

TEST(TimelineGroupingTest, ChoosesAndOrdersEachDaysBlocks) {
    // Creation time breaks a tie on the start time before the id does: "older" comes ahead of "a"
    // and "b" although its id sorts after theirs.
    const QDateTime early(QDate(2026, 1, 1), QTime(7, 0));
    QList<Activity> activities{
        anActivity().id("b").on(kBase).at(QTime(9, 0)),
        anActivity().id("a").on(kBase).at(QTime(9, 0)),
        anActivity().id("older").on(kBase).at(QTime(9, 0)).with([&](auto &f) { f.createdAt = early; }),
        anActivity().id("morning").on(kBase).at(QTime(8, 0)),
        anActivity().id("untimed").on(kBase),
        anActivity().id("done").on(kBase).at(QTime(6, 0)).status(ActivityStatus::completed),
        anActivity().id("hidden").on(kBase).at(QTime(6, 0)).with([](auto &f) { f.showOnTimeline = false; }),
        // Two days long: drawn once, on its first day.
        anActivity().id("span").on(kBase).endingOn(kBase.addDays(1)).at(QTime(22, 0)),
        anActivity().id("run").daily().startingOn(kBase.addDays(-1)).at(QTime(7, 0)).completedOn({kBase}),
        anActivity().id("swim").daily().startingOn(kBase.addDays(-1)).at(QTime(5, 0)),
    };
    const QList<ActivityException> exceptions{
        anException().id("x").forSeries("swim").on(kBase.addDays(1)).deleted(),
    };
    const TimelineDayActivities grouped = group(activities, exceptions);
    // "b" is listed before "a" in the input, so the order a, b shows the tie broken by id and not
    // by position. "done" and "hidden" start at 06:00 and would stand between "swim" and "morning"
    // if they slipped through; "untimed" has no time to be placed at.
    EXPECT_EQ(idsOf(grouped.allByDay.value(0)), (QStringList{"swim", "morning", "older", "a", "b", "span"}));
    // Both series start on this day and neither is completed or deleted on it, so both appear,
    // 05:00 before 07:00.
    EXPECT_EQ(idsOf(grouped.allByDay.value(-1)), (QStringList{"swim", "run"}));
    // The deleted occurrence hides the series on that day only; the completed day of "run" too.
    EXPECT_EQ(idsOf(grouped.allByDay.value(1)), (QStringList{"run"}));
    // The single-day query has to give the same ids in the same order as the grouping does for
    // offset 0.
    EXPECT_EQ(idsOf(timelineActivitiesForDay(activities, exceptions, kBase)),
              idsOf(grouped.allByDay.value(0)));
}

// What the day's exception makes of an occurrence decides on both timelines alike: one completed
// there is as done as a day completed from its check box, and leaves both; any other status shows.
TEST(TimelineGroupingTest, BothTimelinesTakeAnOccurrencesStatusFromItsDay) {
    // All the series share one start time and begin three days early, so their status on kBase
    // alone decides which of them show.
    const auto series = [](const QString &id) {
        return anActivity().id(id).daily().startingOn(kBase.addDays(-3)).at(QTime(9, 0)).build();
    };
    // Overrides nothing but the status, on kBase alone; the series itself stays as it was.
    const auto statusOn = [](const QString &id, ActivityStatus status) {
        return anException().id("x-" + id).forSeries(id).on(kBase).with(
            [=](auto &f) { f.overrideStatus = status; });
    };
    const QList<Activity> activities{
        series("done-by-exception"), series("started-by-exception"),
        series("checked").copyWith({.completedDates = QList<QDateTime>{kBase.startOfDay()}}),
        series("plain")};
    const QList<ActivityException> exceptions{statusOn("done-by-exception", ActivityStatus::completed),
                                              statusOn("started-by-exception", ActivityStatus::inProgress)};
    // Kept in alphabetical order because both results are sorted before the comparison; this test
    // is about which occurrences show, not their order.
    const QStringList wanted{"plain", "started-by-exception"};

    QStringList desktopIds = idsOf(timelineActivitiesForDay(activities, exceptions, kBase));
    desktopIds.sort();
    EXPECT_EQ(desktopIds, wanted);

    // The compact timeline needs two steps: dayActivities picks the day's occurrences, with the
    // callback applying each one's exception, and resolveVisibleActivities then decides which get
    // a row. The ids are read after both, so either step may drop a finished occurrence.
    const QList<Activity> day =
        TimelineDayView::dayActivities(activities, kBase, exceptions, [&](const Activity &a, QDate on) {
            return ActivityExceptionList::applyExceptionTo(exceptions, a, on);
        });
    QStringList compactIds;
    for (const TimelineColumn::VisibleRow &row : TimelineColumn::resolveVisibleActivities(day, kBase))
        compactIds.append(row.placed.id());
    compactIds.sort();
    EXPECT_EQ(compactIds, wanted);
    // The next day, without an exception, each series shows again.
    EXPECT_EQ(timelineActivitiesForDay(activities, exceptions, kBase.addDays(1)).size(), 4);
}

TEST(TimelineGroupingTest, ChildrenFollowTheirParentsExpansionPerDayAndCyclesEnd) {
    const QList<Activity> activities{
        timed("parent", kBase, QTime(9, 0)),
        anActivity().id("child").on(kBase).at(QTime(10, 0)).with([](auto &f) {
            f.parentActivityId = "parent";
        }),
        anActivity().id("grandchild").on(kBase).at(QTime(11, 0)).with([](auto &f) {
            f.parentActivityId = "child";
        }),
        anActivity().id("orphan").on(kBase).at(QTime(12, 0)).with([](auto &f) {
            f.parentActivityId = "absent";
        }),
        // A cycle brought by sync: each names the other as parent.
        anActivity().id("x").on(kBase).at(QTime(13, 0)).with([](auto &f) { f.parentActivityId = "y"; }),
        anActivity().id("y").on(kBase).at(QTime(14, 0)).with([](auto &f) { f.parentActivityId = "x"; }),
    };
    // The expanded ids hold for day 0, and the visible ids are listed in order of start time.
    struct Case {
        const char *name;
        QSet<QString> expanded;
        QStringList visible;
    };
    // An activity shows when each ancestor found among the activities is open. "orphan" shows in
    // every case because its parent isn't there to fold it. "x" and "y" hide each other while
    // collapsed; with both open, the walk up the parents stops on meeting an id again and both
    // show.
    const Case cases[] = {
        {"collapsed_by_default", {}, {"parent", "orphan"}},
        {"parent_open_child_closed", {"parent"}, {"parent", "child", "orphan"}},
        {"all_open", {"parent", "child"}, {"parent", "child", "grandchild", "orphan"}},
        {"cycle_open_ends_at_the_repeat", {"x", "y"}, {"parent", "orphan", "x", "y"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The query is asked per id and day offset, so a parent can be open on one day and closed
        // on another. Here it answers true for offset 0 alone.
        const TimelineDayActivities grouped = group(activities, {}, [&](const QString &id, int offset) {
            return offset == 0 && c.expanded.contains(id);
        });
        EXPECT_EQ(idsOf(grouped.visibleByDay.value(0)), c.visible);
        // Folding narrows visibleByDay but leaves allByDay whole, so the six activities stay
        // listed however many are folded.
        EXPECT_EQ(grouped.allByDay.value(0).size(), 6);
    }
}

// An hour is 50 px wide, so a day takes 1200 px and 09:00 on day 0 lies at 1200 + 450. Lanes are
// 38 px high and are handed out in order of start time, not of input.
TEST(TimelinePositionerTest, LanesWidthsFlipsAndZones) {
    const QList<Activity> activities{
        timed("short", kBase, QTime(9, 0), QTime(9, 5)),
        timed("open", kBase, QTime(10, 0)),
        timed("late", kBase, QTime(23, 0), QTime(23, 30)),
        timed("backwards", kBase, QTime(15, 0), QTime(14, 0)),
        timed("hour", kBase, QTime(12, 0), QTime(13, 0)),
        timed("other", kBase.addDays(1), QTime(9, 0), QTime(10, 0)),
    };
    const TimelineDayActivities grouped = group(activities);
    const TimelineLayout layout = place(grouped, activities, 100);
    // Day 0 has five blocks and the next day one; the fullest day sets the number of lanes.
    EXPECT_EQ(layout.lanes, 5);
    EXPECT_DOUBLE_EQ(layout.contentHeight, 5 * 38 + 72.5);

    // The key is the activity id, an underscore and the day offset.
    struct Case {
        QString key;
        double left;
        double width;
        int lane;
        bool flipped;
    };
    // Five minutes would be about 4 px, so "short" is raised to 12.5 px, and "backwards", which
    // ends before it starts, gets the same width. "late" would reach 2350 + 142 with its title,
    // past its day's end at 2400, and is flipped. "other" is in lane 0 again because each day
    // counts its lanes afresh.
    const Case cases[] = {
        {"short_0", 1200 + 450, 12.5, 0, false}, {"open_0", 1200 + 500, 120, 1, false},
        {"hour_0", 1200 + 600, 50, 2, false},    {"backwards_0", 1200 + 750, 12.5, 3, false},
        {"late_0", 1200 + 1150, 25, 4, true},    {"other_1", 2400 + 450, 50, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        const TimelineBlockLayout *b = layout.block(c.key);
        ASSERT_NE(b, nullptr);
        EXPECT_DOUBLE_EQ(b->block.left(), c.left);
        EXPECT_DOUBLE_EQ(b->block.width(), c.width);
        EXPECT_DOUBLE_EQ(b->block.top(), 71.25 + 38 * c.lane);
        EXPECT_EQ(b->flipped, c.flipped);
        // The checkbox zone sits before a block, after a flipped one.
        const QRectF zone = c.flipped ? QRectF(c.left + c.width, b->block.top(), 26, 38)
                                      : QRectF(c.left - 26, b->block.top(), 26, 38);
        EXPECT_EQ(b->completionZone, zone);
    }
    // A title of 100 px overflows a 50 px block by 100 + 42 - 50; a flipped one by 100 + 38 - 25, leftwards.
    EXPECT_EQ(layout.block("hour_0")->titleZone, QRectF(1850, 71.25 + 76, 92, 38));
    EXPECT_EQ(layout.block("late_0")->titleZone, QRectF(2350 - 113, 71.25 + 152, 113, 38));
    // The box of the flipped block, the title beyond the first.
    EXPECT_EQ(layout.hitAt(QPointF(2376, 71.25 + 160))->part, TimelineHitPart::completionZone);
    // "hour" ends at 1850 and its title zone reaches 1942, so 1900 lies on the title but outside
    // the block.
    EXPECT_EQ(layout.hitAt(QPointF(1900, 71.25 + 80))->part, TimelineHitPart::titleZone);
    // The second argument names a block to leave out of the search. Nothing else covers this
    // point, so the result is empty.
    EXPECT_FALSE(layout.hitAt(QPointF(1900, 71.25 + 80), "hour_0"));
    EXPECT_EQ(layout.hitAt(QPointF(1820, 71.25 + 80))->part, TimelineHitPart::block);

    // A timeline without activities still keeps two lanes: 2 * 38 + 72.5 = 148.5.
    const TimelineLayout empty = place(group({}), {});
    EXPECT_EQ(empty.lanes, 2);
    EXPECT_DOUBLE_EQ(empty.contentHeight, 148.5);
}

TEST(TimelinePositionerTest, ParentTogglesCountOpenChildrenOfTheDay) {
    // The status defaults to not started, which counts as open; the cancelled child passes its
    // own.
    const auto child = [](const QString &id, QTime at, ActivityStatus status = ActivityStatus::notStarted) {
        return anActivity().id(id).on(kBase).at(at).status(status).with(
            [](auto &f) { f.parentActivityId = "p"; });
    };
    QList<Activity> activities{
        timed("p", kBase, QTime(9, 0), QTime(10, 0)),
        child("c1", QTime(10, 0)),
        child("c2", QTime(11, 0)),
        child("c3", QTime(12, 0)),
        child("done", QTime(13, 0), ActivityStatus::cancelled),
        // Another day's child does not count here.
        anActivity().id("c4").on(kBase.addDays(1)).at(QTime(9, 0)).with([](auto &f) {
            f.parentActivityId = "p";
        }),
        timed("late", kBase, QTime(23, 0), QTime(23, 30)),
        anActivity().id("lc").on(kBase).at(QTime(23, 10)).with([](auto &f) { f.parentActivityId = "late"; }),
    };
    const TimelineDayActivities grouped = group(activities);
    const TimelineLayout layout = place(grouped, activities, 100);
    const auto toggles = layout.allToggles();
    // One toggle each for "p" and "late". "c4" adds none, as its parent has no block on that day.
    ASSERT_EQ(toggles.size(), 2u);
    // The id must belong to an existing toggle, since the search result is dereferenced without a
    // check for the end. It returns a copy.
    const auto toggleOf = [&](const QString &id) {
        return **std::find_if(toggles.begin(), toggles.end(),
                              [&](const TimelineToggleLayout *t) { return t->parentId == id; });
    };
    const TimelineToggleLayout parent = toggleOf("p");
    // "c1", "c2" and "c3" count although they are folded away; the cancelled "done" does not.
    EXPECT_EQ(parent.count, 3);
    EXPECT_FALSE(parent.expanded);
    // After the title: max(right, left + 42 + title) + 4, centred in lane 0.
    EXPECT_EQ(parent.rect, QRectF(1200 + 450 + 42 + 100 + 4, 71.25 + 7, 24, 24));
    const TimelineToggleLayout late = toggleOf("late");
    // Flipped: before the overflowing title, left − max(0, title + 38 − width) − 4 − 24.
    EXPECT_DOUBLE_EQ(late.rect.left(), 2350 - (100 + 38 - 25) - 4 - 24);
    EXPECT_EQ(layout.hitAt(parent.rect.center())->part, TimelineHitPart::toggle);
    // The dragged block has no toggle.
    EXPECT_NE(layout.hitAt(parent.rect.center(), "p_0").value_or(TimelineHit{}).part,
              TimelineHitPart::toggle);
}

TEST(TimelinePositionerTest, ViewportQueriesFindExactlyTheBlocksThatMeetIt) {
    QList<Activity> activities;
    // Spreads 200 blocks over the three days, 5 to 204 minutes long. QTime::addSecs wraps at
    // midnight, so some late ones end before they start and take the backwards path too.
    for (int i = 0; i < 200; ++i)
        activities.append(timed(QString::number(i), kBase.addDays(i % 3 - 1), QTime(i % 24, (i * 7) % 60),
                                QTime(i % 24, (i * 7) % 60).addSecs(60 * (5 + i % 300))));
    const TimelineLayout layout = place(group(activities), activities);
    // Runs from 06:00 to midnight on day 0 and cuts through the lanes as well, so blocks are left
    // out in both directions.
    const QRectF view(1500, 100, 900, 400);
    // A plain scan over all blocks is the reference that the viewport query has to match.
    std::vector<const TimelineBlockLayout *> expected;
    for (const TimelineBlockLayout *b : layout.allBlocks())
        if (b->bounds.intersects(view)) expected.push_back(b);
    std::vector<const TimelineBlockLayout *> found = layout.blocksIn(view);
    // Both lists point into the same layout, so sorting by address makes them comparable and
    // leaves the order returned by blocksIn free.
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    // Guards against a view that meets nothing, where two empty lists would agree and prove
    // nothing.
    EXPECT_FALSE(expected.empty());
}
