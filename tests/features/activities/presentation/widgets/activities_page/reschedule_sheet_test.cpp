/*
 * Drives the reschedule sheet at three depths: as a bare widget given times and a day, with a
 * settings bloc behind it to choose the clock format, and inside a shown window where it opens as
 * an overlay. The bare tests call the sheet's methods and read its result back. The window tests
 * send real clicks, keys and wheel events and collect what the sheet answers through a callback.
 * Time comes from a manual clock there, so animations and overlays move on when a test advances it
 * and then lets events run. A sheet has to be settled before a test looks it up.
 */
#include "core/clock/manual_clock.h"
#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/domain/reminder_reconciler.h"
#include "core/settings/domain/usecases/get_settings.h"
#include "core/settings/domain/usecases/update_settings.h"
#include "core/settings/domain/usecases/watch_settings.h"
#include "features/activities/presentation/widgets/activities_page/reschedule_sheet.h"
#include "features/activities/presentation/widgets/activities_page/time_wheel.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/overlays/modal_bottom_sheet.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_builder.h"
#include "support/fake_settings_repository.h"
#include "support/hang_guard.h"
#include "support/task_runner.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <tuple>

namespace {

using namespace std::chrono_literals;

// The reference day and moment. The minute 13 lies off the five-minute grid, so a time taken from
// now shows whether it was rounded: 10:13:40 becomes 10:15.
const QDate kDay(2026, 3, 4);
const QDateTime kNow(kDay, QTime(10, 13, 40));

// Builds an activity dated on kDay whatever day a test later shows it on. Without `end` the end
// time stays unset, which the sheet shows as dashes.
Activity timed(QTime start, std::optional<QTime> end = std::nullopt) {
    return anActivity().on(kDay).at(start).with([&](auto &f) {
        if (end) f.endTime = QDateTime(kDay, *end);
    });
}

TEST(RescheduleSheetTest, TimesRoundToFiveMinutesWithTheCarry) {
    struct Case {
        QTime in, out;
    };
    // The nearest multiple of five wins: 14:02 is two minutes past and falls back, 14:03 is two
    // short and goes up. Rounding up may carry into the hour, as 14:58 does, and 23:58 wraps to
    // 00:00 because a QTime has no day to carry into.
    const Case cases[] = {{QTime(14, 2), QTime(14, 0)},  {QTime(14, 3), QTime(14, 5)},
                          {QTime(14, 58), QTime(15, 0)}, {QTime(10, 58, 59), QTime(11, 0)},
                          {QTime(23, 58), QTime(0, 0)},  {QTime(9, 57), QTime(9, 55)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in.toString().toStdString());
        EXPECT_EQ(RescheduleSheet::roundToInterval(c.in), c.out);
    }
}

TEST(RescheduleSheetTest, OpensOnTheRoundedTimesAndTheShownDay) {
    RescheduleSheet withTimes(timed(QTime(14, 3), QTime(15, 58)), kDay, kNow);
    EXPECT_EQ(withTimes.startTime(), QTime(14, 5));
    EXPECT_EQ(withTimes.endTime(), QTime(16, 0));
    EXPECT_EQ(withTimes.wheel()->time(), QTime(14, 5));
    // An activity with no times starts from now, rounded, and gets no end of its own.
    RescheduleSheet untimed(anActivity().on(kDay), kDay, kNow);
    EXPECT_EQ(untimed.startTime(), QTime(10, 15));
    EXPECT_EQ(untimed.endText(), QStringLiteral("-- : --"));
    // A day three weeks ahead stays chosen although the strip does not show it.
    RescheduleSheet later(timed(QTime(9, 0)), kDay.addDays(21), kNow);
    // The strip covers 14 days from today, so day 21 is outside it, yet the result must still
    // carry that date. Otherwise saving without touching the strip would move the activity to
    // another day.
    EXPECT_FALSE(RescheduleSheet::stripDays(later.today()).contains(later.selectedDate()));
    EXPECT_EQ(later.result().date, kDay.addDays(21));
}

TEST(RescheduleSheetTest, TheWheelMovesTheEditedTimeAndTheStartKeepsTheDuration) {
    struct Case {
        const char *name;
        QTime start;
        std::optional<QTime> end;
        QTime turnedTo;
        QTime newStart;
        std::optional<QTime> newEnd;
    };
    // A new start carries the end along by the old length. From 9:00 to 10:30 is 90 minutes, so
    // 9:45 gives 11:15; 22:00 to 23:30 is also 90, so 23:00 gives 24:30, held as 00:30 with no
    // date change in the result.
    const Case cases[] = {
        {"keeps 1h 30", QTime(9, 0), QTime(10, 30), QTime(9, 45), QTime(9, 45), QTime(11, 15)},
        {"end past midnight keeps its time of day", QTime(22, 0), QTime(23, 30), QTime(23, 0), QTime(23, 0),
         QTime(0, 30)},
        {"no end stays without one", QTime(9, 0), std::nullopt, QTime(8, 0), QTime(8, 0), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RescheduleSheet sheet(timed(c.start, c.end), kDay, kNow);
        // Feeds whatever the wheel reports back into the sheet, so a report caused by the sheet's
        // own update would shift the times a second time and show up in the result.
        sheet.wheel()->setOnChanged([&](QTime v) { sheet.onPickerChanged(v); });
        sheet.onPickerChanged(c.turnedTo);
        EXPECT_EQ(sheet.result(), (RescheduleResult{kDay, c.newStart, c.newEnd}));
    }
    RescheduleSheet sheet(timed(QTime(9, 0)), kDay, kNow);
    // From here the wheel edits the end. Turning it must leave the start at 9:00, unlike a turn of
    // the start, which moves both; going back to the start puts 9:00 on the wheel again.
    sheet.editEnd();
    EXPECT_EQ(sheet.endTime(), QTime(10, 0)) << "the end pill starts an hour after the start";
    EXPECT_EQ(sheet.wheel()->time(), QTime(10, 0));
    sheet.onPickerChanged(QTime(10, 20));
    EXPECT_EQ(sheet.startTime(), QTime(9, 0));
    EXPECT_EQ(sheet.endTime(), QTime(10, 20));
    sheet.editStart();
    EXPECT_EQ(sheet.wheel()->time(), QTime(9, 0));
}

class RescheduleSheetFormatTest : public ::testing::Test {
protected:
    // Fills the bloc's reminder dependency with a reconciler that does nothing, so changing
    // settings has no effect beyond the state under test.
    struct NoReminders final : ReminderReconciler {
        void reconcile() override {}
    };
    // Puts the wanted format in the repository, starts watching and runs events until the bloc's
    // state carries it. Checking the format matters on the second call: the state is already
    // loaded then, but with the previous format. A failed assertion here ends this helper, not the
    // test that called it.
    void load(TimeFormat format) {
        repository.replace(Settings::defaultRecord(kNow).copyWith({.timeFormat = format}));
        settings.add(WatchSettingsStarted{});
        ASSERT_TRUE(test_support::processEventsUntil([&] {
            const auto *loaded = std::get_if<SettingsLoaded>(&settings.state());
            return loaded && loaded->settings.timeFormat() == format;
        }));
    }

    // Declaration order counts: members are built top down, so the repository exists before the
    // use cases that take it, and those before the bloc. Destruction runs the other way.
    FakeSettingsRepository repository{Settings::defaultRecord(kNow)};
    GetSettings getSettings{repository};
    WatchSettings watchSettings{repository};
    UpdateSettings updateSettings{repository};
    NoReminders reminders;
    SettingsBloc settings{getSettings, watchSettings, updateSettings, reminders};
};

// The pills speak the user's clock; the wheel stays 24-hour whatever the setting.
TEST_F(RescheduleSheetFormatTest, PillsFollowTheTwelveOrTwentyFourHourSetting) {
    struct Case {
        const char *name;
        std::optional<TimeFormat> format;
        QString start, end, endAfterEditing;
    };
    // In this order: the first sheet opens before the settings have loaded.
    const Case cases[] = {
        {"before the settings load", std::nullopt, "14:05", "-- : --", "15:05"},
        {"12-hour", TimeFormat::h12, "2:05 PM", "-- : --", "3:05 PM"},
        {"24-hour", TimeFormat::h24, "14:05", "-- : --", "15:05"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case without a format skips loading and meets the bloc in its initial state. The
        // bloc is shared by the whole loop, so that case would lose its meaning after any other.
        if (c.format) load(*c.format);
        RescheduleSheet sheet(timed(QTime(14, 3)), kDay, kNow, &settings);
        // Pins the locale so that the expected "2:05 PM" doesn't depend on the machine running the
        // test.
        sheet.setLocale(QLocale(QStringLiteral("en_US")));
        EXPECT_EQ(sheet.startText(), c.start);
        EXPECT_EQ(sheet.endText(), c.end);
        sheet.editEnd();
        EXPECT_EQ(sheet.endText(), c.endAfterEditing);
        EXPECT_EQ(sheet.wheel()->time(), QTime(15, 5));
    }
}

class RescheduleSheetWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before any widget is shown, so animations take their time from the manual
        // clock. TearDown has to unset it, because the global pointer would otherwise outlive the
        // fixture's clock.
        AnimationClock::set(&clock);
        scope.setLocale(QLocale(QStringLiteral("en")));
        scope.resize(400, 800);
        page = new QWidget;
        scope.setContent(page);
        scope.show();
        scope.activateWindow();
        // Focus and key handling depend on an active window. If activation times out, the fatal
        // failure keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&scope, test_support::kHangGuardMs));
    }
    void TearDown() override { AnimationClock::set(nullptr); }
    // The topmost overlay, or null when there is none or it isn't a bottom sheet. It is looked up
    // afresh on each call, since sheets come and go within a test.
    ModalBottomSheet *entry() const {
        const auto entries = OverlayHost::of(page)->entries();
        return entries.isEmpty() ? nullptr : qobject_cast<ModalBottomSheet *>(entries.last());
    }
    // Jumps 400 ms ahead in manual time, with no real waiting, then delivers pending events so
    // that opening or closing can finish.
    void settle() {
        clock.advance(400ms);
        QCoreApplication::processEvents();
    }
    // The sheet for an activity shown on `day`, opened and settled.
    RescheduleSheet *open(QDate day) {
        // The activity itself stays dated on kDay; `day` alone decides which day the sheet starts
        // from. The answer lands in `answers` once the sheet closes.
        showTimelineRescheduleSheet(page, timed(QTime(9, 0)), day, nullptr,
                                    [this](std::optional<RescheduleResult> r) { answers.push_back(r); });
        settle();
        return entry() ? entry()->findChild<RescheduleSheet *>() : nullptr;
    }
    static QWidget *strip(RescheduleSheet *sheet) {
        return sheet->findChild<QWidget *>("RescheduleDayStrip");
    }
    // QScrollArea puts its widget inside a viewport, so the area is two parents up from the strip.
    // Wrapping the strip in another widget would break this cast.
    static QScrollBar *stripBar(RescheduleSheet *sheet) {
        return qobject_cast<QScrollArea *>(strip(sheet)->parentWidget()->parentWidget())
            ->horizontalScrollBar();
    }
    // Where the strip's cell `index` lies in the part of the strip that is shown.
    static QRect shownCell(RescheduleSheet *sheet, int index) {
        // Cells are 48 wide and start 56 apart, leaving a gap of 8: cell 2 covers x from 112 up to
        // 160. Mapping to the viewport takes the scroll position into account.
        QWidget *viewport = strip(sheet)->parentWidget();
        return QRect(strip(sheet)->mapTo(viewport, QPoint(index * 56, 0)), QSize(48, 64));
    }
    // The whole cell must be inside the viewport; one cut off at the edge counts as not shown.
    static bool isShown(RescheduleSheet *sheet, int index) {
        return strip(sheet)->parentWidget()->rect().contains(shownCell(sheet, index));
    }

    ManualClock clock{kNow};
    UiScope scope;
    QWidget *page = nullptr;
    // One entry per answer, in order; an empty optional means the sheet was dismissed without
    // saving.
    std::vector<std::optional<RescheduleResult>> answers;
};

TEST_F(RescheduleSheetWindowTest, SaveAnswersTheChoiceAndEscapeAnswersNothing) {
    showTimelineRescheduleSheet(page, timed(QTime(9, 0), QTime(10, 0)), kDay, nullptr,
                                [this](std::optional<RescheduleResult> r) { answers.push_back(r); });
    settle();
    ASSERT_NE(entry(), nullptr);
    auto *sheet = entry()->findChild<RescheduleSheet *>();
    ASSERT_NE(sheet, nullptr);
    // A click on the third day of the strip, then the wheel one notch down.
    QWidget *strip = sheet->findChild<QWidget *>("RescheduleDayStrip");
    // x is 132, inside the third cell, which stands for two days after today.
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(2 * 56 + 20, 30));
    // One notch is 120 units, and at this point of the wheel it moves the hour: 9:00 becomes
    // 10:00. The end follows from 10:00 to 11:00, keeping the hour between them.
    QWheelEvent notch(QPointF(40, 90), sheet->wheel()->mapToGlobal(QPointF(40, 90)), {}, QPoint(0, -120),
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(sheet->wheel(), &notch);
    QTest::keyClick(sheet->findChild<QWidget *>("RescheduleSave"), Qt::Key_Return);
    settle();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], (RescheduleResult{kDay.addDays(2), QTime(10, 0), QTime(11, 0)}));

    showTimelineRescheduleSheet(page, timed(QTime(9, 0)), kDay, nullptr,
                                [this](std::optional<RescheduleResult> r) { answers.push_back(r); });
    settle();
    QTest::keyClick(entry(), Qt::Key_Escape);
    settle();
    // Dismissing must still call back, with an empty answer, so the count grows to two; the size
    // is asserted before indexing.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[1].has_value());
}

