/*
 * Runs a ThemeCubit against a fake settings repository whose calls can be counted, failed or held,
 * and once against a real database in a whole app fixture. Building the cubit starts a read of the
 * stored mode and variant, so the tests run pending events before they look at the state. A change
 * shows in the state straight away and returns a task for its store, which finish() or markDone()
 * waits on before the stored record is checked.
 */
#include "app/theme/theme_cubit.h"

#include "app/app_test_support.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/data/repositories/settings_repository_impl.h"
#include "features/settings/presentation/utils/settings_helper.h"
#include "support/fake_settings_repository.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

namespace {

// Builds the default record with only the look changed. The mode is plain text, not the enum, so a
// test can also store a spelling that the cubit does not know.
Settings stored(QString mode, QString variant) {
    return Settings::defaultRecord(FakeSettingsRepository::kDefaultCreatedAt)
        .copyWith({.themeMode = std::move(mode), .darkVariant = std::move(variant)});
}

// Turns the end of a task into a flag that an event loop can poll. The task is taken by value and
// so lives in this coroutine, but `done` is a reference and must outlive the wait.
QCoro::Task<> markDone(QCoro::Task<> task, bool &done) {
    co_await std::move(task);
    done = true;
}

void finish(QCoro::Task<> task) {
    bool done = false;
    auto waiter = markDone(std::move(task), done);
    // ASSERT returns from this helper only. After a timeout the test is marked failed, yet its
    // later lines still run.
    ASSERT_TRUE(test_support::processEventsUntil([&] { return done; }));
}

} // namespace

TEST(ThemeCubitTest, ReadsTheStoredChoiceOnce) {
    FakeSettingsRepository repository(stored("dark", "black"));
    ThemeCubit cubit(repository);
    test_support::processPendingEvents();
    // Both values differ from the initial system and dark, so a match proves that the read
    // arrived.
    EXPECT_EQ(cubit.state(), (ThemeState{AppThemeMode::dark, "black"}));
    EXPECT_EQ(cubit.state().resolve(false).colors.raisedSurface.rgba(), 0xFF181818u);
    EXPECT_EQ(repository.callCount("getSettings"), 1);
}

TEST(ThemeCubitTest, UnknownOrMiscasedModeReadsAsSystem) {
    // Mode names are matched with their case: "Dark" is not "dark", so it falls back to system
    // instead of the dark theme.
    FakeSettingsRepository repository(stored("Dark", "dark"));
    ThemeCubit cubit(repository);
    test_support::processPendingEvents();
    EXPECT_EQ(cubit.currentTheme(), AppThemeMode::system);
}

TEST(ThemeCubitTest, FailedReadKeepsTheInitialState) {
    FakeSettingsRepository repository(stored("light", "black"));
    // Set before the cubit exists, because building it starts the read. The stored light and black
    // differ from both initial values, so a read that got through would show.
    repository.failNext(DatabaseFailure("locked"), "getSettings");
    ThemeCubit cubit(repository);
    test_support::processPendingEvents();
    EXPECT_EQ(cubit.state(), (ThemeState{AppThemeMode::system, "dark"}));
}

TEST(ThemeCubitTest, ChangesShowAtOnceAndAreStored) {
    FakeSettingsRepository repository(stored("system", "dark"));
    ThemeCubit cubit(repository);
    test_support::processPendingEvents();
    int emitted = 0;
    // Connected after the first read has been handled, so that `emitted` counts only the changes
    // made below.
    QObject::connect(&cubit, &StateHolder::stateChanged, &cubit, [&] { ++emitted; });

    // Holding the store's answer proves that the new mode does not wait for it. The release must
    // come before finish(), which would otherwise wait for an answer that is still held.
    repository.hold("updateSettings");
    auto pending = cubit.setTheme(AppThemeMode::light);
    EXPECT_EQ(cubit.currentTheme(), AppThemeMode::light); // before the store answers
    repository.release("updateSettings");
    finish(std::move(pending));
    EXPECT_EQ(repository.stored()->themeMode(), "light");

    finish(cubit.setDarkVariant("black"));
    EXPECT_EQ(repository.stored()->darkVariant(), "black");
    // Storing the variant must leave the mode stored just before it untouched.
    EXPECT_EQ(repository.stored()->themeMode(), "light");

    // The same state again is not emitted.
    finish(cubit.setDarkVariant("black"));
    EXPECT_EQ(emitted, 2);
}

TEST(ThemeCubitTest, FailedStoreKeepsTheNewLookForThisRun) {
    FakeSettingsRepository repository(stored("system", "dark"));
    ThemeCubit cubit(repository);
    test_support::processPendingEvents();
    repository.failNext(DatabaseFailure("disk full"), "updateSettings");
    finish(cubit.setTheme(AppThemeMode::dark));
    EXPECT_EQ(cubit.currentTheme(), AppThemeMode::dark);
    // The failed write leaves the old mode in the store while the cubit goes on showing dark; the
    // two differ on purpose.
    EXPECT_EQ(repository.stored()->themeMode(), "system");
}

// The look and the other settings have a writer each; over a real store, with both writes in
// flight together, the next start must find both.
TEST(ThemeCubitTest, ALookChosenWhileAnotherSettingIsSavedIsStoredWithIt) {
    struct Case {
        const char *name;
        bool lookFirst;
    };
    // Both orders are run, since a writer that saves a whole record from an old copy could lose
    // the other's change in just one of them.
    for (const Case &c : {Case{"look first", true}, Case{"setting first", false}}) {
        SCOPED_TRACE(c.name);
        AppFixture app;
        app.initLocator();
        auto &settings = app.locator.get<SettingsBloc>();
        auto &theme = app.locator.get<ThemeCubit>();
        settings.add(WatchSettingsStarted{});
        ASSERT_TRUE(database_test::pumpUntil(
            [&] { return std::holds_alternative<SettingsLoaded>(settings.state()); }));
        database_test::settle(app.locator.get<AppDatabase>());

        SettingsHelper helper(settings);
        if (!c.lookFirst) helper.setUiScale(1.15);
        // The task is kept and not awaited yet, so the other setting can be changed while this
        // write is under way.
        auto storingLook = theme.setDarkVariant(QStringLiteral("black"));
        if (c.lookFirst) helper.setUiScale(1.15);
        bool lookStored = false;
        auto waiter = markDone(std::move(storingLook), lookStored);
        ASSERT_TRUE(database_test::pumpUntil([&] { return lookStored; }));
        // The flag speaks for the look alone; setUiScale gives no task to wait on here, hence the
        // settle before the file is read.
        database_test::settle(app.locator.get<AppDatabase>());

        // A second database on the same path stands for the next start: it reads what was stored,
        // not what the running cubit and bloc hold in memory.
        AppDatabase nextStart(app.databasePath());
        SettingsRepositoryImpl stored(nextStart.settingsDao(), app.clock);
        const auto read = AppFixture::run(stored.getSettings());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->darkVariant(), "black");
        EXPECT_DOUBLE_EQ(read->uiScale(), 1.15);
    }
}

TEST(ThemeCubitTest, ModeNamesAndLabels) {
    EXPECT_EQ(AppThemeModeX::fromSettingsString(""), AppThemeMode::system);
    EXPECT_EQ(AppThemeModeX::fromSettingsString("light"), AppThemeMode::light);
    const auto ru = lookupAppLocalizations(u"ru");
    EXPECT_EQ(AppThemeModeX::localizedName(AppThemeMode::dark, *ru), QString::fromUtf8("Темная"));
    EXPECT_EQ(AppThemeModeX::localizedName(AppThemeMode::system, *lookupAppLocalizations(u"en")), "System");
}
