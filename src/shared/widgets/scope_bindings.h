#pragma once

class SettingsBloc;
class ThemeCubit;
class UiScope;

// Keep a scope in step with the app-wide state holders. Each follows one value: the scale
// binding re-lays out the scope only when the interface scale itself changes, not on other
// settings; the theme binding follows the chosen look and, for "system", the palette's brightness.
namespace ScopeBindings {

void bindUiScale(UiScope &scope, SettingsBloc &settings);
void bindTheme(UiScope &scope, ThemeCubit &theme);

} // namespace ScopeBindings
