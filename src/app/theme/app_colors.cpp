/*
 * Defines the light, dark and black palettes and mixes colours from them. Each palette is built
 * when first asked for and kept until the process ends, so callers may hold on to the references.
 * Black is the dark palette with a few fields replaced. The completion colour and the soft fill
 * use the fields of the palette they are called on and leave the mixing to blendColors.
 */
#include "app/theme/app_colors.h"

#include <cmath>

namespace {

// The number reads 0xAARRGGBB. fromRgba keeps the alpha byte, whereas building a QColor directly
// from the number would ignore it and turn 0x1A000000, black at about 10 %, into solid black.
QColor c(QRgb argb) {
    return QColor::fromRgba(argb);
}

AppColors makeLight() {
    // The fields must stay in the order AppColors declares them. One left out takes its default
    // without an error, so a new colour has to be added here and in makeDark.
    return AppColors{
        .surface = c(0xFFFFFFFF),
        .surfaceVariant = c(0xFFF9F9FB),
        .border = c(0xFFE5E5EA),
        .textPrimary = c(0xFF1D1D1F),
        .textSecondary = c(0xFF6E6E73),
        .textTertiary = c(0xFF98989D),
        .success = c(0xFF34C759),
        .warning = c(0xFFFF9500),
        .error = c(0xFFFF3B30),
        .statusNotStarted = c(0xFF8E8E93),
        .statusInProgress = c(0xFF007AFF),
        .statusCompleted = c(0xFF34C759),
        .statusCancelled = c(0xFFFF3B30),
        .priorityLow = c(0xFF34C759),
        .priorityMedium = c(0xFFFF9500),
        .priorityHigh = c(0xFFFF9500),
        .priorityCritical = c(0xFFFF3B30),
        .glassSurface = c(0xFFFFFFFF),
        .glassBorder = c(0xFFE5E5EA),
        .navIconInactive = c(0xFF8E8E93),
        .panelSurface = c(0xFFFFFFFF),
        .shadow = c(0x1A000000),
        .background = c(0xFFFFFFFF),
        .accentPurple = c(0xFFAF52DE),
        .accentOrange = c(0xFFFF9500),
        .accentGreen = c(0xFF34C759),
        .accentBlue = c(0xFF007AFF),
        .chipFill = c(0x53E5E5EA),
        .raisedSurface = c(0xFFFFFFFF),
        .softFillFactor = 0.78,
        .cardFill = c(0xFFFFFFFF),
        .subtleFill = c(0x08000000),
        .hoverFill = c(0x14000000),
        .blockScrim = c(0x1F000000),
        .gridLine = c(0x14000000),
        .pressedHighlight = c(0x12000000),
        .tabBarBackground = c(0xFFECECEC),
        .tabBarDivider = c(0xFFCECECE),
        .tabHover = c(0xFFE0E0E0),
        .tabActiveText = c(0xDD000000),
        .tabCloseHoverFill = c(0x1A000000),
        .tabCloseIcon = c(0x99000000),
        .newTabHoverFill = c(0x0F000000),
        .newTabIcon = c(0x73000000),
        .tabArrowIcon = c(0xA6000000),
        .tabArrowIconDisabled = c(0x33000000),
        .tabArrowHoverFill = c(0x12000000),
    };
}

AppColors makeDark() {
    // Hover, highlight and grid colours are translucent white here, where the light palette uses
    // black, so they brighten a dark ground: 0x1FFFFFFF is white at 31/255, about 12 %. The shadow
    // has alpha 0 and so draws nothing.
    return AppColors{
        .surface = c(0xFF424242),
        .surfaceVariant = c(0xFF4A4A4A),
        .border = c(0xFF525252),
        .textPrimary = c(0xFFFAFAFA),
        .textSecondary = c(0xFFB8B8B8),
        .textTertiary = c(0xFF8A8A8A),
        .success = c(0xFF1AD648),
        .warning = c(0xFFFFFF00),
        .error = c(0xFFFF0000),
        .statusNotStarted = c(0xFFC7C7CC),
        .statusInProgress = c(0xFF0A84FF),
        .statusCompleted = c(0xFF1AD648),
        .statusCancelled = c(0xFFFF0000),
        .priorityLow = c(0xFF1AD648),
        .priorityMedium = c(0xFFFFFF00),
        .priorityHigh = c(0xFFF08C00),
        .priorityCritical = c(0xFFFF0000),
        .glassSurface = c(0xFF1E1E1E),
        .glassBorder = c(0xFF525252),
        .navIconInactive = c(0xFFB8B8B8),
        .panelSurface = c(0xFF2D2D2D),
        .shadow = c(0x00000000),
        .background = c(0xFF1A1A1A),
        .accentPurple = c(0xFF9747FF),
        .accentOrange = c(0xFFF08C00),
        .accentGreen = c(0xFF1AD648),
        .accentBlue = c(0xFF0A84FF),
        .chipFill = c(0x534A4A4A),
        .raisedSurface = c(0xFF2A2A2A),
        .softFillFactor = 0.6,
        .cardFill = c(0x1A000000),
        .subtleFill = c(0x0AFFFFFF),
        .hoverFill = c(0x1FFFFFFF),
        .blockScrim = c(0x4D000000),
        .gridLine = c(0x0AFFFFFF),
        .pressedHighlight = c(0x14FFFFFF),
        .tabBarBackground = c(0xFF1F1F1F),
        .tabBarDivider = c(0xFF3C3C3C),
        .tabHover = c(0xFF2D2D2D),
        .tabActiveText = c(0xFFFFFFFF),
        .tabCloseHoverFill = c(0x26FFFFFF),
        .tabCloseIcon = c(0xB3FFFFFF),
        .newTabHoverFill = c(0x0FFFFFFF),
        .newTabIcon = c(0x80FFFFFF),
        .tabArrowIcon = c(0xBFFFFFFF),
        .tabArrowIconDisabled = c(0x33FFFFFF),
        .tabArrowHoverFill = c(0x14FFFFFF),
    };
}

AppColors makeBlack() {
    // Starts from a copy, so a change to the dark palette carries over to every field not replaced
    // below.
    AppColors colors = makeDark();
    colors.background = c(0xFF000000);
    colors.raisedSurface = c(0xFF181818);
    // Alpha rises from 10 to 31 of 255, which makes the lines stand out more on pure black.
    colors.gridLine = c(0x1FFFFFFF);
    colors.tabBarBackground = c(0xFF0E0E0E);
    return colors;
}

} // namespace

