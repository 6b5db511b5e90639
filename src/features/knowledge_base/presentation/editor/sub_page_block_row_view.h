#pragma once

#include "features/knowledge_base/presentation/editor/block_row_view.h"

// The line of a sub-page: its page's title, opening that page on a click.
class SubPageBlockRowView final : public BlockRowView {
public:
    double heightForWidth(const BlockRowContext &context, double width) const override;
    void paint(QPainter &painter, const QRectF &rect, const BlockRowContext &context) const override;
    bool mousePress(const BlockPointerEvent &event, const BlockRowContext &context) override;
    void mouseRelease(const BlockPointerEvent &event, const BlockRowContext &context) override;
    std::optional<Qt::CursorShape> cursorAt(QPointF position, const BlockRowContext &context) const override;
};
