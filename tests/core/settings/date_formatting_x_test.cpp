/*
 * Checks that DateFormattingX::formatTime follows the current state of a SettingsBloc. Without
 * loaded settings it writes the 24-hour form; once a record is loaded, that record's time format
 * decides, together with the locale. The bloc runs on its real use cases over a fake repository.
 */
#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/date_format_helper.h"
#include "core/settings/domain/reminder_reconciler.h"
#include "core/settings/domain/usecases/get_settings.h"
#include "core/settings/domain/usecases/update_settings.h"
#include "core/settings/domain/usecases/watch_settings.h"
#include "support/fake_settings_repository.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

using test_support::processEventsUntil;

namespace {

class IgnoringReconciler final : public ReminderReconciler {
public:
    void reconcile() override {}
};

// The creation time is fixed, so two records made here differ only in their time format.
Settings storedWith(TimeFormat format) {
    return Settings::defaultRecord(QDateTime(QDate(2026, 2, 1), QTime(12, 0)))
        .copyWith({.timeFormat = format});
}

const QDateTime kEvening(QDate(2026, 3, 14), QTime(18, 5));

class DateFormattingXTest : public ::testing::Test {
protected:
    // Stored as h12, so a 24-hour result before loading can only be the fallback.
    FakeSettingsRepository repository{storedWith(TimeFormat::h12)};
    GetSettings getSettings{repository};
    WatchSettings watchSettings{repository};
    UpdateSettings updateSettings{repository};
    IgnoringReconciler reminders;
    SettingsBloc bloc{getSettings, watchSettings, updateSettings, reminders};

    void waitFor(const auto &predicate) {
        ASSERT_TRUE(processEventsUntil([&] { return predicate(bloc.state()); }));
    }
    static bool isLoaded(const SettingsState &state) { return std::holds_alternative<SettingsLoaded>(state); }
};

} // namespace

TEST_F(DateFormattingXTest, TwentyFourHourUntilTheSettingsAreLoaded) {
    ASSERT_TRUE(std::holds_alternative<SettingsInitial>(bloc.state()));
    EXPECT_EQ(DateFormattingX::formatTime(bloc, u"en_US", kEvening), "18:05");

    // A failed load leaves an error state, which carries no settings, so the fallback applies
    // again.
    repository.failNext(CacheFailure("Failed to get settings: disk I/O error"));
    bloc.add(LoadSettings{});
    waitFor([](const SettingsState &s) { return std::holds_alternative<SettingsError>(s); });
    EXPECT_EQ(DateFormattingX::formatTime(bloc, u"en_US", kEvening), "18:05");
}

TEST_F(DateFormattingXTest, LoadedSettingsChooseTheFormat) {
    // Watches instead of loading once, because the test later changes the stored record and
    // expects the bloc to follow.
    bloc.add(WatchSettingsStarted{});
    waitFor(isLoaded);
    EXPECT_EQ(DateFormattingX::formatTime(bloc, u"en_US", kEvening), "6:05 PM");

    // Follows the holder's current state: a change from elsewhere shows at the next formatting.
    repository.replace(storedWith(TimeFormat::system));
    // The h12 record is already loaded, so waiting for just any loaded state would end before the
    // change arrives.
    waitFor([](const SettingsState &s) {
        return isLoaded(s) && std::get<SettingsLoaded>(s).settings.timeFormat() == TimeFormat::system;
    });
    EXPECT_EQ(DateFormattingX::formatTime(bloc, u"ru_RU", kEvening), "18:05");
    // The system format takes the locale's own pattern, which has a narrow no-break space (U+202F)
    // where h12 above gave a plain one.
    EXPECT_EQ(DateFormattingX::formatTime(bloc, u"en_US", kEvening), QString("6:05") + QChar(0x202F) + "PM");
}