// A picked day's cell and the pills' active and dimmed looks ease over 150 ms: halfway the
// colour is neither the old nor the new one, and at the end the look left behind is the other's.
TEST_F(RescheduleSheetWindowTest, DayCellsAndPillsEaseToTheirNewLookOver150Ms) {
    showTimelineRescheduleSheet(page, timed(QTime(9, 0)), kDay, nullptr,
                                [this](std::optional<RescheduleResult> r) { answers.push_back(r); });
    settle();
    ASSERT_NE(entry(), nullptr);
    auto *sheet = entry()->findChild<RescheduleSheet *>();
    ASSERT_NE(sheet, nullptr);
    QWidget *strip = sheet->findChild<QWidget *>("RescheduleDayStrip");
    QWidget *startPill = sheet->findChild<QWidget *>("RescheduleStartPill");
    QWidget *endPill = sheet->findChild<QWidget *>("RescheduleEndPill");
    // Points on each fill clear of text, icons and borders.
    const auto fill = [](QWidget *widget, QPoint at) { return widget->grab().toImage().pixelColor(at); };
    const auto cellFill = [&](int index) { return fill(strip, QPoint(index * 56 + 24, 59)); };
    const auto pillFill = [&](QWidget *pill) { return fill(pill, QPoint(6, pill->height() / 2)); };

    // Reference colours taken at rest: day 0 is picked and the start pill is active. If the two
    // looks were equal, the later comparisons would prove nothing, hence the assertions below.
    const QColor picked = cellFill(0), plain = cellFill(2);
    const QColor on = pillFill(startPill), off = pillFill(endPill);
    ASSERT_NE(picked, plain);
    ASSERT_NE(on, off);
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(2 * 56 + 20, 30));
    QTest::mouseClick(endPill, Qt::LeftButton, {}, QPoint(6, endPill->height() / 2));
    // The clock hasn't moved since the clicks, so the new looks must still be at their starting
    // point.
    EXPECT_EQ(cellFill(2), plain) << "nothing jumps";
    EXPECT_EQ(pillFill(endPill), off);

    clock.advance(75ms);
    // Halfway through, at 75 of 150 ms, both the gaining and the losing side must be in between,
    // for cells and for pills.
    for (const auto &[now, from, to] : {std::tuple{cellFill(2), plain, picked},
                                        {cellFill(0), picked, plain},
                                        {pillFill(endPill), off, on},
                                        {pillFill(startPill), on, off}}) {
        EXPECT_NE(now, from);
        EXPECT_NE(now, to);
    }

    // Brings the total to 155 ms, just past the end of the easing.
    clock.advance(80ms);
    EXPECT_EQ(cellFill(2), picked);
    EXPECT_EQ(cellFill(0), plain);
    EXPECT_EQ(pillFill(startPill), off);
    EXPECT_EQ(sheet->selectedDate(), kDay.addDays(2));
}

