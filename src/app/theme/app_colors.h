#pragma once

#include <QColor>

#include <optional>

// The theme's named colours. Screens take every colour from the current set or from the few
// theme constants, never from literals of their own.
struct AppColors {
    QColor surface;
    QColor surfaceVariant;
    QColor border;
    QColor textPrimary;
    QColor textSecondary;
    QColor textTertiary;
    QColor success;
    QColor warning;
    QColor error;
    QColor statusNotStarted;
    QColor statusInProgress;
    QColor statusCompleted;
    QColor statusCancelled;
    QColor priorityLow;
    QColor priorityMedium;
    QColor priorityHigh;
    QColor priorityCritical;
    QColor glassSurface;
    QColor glassBorder;
    QColor navIconInactive;
    QColor panelSurface;
    QColor shadow;
    QColor background;
    QColor accentPurple;
    QColor accentOrange;
    QColor accentGreen;
    QColor accentBlue;
    QColor chipFill;
    QColor raisedSurface;
    double softFillFactor = 0;
    QColor cardFill;
    QColor subtleFill;
    QColor hoverFill;
    QColor blockScrim;
    QColor gridLine;
    QColor pressedHighlight;
    QColor tabBarBackground;
    QColor tabBarDivider;
    QColor tabHover;
    QColor tabActiveText;
    QColor tabCloseHoverFill;
    QColor tabCloseIcon;
    QColor newTabHoverFill;
    QColor newTabIcon;
    QColor tabArrowIcon;
    QColor tabArrowIconDisabled;
    QColor tabArrowHoverFill;

    static const AppColors &light();
    static const AppColors &dark();
    // The dark set with a pure black page and darker raised surfaces.
    static const AppColors &black();

    // Other pieces name a few roles differently; these are the same colours.
    const QColor &separator() const { return border; }
    const QColor &surfaceSecondary() const { return surfaceVariant; }
    const QColor &popupSurface() const { return panelSurface; }
    const QColor &groupSurface() const { return background; }

    // None for nothing planned; success once all is done; otherwise from the neutral fill
    // towards orange as more is done.
    std::optional<QColor> completionColor(int done, int total) const;
    // The colour washed towards the surface by the set's factor.
    QColor softFill(const QColor &color) const;

    bool operator==(const AppColors &) const = default;
};

// Each channel, alpha included, moves linearly from `a` to `b`.
QColor blendColors(const QColor &a, const QColor &b, double t);

namespace ThemeConstants {
inline const QColor kBrandIndigo = QColor::fromRgba(0xFF5E5CE6);
inline const QColor kAccentLight = QColor::fromRgba(0xFF9747FF);
inline const QColor kAccentDark = QColor::fromRgba(0xFFBF5AF2);
// The page colour of any page other than the three destinations.
inline const QColor kOtherPage = QColor::fromRgba(0xFF5E5CE6);
} // namespace ThemeConstants
