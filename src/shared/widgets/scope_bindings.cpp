/*
 * Copies app-wide state into a scope, once when bound and again on every state change.
 */
#include "shared/widgets/scope_bindings.h"

#include "app/theme/theme_cubit.h"
#include "core/settings/bloc/settings_bloc.h"
#include "shared/utils/ui_scale.h"
#include "shared/widgets/ui_scope.h"

#include <QGuiApplication>
#include <QPalette>

namespace ScopeBindings {

void bindUiScale(UiScope &scope, SettingsBloc &settings) {
    // The references stay valid while the connection lives: it ends with either the sender or
    // `scope`, its context object.
    const auto apply = [&scope, &settings] { scope.setScale(UiScale::fromState(settings.state())); };
    QObject::connect(&settings, &StateHolder::stateChanged, &scope, apply);
    apply();
}

void bindTheme(UiScope &scope, ThemeCubit &theme) {
    const auto apply = [&scope, &theme] {
        // Lightness runs from 0 to 255, so the darker half counts as dark.
        const bool systemIsDark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
        scope.setTheme(theme.state().resolve(systemIsDark));
    };
    QObject::connect(&theme, &StateHolder::stateChanged, &scope, apply);
    apply();
}

} // namespace ScopeBindings
