/*
 * Names the icon glyphs used across the editor, each a code point paired with one of three AppIcon
 * styles: outlined, filled or round. The code points lie in Unicode's private use area, where the
 * standard assigns no characters, so a value means something only in the icon font that AppIcon
 * draws with. Being inline constexpr, the constants can be included in many source files without
 * duplicate definitions.
 */
#pragma once

#include "shared/utils/app_icon.h"

// The glyphs of the editor's block views and tools.
namespace EditorIcons {
inline constexpr AppIcon kTitle = AppIcon::outlined(0xE264);
inline constexpr AppIcon kTextFields = AppIcon::outlined(0xE262);
inline constexpr AppIcon kCheckBoxOutline = AppIcon::outlined(0xE835);
// The one filled glyph in the set; the others are outlined or round.
inline constexpr AppIcon kCircle = AppIcon::filled(0xEF4A);
inline constexpr AppIcon kNumberedList = AppIcon::outlined(0xE242);
inline constexpr AppIcon kQuote = AppIcon::outlined(0xE244);
inline constexpr AppIcon kArrowRight = AppIcon::outlined(0xE5DF);
inline constexpr AppIcon kTableChart = AppIcon::outlined(0xE265);
inline constexpr AppIcon kGrid = AppIcon::outlined(0xE3EC);
inline constexpr AppIcon kTableRows = AppIcon::outlined(0xF101);
inline constexpr AppIcon kTimeline = AppIcon::outlined(0xE922);
inline constexpr AppIcon kCarousel = AppIcon::outlined(0xE8EB);
inline constexpr AppIcon kImage = AppIcon::outlined(0xE3F4);
inline constexpr AppIcon kKanban = AppIcon::outlined(0xEB7F);
inline constexpr AppIcon kDocument = AppIcon::outlined(0xE873);
inline constexpr AppIcon kCode = AppIcon::outlined(0xE86F);
inline constexpr AppIcon kHorizontalRule = AppIcon::outlined(0xF108);
inline constexpr AppIcon kInfo = AppIcon::outlined(0xE88E);
inline constexpr AppIcon kWarning = AppIcon::outlined(0xE002);
inline constexpr AppIcon kCheckCircle = AppIcon::outlined(0xE86C);
inline constexpr AppIcon kErrorOutline = AppIcon::outlined(0xE001);
inline constexpr AppIcon kSearchOff = AppIcon::outlined(0xEA76);
// From here to kAdd the glyphs use the round style, as kChevronRight does at the end. The style is
// part of the constant, so changing a code point alone keeps the look of its group.
inline constexpr AppIcon kBold = AppIcon::round(0xE238);
inline constexpr AppIcon kItalic = AppIcon::round(0xE23F);
inline constexpr AppIcon kStrikethrough = AppIcon::round(0xE257);
inline constexpr AppIcon kUnderline = AppIcon::round(0xE249);
// Shares code point 0xE86F with kCode and differs in style alone, so the two are not
// interchangeable and a change of glyph has to be made in both.
inline constexpr AppIcon kCodeRound = AppIcon::round(0xE86F);
inline constexpr AppIcon kLink = AppIcon::round(0xE157);
inline constexpr AppIcon kClose = AppIcon::round(0xE5CD);
inline constexpr AppIcon kSwap = AppIcon::round(0xE8D4);
inline constexpr AppIcon kAdd = AppIcon::round(0xE145);
inline constexpr AppIcon kHelpOutline = AppIcon::outlined(0xE8FD);
inline constexpr AppIcon kDelete = AppIcon::outlined(0xE872);
inline constexpr AppIcon kLabel = AppIcon::outlined(0xE892);
inline constexpr AppIcon kVisibilityOff = AppIcon::outlined(0xE8F5);
inline constexpr AppIcon kWidthFull = AppIcon::outlined(0xF8F5);
inline constexpr AppIcon kWidthNormal = AppIcon::outlined(0xF8F6);
inline constexpr AppIcon kInterests = AppIcon::outlined(0xE7C8);
inline constexpr AppIcon kCopy = AppIcon::outlined(0xE14D);
inline constexpr AppIcon kChevronRight = AppIcon::round(0xE5CC);
} // namespace EditorIcons
