/*
 * Drives the statistics page and its parts with fixed dates, a rig that supplies the activities
 * bloc and clock, and a manually advanced animation clock. The page tests let the event loop run
 * until the year and streak results computed on a worker thread have come back, then read
 * counters, section order and selection. One test holds the worker back to act in the middle of a
 * computation. The remaining tests check date ranges, the bar chart, the heatmap, streak colours
 * and the day card without a page.
 */
#include "features/activities/presentation/activities_bloc_fixture.h"
#include "features/activities/presentation/widgets/statistics_page/day_summary_card.h"
#include "features/activities/presentation/widgets/statistics_page/statistics_cubit.h"
#include "features/activities/presentation/widgets/statistics_page/statistics_page.h"
#include "features/activities/presentation/widgets/statistics_page/statistics_ranges.h"
#include "features/activities/presentation/widgets/statistics_page/streaks_list.h"
#include "features/activities/presentation/widgets/statistics_page/weekly_bar_chart.h"
#include "features/activities/presentation/widgets/statistics_page/year_heatmap.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/circle_icon_button.h"
#include "shared/widgets/month_calendar.h"
#include "shared/widgets/scroll/smooth_scroll_behavior.h"
#include "support/activity_builder.h"

#include <QLabel>
#include <QScrollArea>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <utility>

using namespace std::chrono_literals;
using test_support::ActivitiesBlocRig;
using test_support::processPendingEvents;

namespace {

// Wednesday 4 March 2026.
const QDate kToday(2026, 3, 4);

// The habit has run for ten days and was completed on the last two but not today, which is enough
// for a streak. The second activity is a plain one on today.
QList<Activity> withHabit() {
    return {anActivity()
                .id("run")
                .title("Run")
                .habit()
                .daily()
                .startingOn(kToday.addDays(-10))
                .completedOn({kToday.addDays(-2), kToday.addDays(-1)}),
            anActivity().id("one").title("Call").on(kToday)};
}

// A pool of one thread that the test keeps busy until `open`: work handed to it waits, so the
// test acts while a computation is under way however fast the machine is.
class HeldPool {
public:
    // The semaphore starts at zero, so this first task occupies the only thread until a permit is
    // released, and later tasks queue behind it.
    HeldPool() {
        m_pool.setMaxThreadCount(1);
        m_pool.start([this] { m_released.acquire(); });
    }
    // Must open first: waiting for the pool while its first task is still blocked would never end.
    ~HeldPool() {
        open();
        m_pool.waitForDone();
    }
    QThreadPool *pool() { return &m_pool; }
    void open() {
        // Only the first call releases a permit, as one task waits for it. This lets a test open
        // the pool itself before the destructor does so again.
        if (!std::exchange(m_open, true)) m_released.release();
    }

private:
    // Declared before the pool so that it is destroyed after it; the pool's task uses it.
    QSemaphore m_released;
    QThreadPool m_pool;
    bool m_open = false;
};

class StatisticsPageTest : public ::testing::Test {
protected:
    void SetUp() override { AnimationClock::set(&animations); }
    // The widgets go while the animation clock and the rig still exist. The global clock pointer
    // is cleared last, before the member it points to is destroyed.
    void TearDown() override {
        page.reset();
        navigator.reset();
        AnimationClock::set(nullptr);
    }

    // A page holds its rig's bloc and clock, so it goes before the rig it was made with.
    void replaceRig(QList<Activity> activities) {
        page.reset();
        navigator.reset();
        rig = std::make_unique<ActivitiesBlocRig>(std::move(activities));
    }

    // Shows a page on a fresh rig and, when started, waits for its first result. With `start`
    // false no data comes, so it returns at once with the page still loading. Each call destroys
    // the previous page, so a reference from an earlier call must not be used afterwards.
    StatisticsPage &open(QList<Activity> activities, QSize size, std::optional<QDate> day = std::nullopt,
                         bool start = true) {
        replaceRig(std::move(activities));
        if (start) rig->start();
        page = std::make_unique<StatisticsPage>(rig->bloc, rig->clock, day);
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->resize(size);
        page->show();
        processPendingEvents();
        // The year and the streaks are worked out on a worker after the first paint.
        if (start) test_support::processEventsUntil([&] { return page->recomputeCount() > 0; });
        return *page;
    }

