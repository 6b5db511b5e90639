/*
 * Reserves 33 logical pixels, 16 on either side of a line of 1, and draws that line at least one
 * pixel thick with its top rounded to a whole pixel.
 */
#include "features/knowledge_base/presentation/editor/divider_block_row_view.h"

#include <QPainter>

#include <cmath>

double DividerBlockRowView::heightForWidth(const BlockRowContext &context, double) const {
    return context.view.px(2 * kSpace + kLine);
}

void DividerBlockRowView::paint(QPainter &painter, const QRectF &rect, const BlockRowContext &context) const {
    const double thickness = std::max(1.0, context.view.px(kLine));
    painter.fillRect(
        QRectF(rect.left(), std::round(rect.top() + context.view.px(kSpace)), rect.width(), thickness),
        context.view.colors().border);
}
