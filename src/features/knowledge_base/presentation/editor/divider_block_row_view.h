#pragma once

#include "features/knowledge_base/presentation/editor/block_row_view.h"

// A thin line across the column.
class DividerBlockRowView final : public BlockRowView {
public:
    double heightForWidth(const BlockRowContext &context, double width) const override;
    void paint(QPainter &painter, const QRectF &rect, const BlockRowContext &context) const override;
};
