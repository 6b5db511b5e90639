#include "shared/utils/easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Easing {

namespace {

double bezier(double a, double b, double t) {
    // One coordinate of the curve with end points 0 and 1.
    const double u = 1 - t;
    return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
}

} // namespace

double CubicBezier::operator()(double t) const {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // x(s) grows monotonically for control x in 0..1, so bisection always finds the parameter.
    double low = 0, high = 1, s = t;
    for (int i = 0; i < 60; ++i) {
        s = (low + high) / 2;
        const double x = bezier(x1, x2, s);
        if (std::abs(x - t) < 1e-9) break;
        (x < t ? low : high) = s;
    }
    return bezier(y1, y2, s);
}

double elasticOut(double t, double period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const double s = period / 4;
    return std::pow(2.0, -10 * t) * std::sin((t - s) * 2 * std::numbers::pi / period) + 1;
}

double interval(double t, double begin, double end) {
    return std::clamp((t - begin) / (end - begin), 0.0, 1.0);
}

double lerp(double from, double to, double t) {
    return from + (to - from) * t;
}

} // namespace Easing
