/*
 * Derives text styles by copying and turns them into fonts and line heights at an interface scale.
 * The with functions leave the original untouched, so they can be chained on a shared theme style.
 */
#include "app/theme/app_typography.h"

#include <QFontMetricsF>

TextStyle TextStyle::withSize(double value) const {
    TextStyle copy = *this;
    copy.size = value;
    return copy;
}

TextStyle TextStyle::withWeight(int value) const {
    TextStyle copy = *this;
    copy.weight = value;
    return copy;
}

TextStyle TextStyle::withColor(QColor value) const {
    TextStyle copy = *this;
    copy.color = value;
    return copy;
}

TextStyle TextStyle::withLetterSpacing(double value) const {
    TextStyle copy = *this;
    copy.letterSpacing = value;
    return copy;
}

TextStyle TextStyle::withFamily(QString value) const {
    TextStyle copy = *this;
    copy.family = std::move(value);
    return copy;
}

QFont TextStyle::font(double scale) const {
    QFont font(family.isEmpty() ? AppTypography::kTextFamily : family);
    // QFont takes whole pixels above zero: 14 at scale 1.25 is 17.5 and becomes 18, and a tiny
    // size still gives 1.
    font.setPixelSize(std::max(1, qRound(size * scale)));
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing * scale);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

double TextStyle::lineHeightPx(double scale) const {
    // Uses the unrounded size: 14 with a multiple of 1.5 at scale 1.25 gives 26.25, though the
    // font itself is 18 px.
    if (lineHeight) return size * *lineHeight * scale;
    return QFontMetricsF(font(scale)).height();
}

namespace AppTypography {

TextStyle titleLarge(const AppTextTheme &theme, WindowSizeClass sizeClass) {
    if (sizeClass == WindowSizeClass::compact) return theme.titleLarge;
    return theme.titleLarge.withSize(14).withWeight(600);
}

TextStyle pageTitle(const AppTextTheme &theme, WindowSizeClass sizeClass) {
    return theme.displayLarge.withSize(ResponsiveUtils::responsive(sizeClass, 34.0, 38.0));
}

} // namespace AppTypography
