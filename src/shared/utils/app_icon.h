#pragma once

#include <QHashFunctions>
#include <QtGlobal>

#include <cstddef>

// The icon fonts the interface ships. The symbol font has a fill axis and two weights; the
// classic icon font comes in three styles.
enum class IconFamily { symbolsOutlined, iconsFilled, iconsOutlined, iconsRound };

// One glyph of an icon font. Two icons are equal when font and code point are.
struct AppIcon {
    IconFamily family = IconFamily::iconsFilled;
    char32_t codePoint = 0;

    static constexpr AppIcon symbol(char32_t codePoint) { return {IconFamily::symbolsOutlined, codePoint}; }
    static constexpr AppIcon filled(char32_t codePoint) { return {IconFamily::iconsFilled, codePoint}; }
    static constexpr AppIcon outlined(char32_t codePoint) { return {IconFamily::iconsOutlined, codePoint}; }
    static constexpr AppIcon round(char32_t codePoint) { return {IconFamily::iconsRound, codePoint}; }

    bool operator==(const AppIcon &) const = default;
};

inline size_t qHash(const AppIcon &icon, size_t seed = 0) {
    return qHashMulti(seed, static_cast<int>(icon.family), static_cast<uint>(icon.codePoint));
}

// Glyphs the shared widgets draw.
namespace AppIcons {
inline constexpr AppIcon kDefaultActivity = AppIcon::symbol(0xE855);
inline constexpr AppIcon kChevronLeft = AppIcon::symbol(0xE5CB);
inline constexpr AppIcon kChevronRight = AppIcon::symbol(0xE5CC);
inline constexpr AppIcon kDoubleArrowLeft = AppIcon::symbol(0xEAC3);
inline constexpr AppIcon kDoubleArrowRight = AppIcon::symbol(0xEAC9);
inline constexpr AppIcon kSettingsOutlined = AppIcon::outlined(0xE8B8);
inline constexpr AppIcon kAddRounded = AppIcon::round(0xE145);
inline constexpr AppIcon kSearchRounded = AppIcon::round(0xE8B6);
inline constexpr AppIcon kError = AppIcon::round(0xE000);
inline constexpr AppIcon kCheckCircle = AppIcon::round(0xE86C);
inline constexpr AppIcon kInfo = AppIcon::round(0xE88E);
inline constexpr AppIcon kUndo = AppIcon::round(0xE166);
inline constexpr AppIcon kCheckRounded = AppIcon::round(0xE5CA);
inline constexpr AppIcon kSchool = AppIcon::filled(0xE80C);
inline constexpr AppIcon kStacks = AppIcon::symbol(0xF500);
} // namespace AppIcons
