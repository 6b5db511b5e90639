/*
 * Draws a sub-page's row as an icon followed by an underlined title, and asks the host to open the
 * page when a left click ends inside the row. The title and icon name are asked of the host at
 * each paint, so no copy here can go stale. Measuring and painting build their font through the
 * same helper, which keeps the row's height in step with the text drawn in it.
 */
#include "features/knowledge_base/presentation/editor/sub_page_block_row_view.h"

#include "features/knowledge_base/domain/document/page_ref_block.h"
#include "shared/utils/icon_names.h"
#include "shared/widgets/icon_fonts.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double kIconSize = 20;
constexpr double kIconGap = 8;
// A document outline, for a page without an icon of its own.
constexpr AppIcon kPageIcon = AppIcon::outlined(0xE873);

QFont titleFont(const KitWidget &view) {
    QFont font = view.fontFor(view.theme().text.titleLarge.withWeight(500));
    font.setUnderline(true);
    return font;
}

} // namespace

double SubPageBlockRowView::heightForWidth(const BlockRowContext &context, double) const {
    const QFontMetricsF metrics(titleFont(context.view));
    // The icon sets the least height: font metrics 21 high give ceil(27.3) = 28, which wins over
    // an icon of 20, while metrics of 10 give 13 and the icon's 20 stands.
    return std::max(context.view.px(kIconSize), std::ceil(metrics.height() * 1.3));
}

void SubPageBlockRowView::paint(QPainter &painter, const QRectF &rect, const BlockRowContext &context) const {
    const auto *page = context.block->as<PageRefBlock>();
    if (!page) return;
    const KitWidget &view = context.view;
    const auto &c = view.colors();
    painter.save();
    const QRectF icon(rect.left(), rect.center().y() - view.px(kIconSize) / 2, view.px(kIconSize),
                      view.px(kIconSize));
    IconFonts::paint(painter, icon,
                     IconNames::iconFromName(context.host.subPageIconName(*page)).value_or(kPageIcon),
                     c.textSecondary, view.px(kIconSize));
    const QFont font = titleFont(view);
    painter.setFont(font);
    painter.setPen(c.textPrimary);
    const QRectF text = rect.adjusted(view.px(kIconSize + kIconGap), 0, 0, 0);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(context.host.subPageTitle(*page).simplified(),
                                                    Qt::ElideRight, text.width()));
    painter.restore();
}

bool SubPageBlockRowView::mousePress(const BlockPointerEvent &event, const BlockRowContext &) {
    // Taken, so that the release comes here: a click opens the page, a press dragged off it not.
    return event.button == Qt::LeftButton;
}

void SubPageBlockRowView::mouseRelease(const BlockPointerEvent &event, const BlockRowContext &context) {
    // The row's rectangle is rebuilt at (0, 0) from the event's size, so the position has to be
    // relative to the row, not to the view.
    if (event.button != Qt::LeftButton || !QRectF(QPointF(), event.size).contains(event.position)) return;
    context.host.openSubPage(context.block->id());
}

std::optional<Qt::CursorShape> SubPageBlockRowView::cursorAt(QPointF, const BlockRowContext &) const {
    return Qt::PointingHandCursor;
}
