/*
 * Checks the pure functions that compute a toggled activity, a status exception for one
 * occurrence, the completed share of a range of days and the label of such a range. They get the
 * current time, today's date and the id source as arguments, so fixed values give exact results
 * without a clock or a store.
 */
#include "core/l10n/app_localizations.h"
#include "features/activities/presentation/utils/activity_mutations.h"
#include "features/activities/presentation/utils/day_range_label.h"
#include "support/activity_builder.h"
#include "support/activity_exception_builder.h"

#include <gtest/gtest.h>

using namespace ActivityMutations;

namespace {

// The time is 15:30 so that a value cut to the start of the day cannot be mistaken for the current
// time.
const QDateTime kNow(QDate(2025, 6, 10), QTime(15, 30));
const QDate kTuesday(2025, 6, 10);

// Stands in for the id source. An exception with the id "fresh" was newly made, any other id was
// kept.
QString fixedId() {
    return QStringLiteral("fresh");
}

} // namespace

// The toggle looks the activity up by id in the loaded list and changes that copy, taking the
// passed one only when the list lacks it.
TEST(ActivityMutationsTest, ToggleStartsFromTheLoadedCopyAndOneOffsTrackTheirDay) {
    const Activity oneOff = anActivity().id("t").on(kTuesday);
    const Activity done = toggleActivityCompletion({oneOff}, true, kTuesday, oneOff, kNow);
    EXPECT_EQ(done.status(), ActivityStatus::completed);
    EXPECT_EQ(done.lastCompletedOn(), kTuesday.startOfDay());
    // The day passed is 13 June, but the completion of 10 June is cleared: undoing a one-off does
    // not depend on the day it is undone from.
    const Activity undone = toggleActivityCompletion({done}, false, kTuesday.addDays(3), done, kNow);
    EXPECT_EQ(undone.status(), ActivityStatus::notStarted);
    EXPECT_EQ(undone.lastCompletedOn(), std::nullopt);

    // The view shows the occurrence with its exception's title; the series keeps its own.
    const Activity series = anActivity().id("s").title("Run").daily().startingOn(kTuesday.addDays(-7));
    const Activity shown = series.copyWith({.title = "Long run"});
    const Activity marked = toggleActivityCompletion({series}, true, kTuesday, shown, kNow);
    EXPECT_EQ(marked.title(), "Run");
    EXPECT_EQ(marked.completedDates(), QList<QDateTime>{kTuesday.startOfDay()});

    // Gone from the loaded list: the caller's copy is used.
    EXPECT_EQ(toggleActivityCompletion({}, true, kTuesday, shown, kNow).title(), "Long run");
}

TEST(ActivityMutationsTest, StatusExceptionsAreKeyedByTheRootSeriesAndKeepOtherOverrides) {
    const Activity member = anActivity().id("member").rootSeriesId("root").daily();
    // A null exception means the occurrence has none yet, so a new one is made under the root
    // series id and not under the member's own id.
    const ActivityException fresh =
        occurrenceStatusException(member, kTuesday, nullptr, ActivityStatus::inProgress, kNow, fixedId);
    EXPECT_EQ(fresh.id(), "fresh");
    EXPECT_EQ(fresh.seriesId(), "root");
    EXPECT_EQ(fresh.originalDate(), kTuesday.startOfDay());
    EXPECT_EQ(fresh.overrideStatus(), ActivityStatus::inProgress);

    // An existing exception keeps its id and title override. Only the status and the update time
    // are expected to change, and the id source passed along leaves no trace.
    const ActivityException existing = anException().id("x").forSeries("root").on(kTuesday).title("Other");
    const ActivityException updated =
        occurrenceStatusException(member, kTuesday, &existing, ActivityStatus::cancelled, kNow, fixedId);
    EXPECT_EQ(updated.id(), "x");
    EXPECT_EQ(updated.overrideTitle(), "Other");
    EXPECT_EQ(updated.overrideStatus(), ActivityStatus::cancelled);
    EXPECT_EQ(updated.updatedAt(), kNow);
}

// With no activities the share would be 0 divided by 0, and 0.0 is expected instead. The range of
// three days covers 10 to 12 June and holds four activities, three of them completed, which gives
// 3 / 4 = 0.75.
TEST(ActivityMutationsTest, RangeFractionIsZeroWithNothingPlanned) {
    EXPECT_EQ(dayRangeCompletionFraction({}, 7, {}, kTuesday), 0.0);
    const QList<Activity> four = {
        anActivity().id("a").on(kTuesday).status(ActivityStatus::completed),
        anActivity().id("b").on(kTuesday).status(ActivityStatus::completed),
        anActivity().id("c").on(kTuesday.addDays(1)).status(ActivityStatus::completed),
        anActivity().id("d").on(kTuesday.addDays(2)),
    };
    EXPECT_EQ(dayRangeCompletion(four, 3, {}, kTuesday), std::make_pair(3, 4));
    EXPECT_DOUBLE_EQ(dayRangeCompletionFraction(four, 3, {}, kTuesday), 0.75);
}

TEST(DayRangeLabelTest, LabelsInBothLanguages) {
    const auto en = lookupAppLocalizations(u"en_US");
    const auto ru = lookupAppLocalizations(u"ru_RU");
    struct Case {
        QDate start;
        int count;
        // Left empty, the day count decides the form. A value overrides it: true gives a single
        // day even for a count of 7, and false gives a range even for a count of 1, hence "10–10".
        std::optional<bool> singleDay;
        const char *english;
        const char *russian;
    };
    // The last day is start + count - 1, so 28 April with 7 days ends on 4 May. A month shared by
    // both ends is written once, and the year is that of the last day: 29 December 2025 to 4
    // January 2026 shows 2026.
    const Case cases[] = {
        {QDate(2025, 4, 28), 7, std::nullopt, "28 Apr \u2013 4 May 2025", nullptr},
        {QDate(2025, 6, 1), 7, std::nullopt, "1\u20137 June 2025", "1\u20137 июня 2025"},
        {kTuesday, 1, std::nullopt, "Today, 10 June 2025", "Сегодня, 10 июня 2025"},
        {QDate(2025, 12, 29), 7, std::nullopt, "29 Dec \u2013 4 Jan 2026", nullptr},
        {kTuesday, 7, true, "Today, 10 June 2025", nullptr},
        {kTuesday, 1, false, "10\u201310 June 2025", nullptr},
        {QDate(2025, 6, 11), 1, std::nullopt, "11 June 2025", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(dayRangeLabel(*en, u"en_US", c.start, c.count, kTuesday, c.singleDay),
                  QString::fromUtf8(c.english));
        // A null Russian text means the case is checked in English only.
        if (c.russian) {
            EXPECT_EQ(dayRangeLabel(*ru, u"ru_RU", c.start, c.count, kTuesday, c.singleDay),
                      QString::fromUtf8(c.russian));
        }
    }
}