    ManualClock animations;
    std::unique_ptr<ActivitiesBlocRig> rig;
    std::unique_ptr<StatisticsPage> page;
    std::unique_ptr<PageNavigator> navigator;
};

} // namespace

TEST(StatisticsRangesTest, TheYearStartsOnAMondayAndEndsToday) {
    struct Case {
        QDate today;
        int days;
    };
    // The length counts both ends, hence the "days - 1" below: 4 March 2026 with 367 days starts
    // on Monday 3 March 2025. Going back to a Monday makes the length vary between 364 and 367 in
    // these rows.
    const Case cases[] = {
        {QDate(2026, 3, 8), 364},   // a Sunday: 52 whole weeks
        {QDate(2026, 3, 9), 365},   // a Monday: a 53rd column holding only today
        {QDate(2026, 3, 4), 367},   // a Wednesday
        {QDate(2026, 3, 29), 364},  // the clock change in Berlin changes nothing
        {QDate(2024, 12, 31), 366}, // a Tuesday
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(StatisticsRanges::yearStart(c.today).dayOfWeek(), 1);
        EXPECT_EQ(StatisticsRanges::yearLength(c.today), c.days);
        EXPECT_EQ(StatisticsRanges::yearStart(c.today).addDays(c.days - 1), c.today);
    }
}

TEST_F(StatisticsPageTest, OpensOnTodayOrTheGivenDayAndWorksOutTheYearAfterTheFirstPaint) {
    StatisticsPage &today = open(withHabit(), QSize(400, 900));
    EXPECT_EQ(today.cubit().state().selectedDay, kToday);
    EXPECT_EQ(today.recomputeCount(), 1);
    EXPECT_EQ(today.yearStart(), StatisticsRanges::yearStart(kToday));

    // This call destroys the page behind `today`. Twenty days before 4 March is 12 February, so
    // the calendar has to open on February, given as the first of that month.
    StatisticsPage &past = open(withHabit(), QSize(400, 900), kToday.addDays(-20));
    EXPECT_EQ(past.cubit().state().selectedDay, kToday.addDays(-20));
    EXPECT_EQ(past.monthCalendar()->visibleMonth(), QDate(2026, 2, 1));
}

TEST_F(StatisticsPageTest, WhileLoadingOnlyTheIndicatorShows) {
    StatisticsPage &loading = open(withHabit(), QSize(400, 900), std::nullopt, false);
    EXPECT_TRUE(loading.isLoading());
    EXPECT_FALSE(loading.scrollArea()->isVisible());
    EXPECT_EQ(loading.recomputeCount(), 0);
    // Starting the rig only now delivers the lists to a page that is already shown, which takes it
    // from the indicator to its content.
    rig->start();
    ASSERT_TRUE(test_support::processEventsUntil([&] { return loading.recomputeCount() == 1; }));
    EXPECT_TRUE(loading.scrollArea()->isVisible());
}

// Picking a day changes the day card, the bars and the calendar; the year waits for new data.
TEST_F(StatisticsPageTest, PickingADayMovesEverythingButTheYear) {
    StatisticsPage &stats = open(withHabit(), QSize(400, 900));
    // Taken as a baseline because the calendar may or may not have coloured its days by now.
    const int colorPasses = stats.monthCalendar()->colorPasses();
    emit stats.monthCalendar()->daySelected(kToday.addDays(-3));
    processPendingEvents();
    EXPECT_EQ(stats.cubit().state().selectedDay, kToday.addDays(-3));
    EXPECT_TRUE(stats.dayCard()->showsTodayLink());

    // The right arrow key goes one day forward, from three days before today to two. The click
    // then hits the today link by its rectangle and returns to today, where the link disappears.
    QTest::keyClick(stats.dayCard(), Qt::Key_Right);
    EXPECT_EQ(stats.cubit().state().selectedDay, kToday.addDays(-2));
    QTest::mouseClick(stats.dayCard(), Qt::LeftButton, {}, stats.dayCard()->todayRect().center().toPoint());
    EXPECT_EQ(stats.cubit().state().selectedDay, kToday);
    EXPECT_FALSE(stats.dayCard()->showsTodayLink());
    stats.grab();
    EXPECT_EQ(stats.recomputeCount(), 1);
    // The grab above forces a paint. If no colour pass had run before, this paint makes the first
    // one, so 0 becomes 1; otherwise picking days must leave the count as it was.
    EXPECT_EQ(stats.monthCalendar()->colorPasses(), colorPasses + (colorPasses == 0 ? 1 : 0));

    // New data is what makes the year stale, so the second computation comes only after this
    // event.
    rig->bloc.add(AddActivityEvent{anActivity().id("new").title("New").on(kToday)});
    rig->settle();
    EXPECT_TRUE(test_support::processEventsUntil([&] { return stats.recomputeCount() == 2; }));
}

