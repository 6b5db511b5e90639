#pragma once

// Easing curves on 0..1 and the helpers that run a value through part of an animation.
namespace Easing {

// A cubic Bézier from (0, 0) to (1, 1) with control points (x1, y1) and (x2, y2).
struct CubicBezier {
    double x1, y1, x2, y2;
    double operator()(double t) const;
};

inline constexpr CubicBezier kEaseOut{0, 0, 0.58, 1};
inline constexpr CubicBezier kEaseIn{0.42, 0, 1, 1};
inline constexpr CubicBezier kEaseInOut{0.42, 0, 0.58, 1};
inline constexpr CubicBezier kEaseInBack{0.6, -0.28, 0.735, 0.045};
inline constexpr CubicBezier kEaseOutBack{0.175, 0.885, 0.32, 1.275};
inline constexpr CubicBezier kEaseInCubic{0.55, 0.055, 0.675, 0.19};
inline constexpr CubicBezier kEaseInOutCubic{0.645, 0.045, 0.355, 1};
inline constexpr CubicBezier kEaseOutCubic{0.215, 0.61, 0.355, 1};

// 2^(-10x) · sin((x − p/4) · 2π / p) + 1, exactly 0 and 1 at the ends.
double elasticOut(double t, double period = 0.4);

// Where t lies in [begin, end], clamped to 0..1: a value holds its start before its interval
// and its end after it.
double interval(double t, double begin, double end);

double lerp(double from, double to, double t);

} // namespace Easing
