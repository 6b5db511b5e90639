/*
 * Checks pure layout calculations for a list of activities: where the line for the present time
 * goes, how gaps between rows are measured and worded, how tall a card is, and which children
 * belong to a parent. The helpers build rows on one fixed day and express times as minutes after
 * midnight. No widget or clock is involved, because the present time is passed in as a number.
 */
#include "features/activities/presentation/widgets/activities_page/timeline/layout_metrics.h"

#include "core/l10n/app_localizations.h"
#include "support/activity_builder.h"

#include <gtest/gtest.h>

namespace {

const QDate kToday(2026, 3, 4);

// Without an end the activity stays open-ended, which the now line and the gaps treat differently
// from one with an end.
Activity row(const QString &id, QTime start, std::optional<QTime> end = std::nullopt) {
    ActivityBuilder b = anActivity().id(id).on(kToday).at(start);
    if (end) b.until(*end);
    return b;
}

// Minutes after midnight: 23:30 is 1410.
int minute(int hour, int m = 0) {
    return hour * 60 + m;
}

} // namespace

// Between two rows the line moves in proportion to the time from start to start. At 11:00 it is 2
// of the 4 hours from 09:00 to 13:00, so half of 200 px; that "a" ended at 10:00 makes no
// difference. In the last row it runs through the height instead: 23:30 is half of 22:00 to 25:00,
// giving 440.
TEST(LayoutMetricsTest, TheNowLineSitsBetweenRowsAndNeverBeforeTheFirst) {
    const QList<Activity> rows{row("a", QTime(9, 0), QTime(10, 0)), row("b", QTime(13, 0)),
                               row("late", QTime(22, 0), QTime(1, 0))};
    const QHash<QString, double> tops{{"a", 0}, {"b", 200}, {"late", 400}};
    const QHash<QString, double> heights{{"a", 57}, {"b", 57}, {"late", 80}};
    struct Case {
        const char *name;
        int now;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"before_the_first_row", minute(8, 59), std::nullopt},
        {"at_the_first_start", minute(9), 0.0},
        {"halfway_between_rows", minute(11), 100.0},
        // 22:00–01:00: the end counts as 25:00.
        {"inside_the_last_row_past_midnight", minute(23, 30), 400 + 0.5 * 80},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LayoutMetrics::calcNowLinePosition(tops, heights, c.now, rows), c.expected);
    }
    const QList<Activity> ended{row("a", QTime(9, 0), QTime(10, 0))};
    // Past the end of the last row the line stops at its bottom edge, 57. The other entries in the
    // maps are ignored, because the list of rows decides what counts.
    EXPECT_EQ(LayoutMetrics::calcNowLinePosition(tops, heights, minute(11), ended), 57.0);
    // With no rows there is no place for the line, so the result is empty and not 0.
    EXPECT_EQ(LayoutMetrics::calcNowLinePosition(tops, heights, minute(11), {}), std::nullopt);
}

// A gap runs from the previous end to the next start. Without an end it runs from the previous
// start, so 08:00 to 10:05 is 125 minutes. Overlapping rows give a negative number.
TEST(LayoutMetricsTest, GapsAndTheirLabels) {
    const auto l10n = lookupAppLocalizations(u"en");
    const auto ru = lookupAppLocalizations(u"ru");
    struct Case {
        const char *name;
        Activity previous;
        Activity next;
        int gap;
        QString label;
    };
    const Case cases[] = {
        {"five_minutes", row("p", QTime(9, 0), QTime(9, 55)), row("n", QTime(10, 0)), 5, "5 min"},
        {"six_minutes", row("p", QTime(9, 0), QTime(9, 54)), row("n", QTime(10, 0)), 6, "6 min"},
        {"from_the_start_without_end", row("p", QTime(8, 0)), row("n", QTime(10, 5)), 125, "2h 5min"},
        {"whole_hours", row("p", QTime(7, 0), QTime(8, 0)), row("n", QTime(10, 0)), 120, "2h"},
        {"overlap", row("p", QTime(9, 0), QTime(11, 0)), row("n", QTime(10, 0)), -60, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LayoutMetrics::gapMinutesBetween(c.previous, c.next), c.gap);
        // The overlap case has no label to compare, so wording is checked for positive gaps only.
        if (c.gap > 0) {
            EXPECT_EQ(LayoutMetrics::formatGap(*l10n, c.gap), c.label);
        }
    }
    EXPECT_EQ(LayoutMetrics::formatGap(*ru, 125), "2ч 5мин");
}

// A description adds 14.3 px for each line (11 × 1.3) and 2 px once, on top of 57: one line gives
// 73.3, and five lines, the limit, give 130.5.
TEST(LayoutMetricsTest, CardHeightsGrowWithTheDescriptionUpToFiveLines) {
    const Activity plain = row("a", QTime(9, 0));
    EXPECT_EQ(LayoutMetrics::calcCardHeight(plain, 300), 57);
    const auto withText = [](const QString &text) {
        return anActivity().with([&](auto &f) { f.description = text; }).build();
    };
    const double oneLine = LayoutMetrics::calcCardHeight(withText("Short"), 300);
    EXPECT_NEAR(oneLine, 57 + 11 * 1.3 + 2, 0.01);
    QString longText;
    // At 80 px wide, sixty words wrap into far more than five lines, so this reaches the limit by
    // wrapping and not by line breaks.
    for (int i = 0; i < 60; ++i)
        longText += QStringLiteral("word ");
    EXPECT_NEAR(LayoutMetrics::calcCardHeight(withText(longText), 80), 57 + 5 * 11 * 1.3 + 2, 0.01);
    // A zero width counts as one pixel; never below 58.
    EXPECT_GE(LayoutMetrics::calcCardHeight(withText("x"), 0), 58);

    // Each line break starts a line, however the text writes it.
    struct Case {
        const char *name;
        QString text;
        int lines;
    };
    const Case cases[] = {
        {"newlines", QStringLiteral("Warm up\nRun\nStretch"), 3},
        {"carriage_return_and_newline", QStringLiteral("Warm up\r\nRun"), 2},
        {"paragraph_separator",
         QStringLiteral("Warm up") + QChar(QChar::ParagraphSeparator) + QStringLiteral("Run"), 2},
        {"six_short_lines", QStringLiteral("1\n2\n3\n4\n5\n6"), 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A small tolerance, because 1.3 has no exact binary form.
        EXPECT_NEAR(LayoutMetrics::calcCardHeight(withText(c.text), 300), 57 + c.lines * 11 * 1.3 + 2, 0.01);
    }
}

// Completed and cancelled children are left out, and the rest keep the order of the input. The row
// "p" has no parent itself, so it is not listed as a child.
TEST(LayoutMetricsTest, ChildrenAreTheOpenOnesGroupedByParent) {
    const auto child = [](const QString &id, ActivityStatus status) {
        return anActivity().id(id).status(status).with([](auto &f) { f.parentActivityId = "p"; }).build();
    };
    const auto map = LayoutMetrics::buildChildrenMap(
        {child("c1", ActivityStatus::notStarted), child("done", ActivityStatus::completed),
         child("off", ActivityStatus::cancelled), child("c2", ActivityStatus::inProgress),
         row("p", QTime(9, 0))});
    // Must stop the test on a wrong size, since the lines below index into the list.
    ASSERT_EQ(map.value("p").size(), 2);
    EXPECT_EQ(map.value("p")[0].id(), "c1");
    EXPECT_EQ(map.value("p")[1].id(), "c2");
}
