// The layout side of the table view: measuring rows, the geometry that painting and hit-testing
// share, and repainting only the rows that changed.
#include "features/knowledge_base/presentation/database/database_table_view.h"

#include "features/knowledge_base/domain/database/database_row_operations.h"
#include "features/knowledge_base/domain/database/database_schema_operations.h"
#include "features/knowledge_base/presentation/database/database_table_view_internal.h"
#include "features/knowledge_base/presentation/database/db_cell_painter.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kHandleWidth = 22;
constexpr double kInsertWidth = 20;
// The handle, the insert button and a 1 px gap beside each take 22 + 1 + 20 + 1 = 44, so a gutter
// of 45 holds both with one pixel to spare.
constexpr double kGutterFitsAdd = 45;
constexpr double kActionButton = 36;

} // namespace

using database_table_view_internal::valueIn;

void DatabaseTableView::setGutterWidth(double logical) {
    if (m_gutterLogical == logical) return;
    m_gutterLogical = logical;
    // Without a laid-out block to compare with, relayout() repaints the whole view instead of
    // looking for changed rows.
    m_laidOutBlock.reset();
    relayout();
}

bool DatabaseTableView::isCompact() const {
    return sizeClass() == WindowSizeClass::compact;
}

// The width asked for is a lower-bounded wish: 10 becomes 24 logical pixels, 60 stays 60, and a
// compact view has no gutter whatever was set.
double DatabaseTableView::effectiveGutter() const {
    return isCompact() ? 0 : px(std::max(m_gutterLogical, 24.0));
}

void DatabaseTableView::environmentChanged() {
    KitWidget::environmentChanged();
    // A new theme or scale leaves the row versions as they were, so nothing else would tell that
    // measured heights and painted texts are stale.
    m_rowHeights.clear();
    m_paintedTexts.clear();
    m_laidOutBlock.reset();
    relayout();
}

void DatabaseTableView::relayout() {
    if (!m_block) return;
    const auto &block = *m_block;
    const DatabaseTableLayout previous = m_layout;
    // The block measured now becomes the next call's baseline. The old one stays alive in this
    // local until its rows have been compared; on the first call it is null.
    const DatabaseBlockPtr previousBlock = std::exchange(m_laidOutBlock, m_block);
    QFont font = fontFor(theme().text.bodyMedium);
    const DbCellPainter cells(theme(), scale(), font, l10n()->localeName());
    const double padding = px(DbCellPainter::kCellPadding);
    QList<int> chipColumns;
    DbRowHeightCache::Context context;
    // The signature gathers what chip heights depend on besides the row itself: scale, font, and
    // each multi-select column's id, width and option labels. Resizing a text column leaves it
    // unchanged; renaming an option changes it, because the chips may wrap differently.
    context.signature = QString::number(scale()) + u'|' + font.key();
    for (int c = 0; c < block.columns().size(); ++c) {
        const auto &column = block.columns()[c];
        if (column.type() != DbPropertyType::multiSelect) continue;
        chipColumns.append(c);
        context.measuredKeys.append(json_text::toUtf8(column.id()));
        context.signature += u'|' + column.id() + u'|' + QString::number(column.width());
        for (const auto &option : column.options())
            context.signature += u'|' + option.id() + u'=' + option.label();
    }
    // Wrapped chips are measured once per row version: a keystroke measures at most its own row.
    const QList<double> extra = m_rowHeights.heightsFor(block, context, [&](const DbRow &row) {
        double tallest = 0;
        for (const int c : chipColumns) {
            const auto &column = block.columns()[c];
            // Chips wrap inside the cell's padding, so the measuring width is the drawn width in
            // widget pixels less the padding on both sides.
            const double width = DatabaseSchemaOperations::drawnWidth(column.width()) * scale() - 2 * padding;
            tallest = std::max(tallest, cells.contentHeight(column, valueIn(row, column), width));
        }
        // Padding is added round real content only; a row whose chips measure nothing reports 0,
        // not two bare paddings.
        return tallest > 0 ? tallest + 2 * padding : 0.0;
    });
    m_layout = DatabaseTableLayout::compute(
        block, effectiveGutter(), scale(), [&](int rowIndex) { return extra[rowIndex]; }, trailingWidth());
    // The table may have become narrower, so the old offset is clamped against the new layout.
    // This has to follow the assignment of m_layout.
    setScrollX(m_scrollX);
    if (previous.height != m_layout.height) updateGeometry();
    invalidateChangedRows(previous, previousBlock.get());
}

