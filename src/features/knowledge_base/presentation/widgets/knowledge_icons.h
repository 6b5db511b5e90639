/*
 * Shared icon and colour constants, defined inline so that several source files can include them
 * without duplicate definitions.
 */
#pragma once

#include "shared/utils/app_icon.h"

#include <QColor>

// The glyphs and the favourites amber of the knowledge base screens.
namespace KnowledgeIcons {
inline constexpr AppIcon kStar = AppIcon::round(0xE838);
inline constexpr AppIcon kStarOutline = AppIcon::round(0xE83A);
inline constexpr AppIcon kHubOutlined = AppIcon::outlined(0xE9F4);
// Same code point as kHubOutlined; just the icon style differs.
inline constexpr AppIcon kHub = AppIcon::round(0xE9F4);
inline constexpr AppIcon kList = AppIcon::round(0xE896);
inline constexpr AppIcon kAdd = AppIcon::round(0xE145);
inline constexpr AppIcon kRemove = AppIcon::round(0xE15B);
inline constexpr AppIcon kMyLocation = AppIcon::round(0xE55C);
// fromRgba reads the top byte as alpha, so 0xFF makes the colour opaque.
inline const QColor kFavoritesAmber = QColor::fromRgba(0xFFFFC107);
} // namespace KnowledgeIcons
