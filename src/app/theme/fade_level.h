/*
 * Gives colours a fixed transparency, either by a named step or by a plain number.
 */
#pragma once

#include <QColor>

// Named alpha steps; a faded colour keeps its channels and takes the step's alpha.
enum class FadeLevel { faint, wash, tint, soft, half, medium, strong, heavy };

constexpr double alphaOf(FadeLevel level) {
    switch (level) {
    case FadeLevel::faint:
        return 0.12;
    case FadeLevel::wash:
        return 0.15;
    case FadeLevel::tint:
        return 0.25;
    case FadeLevel::soft:
        return 0.4;
    case FadeLevel::half:
        return 0.5;
    case FadeLevel::medium:
        return 0.7;
    case FadeLevel::strong:
        return 0.75;
    case FadeLevel::heavy:
        // The heavy step leaves the switch and gets the 0.9 below.
        break;
    }
    return 0.9;
}

inline QColor faded(QColor color, FadeLevel level) {
    // Replaces the alpha rather than multiplying it: a colour at 0.5 faded to soft ends at 0.4,
    // not 0.2.
    color.setAlphaF(static_cast<float>(alphaOf(level)));
    return color;
}

inline QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}
