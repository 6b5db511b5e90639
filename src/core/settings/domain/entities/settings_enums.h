#pragma once

#include "core/utils/enum_names.h"

// The settings row stores these by name.

// How times of day are shown: following the locale, 24-hour or 12-hour.
enum class TimeFormat { system, h24, h12 };
enum class DesktopNavPlacement { left, bottom };
enum class DesktopLeftNavWidth { wide, narrow };

template <>
struct EnumNames<TimeFormat> {
    static constexpr std::string_view typeName = "TimeFormat";
    static constexpr std::array<std::string_view, 3> names{"system", "h24", "h12"};
};
template <>
struct EnumNames<DesktopNavPlacement> {
    static constexpr std::string_view typeName = "DesktopNavPlacement";
    static constexpr std::array<std::string_view, 2> names{"left", "bottom"};
};
template <>
struct EnumNames<DesktopLeftNavWidth> {
    static constexpr std::string_view typeName = "DesktopLeftNavWidth";
    static constexpr std::array<std::string_view, 2> names{"wide", "narrow"};
};
