/*
 * Checks that ScopeBindings carries settings into a UiScope: the stored scale by way of a
 * SettingsBloc, the look by way of a ThemeCubit. Each test binds first, lets the event loop
 * deliver the stored values, and then reads what the scope hands to its widgets. The fake
 * repository is declared before the bloc or cubit that uses it, so it is destroyed after them.
 */
#include "app/theme/theme_cubit.h"
#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/domain/reminder_reconciler.h"
#include "core/settings/domain/usecases/get_settings.h"
#include "core/settings/domain/usecases/update_settings.h"
#include "core/settings/domain/usecases/watch_settings.h"
#include "shared/widgets/kit_widget.h"
#include "shared/widgets/scope_bindings.h"
#include "shared/widgets/ui_scope.h"
#include "support/fake_settings_repository.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

namespace {

class NoBindingReminders final : public ReminderReconciler {
public:
    void reconcile() override {}
};

// Counts the scope's notices, so a test can tell a scope that reacted from one that stayed quiet.
class Probe final : public KitWidget {
public:
    using KitWidget::KitWidget;
    int changes = 0;

protected:
    void environmentChanged() override { ++changes; }
};

// A function, not a global: the fake's creation time lives in another file's static storage.
Settings stored() {
    return Settings::defaultRecord(FakeSettingsRepository::kDefaultCreatedAt).copyWith({.uiScale = 1.25});
}

} // namespace

TEST(ScopeBindingsTest, ScopeFollowsTheScaleAloneAndTamesAStoredZero) {
    FakeSettingsRepository repository(stored());
    GetSettings get{repository};
    WatchSettings watch{repository};
    UpdateSettings update{repository};
    NoBindingReminders reminders;
    SettingsBloc bloc{get, watch, update, reminders};
    UiScope scope;
    auto *probe = new Probe(&scope);
    ScopeBindings::bindUiScale(scope, bloc);
    EXPECT_DOUBLE_EQ(probe->scale(), 1.0) << "not loaded yet";

    bloc.add(WatchSettingsStarted{});
    ASSERT_TRUE(test_support::processEventsUntil([&] { return probe->scale() == 1.25; }));
    const int changes = probe->changes;

    repository.replace(stored().copyWith({.timeFormat = TimeFormat::h12}));
    // Nothing is expected to happen here, so there is no condition to wait for and the queue is
    // simply drained.
    test_support::processPendingEvents();
    EXPECT_EQ(probe->changes, changes) << "another setting does not re-lay out the scope";

    repository.replace(stored().copyWith({.uiScale = 0.0}));
    // Waits for the notice rather than for the value, so a wrong scale fails the next check with
    // its number instead of timing out here.
    ASSERT_TRUE(test_support::processEventsUntil([&] { return probe->changes > changes; }));
    EXPECT_DOUBLE_EQ(probe->scale(), 1.0);
}

TEST(ScopeBindingsTest, ScopeTakesTheChosenLook) {
    FakeSettingsRepository repository(
        Settings::defaultRecord(FakeSettingsRepository::kDefaultCreatedAt)
            .copyWith({.themeMode = QString("dark"), .darkVariant = QString("black")}));
    ThemeCubit cubit(repository);
    UiScope scope;
    ScopeBindings::bindTheme(scope, cubit);
    ASSERT_TRUE(test_support::processEventsUntil([&] { return UiScope::themeFor(&scope).isDark; }));
    EXPECT_EQ(UiScope::themeFor(&scope).colors.background, QColor(Qt::black));
    cubit.setTheme(AppThemeMode::light);
    // No events are run after setTheme, so the light colours must be in the scope by the time the
    // call returns.
    EXPECT_EQ(UiScope::themeFor(&scope).colors, AppColors::light());
}
