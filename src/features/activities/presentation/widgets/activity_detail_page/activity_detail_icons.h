/*
 * Gives the activity form one named constant per glyph role, so widgets refer to a role instead of
 * repeating a number. Each constant is built at compile time by a factory that fixes the style,
 * round or outlined, together with the glyph's value. As inline constexpr variables they can be
 * included in many source files and still be one object each. Two pairs of names share a glyph, so
 * a role can change its look without touching the other.
 */
#pragma once

#include "shared/utils/app_icon.h"

// The glyphs of the activity form, from the rounded classic icons.
namespace ActivityDetailIcons {
inline constexpr AppIcon kChevron = AppIcon::round(0xE5CC);
inline constexpr AppIcon kExpandMore = AppIcon::round(0xE5CF);
inline constexpr AppIcon kClose = AppIcon::round(0xE5CD);
inline constexpr AppIcon kCheck = AppIcon::round(0xE5CA);
inline constexpr AppIcon kStatusNotStarted = AppIcon::round(0xE836);
inline constexpr AppIcon kStatusInProgress = AppIcon::round(0xE1C4);
inline constexpr AppIcon kStatusCompleted = AppIcon::round(0xE86C);
inline constexpr AppIcon kStatusCancelled = AppIcon::round(0xE5C9);
// Outlined, unlike the four round status glyphs above. kTaskOutlined has the same value and style,
// so the two look alike until one is changed.
inline constexpr AppIcon kStatusRow = AppIcon::outlined(0xE92D);
inline constexpr AppIcon kFlag = AppIcon::outlined(0xE153);
inline constexpr AppIcon kArrowDown = AppIcon::round(0xE5DB);
inline constexpr AppIcon kArrowUp = AppIcon::round(0xE5D8);
// Same glyph as kRemove; change both if they are meant to stay alike.
inline constexpr AppIcon kDash = AppIcon::round(0xE15B);
inline constexpr AppIcon kExclamation = AppIcon::round(0xE645);
inline constexpr AppIcon kCategory = AppIcon::round(0xE574);
inline constexpr AppIcon kTaskCheck = AppIcon::round(0xE2E6);
// Keep the style when changing the value: the factory is what sets this apart from the round
// glyphs around it.
inline constexpr AppIcon kTaskOutlined = AppIcon::outlined(0xE92D);
inline constexpr AppIcon kEvent = AppIcon::round(0xE878);
inline constexpr AppIcon kLoop = AppIcon::round(0xE028);
inline constexpr AppIcon kRepeat = AppIcon::round(0xE040);
inline constexpr AppIcon kBell = AppIcon::round(0xE7F4);
inline constexpr AppIcon kBellRinging = AppIcon::round(0xE7F7);
inline constexpr AppIcon kBellOff = AppIcon::round(0xE7F6);
inline constexpr AppIcon kBlocked = AppIcon::round(0xE14B);
inline constexpr AppIcon kSun = AppIcon::round(0xE430);
inline constexpr AppIcon kWorkBag = AppIcon::round(0xE8F9);
inline constexpr AppIcon kSofa = AppIcon::round(0xE16B);
inline constexpr AppIcon kWeekColumns = AppIcon::round(0xE8F3);
inline constexpr AppIcon kMonthCalendar = AppIcon::round(0xEBCC);
inline constexpr AppIcon kSparkles = AppIcon::round(0xE65F);
inline constexpr AppIcon kTune = AppIcon::round(0xE429);
inline constexpr AppIcon kPlay = AppIcon::round(0xE037);
inline constexpr AppIcon kStop = AppIcon::round(0xE047);
inline constexpr AppIcon kClock = AppIcon::round(0xE8B5);
inline constexpr AppIcon kHourglass = AppIcon::round(0xE88B);
inline constexpr AppIcon kCalendarClear = AppIcon::round(0xE615);
inline constexpr AppIcon kPalette = AppIcon::round(0xE40A);
inline constexpr AppIcon kSmiley = AppIcon::round(0xE813);
inline constexpr AppIcon kCelebration = AppIcon::round(0xEA65);
inline constexpr AppIcon kLabel = AppIcon::round(0xE892);
inline constexpr AppIcon kDocument = AppIcon::round(0xE873);
inline constexpr AppIcon kLink = AppIcon::round(0xE157);
inline constexpr AppIcon kTimeline = AppIcon::round(0xE922);
inline constexpr AppIcon kList = AppIcon::round(0xE896);
inline constexpr AppIcon kGrid = AppIcon::round(0xE9B0);
inline constexpr AppIcon kDashboard = AppIcon::round(0xE871);
inline constexpr AppIcon kDelete = AppIcon::round(0xE872);
inline constexpr AppIcon kAdd = AppIcon::round(0xE145);
inline constexpr AppIcon kRemove = AppIcon::round(0xE15B);
// Also passed to the knowledge picker as its emptyIcon, so a change here shows outside the form's
// own rows.
inline constexpr AppIcon kBook = AppIcon::round(0xEA19);
inline constexpr AppIcon kClear = AppIcon::round(0xE14C);
} // namespace ActivityDetailIcons
