#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where a node added from the toolbar goes: in the middle of what the view shows, so it is seen,
// and never over a node that it would hide entirely (the last one added, most often).
namespace CanvasPlacement {

// The top-left corner, in scene units, for a node of `size` in the view `shown` (scene units).
// The middle of `shown` unless the node would cover one of `nodes` whole there; then one `step`
// further down and right, again, while the node stays inside `shown`. When every such place is
// taken, the middle.
QPointF topLeftFor(QSizeF size, const QRectF &shown, const QList<QRectF> &nodes, double step);

} // namespace CanvasPlacement
