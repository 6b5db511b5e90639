#pragma once

#include "app/theme/app_colors.h"
#include "features/activities/presentation/widgets/activities_page/timeline/components/block/horizontal_activity_block.h"
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_activity_positioner.h"

#include <QDateTime>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;
class TimelineBlockLooks;
class TimelineDragSelection;

// The items of the horizontal timeline over its grid, as one paint routine over the cached
// layout: the blocks meeting the area (the dragged one and a moving group where the pointer
// has them), the parents' toggles, the keyboard focus ring and the marquee. Content coordinates.
struct TimelineItemsPainter {
    const TimelineLayout &layout;
    // Not const: its values are read through its notifiers.
    TimelineDragSelection &drag;
    const AppColors &colors;
    const QString &hoveredKey;
    const QString &focusedKey;
    const std::optional<HoveredRelation> &relation;
    const QDateTime &now;
    // Not const: a block whose state changed starts its run while it is painted.
    TimelineBlockLooks &looks;

    // Answers how many blocks it drew.
    int paint(QPainter &painter, const QRectF &area) const;
};
