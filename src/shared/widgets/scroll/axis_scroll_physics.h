#pragma once

#include "shared/widgets/scroll/smooth_scroll_behavior.h"

// The physics of views that scroll along one axis and stop hard at their ends (timelines, the
// database views): the smooth behaviour without the bounce. Scrolling along the named axis
// behaves exactly like the base behaviour otherwise.
namespace AxisScrollPhysics {

inline SmoothScrollBehavior *horizontalOnly(QAbstractScrollArea *area) {
    return SmoothScrollBehavior::install(area, false);
}

inline SmoothScrollBehavior *verticalOnly(QAbstractScrollArea *area) {
    return SmoothScrollBehavior::install(area, false);
}

} // namespace AxisScrollPhysics
