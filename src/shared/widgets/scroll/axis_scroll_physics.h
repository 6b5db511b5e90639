#pragma once

#include "shared/widgets/scroll/smooth_scroll_behavior.h"

// The physics of views that stop hard at their ends along one axis (timelines, the database
// views): the smooth behaviour with that axis clamped. Each marks only its own axis, so a view
// that scrolls both ways and clamps both asks for both.
namespace AxisScrollPhysics {

inline SmoothScrollBehavior *horizontalOnly(QAbstractScrollArea *area) {
    SmoothScrollBehavior *behavior = SmoothScrollBehavior::install(area);
    behavior->clampAxis(Qt::Horizontal);
    return behavior;
}

inline SmoothScrollBehavior *verticalOnly(QAbstractScrollArea *area) {
    SmoothScrollBehavior *behavior = SmoothScrollBehavior::install(area);
    behavior->clampAxis(Qt::Vertical);
    return behavior;
}

} // namespace AxisScrollPhysics
