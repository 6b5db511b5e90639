#include "features/knowledge_base/presentation/editor/divider_block_row_view.h"

#include <QPainter>

#include <cmath>

double DividerBlockRowView::heightForWidth(const BlockRowContext &context, double) const {
    return context.view.px(17);
}

void DividerBlockRowView::paint(QPainter &painter, const QRectF &rect, const BlockRowContext &context) const {
    const double thickness = std::max(1.0, context.view.px(1));
    painter.fillRect(QRectF(rect.left(), std::round(rect.center().y()), rect.width(), thickness),
                     context.view.colors().border);
}
