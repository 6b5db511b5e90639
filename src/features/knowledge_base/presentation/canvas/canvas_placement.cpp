/*
 * Tries the centred place first and then steps diagonally until the new node no longer covers
 * another one whole.
 */
#include "features/knowledge_base/presentation/canvas/canvas_placement.h"

#include <algorithm>

namespace CanvasPlacement {

QPointF topLeftFor(QSizeF size, const QRectF &shown, const QList<QRectF> &nodes, double step) {
    const QPointF middle = shown.center() - QPointF(size.width() / 2, size.height() / 2);
    const auto hidesOne = [&](const QRectF &place) {
        return std::ranges::any_of(nodes, [&](const QRectF &node) { return place.contains(node); });
    };
    for (QPointF at = middle;; at += QPointF(step, step)) {
        const QRectF place(at, size);
        // The centred place is exempt, so a node larger than the view still gets tried there.
        if (at != middle && !shown.contains(place)) break;
        if (!hidesOne(place)) return at;
        if (step <= 0) break;
    }
    return middle;
}

} // namespace CanvasPlacement
