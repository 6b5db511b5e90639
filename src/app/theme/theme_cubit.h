#pragma once

#include "app/theme/theme_state.h"
#include "core/async/lifetime.h"
#include "core/bloc/cubit.h"
#include "core/settings/domain/entities/settings.h"

#include <qcoro/qcorotask.h>

class SettingsRepository;

// The chosen look. Reads the stored choice once after it is made; changes show at once and are
// stored afterwards, and a failed store keeps the new look for this run.
class ThemeCubit final : public Cubit<ThemeState> {
public:
    explicit ThemeCubit(SettingsRepository &settings, QObject *parent = nullptr);
    ~ThemeCubit() override { m_lifetime.end(); }

    QCoro::Task<> setTheme(AppThemeMode mode);
    QCoro::Task<> setDarkVariant(QString variant);
    AppThemeMode currentTheme() const { return state().themeMode; }

private:
    QCoro::Task<> loadTheme();
    void apply(AppThemeMode mode, const QString &variant);
    QCoro::Task<> store(Settings::Changes changes);

    SettingsRepository &m_settings;
    Lifetime m_lifetime;
};
