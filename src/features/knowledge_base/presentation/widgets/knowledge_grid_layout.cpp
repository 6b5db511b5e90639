/*
 * Converts between cells and positions in the scrolled content. The delegate knows the grid's own
 * geometry, and this adds the header offset, the side padding and the scale. visibleCells goes the
 * other way, from a viewport to the cells to build, by working out the first and last row it
 * touches.
 */
#include "features/knowledge_base/presentation/widgets/knowledge_grid_layout.h"

#include <algorithm>
#include <cmath>

// A negative page count is taken as 0, and the add card adds one, so there is at least one cell.
KnowledgeGridLayout::KnowledgeGridLayout(ContentPreviewGridDelegate delegate, double width, double top,
                                         int pageCount)
    : m_delegate(delegate), m_width(width), m_top(top), m_cellCount(std::max(0, pageCount) + 1) {}

QRectF KnowledgeGridLayout::cellRect(int cell) const {
    return m_delegate.cellRect(cell, m_width).translated(0, m_top);
}

QRect KnowledgeGridLayout::cellPixels(int cell, double sidePadding, double scale) const {
    const QRectF logical = cellRect(cell).translated(sidePadding, 0);
    // Scaling comes first and rounding last. toAlignedRect rounds outwards, so x 10.5 with width
    // 20 becomes 10 to 31 and no fraction of the cell is cut off.
    return QRectF(logical.x() * scale, logical.y() * scale, logical.width() * scale, logical.height() * scale)
        .toAlignedRect();
}

double KnowledgeGridLayout::contentHeight() const {
    return m_top + m_delegate.totalHeight(m_cellCount, m_width);
}

KnowledgeGridLayout::CellRange KnowledgeGridLayout::visibleCells(double viewportTop,
                                                                 double viewportHeight) const {
    const double height = m_delegate.cellHeight(m_width);
    // Leaves before the divisions by the stride, which need a positive row height.
    if (height <= 0 || viewportHeight <= 0) return {};
    const double stride = height + m_delegate.spacing;
    const int columns = m_delegate.columns;
    // Rounds up so that a part-filled row counts: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = (m_cellCount + columns - 1) / columns;
    // Row r spans [top + r * stride, top + r * stride + height); the spacing below it shows no cell.
    const int firstRow = std::max(0, int(std::floor((viewportTop - m_top - height) / stride)) + 1);
    // Rows that merely touch the viewport's edge are left out. With top 100, height 200, spacing
    // 20 and a viewport from 300 to 760, firstRow is floor(0 / 220) + 1 = 1 and lastRow is
    // ceil(660 / 220) - 1 = 2.
    const int lastRow =
        std::min(rows - 1, int(std::ceil((viewportTop + viewportHeight - m_top) / stride)) - 1);
    if (firstRow > lastRow) return {};
    // The last row may be short, so the end is held to the cell count.
    return {firstRow * columns, std::min(m_cellCount, (lastRow + 1) * columns)};
}
