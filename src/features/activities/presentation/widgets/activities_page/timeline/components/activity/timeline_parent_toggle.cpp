/*
 * Draws a count badge and a chevron in the same place and fades between them by one value. Both
 * are centred on the given rectangle, whose size does not change theirs. No scale is passed in, so
 * all sizes are in the painter's own coordinates.
 */
#include "features/activities/presentation/widgets/activities_page/timeline/components/activity/timeline_parent_toggle.h"

#include "app/theme/app_typography.h"
#include "shared/utils/app_icon.h"
#include "shared/widgets/icon_fonts.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr AppIcon kExpandMoreRounded = AppIcon::round(0xE5CF);
constexpr double kChevronSize = 18;
constexpr double kBadgeFontSize = 9;
constexpr double kBadgePaddingX = 4;
constexpr double kBadgePaddingY = 2;
constexpr double kBadgeRadius = 8;

} // namespace

namespace TimelineParentToggle {

void paint(QPainter &painter, const QRectF &rect, double expanded, int count, const AppColors &colors) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The caller may already be painting translucently, so both fades multiply this value instead
    // of replacing it. At 0.8 with `expanded` 0.25, the chevron gets 0.2 and the badge 0.6.
    const double opacity = painter.opacity();
    if (expanded > 0) {
        painter.setOpacity(opacity * expanded);
        IconFonts::paint(painter, rect, kExpandMoreRounded, colors.accentOrange, kChevronSize);
    }
    if (expanded < 1) {
        painter.setOpacity(opacity * (1 - expanded));
        // Built on the first call and kept for all later ones, so it must not depend on any
        // argument.
        static const QFont font = TextStyle{.size = kBadgeFontSize, .weight = 700}.font();
        const QFontMetricsF metrics(font);
        const QString text = QString::number(count);
        // The badge grows with the digits of the count, while its height stays at 9 + 2 × 2 = 13.
        const QSizeF size(metrics.horizontalAdvance(text) + 2 * kBadgePaddingX,
                          kBadgeFontSize + 2 * kBadgePaddingY);
        const QRectF badge(rect.center() - QPointF(size.width() / 2, size.height() / 2), size);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.accentOrange);
        painter.drawRoundedRect(badge, kBadgeRadius, kBadgeRadius);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, text);
    }
    painter.restore();
}

} // namespace TimelineParentToggle
