#pragma once

#include "core/utils/enum_names.h"

// Stored by name in the page content.
enum class ShapeKind { rectangle, ellipse, diamond, sticky };
// Carried through loading, saving and conversion; edges are drawn between node centres regardless.
enum class EdgeAnchor { automatic, top, right, bottom, left };
enum class EdgeArrow { none, end, both };

template <>
struct EnumNames<ShapeKind> {
    static constexpr std::string_view typeName = "ShapeKind";
    static constexpr std::array<std::string_view, 4> names{"rectangle", "ellipse", "diamond", "sticky"};
};
template <>
struct EnumNames<EdgeAnchor> {
    static constexpr std::string_view typeName = "EdgeAnchor";
    static constexpr std::array<std::string_view, 5> names{"auto", "top", "right", "bottom", "left"};
};
template <>
struct EnumNames<EdgeArrow> {
    static constexpr std::string_view typeName = "EdgeArrow";
    static constexpr std::array<std::string_view, 3> names{"none", "end", "both"};
};