void DatabaseTableView::invalidateChangedRows(const DatabaseTableLayout &previous,
                                              const DatabaseBlock *previousBlock) {
    const auto &block = *m_block;
    // Sharing is an identity test, not a comparison: a column list that was rebuilt with equal
    // contents still causes a full repaint. Any shift in gutter, scale or widths moves cells
    // sideways in all rows, so it does too.
    if (!previousBlock || !block.columns().isSharedWith(previousBlock->columns()) ||
        previous.gutter != m_layout.gutter || previous.scale != m_layout.scale ||
        previous.columnWidths != m_layout.columnWidths) {
        update();
        return;
    }
    // Only rows that are another version than the one drawn at their place repaint, and every
    // row below the first one that moved.
    const auto &rows = block.rows();
    const auto &before = previousBlock->rows();
    // The range starts inside out. If nothing gets marked, top stays above bottom and the test at
    // the end skips the repaint.
    double top = std::numeric_limits<double>::max();
    double bottom = std::numeric_limits<double>::lowest();
    const auto mark = [&](double from, double to) {
        top = std::min(top, from);
        bottom = std::max(bottom, to);
    };
    // Lists that still share their data hold the same rows, so there is nothing to walk through.
    if (!rows.isSharedWith(before)) {
        const qsizetype common = std::min(rows.size(), before.size());
        for (qsizetype i = 0; i < common; ++i) {
            if (m_layout.rowTops[i] != previous.rowTops[i]) {
                // From the higher of the two positions down to the taller of the two heights: this
                // covers the later rows in both layouts, so the walk can stop.
                mark(std::min(m_layout.rowTops[i], previous.rowTops[i]),
                     std::max(m_layout.height, previous.height));
                break;
            }
            if (!rows[i].isSameVersionAs(before[i]))
                mark(m_layout.rowTops[i], std::max(m_layout.rowBottom(int(i)), previous.rowBottom(int(i))));
        }
        if (rows.size() != before.size() || m_layout.height != previous.height) {
            // Growing from 5 rows to 7 starts at the new top of row 5, shrinking from 7 to 5 at
            // the old top of row 5. With equal counts and another height, the last row grew or
            // shrank, and the "new row" strip moved with it.
            const double from = common < rows.size()     ? m_layout.rowTops[common]
                                : common < before.size() ? previous.rowTops[common]
                                                         : std::min(m_layout.newRowTop, previous.newRowTop);
            mark(from, std::max(m_layout.height, previous.height));
        }
    }
    if (top < bottom)
        // A selected row's action bar reaches a little past the row.
        update(QRectF(0, top, width(), bottom - top).toAlignedRect().adjusted(0, -ipx(4), 0, ipx(4)));
}

double DatabaseTableView::trailingWidth() const {
    // The button's icon and its padding, as the header paints them.
    const QFontMetricsF metrics(fontFor(theme().text.bodyMedium));
    // At scale 1 the fixed part is 8 + 22 + 8 = 38 px, to which the label is added. A long
    // translation thus widens the column past its usual minimum.
    return std::max(px(DatabaseTableLayout::kTrailingWidth),
                    std::ceil(px(8 + 22 + 8) + metrics.horizontalAdvance(m_texts.addPropertyHeader)));
}

void DatabaseTableView::setScrollX(double x) {
    // A table narrower than the view gives a negative difference; the 0 here keeps the bounds in
    // order for std::clamp.
    const double most = std::max(0.0, m_layout.totalWidth - width());
    const double clamped = std::clamp(x, 0.0, most);
    if (clamped != m_scrollX) {
        m_scrollX = clamped;
        // An open editor is placed over its cell, so it has to move with the scrolled columns.
        placeEditor();
        update();
    }
    // Runs even when the offset stands, because relayout() and resizeEvent() come here after
    // changing the widths the bar reflects.
    syncScrollBar();
}

QScrollBar *DatabaseTableView::scrollBar() const {
    return m_scrollBar;
}

