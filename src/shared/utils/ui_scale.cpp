/*
 * Turns a stored interface scale into a usable factor: 0 gives 1.0, 0.2 gives 0.5 and 7 gives 3.0.
 */
#include "shared/utils/ui_scale.h"

#include <algorithm>
#include <cmath>

namespace UiScale {

double sanitize(double stored) {
    // NaN is tested first because clamp would let it through.
    if (std::isnan(stored) || stored <= 0) return 1.0;
    return std::clamp(stored, kMinimum, kMaximum);
}

double fromState(const SettingsState &state) {
    if (const auto *loaded = std::get_if<SettingsLoaded>(&state)) return sanitize(loaded->settings.uiScale());
    return 1.0;
}

} // namespace UiScale
