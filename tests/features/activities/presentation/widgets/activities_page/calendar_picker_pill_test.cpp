/*
 * Drives the date pill and the calendar card it opens with mouse clicks, on a clock moved by hand
 * and, for large data, with real worker threads. A click on the pill opens the card, whose single
 * index of the activities serves both the calendar's colours and the statistics panel, and a
 * picked day goes out through the pill's callbacks. Two kinds of waiting follow from this: the
 * clock is advanced for animations, while the event loop is run for the workers' answers and for
 * deferred deletes.
 */
#include "features/activities/presentation/widgets/activities_page/calendar_picker_pill.h"

#include "core/clock/manual_clock.h"
#include "features/activities/presentation/widgets/activities_page/calendar_picker_card.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/month_calendar.h"
#include "shared/widgets/stats/day_stats_panel.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_builder.h"
#include "support/hang_guard.h"
#include "support/task_runner.h"

#include <QPointer>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using test_support::processPendingEvents;

TEST(CalendarPickerCardTest, TheCardSitsUnderThePillInsideTheOverlay) {
    struct Case {
        const char *name;
        QRectF pill;
        QSizeF overlay;
        double left;
        double maxHeight;
        double originX;
    };
    // The card is 296 px wide and keeps 8 px from the overlay's edges. In the first row the pill's
    // centre at 550 less half the card, 148, gives 402; the pill's bottom at 72 puts the top at
    // 80, which leaves 712 below.
    const Case cases[] = {
        {"centred under the pill", {500, 40, 100, 32}, {1200, 800}, 402, 800 - 80 - 8, 0},
        {"near the left edge", {0, 40, 40, 32}, {400, 800}, 8, 712, (20 - 8) / 296.0 * 2 - 1},
        {"near the right edge",
         {1150, 40, 40, 32},
         {1200, 800},
         1200 - 296 - 8,
         712,
         (1170 - 896) / 296.0 * 2 - 1},
        {"narrow overlay keeps the left margin",
         {100, 40, 100, 32},
         {300, 800},
         8,
         712,
         (150 - 8) / 296.0 * 2 - 1},
        {"no room below", {100, 770, 100, 20}, {1200, 800}, 8, 0, (150 - 8) / 296.0 * 2 - 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto placement = CalendarPickerCard::cardPlacement(c.pill, c.overlay, 8);
        // In the 300 px overlay the right margin would ask for 300 - 296 - 8 = -4, so the left
        // margin wins and the card runs 4 px past the right edge.
        EXPECT_DOUBLE_EQ(placement.left, c.left);
        EXPECT_DOUBLE_EQ(placement.top, c.pill.bottom() + 8);
        // Under the lowest pill 800 - 798 - 8 would be -6, so the height is held at 0.
        EXPECT_DOUBLE_EQ(placement.maxHeight, c.maxHeight);
        // originX marks the pill's centre across the card, from -1 at the left edge to 1 at the
        // right: a centre at 20 with the card at 8 is 12 px in, about -0.92.
        EXPECT_NEAR(placement.originX, c.originX, 1e-9);
    }
}

class CalendarPickerPillTest : public testing::Test {
protected:
    void SetUp() override {
        AnimationClock::set(&clock);
        window.resize(1200, 800);
        // Lets show() go through its events and layout without a window appearing on the screen.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        scope = new UiScope(&window);
        scope->resize(window.size());
    }
    void TearDown() override {
        // Deleted by hand while the clock is still set: left to its parent window, the scope would
        // go only after TearDown, when the animation clock no longer points at this fixture's.
        delete scope;
        AnimationClock::set(nullptr);
    }
    // The label and the selected day overwrite whatever the caller passed, so that they agree with
    // the fixture's clock, for which 4 March 2026 is today.
    CalendarPickerPill *make(CalendarPickerPill::Options options) {
        options.label = QStringLiteral("Today, 4 March 2026");
        options.selectedDay = QDate(2026, 3, 4);
        auto *pill = new CalendarPickerPill(std::move(options));
        scope->setContent(pill);
        window.show();
        pill->setGeometry(500, 40, 200, 32);
        processPendingEvents();
        return pill;
    }

    ManualClock clock{QDateTime(QDate(2026, 3, 4), QTime(9, 0))};
    QWidget window;
    UiScope *scope = nullptr;
};

TEST_F(CalendarPickerPillTest, TheProgressShowsAtOnceFirstThenRevealsClamped) {
    CalendarPickerPill *pill = make({.progress = 0.5});
    EXPECT_DOUBLE_EQ(pill->shownProgress(), 0.5) << "the first show draws the value at once";

    // Options are set as a whole, so the current ones are copied and one field is changed; a fresh
    // set would lose the label and the day.
    auto options = pill->options();
    options.progress = 1.5;
    pill->setOptions(options);
    // 1.5 is clamped to 1 and the run starts from the 0.5 on show, so its midpoint is 0.75.
    EXPECT_DOUBLE_EQ(pill->shownProgress(), 0.5);
    clock.advance(225ms);
    EXPECT_GT(pill->shownProgress(), 0.75) << "ease-out: more than half the way at half the time";
    EXPECT_LT(pill->shownProgress(), 1.0);
    clock.advance(225ms);
    EXPECT_DOUBLE_EQ(pill->shownProgress(), 1.0);
    options.progress = -1;
    pill->setOptions(options);
    clock.advance(450ms);
    EXPECT_DOUBLE_EQ(pill->shownProgress(), 0.0);
}

TEST_F(CalendarPickerPillTest, WithoutTheCalendarATapCallsItsAction) {
    int taps = 0;
    CalendarPickerPill *pill = make({.opensCalendar = false, .onTap = [&] { ++taps; }});
    QTest::mouseClick(pill, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(pill->card(), nullptr);
}

TEST_F(CalendarPickerPillTest, PickedDaysMoveThePageAndTheCardStaysOpen) {
    QList<QDate> picked;
    int todays = 0;
    std::optional<QDate> statistics;
    CalendarPickerPill *pill = make({.activities = {anActivity().on({2026, 3, 4})},
                                     .onDaySelected = [&](QDate d) { picked.append(d); },
                                     .onToday = [&] { ++todays; },
                                     .onOpenStatistics = [&](QDate d) { statistics = d; }});
    QTest::mouseClick(pill, Qt::LeftButton);
    CalendarPickerCard *card = pill->card();
    ASSERT_NE(card, nullptr);
    clock.advance(160ms);
    MonthCalendar *calendar = card->calendar();
    for (int day : {10, 11, 12}) {
        const QDate date(2026, 3, day);
        QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->dayRect(date).center().toPoint());
        // With a single activity the target day and the statistics can be read straight after each
        // click, without waiting for a worker.
        EXPECT_EQ(card->targetDay(), date);
        EXPECT_EQ(card->stats()->stats()->date(), date);
    }
    EXPECT_EQ(picked, (QList<QDate>{{2026, 3, 10}, {2026, 3, 11}, {2026, 3, 12}}));
    EXPECT_EQ(pill->card(), card);
    EXPECT_EQ(card->indexBuilds(), 1) << "one index serves the colours and the statistics";

    // "Today" brings today's month back even after stepping away from it.
    calendar->stepMonth(2);
    QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->todayLinkRect().center().toPoint());
    EXPECT_EQ(todays, 1);
    // The visible month is given by its first day. The target day goes from the last pick, 12
    // March, back to the 4th.
    EXPECT_EQ(calendar->visibleMonth(), QDate(2026, 3, 1));
    EXPECT_EQ(card->targetDay(), QDate(2026, 3, 4));

    // The statistics open only once the card has gone.
    QTest::mouseClick(card->stats(), Qt::LeftButton, {},
                      card->stats()->fullStatisticsRect().center().toPoint());
    // The click only starts the closing; the callback runs after the 160 ms the card takes to go.
    EXPECT_FALSE(statistics);
    clock.advance(160ms);
    processPendingEvents();
    // QCoreApplication::processEvents() does not carry out a deleteLater() called at this loop
    // level, so the deferred delete is sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The day handed over is the card's target, which the "Today" link had put back to the 4th.
    EXPECT_EQ(statistics, QDate(2026, 3, 4));
    EXPECT_EQ(pill->card(), nullptr);
}

