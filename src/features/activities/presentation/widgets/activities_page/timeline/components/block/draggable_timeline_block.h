#pragma once

#include <QPointF>
#include <Qt>

#include <optional>

// The pointer rules of a timeline block: where it resizes instead of moving, which cursor shows,
// and when a press becomes a drag.
namespace DraggableTimelineBlock {

// min(0.3 × width, 12): the same zones in which a drag resizes (the drag logic uses this rule).
double edgeZone(double width);
// `hoverX` inside the block, none when the pointer is elsewhere.
Qt::CursorShape cursorFor(double width, std::optional<double> hoverX, bool isDragged);
// A press becomes a drag only once it has moved mostly sideways: more than 8 logical px and more
// than 1.5 times its vertical movement. `start` and `now` are window pixels at interface `scale`.
bool beginsDrag(QPointF start, QPointF now, double scale);

} // namespace DraggableTimelineBlock
