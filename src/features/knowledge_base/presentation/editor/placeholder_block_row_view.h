#pragma once

#include "features/knowledge_base/presentation/editor/block_row_view.h"

// A block whose own view is not in this build: a quiet card with the block's text, so the page
// still shows where it is and it can be selected, moved and deleted.
class PlaceholderBlockRowView final : public BlockRowView {
public:
    double heightForWidth(const BlockRowContext &context, double width) const override;
    void paint(QPainter &painter, const QRectF &rect, const BlockRowContext &context) const override;

    static QString labelFor(const EditorBlock &block);
};