// Puts kWorkerThreshold activities on one day, enough for the card to use a worker. The first
// `completed` of them are done, so the completed count tells which list has been indexed.
QList<Activity> largeDay(int completed) {
    QList<Activity> list;
    for (int i = 0; i < DayStatsPanel::kWorkerThreshold; ++i)
        list.append(anActivity()
                        .id(QStringLiteral("a%1").arg(i))
                        .on({2026, 3, 4})
                        .status(i < completed ? ActivityStatus::completed : ActivityStatus::notStarted));
    return list;
}

// The first open over large data indexes it on a worker: the day's statistics and the calendar's
// colours come with the index, and a card that has gone before then takes nothing.
TEST_F(CalendarPickerPillTest, FirstOpenOverLargeDataIndexesOffTheUiThread) {
    CalendarPickerPill *pill = make({.activities = largeDay(3)});
    QTest::mouseClick(pill, Qt::LeftButton);
    CalendarPickerCard *card = pill->card();
    ASSERT_NE(card, nullptr);
    // The worker's answer comes in through the event loop, which is not run between the click and
    // these checks, so they do not race with the thread.
    EXPECT_TRUE(card->isPreparing());
    EXPECT_EQ(card->indexBuilds(), 0);
    EXPECT_FALSE(card->stats()->stats()) << "the day waits for the index rather than reading every activity";
    ASSERT_TRUE(test_support::processEventsUntil([&] { return !card->isPreparing(); }));
    EXPECT_EQ(card->indexBuilds(), 1);
    EXPECT_EQ(card->stats()->completedCount(), 3);
    EXPECT_EQ(card->stats()->plannedCount(), DayStatsPanel::kWorkerThreshold);
    EXPECT_FALSE(card->stats()->isPreparing()) << "the panel is handed the card's index";

    // Closes without the closing animation, so the clock stays put and only the deferred delete is
    // left to run.
    card->dismissNow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::mouseClick(pill, Qt::LeftButton);
    // Guarded, because the card is destroyed below and the pointer turning null is the proof of
    // it.
    QPointer<CalendarPickerCard> leaving = pill->card();
    ASSERT_TRUE(leaving);
    ASSERT_TRUE(leaving->isPreparing());
    leaving->dismissNow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(leaving);
    // Lets the worker finish and its late answer, if there is one, be delivered while this test
    // still watches, rather than during a later one. The guard time bounds the wait.
    QThreadPool::globalInstance()->waitForDone(test_support::kHangGuardMs);
    processPendingEvents();
    EXPECT_EQ(pill->card(), nullptr);
}

