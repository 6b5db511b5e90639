#include "app/theme/theme_cubit.h"

#include "core/settings/domain/repositories/settings_repository.h"

AppTheme ThemeState::resolve(bool systemIsDark) const {
    const bool dark = themeMode == AppThemeMode::dark || (themeMode == AppThemeMode::system && systemIsDark);
    return dark ? AppThemeBuilder::darkThemeFor(darkVariant) : AppThemeBuilder::lightTheme();
}

ThemeCubit::ThemeCubit(SettingsRepository &settings, QObject *parent)
    : Cubit<ThemeState>(ThemeState{}, parent), m_settings(settings) {
    loadTheme();
}

QCoro::Task<> ThemeCubit::loadTheme() {
    const auto self = m_lifetime.watch();
    auto settings = co_await m_settings.getSettings();
    if (!self || !settings) co_return;
    apply(AppThemeModeX::fromSettingsString(settings->themeMode()), settings->darkVariant());
}

// The state is built outside the coroutines: g++ 12 destroys some temporaries of aggregate
// initialisation twice inside a coroutine body.
void ThemeCubit::apply(AppThemeMode mode, const QString &variant) {
    emitState(ThemeState{mode, variant});
}

QCoro::Task<> ThemeCubit::setTheme(AppThemeMode mode) {
    apply(mode, state().darkVariant);
    Settings::Changes changes;
    changes.themeMode = AppThemeModeX::name(mode);
    return store(std::move(changes));
}

QCoro::Task<> ThemeCubit::setDarkVariant(QString variant) {
    apply(state().themeMode, variant);
    Settings::Changes changes;
    changes.darkVariant = std::move(variant);
    return store(std::move(changes));
}

// Only the look's own fields, written onto the record as stored: a setting saved meanwhile stays.
// A failure is not told; the new look stays for this run.
QCoro::Task<> ThemeCubit::store(Settings::Changes changes) {
    co_await m_settings.updateSettings(std::move(changes));
}
