#pragma once

#include <QString>

enum class WindowSizeClass { compact, medium, expanded };

// Width checks shared by every screen, on logical widths (inside a scale scope: the scaled width).
namespace ResponsiveUtils {

constexpr double kMediumWidth = 600;
constexpr double kExpandedWidth = 840;
constexpr double kDesktopOverlayWidth = 1024;

constexpr WindowSizeClass sizeClassFor(double width) {
    if (width < kMediumWidth) return WindowSizeClass::compact;
    if (width >= kExpandedWidth) return WindowSizeClass::expanded;
    return WindowSizeClass::medium;
}

// Both values are evaluated by the caller; this only chooses.
template <typename T>
constexpr T responsive(WindowSizeClass sizeClass, T compact, T other) {
    return sizeClass == WindowSizeClass::compact ? compact : other;
}

constexpr bool isDesktopOverlay(double width) {
    return width >= kDesktopOverlayWidth;
}

// "WindowSizeClass.compact" and so on.
QString toString(WindowSizeClass sizeClass);

} // namespace ResponsiveUtils