// Data that changes while the card is open is indexed on a worker: the card goes on showing the
// data before, then takes the new index for both the colours and the statistics.
TEST_F(CalendarPickerPillTest, NewDataWhileOpenIsIndexedOffTheUiThread) {
    const auto day = [](int completed) {
        QList<Activity> list;
        for (int i = 0; i < DayStatsPanel::kWorkerThreshold; ++i)
            list.append(anActivity()
                            .id(QStringLiteral("a%1").arg(i))
                            .on({2026, 3, 4})
                            .status(i < completed ? ActivityStatus::completed : ActivityStatus::notStarted));
        return list;
    };
    CalendarPickerPill *pill = make({.activities = day(1)});
    QTest::mouseClick(pill, Qt::LeftButton);
    CalendarPickerCard *card = pill->card();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(test_support::processEventsUntil([&] { return !card->isPreparing(); }));
    ASSERT_EQ(card->indexBuilds(), 1);
    ASSERT_EQ(card->stats()->completedCount(), 1);

    CalendarPickerPill::Options options = pill->options();
    // Ids and dates stay the same and only the number completed goes from 1 to 5, so that count
    // shows which index the card is using.
    options.activities = day(5);
    pill->setOptions(options);
    EXPECT_TRUE(card->isPreparing());
    // A build counts once its answer is taken, not when it is asked for: still 1 here, and 2 after
    // the preparing ends.
    EXPECT_EQ(card->indexBuilds(), 1);
    EXPECT_EQ(card->stats()->completedCount(), 1);
    ASSERT_TRUE(test_support::processEventsUntil([&] { return !card->isPreparing(); }));
    EXPECT_EQ(card->indexBuilds(), 2);
    EXPECT_EQ(card->stats()->completedCount(), 5);
    EXPECT_FALSE(card->stats()->isPreparing()) << "the panel is handed the card's index";
}