// Keys pick days through the real sheet: walking the strip from today meets 14 consecutive
// calendar days once each, also when "now" lies next to midnight on either side of a clock change
// (a strip stepped by 24 hours skips or repeats a day there).
TEST_F(RescheduleSheetWindowTest, TheStripHoldsFourteenCalendarDaysAcrossTheClockChange) {
    // With clocks changing on 29 March and 25 October, as in central Europe, 24 hours after 28
    // March 23:30 is 30 March 00:30, which skips the 29th. In autumn, 24 hours after 25 October
    // 00:30 is 23:30 on the same day, which repeats it.
    const QDateTime cases[] = {QDateTime(QDate(2026, 3, 28), QTime(23, 30)),
                               QDateTime(QDate(2026, 10, 25), QTime(0, 30))};
    for (const QDateTime &now : cases) {
        SCOPED_TRACE(now.toString(Qt::ISODate).toStdString());
        // In a zone without a change in these two weeks the test would pass without testing
        // anything, so it fails instead.
        ASSERT_FALSE(QTimeZone::systemTimeZone().transitions(now, now.addDays(14)).isEmpty())
            << "the tests' zone must change its clocks within the strip";
        // Set before opening, so that the sheet takes its today from this moment.
        clock.setNow(now);
        RescheduleSheet *sheet = open(now.date());
        ASSERT_NE(sheet, nullptr);
        strip(sheet)->setFocus(Qt::TabFocusReason);
        QList<QDate> picked;
        // Enter picks the day under the keyboard cursor, then Right moves the cursor on. The last
        // Right comes after the final reading, so it has no influence on the list.
        for (int i = 0; i < RescheduleSheet::kStripDays; ++i) {
            QTest::keyClick(strip(sheet), Qt::Key_Return);
            picked << sheet->selectedDate();
            QTest::keyClick(strip(sheet), Qt::Key_Right);
        }
        ASSERT_EQ(picked.size(), 14);
        EXPECT_EQ(picked.first(), now.date());
        for (int i = 1; i < picked.size(); ++i)
            EXPECT_EQ(picked[i - 1].daysTo(picked[i]), 1) << i;
        // Closes this sheet so that the next round looks up its own.
        QTest::keyClick(entry(), Qt::Key_Escape);
        settle();
    }
}

