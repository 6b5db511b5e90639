/*
 * Drives SettingsBloc through its real use cases over a fake repository. Each test adds events to
 * the bloc, runs the event loop, and compares the complete list of states the recorder collected,
 * so an extra or a missing state fails as surely as a wrong one. The repository tells what was
 * stored and lets a test fail or hold a chosen call; the counting reconciler tells whether
 * reminders were planned again.
 */
#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/domain/reminder_reconciler.h"
#include "core/settings/domain/usecases/get_settings.h"
#include "core/settings/domain/usecases/update_settings.h"
#include "core/settings/domain/usecases/watch_settings.h"
#include "support/fake_settings_repository.h"
#include "support/printers.h"
#include "support/state_recorder.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

using test_support::processEventsUntil;
using test_support::processPendingEvents;
using test_support::StateRecorder;

namespace {

class CountingReconciler final : public ReminderReconciler {
public:
    void reconcile() override { ++calls; }
    int calls = 0;
};

// A fixed creation time instead of the current one, so that records built from this one compare
// equal in every run.
const Settings kStored = Settings::defaultRecord(QDateTime(QDate(2026, 2, 1), QTime(12, 0)));

class SettingsBlocTest : public ::testing::Test {
protected:
    // Each member is built from the ones above it, so the order matters: the repository, the use
    // cases, the bloc, then the recorder. Destruction runs the other way, and the recorder goes
    // while the bloc it watches still exists.
    FakeSettingsRepository repository{kStored};
    GetSettings getSettings{repository};
    WatchSettings watchSettings{repository};
    UpdateSettings updateSettings{repository};
    CountingReconciler reminders;
    SettingsBloc bloc{getSettings, watchSettings, updateSettings, reminders};
    StateRecorder<SettingsBloc> recorder{bloc};

    // The repository stamps a successful update with its own stampTime, so an expected record
    // needs the same time before it can equal the stored one.
    Settings stamped(const Settings &settings) const {
        return settings.copyWith({.updatedAt = repository.stampTime});
    }

    // Brings the bloc to a loaded state and drops the states that led there, so a test's list
    // starts with what its own events cause. A failed ASSERT_TRUE leaves only this helper, not the
    // test that called it.
    void loadAndForget() {
        bloc.add(LoadSettings{});
        ASSERT_TRUE(processEventsUntil([&] { return std::holds_alternative<SettingsLoaded>(bloc.state()); }));
        recorder.clear();
    }
};

} // namespace

TEST_F(SettingsBlocTest, LoadShowsLoadingThenTheSettings) {
    bloc.add(LoadSettings{});
    processPendingEvents();
    EXPECT_EQ(recorder.states(), (std::vector<SettingsState>{SettingsLoading{}, SettingsLoaded{kStored}}));
}