// Over large data a month stepped to is counted on a worker, with its days, which the statistics
// then take as they are; an answer for a month the card has left, or for a card that has gone,
// is dropped.
TEST_F(CalendarPickerPillTest, AMonthSteppedToIsCountedOffTheUiThreadAndAnAnswerLeftBehindIsDropped) {
    QList<Activity> activities = largeDay(3);
    // One finished activity in April and one open in May make the months tell apart: April's day
    // reads (1, 1), while May's would read (0, 1).
    activities.append(anActivity().id("april").on({2026, 4, 20}).status(ActivityStatus::completed));
    activities.append(anActivity().id("may").on({2026, 5, 20}));
    CalendarPickerPill *pill = make({.activities = activities});
    QTest::mouseClick(pill, Qt::LeftButton);
    QPointer<CalendarPickerCard> card = pill->card();
    ASSERT_TRUE(card);
    ASSERT_TRUE(test_support::processEventsUntil([&] { return !card->isPreparing(); }));
    clock.advance(160ms);
    MonthCalendar *calendar = card->calendar();
    // (-1, -1) stands for a day the card holds no count for, which keeps it apart from a counted
    // day with nothing planned.
    const auto counts = [&](QDate day) {
        const auto found = card->dayCounts(day);
        return found ? std::pair(found->completed, found->planned) : std::pair(-1, -1);
    };
    EXPECT_EQ(counts({2026, 3, 4}), std::pair(3, int(DayStatsPanel::kWorkerThreshold)));

    calendar->stepMonth(1);
    calendar->grab(); // drawing the month asks for its colours
    EXPECT_TRUE(card->isCountingMonth());
    EXPECT_EQ(counts({2026, 4, 20}), std::pair(-1, -1)) << "the UI thread does not count the month";
    ASSERT_TRUE(test_support::processEventsUntil([&] { return !card->isCountingMonth(); }));
    EXPECT_EQ(counts({2026, 4, 20}), std::pair(1, 1));
    // Read before the click, so that an unchanged number afterwards proves the panel computed
    // nothing for 20 April.
    const int computations = card->stats()->computations();
    QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->dayRect({2026, 4, 20}).center().toPoint());
    EXPECT_EQ(card->stats()->completedCount(), 1);
    EXPECT_EQ(card->stats()->plannedCount(), 1);
    EXPECT_EQ(card->stats()->computations(), computations)
        << "the day counted with the month is taken as it is";

    // May is asked, then the card goes back to April before the answer comes.
    calendar->stepMonth(1);
    calendar->grab();
    ASSERT_TRUE(card->isCountingMonth());
    calendar->stepMonth(-1);
    calendar->grab();
    // May's answer has to be finished and delivered before the checks; made earlier, they could
    // pass just because it was still on its way.
    QThreadPool::globalInstance()->waitForDone(test_support::kHangGuardMs);
    processPendingEvents();
    EXPECT_FALSE(card->isCountingMonth());
    EXPECT_EQ(counts({2026, 5, 20}), std::pair(-1, -1)) << "an answer for a month left behind is dropped";
    EXPECT_EQ(counts({2026, 4, 20}), std::pair(1, 1));

    // A card that goes while its month is counted takes nothing.
    calendar->stepMonth(2);
    calendar->grab();
    ASSERT_TRUE(card->isCountingMonth());
    card->dismissNow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(card);
    QThreadPool::globalInstance()->waitForDone(test_support::kHangGuardMs);
    processPendingEvents();
    EXPECT_EQ(pill->card(), nullptr);
}
