/*
 * Maps a route's progress to the opacity and scale of pages and dialogs through the shared easing
 * curves, without keeping any state.
 */
#include "shared/animations/page_transitions.h"

#include "shared/utils/easing.h"

#include <algorithm>

namespace PageTransitions {

double fadeScaleOpacity(double t) {
    return t < 0.3 ? Easing::kEaseOut(std::max(t, 0.0) / 0.3) : 1.0;
}

double fadeScaleScale(double t) {
    return 0.88 + 0.12 * Easing::kEaseOutBack(t);
}

double dialogOpacity(double t) {
    return Easing::kEaseInOutCubic(t);
}

double dialogScale(double t) {
    return 0.7 + 0.3 * Easing::kEaseInOutCubic(t);
}

} // namespace PageTransitions
