#include "features/knowledge_base/presentation/editor/sub_page_block_row_view.h"

#include "features/knowledge_base/domain/document/page_ref_block.h"

#include <QPainter>

namespace {
constexpr double kLineHeight = 44;
} // namespace

double SubPageBlockRowView::heightForWidth(const BlockRowContext &context, double) const {
    return context.view.px(kLineHeight);
}

void SubPageBlockRowView::paint(QPainter &painter, const QRectF &rect, const BlockRowContext &context) const {
    const auto *page = context.block->as<PageRefBlock>();
    if (!page) return;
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
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(context.host.subPageTitle(*page).simplified(),
                                                      Qt::ElideRight, qRound(inner.width())));
    painter.restore();
}

bool SubPageBlockRowView::mousePress(const BlockPointerEvent &event, const BlockRowContext &context) {
    if (event.button != Qt::LeftButton) return false;
    context.host.openSubPage(context.block->id());
    return true;
}

std::optional<Qt::CursorShape> SubPageBlockRowView::cursorAt(QPointF, const BlockRowContext &) const {
    return Qt::PointingHandCursor;
}
