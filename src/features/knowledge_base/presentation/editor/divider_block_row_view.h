#pragma once

#include "features/knowledge_base/presentation/editor/block_row_view.h"

// A thin line across the column, with room above and below it.
class DividerBlockRowView final : public BlockRowView {
public:
    static constexpr double kLine = 1;
    static constexpr double kSpace = 16;

    double heightForWidth(const BlockRowContext &context, double width) const override;
    void paint(QPainter &painter, const QRectF &rect, const BlockRowContext &context) const override;
};