TEST_F(SettingsBlocTest, LoadFailureShowsOnlyCacheMessages) {
    struct Case {
        const char *name;
        Failure failure;
        QString message;
    };
    // Only a cache failure's own text reaches the state; the other kinds become "Unexpected
    // error".
    const Case cases[] = {
        {"cache", CacheFailure("Failed to get settings: disk I/O error"),
         "Failed to get settings: disk I/O error"},
        {"database", DatabaseFailure("Failed to load activities"), "Unexpected error"},
        {"validation", ValidationFailure("Title cannot be empty"), "Unexpected error"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one bloc and one recorder, so the states of the case before must go
        // first.
        recorder.clear();
        repository.failNext(c.failure);
        bloc.add(LoadSettings{});
        processPendingEvents();
        EXPECT_EQ(recorder.states(),
                  (std::vector<SettingsState>{SettingsLoading{}, SettingsError{c.message}}));
    }
}

TEST_F(SettingsBlocTest, WatchFollowsChangesAndErrorsUntilClosed) {
    bloc.add(WatchSettingsStarted{});
    processPendingEvents();
    const Settings english = kStored.copyWith({.language = "en"});
    repository.replace(english);
    processPendingEvents();
    // An error does not end the watch: the dark record stored after it still arrives.
    repository.emitWatchError(CacheFailure("Watch failed"));
    processPendingEvents();
    const Settings dark = english.copyWith({.themeMode = "dark"});
    repository.replace(dark);
    processPendingEvents();

    // The stream's first value repeats the loaded record, so it adds no state.
    EXPECT_EQ(recorder.states(),
              (std::vector<SettingsState>{SettingsLoaded{kStored}, SettingsLoaded{english},
                                          SettingsError{"Watch failed"}, SettingsLoaded{dark}}));
    EXPECT_EQ(repository.watchListenerCount(), 1);

    // No events run between closing and the check, so close() itself must drop the listener.
    bloc.close();
    EXPECT_EQ(repository.watchListenerCount(), 0);
}

TEST_F(SettingsBlocTest, WatchStillFollowsAfterAFailedFirstLoad) {
    // The failure is used up by the first load, so the watch that follows still delivers the
    // stored record and replaces the error.
    repository.failNext(CacheFailure("Failed to get settings: locked"));
    bloc.add(WatchSettingsStarted{});
    processPendingEvents();
    EXPECT_EQ(recorder.states(), (std::vector<SettingsState>{SettingsError{"Failed to get settings: locked"},
                                                             SettingsLoaded{kStored}}));
}

TEST_F(SettingsBlocTest, UpdateBeforeTheFirstLoadIsIgnored) {
    bloc.add(UpdateSettingsEvent{{.language = "en"}});
    // The held read keeps the load unanswered while the second update is added. Neither update is
    // kept for later: the load ends with the record as it was stored, and nothing is written.
    repository.hold("getSettings");
    bloc.add(LoadSettings{});
    bloc.add(UpdateSettingsEvent{{.language = "en"}});
    repository.release("getSettings");
    processPendingEvents();

    EXPECT_EQ(recorder.states(), (std::vector<SettingsState>{SettingsLoading{}, SettingsLoaded{kStored}}));
    EXPECT_EQ(repository.callCount("updateSettings"), 0);
    EXPECT_EQ(repository.stored(), kStored);
    EXPECT_EQ(reminders.calls, 0);
}

TEST_F(SettingsBlocTest, OnlyALanguageChangePlansRemindersAgainAfterTheHandler) {
    loadAndForget();
    bloc.add(UpdateSettingsEvent{{.themeMode = "dark"}});
    processPendingEvents();
    const Settings dark = kStored.copyWith({.themeMode = "dark"});
    EXPECT_EQ(recorder.states(), (std::vector<SettingsState>{SettingsLoaded{stamped(dark)}}));
    EXPECT_EQ(reminders.calls, 0);

    // Built on the dark record, since the first update is already stored when the second one
    // starts.
    const Settings english = dark.copyWith({.language = "en"});
    repository.hold("updateSettings");
    bloc.add(UpdateSettingsEvent{{.language = "en"}});
    processPendingEvents();
    repository.release("updateSettings");
    // The handler has finished; re-planning waits for its own turn of the event loop.
    ASSERT_TRUE(processEventsUntil(
        [&] { return bloc.state() == SettingsState(SettingsLoaded{stamped(english)}); }, 1));
    // The state already shows the new language while the count is still 0, which proves that
    // planning is not part of the handler.
    EXPECT_EQ(reminders.calls, 0);
    processPendingEvents();
    EXPECT_EQ(reminders.calls, 1);
}

TEST_F(SettingsBlocTest, FailedUpdateShowsTheErrorAndPlansNothing) {
    loadAndForget();
    repository.failNext(CacheFailure("Failed to update settings: full"));
    // A language change would plan reminders if it succeeded, so the count of 0 comes from the
    // failure.
    bloc.add(UpdateSettingsEvent{{.language = "en"}});
    processPendingEvents();
    EXPECT_EQ(recorder.states(),
              (std::vector<SettingsState>{SettingsError{"Failed to update settings: full"}}));
    EXPECT_EQ(reminders.calls, 0);
    EXPECT_EQ(repository.stored(), kStored);
}

TEST_F(SettingsBlocTest, AnUpdateWritesOnlyItsFieldsOntoTheRecordAsStored) {
    loadAndForget();
    // Another writer stored a look the loaded state has not seen yet.
    const Settings black = kStored.copyWith({.themeMode = "dark", .darkVariant = "black"});
    // No events run between this write and the update. If the bloc wrote back its own loaded
    // record with the new scale, the theme would return from "dark" to "system".
    repository.replace(black);
    bloc.add(UpdateSettingsEvent{{.uiScale = 1.1}});
    processPendingEvents();
    const Settings both = stamped(black.copyWith({.uiScale = 1.1}));
    EXPECT_EQ(repository.stored(), both);
    // The state takes the record the update produced, so the other writer's look shows up here
    // too.
    EXPECT_EQ(bloc.state(), SettingsState(SettingsLoaded{both}));
}
