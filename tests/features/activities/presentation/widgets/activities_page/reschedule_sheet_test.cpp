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
#include "support/task_runner.h"

#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <tuple>

namespace {

using namespace std::chrono_literals;

const QDate kDay(2026, 3, 4);
const QDateTime kNow(kDay, QTime(10, 13, 40));

Activity timed(QTime start, std::optional<QTime> end = std::nullopt) {
    return anActivity().on(kDay).at(start).with([&](auto &f) {
        if (end) f.endTime = QDateTime(kDay, *end);
    });
}

TEST(RescheduleSheetTest, TimesRoundToFiveMinutesWithTheCarry) {
    struct Case {
        QTime in, out;
    };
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
    RescheduleSheet untimed(anActivity().on(kDay), kDay, kNow);
    EXPECT_EQ(untimed.startTime(), QTime(10, 15));
    EXPECT_EQ(untimed.endText(), QStringLiteral("-- : --"));
    // A day three weeks ahead stays chosen although the strip does not show it.
    RescheduleSheet later(timed(QTime(9, 0)), kDay.addDays(21), kNow);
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
    const Case cases[] = {
        {"keeps 1h 30", QTime(9, 0), QTime(10, 30), QTime(9, 45), QTime(9, 45), QTime(11, 15)},
        {"end past midnight keeps its time of day", QTime(22, 0), QTime(23, 30), QTime(23, 0), QTime(23, 0),
         QTime(0, 30)},
        {"no end stays without one", QTime(9, 0), std::nullopt, QTime(8, 0), QTime(8, 0), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RescheduleSheet sheet(timed(c.start, c.end), kDay, kNow);
        sheet.wheel()->setOnChanged([&](QTime v) { sheet.onPickerChanged(v); });
        sheet.onPickerChanged(c.turnedTo);
        EXPECT_EQ(sheet.result(), (RescheduleResult{kDay, c.newStart, c.newEnd}));
    }
    RescheduleSheet sheet(timed(QTime(9, 0)), kDay, kNow);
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
    struct NoReminders final : ReminderReconciler {
        void reconcile() override {}
    };
    void load(TimeFormat format) {
        repository.replace(Settings::defaultRecord(kNow).copyWith({.timeFormat = format}));
        settings.add(WatchSettingsStarted{});
        ASSERT_TRUE(test_support::processEventsUntil([&] {
            const auto *loaded = std::get_if<SettingsLoaded>(&settings.state());
            return loaded && loaded->settings.timeFormat() == format;
        }));
    }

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
        if (c.format) load(*c.format);
        RescheduleSheet sheet(timed(QTime(14, 3)), kDay, kNow, &settings);
        sheet.setLocale(QLocale(QStringLiteral("en_US")));
        EXPECT_EQ(sheet.startText(), c.start);
        EXPECT_EQ(sheet.endText(), c.end);
        sheet.editEnd();
        EXPECT_EQ(sheet.endText(), c.endAfterEditing);
        EXPECT_EQ(sheet.wheel()->time(), QTime(15, 5));
    }
}

TEST(RescheduleSheetTest, TheStripHoldsFourteenCalendarDaysAcrossTheClockChange) {
    // Europe/Berlin moves its clocks on 29 March 2026.
    const QList<QDate> days = RescheduleSheet::stripDays(QDate(2026, 3, 22));
    ASSERT_EQ(days.size(), 14);
    EXPECT_EQ(QSet<QDate>(days.begin(), days.end()).size(), 14);
    for (int i = 1; i < days.size(); ++i)
        EXPECT_EQ(days[i - 1].daysTo(days[i]), 1);
}

class RescheduleSheetWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnimationClock::set(&clock);
        scope.setLocale(QLocale(QStringLiteral("en")));
        scope.resize(400, 800);
        page = new QWidget;
        scope.setContent(page);
        scope.show();
        scope.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&scope));
    }
    void TearDown() override { AnimationClock::set(nullptr); }
    ModalBottomSheet *entry() const {
        const auto entries = OverlayHost::of(page)->entries();
        return entries.isEmpty() ? nullptr : qobject_cast<ModalBottomSheet *>(entries.last());
    }
    void settle() {
        clock.advance(400ms);
        QCoreApplication::processEvents();
    }

    ManualClock clock{kNow};
    UiScope scope;
    QWidget *page = nullptr;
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
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(2 * 56 + 20, 30));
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

    const QColor picked = cellFill(0), plain = cellFill(2);
    const QColor on = pillFill(startPill), off = pillFill(endPill);
    ASSERT_NE(picked, plain);
    ASSERT_NE(on, off);
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(2 * 56 + 20, 30));
    QTest::mouseClick(endPill, Qt::LeftButton, {}, QPoint(6, endPill->height() / 2));
    EXPECT_EQ(cellFill(2), plain) << "nothing jumps";
    EXPECT_EQ(pillFill(endPill), off);

    clock.advance(75ms);
    for (const auto &[now, from, to] : {std::tuple{cellFill(2), plain, picked},
                                        {cellFill(0), picked, plain},
                                        {pillFill(endPill), off, on},
                                        {pillFill(startPill), on, off}}) {
        EXPECT_NE(now, from);
        EXPECT_NE(now, to);
    }

    clock.advance(80ms);
    EXPECT_EQ(cellFill(2), picked);
    EXPECT_EQ(cellFill(0), plain);
    EXPECT_EQ(pillFill(startPill), off);
    EXPECT_EQ(sheet->selectedDate(), kDay.addDays(2));
}

} // namespace
