#pragma once

#include "shared/utils/hairline.h"
#include "shared/widgets/timeline/timeline_metrics.h"

#include <algorithm>
#include <cmath>

// The hairline under the hour band: y 70 at rest, following the band's lower edge up to y 50
// while the sticky band takes over.
namespace TimelineAxisSeparator {

inline double yAt(double scrollY, double effectiveDpr) {
    using namespace TimelineMetrics;
    const double y = std::clamp(kBandTop - scrollY, 0.0, kBandTop) + kBandHeight;
    return std::round(y * effectiveDpr) / effectiveDpr;
}

} // namespace TimelineAxisSeparator
