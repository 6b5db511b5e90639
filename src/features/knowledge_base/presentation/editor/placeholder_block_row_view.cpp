/*
 * Draws a block as a card of one fixed, scaled height, whatever the width, with a single shortened
 * line of the block's text inside. Callout and code blocks supply that text; for other kinds the
 * label is empty and only the bare card is drawn.
 */
#include "features/knowledge_base/presentation/editor/placeholder_block_row_view.h"

#include "features/knowledge_base/domain/document/callout_block.h"
#include "features/knowledge_base/domain/document/code_block.h"

#include <QPainter>

namespace {
constexpr double kCardHeight = 44;
} // namespace

double PlaceholderBlockRowView::heightForWidth(const BlockRowContext &context, double) const {
    return context.view.px(kCardHeight);
}

QString PlaceholderBlockRowView::labelFor(const EditorBlock &block) {
    if (const auto *callout = block.as<CalloutBlock>()) return callout->text();
    if (const auto *code = block.as<CodeBlock>()) return code->code();
    return {};
}

void PlaceholderBlockRowView::paint(QPainter &painter, const QRectF &rect,
                                    const BlockRowContext &context) const {
    const KitWidget &view = context.view;
    const auto &c = view.colors();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(c.border, std::max(1.0, view.px(1))));
    painter.setBrush(c.subtleFill);
    painter.drawRoundedRect(rect, view.px(8), view.px(8));
    painter.setPen(c.textSecondary);
    painter.setFont(view.fontFor(view.theme().text.bodyMedium));
    const QRectF inner = rect.adjusted(view.px(12), 0, -view.px(12), 0);
    // simplified() folds line breaks and runs of spaces into single spaces, so code of several
    // lines fits on one. It is then cut at the inner width, the card's less 12 scaled units on
    // each side.
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(labelFor(*context.block).simplified(), Qt::ElideRight,
                                                      qRound(inner.width())));
    painter.restore();
}