// The strip is wider than the sheet and scrolls only sideways: an upright wheel, with Alt or
// without, and a trackpad's pixels move it, up to its last day.
TEST_F(RescheduleSheetWindowTest, EveryWheelOverTheStripScrollsItSideways) {
    RescheduleSheet *sheet = open(kDay);
    ASSERT_NE(sheet, nullptr);
    QScrollBar *bar = stripBar(sheet);
    // The last cell ends at 13 * 56 + 48 = 776, far beyond the 400-wide window. The cases below
    // start at 100 and need room on both sides, ending between 44 and 156.
    ASSERT_GT(bar->maximum(), 2 * 56) << "the strip must overflow the sheet";
    // Sends one wheel event straight to the strip and returns the resulting scroll position. The
    // angle comes first here, while QWheelEvent takes the pixels first.
    const auto turn = [&](QPoint angle, QPoint pixels = {}, Qt::KeyboardModifiers modifiers = {}) {
        const QPointF at(100, 30);
        QWheelEvent wheel(at, strip(sheet)->mapToGlobal(at), pixels, angle, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(strip(sheet), &wheel);
        return bar->value();
    };
    struct Case {
        const char *name;
        QPoint angle, pixels;
        Qt::KeyboardModifiers modifiers;
        int moved;
    };
    // A notch of 120 units equals one cell step of 56. The trackpad case gives -30 as both angle
    // and pixels: it must move 30, whereas the angle at the notch's rate would give 14.
    const Case cases[] = {
        {"a notch down moves one day on", {0, -120}, {}, {}, 56},
        {"with Alt", {0, -120}, {}, Qt::AltModifier, 56},
        {"a notch up moves back", {0, 120}, {}, {}, -56},
        {"sideways", {-120, 0}, {}, {}, 56},
        {"trackpad pixels as they are", {0, -30}, {0, -30}, {}, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bar->setValue(100);
        EXPECT_EQ(turn(c.angle, c.pixels, c.modifiers), 100 + c.moved);
    }
    bar->setValue(0);
    // Fourteen notches ask for 784 pixels, more than there is to scroll, so the bar must stop
    // exactly at its maximum with the last day fully visible.
    for (int notch = 0; notch < RescheduleSheet::kStripDays; ++notch)
        turn({0, -120});
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(isShown(sheet, RescheduleSheet::kStripDays - 1));
}

// The keyboard arrives on the day the activity is shown on, which is scrolled into view; a day
// beyond the strip leaves it on today.
TEST_F(RescheduleSheetWindowTest, TheKeyboardStartsOnTheShownDayInView) {
    struct Case {
        const char *name;
        int shown;
        int picked; // after Left and Enter
    };
    // Left goes one day back from the shown day: 13 gives 12 and 5 gives 4. Day 21 has no cell, so
    // the cursor sits on today, where Left has nowhere to go and Enter picks day 0.
    const Case cases[] = {{"the last day", 13, 12}, {"a middle day", 5, 4}, {"beyond the strip", 21, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RescheduleSheet *sheet = open(kDay.addDays(c.shown));
        ASSERT_NE(sheet, nullptr);
        const bool inStrip = c.shown < RescheduleSheet::kStripDays;
        EXPECT_EQ(isShown(sheet, c.shown), inStrip);
        // Scrolls to the end farther from the shown day, pushing its cell out of view, so that the
        // check after focusing can't pass on the opening scroll position alone.
        stripBar(sheet)->setValue(c.shown < 7 ? stripBar(sheet)->maximum() : 0);
        strip(sheet)->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(isShown(sheet, c.shown), inStrip) << "focus brings it back";
        QTest::keyClick(strip(sheet), Qt::Key_Left);
        QTest::keyClick(strip(sheet), Qt::Key_Return);
        EXPECT_EQ(sheet->selectedDate(), kDay.addDays(c.picked));
        QTest::keyClick(entry(), Qt::Key_Escape);
        settle();
    }
}

} // namespace