void DatabaseTableView::syncScrollBar() {
    m_scrollBar->follow(m_layout.totalWidth - width(), m_scrollX, width(), ipx(48));
    m_scrollBar->placeAlongBottomOf(rect());
}

void DatabaseTableView::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    // Crossing into or out of the compact class takes the gutter away or brings it back.
    if ((m_layout.gutter == 0) != (effectiveGutter() == 0)) return relayout();
    // The layout still holds, but a wider view allows less scrolling, so the offset is clamped
    // again.
    setScrollX(m_scrollX);
}

QSize DatabaseTableView::sizeHint() const {
    return QSize(int(std::ceil(m_layout.totalWidth)), int(std::ceil(m_layout.height)));
}

QSize DatabaseTableView::minimumSizeHint() const {
    // A minimum width of 0 lets the view become narrower than its columns, which then scroll; the
    // height cannot be squeezed.
    return QSize(0, int(std::ceil(m_layout.height)));
}

int DatabaseTableView::heightForWidth(int) const {
    return int(std::ceil(m_layout.height));
}

// The layout knows nothing of scrolling. These helpers turn its coordinates into widget
// coordinates, so a rectangle must not be kept across a scroll.
QRectF DatabaseTableView::cellRectOf(int row, int column) const {
    return m_layout.cellRect(row, column).translated(-m_scrollX, 0);
}

QRectF DatabaseTableView::headerRectOf(int column) const {
    return m_layout.headerCellRect(column).translated(-m_scrollX, 0);
}

QRectF DatabaseTableView::handleRectOf(int row) const {
    if (m_layout.gutter <= 0) return {};
    const double right = m_layout.gutter;
    // With a gutter of 45 at scale 1 the handle spans 22 to 44. Its height is fixed at 34, so in a
    // tall row it stays beside the first line.
    return QRectF(right - px(kHandleWidth) - px(1), m_layout.rowTops[row], px(kHandleWidth), px(34))
        .translated(-m_scrollX, 0);
}

QRectF DatabaseTableView::insertRectOf(int row) const {
    if (m_layout.gutter < px(kGutterFitsAdd)) return {};
    const QRectF handle = handleRectOf(row);
    // Continuing that example, the handle's left edge at 22 puts this button at 1 to 21.
    return QRectF(handle.left() - px(kInsertWidth) - px(1), handle.top(), px(kInsertWidth), px(34));
}

QRectF DatabaseTableView::openIconRectOf(int row) const {
    const QRectF cell = cellRectOf(row, 0);
    const double size = px(16);
    return QRectF(cell.right() - px(8) - size, cell.center().y() - size / 2, size, size);
}

QRectF DatabaseTableView::newRowRect() const {
    return QRectF(-m_scrollX, m_layout.newRowTop, m_layout.totalWidth, m_layout.height - m_layout.newRowTop);
}

QRectF DatabaseTableView::addPropertyRect() const {
    // With no columns the button follows the gutter directly, and last() is not called on an empty
    // list.
    const double left = m_layout.columnLefts.isEmpty()
                            ? m_layout.gutter
                            : m_layout.columnLefts.last() + m_layout.columnWidths.last();
    return QRectF(left - m_scrollX, 0, m_layout.totalWidth - left, m_layout.headerHeight);
}

QList<QRectF> DatabaseTableView::actionButtonRects() const {
    if (!isCompact() || !m_selectedRowId || !m_block) return {};
    // The selected id can outlive its row, for instance after a deletion; then there are no
    // buttons.
    const auto row = DatabaseRowOperations::indexOfRow(*m_block, *m_selectedRowId);
    if (!row) return {};
    const double middle = (m_layout.rowTops[*row] + m_layout.rowBottom(*row)) / 2;
    const double size = px(kActionButton);
    // Measured from the view's edge and not shifted by the scroll offset, so the buttons stay in
    // reach. In a view 400 wide at scale 1, right is 388 and the four squares start at 244, 280,
    // 316 and 352.
    const double right = width() - px(8) - px(4);
    QList<QRectF> rects;
    for (int i = 3; i >= 0; --i)
        rects.prepend(QRectF(right - (4 - i) * size, middle - size / 2, size, size));
    return rects;
}
