#pragma once

#include "core/settings/bloc/settings_state.h"

namespace UiScale {

// A stored scale is whatever the record holds; sizes are multiplied and divided by it, so
// nothing outside this range reaches a layout.
constexpr double kMinimum = 0.5;
constexpr double kMaximum = 3.0;

// Not a number or not above 0 reads as 1; the rest is clamped to the range above.
double sanitize(double stored);

// The scale of the loaded settings; 1.0 before they are loaded and while they failed.
double fromState(const SettingsState &state);

} // namespace UiScale