const AppColors &AppColors::light() {
    // Built during the first call, and only once even if several threads make that call together.
    static const AppColors colors = makeLight();
    return colors;
}

const AppColors &AppColors::dark() {
    static const AppColors colors = makeDark();
    return colors;
}

const AppColors &AppColors::black() {
    static const AppColors colors = makeBlack();
    return colors;
}

std::optional<QColor> AppColors::completionColor(int done, int total) const {
    // With nothing to complete there is no colour; returning here also keeps a zero out of the
    // division below.
    if (total == 0) return std::nullopt;
    // More done than planned counts as complete, so the blend below handles only fractions under
    // 1.
    if (done >= total) return success;
    // The product is a double before it is divided, so no fraction is lost. Of 4 items, 0 done
    // gives 0.2 orange, 1 gives 0.4 and 3 give 0.8; the fourth switches to the success colour.
    return blendColors(surfaceVariant, accentOrange, 0.2 + 0.8 * done / total);
}

QColor AppColors::softFill(const QColor &color) const {
    // The factor is the share of the surface, not of the colour: 0.78 leaves 22 % of the colour in
    // the light palette, 0.6 leaves 40 % in the dark one.
    return blendColors(color, surface, softFillFactor);
}

// Mixes each channel in a straight line, alpha included: t = 0 gives a and t = 1 gives b. Keep t
// within 0..1, since QColor accepts only channels from 0 to 255.
QColor blendColors(const QColor &a, const QColor &b, double t) {
    const auto channel = [t](int from, int to) {
        // Rounds to the nearest step: from 255 to 0 at 0.78 is 56.1, which gives 56.
        return static_cast<int>(std::lround(from + (to - from) * t));
    };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()),
                  channel(a.alpha(), b.alpha()));
}
