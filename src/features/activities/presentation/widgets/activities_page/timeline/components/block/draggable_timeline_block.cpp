/*
 * Pure functions of sizes and pointer positions that keep no state; the caller tracks hover and
 * press.
 */
#include "features/activities/presentation/widgets/activities_page/timeline/components/block/draggable_timeline_block.h"

#include <algorithm>
#include <cmath>

namespace DraggableTimelineBlock {

double edgeZone(double width) {
    // The cap applies from a width of 40: a block of 30 gets zones of 9, one of 100 zones of 12.
    return std::min(0.3 * width, 12.0);
}

Qt::CursorShape cursorFor(double width, std::optional<double> hoverX, bool isDragged) {
    // Tested first, so a running drag keeps its cursor even over an edge.
    if (isDragged) return Qt::ClosedHandCursor;
    if (!hoverX) return Qt::PointingHandCursor;
    const double edge = edgeZone(width);
    if (*hoverX < edge || *hoverX > width - edge) return Qt::SizeHorCursor;
    return Qt::OpenHandCursor;
}

bool beginsDrag(QPointF start, QPointF now, double scale) {
    // At scale 2, a move of 20 by 10 pixels counts as 10 by 5 and starts a drag, as 10 > 7.5; 20
    // by 14 does not, as 10 < 10.5.
    const double logical = scale > 0 ? scale : 1;
    const double dx = std::abs(now.x() - start.x()) / logical;
    const double dy = std::abs(now.y() - start.y()) / logical;
    return dx > 8 && dx > 1.5 * dy;
}

} // namespace DraggableTimelineBlock