// Paints before the first result (a hover fading, the sync state changing) neither restart the
// computation nor hold its result back; only new lists start another, whose result is the one kept.
TEST_F(StatisticsPageTest, TheFirstComputationRunsOnceHoweverOftenThePagePaintsMeanwhile) {
    struct Case {
        const char *name;
        bool listsChange;
        int started;
    };
    const Case cases[] = {{"repaints only", false, 1}, {"new lists as well", true, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        replaceRig(withHabit());
        rig->start();
        HeldPool workers;
        page = std::make_unique<StatisticsPage>(rig->bloc, rig->clock, std::nullopt, nullptr, workers.pool());
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->resize(400, 900);
        page->show();
        // Waits for the start, not for a result: the task stays queued behind the held thread, so
        // everything up to `open` happens while the computation is pending.
        ASSERT_TRUE(test_support::processEventsUntil([&] { return page->computationsStarted() == 1; }));
        for (int paint = 0; paint < 5; ++paint) {
            page->repaint();
            processPendingEvents();
        }
        if (c.listsChange) {
            rig->bloc.add(AddActivityEvent{anActivity()
                                               .id("read")
                                               .title("Read")
                                               .habit()
                                               .daily()
                                               .startingOn(kToday.addDays(-3))
                                               .build()});
            // The new list has to reach the page before the repaint, since it is the changed list
            // that must start the second computation.
            rig->settle();
            page->repaint();
            processPendingEvents();
        }
        EXPECT_EQ(page->computationsStarted(), c.started);
        EXPECT_FALSE(page->hasStatistics());

        workers.open();
        // Finishing the tasks is not enough, as the page takes up the result in its own event
        // loop; hence the wait for statistics that follows.
        workers.pool()->waitForDone();
        ASSERT_TRUE(test_support::processEventsUntil([&] { return page->hasStatistics(); }));
        // Gives a result from the outdated lists the chance to arrive as well. The count must
        // still be 1 although two computations were started in the second round.
        processPendingEvents();
        EXPECT_EQ(page->recomputeCount(), 1);
        EXPECT_EQ(page->computationsStarted(), c.started);
        QStringList streaks;
        for (const StreakStats &streak : page->streaks())
            streaks << streak.activity().id();
        // Sorting makes the comparison independent of the order in which the page ranks its
        // streaks.
        streaks.sort();
        EXPECT_EQ(streaks.join(' ').toStdString(), c.listsChange ? "read run" : "run")
            << "of the latest lists";
        // The page hands its work to this pool, which goes with this round.
        page.reset();
    }
}

TEST_F(StatisticsPageTest, StreaksGetTheirOwnColumnOnlyOnExpandedWindows) {
    const QStringList oneColumn{"Day", "Last 7 days", "This month", "Streaks", "This year"};
    const QStringList twoColumns{"Day", "Last 7 days", "This month", "This year", "Streaks"};
    struct Case {
        const char *name;
        int width;
        bool streaks;
        bool two;
        QStringList order;
    };
    // Two columns need both a wide window and a streak to show: the last row is as wide as the
    // third but has no habit, so it stays in one column and drops the streaks section.
    const Case cases[] = {
        {"compact", 400, true, false, oneColumn},
        {"medium", 700, true, false, oneColumn},
        {"expanded", 1000, true, true, twoColumns},
        {"expanded without streaks", 1000, false, false, {"Day", "Last 7 days", "This month", "This year"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StatisticsPage &stats =
            open(c.streaks ? withHabit() : QList<Activity>{anActivity().id("one").on(kToday)},
                 QSize(c.width, 900));
        // The section names are compared as English text, so the locale must not depend on the
        // machine.
        stats.setLocale(QLocale(QLocale::English));
        EXPECT_EQ(stats.isTwoColumns(), c.two);
        EXPECT_EQ(stats.sectionOrder(), c.order);
    }
}

// The physics follow the window: a page widened past compact stops hard, and bounces again
// once narrowed.
TEST_F(StatisticsPageTest, TheScrollBouncesOnlyWhileTheWindowIsCompact) {
    StatisticsPage &stats = open(withHabit(), QSize(400, 900));
    // Looks the behaviour up on each call, so it also holds if a resize replaces the object. No
    // behaviour at all counts as not bouncing.
    const auto bounces = [&] {
        const SmoothScrollBehavior *behavior = SmoothScrollBehavior::of(stats.scrollArea());
        return behavior && behavior->bouncesAlong(Qt::Vertical);
    };
    EXPECT_TRUE(bounces());
    stats.resize(1000, 900);
    processPendingEvents();
    EXPECT_FALSE(bounces());
    stats.resize(400, 900);
    processPendingEvents();
    EXPECT_TRUE(bounces());
}

TEST_F(StatisticsPageTest, TheBackButtonAndEscapePopOnlyWhenAPageLiesBelow) {
    // Nothing lies below this page, so Escape and the back button have nowhere to go; both must
    // simply be survived. The narrow window also gives the larger button with the wider margin,
    // compared with the 1000 pixel one below.
    StatisticsPage &alone = open(withHabit(), QSize(400, 900));
    EXPECT_EQ(alone.backButton()->diameter(), 44);
    EXPECT_EQ(alone.backButton()->x(), 20);
    QTest::keyClick(&alone, Qt::Key_Escape);
    emit alone.backButton()->tapped();

    replaceRig(withHabit());
    rig->start();
    navigator = std::make_unique<PageNavigator>();
    navigator->setAttribute(Qt::WA_DontShowOnScreen);
    navigator->resize(1000, 800);
    navigator->setRoot(new QLabel("below"));
    navigator->show();
    // The pushed page uses this rig's bloc and clock, so the navigator has to be reset before the
    // rig, as `replaceRig` and `TearDown` do.
    auto *pushed = new StatisticsPage(rig->bloc, rig->clock, std::nullopt);
    navigator->push(pushed);
    processPendingEvents();
    ASSERT_TRUE(test_support::processEventsUntil([&] { return pushed->recomputeCount() == 1; }));
    EXPECT_EQ(pushed->backButton()->diameter(), 36);
    EXPECT_EQ(pushed->backButton()->x(), 12);
    // The bars wait for the page to finish coming in.
    EXPECT_FALSE(pushed->isPlaying());
    // The manual clock has stood still since the push, so the transition ends only with this step.
    animations.advance(400ms);
    processPendingEvents();
    EXPECT_TRUE(pushed->isPlaying());

    QTest::keyClick(pushed, Qt::Key_Escape);
    EXPECT_EQ(navigator->depth(), 1);
}

TEST(WeeklyBarChartTest, BarsShowStubsFullBarsOrNothingAndGrowWhenAllowed) {
    ManualClock animations;
    AnimationClock::set(&animations);
    const Activity done = anActivity().id("d").on(QDate(2026, 3, 2)).status(ActivityStatus::completed);
    // The height follows the share of the second list in the first, not the status of the
    // activities: none of three gives the stub of 6, three of three the full 104, and one of two
    // gives 104 / 2 = 52. A day without activities has no bar.
    const QList<DayStats> days{
        DayStats(QDate(2026, 3, 2), {done, done, done}, {}),
        DayStats(QDate(2026, 3, 3), {done, done, done}, {done, done, done}),
        DayStats(QDate(2026, 3, 4), {}, {}),
        DayStats(QDate(2026, 3, 5), {done, done}, {done}),
    };
    EXPECT_DOUBLE_EQ(WeeklyBarChart::targetHeight(days[0]), 6);
    EXPECT_DOUBLE_EQ(WeeklyBarChart::targetHeight(days[1]), 104);
    EXPECT_DOUBLE_EQ(WeeklyBarChart::targetHeight(days[2]), 0);
    EXPECT_DOUBLE_EQ(WeeklyBarChart::targetHeight(days[3]), 52);

    WeeklyBarChart chart;
    chart.setWeek(RangeStats(days), QDate(2026, 3, 5));
    // Time passing before play is allowed must not grow the bars. After `setPlay`, 250 ms bring
    // the full bar past half its height and 500 ms complete it.
    animations.advance(600ms);
    EXPECT_DOUBLE_EQ(chart.shownHeight(1), 0);
    chart.setPlay(true);
    animations.advance(250ms);
    EXPECT_GT(chart.shownHeight(1), 52);
    EXPECT_LT(chart.shownHeight(1), 104);
    animations.advance(250ms);
    EXPECT_DOUBLE_EQ(chart.shownHeight(1), 104);
    AnimationClock::set(nullptr);
}

TEST(YearHeatmapTest, AYearOfDaysIsDrawnOnceAndOpensAtItsNewestWeeks) {
    QList<DayStats> days;
    // 3 March 2025 is a Monday, so 365 days fill 52 whole weeks and one day of a 53rd column. That
    // canvas is wider than the 300 pixel view, which leaves room to scroll.
    for (int i = 0; i < 365; ++i)
        days.append(DayStats(QDate(2025, 3, 3).addDays(i), {}, {}));
    YearHeatmap map;
    map.resize(300, 102);
    map.setDays(days);
    EXPECT_EQ(map.canvasSize(), QSizeF(792, 102));
    EXPECT_DOUBLE_EQ(map.scrollOffset(), map.maximumOffset());

    // Both wheel events carry the same turn and differ only in the Shift key. Without it the map
    // must stay put; with it the map moves towards older weeks, and Home goes to the oldest.
    QWheelEvent plain(QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&map, &plain);
    EXPECT_DOUBLE_EQ(map.scrollOffset(), map.maximumOffset());
    QWheelEvent shifted(QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, 120), Qt::NoButton, Qt::ShiftModifier,
                        Qt::NoScrollPhase, false);
    QApplication::sendEvent(&map, &shifted);
    EXPECT_LT(map.scrollOffset(), map.maximumOffset());
    QTest::keyClick(&map, Qt::Key_Home);
    EXPECT_DOUBLE_EQ(map.scrollOffset(), 0);
}

TEST(StreaksListTest, DotsTakeTheActivitysColourMaskedTo32BitsElseItsTypes) {
    const AppColors &colors = AppColors::light();
    EXPECT_EQ(StreaksList::dotColor(anActivity().habit(), colors), colors.success);
    // The value has a bit set above the lowest 32. Dropping it leaves 0xFF112233, an opaque
    // colour.
    const Activity wide = anActivity().with([](auto &f) { f.colorValue = 0x1'FF11'2233LL; });
    EXPECT_EQ(StreaksList::dotColor(wide, colors), QColor::fromRgba(0xFF112233));
}

TEST(DaySummaryCardTest, TitlesAreCapitalisedInBothLanguagesAndArrowsStepCalendarDays) {
    DaySummaryCard card;
    card.resize(360, 200);
    card.setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    // Selected day first, then today. Stepping back from 1 March must cross the month border, and
    // 2026 is no leap year, so the arrow gives 28 February.
    card.setDay(QDate(2026, 3, 1), kToday, {}, {});
    EXPECT_EQ(card.title(), QString::fromUtf8("Воскресенье, 1 марта"));
    card.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(card.title(), "Sunday, 1 March");

    std::optional<QDate> picked;
    QObject::connect(&card, &DaySummaryCard::daySelected, &card, [&](QDate day) { picked = day; });
    QTest::mouseClick(&card, Qt::LeftButton, {}, card.previousRect().center().toPoint());
    EXPECT_EQ(picked, QDate(2026, 2, 28));
}
