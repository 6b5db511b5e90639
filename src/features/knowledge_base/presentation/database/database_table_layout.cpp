/*
 * Turns a block's column widths and row heights into running pixel offsets and answers which row,
 * column, resize strip or insert place lies at a coordinate. compute fills the lists once and the
 * other methods only read them, so a change of block or scale needs a new compute. Coordinates are
 * those of the table's content, without any sideways scrolling.
 */
#include "features/knowledge_base/presentation/database/database_table_layout.h"

#include "features/knowledge_base/domain/database/database_schema_operations.h"

#include <algorithm>

// With gutter 40, scale 1 and drawn widths 200 and 100, the lefts are 40 and 240 and totalWidth is
// 340 plus `trailing`.
DatabaseTableLayout DatabaseTableLayout::compute(const DatabaseBlock &block, double gutter, double scale,
                                                 const RowContentHeight &rowHeight, double trailing) {
    DatabaseTableLayout layout;
    layout.scale = scale;
    layout.gutter = gutter;
    double x = gutter;
    for (const auto &column : block.columns()) {
        const double width = DatabaseSchemaOperations::drawnWidth(column.width()) * scale;
        layout.columnLefts.append(x);
        layout.columnWidths.append(width);
        x += width;
    }
    layout.totalWidth = x + trailing;
    layout.headerHeight = kHeaderHeight * scale;
    double y = layout.headerHeight;
    const double minRow = 34 * scale;
    layout.rowTops.reserve(block.rows().size());
    for (qsizetype i = 0; i < block.rows().size(); ++i) {
        layout.rowTops.append(y);
        // An empty rowHeight function gives each row the minimum.
        y += std::max(minRow, rowHeight ? rowHeight(int(i)) : 0.0);
    }
    layout.newRowTop = y;
    layout.height = y + kNewRowHeight * scale;
    return layout;
}

QRectF DatabaseTableLayout::rowRect(int row) const {
    return QRectF(0, rowTops[row], totalWidth, rowBottom(row) - rowTops[row]);
}

QRectF DatabaseTableLayout::cellRect(int row, int column) const {
    return QRectF(columnLefts[column], rowTops[row], columnWidths[column], rowBottom(row) - rowTops[row]);
}

QRectF DatabaseTableLayout::headerCellRect(int column) const {
    return QRectF(columnLefts[column], 0, columnWidths[column], headerHeight);
}

QList<double> DatabaseTableLayout::dividers() const {
    QList<double> lines;
    lines.reserve(rowTops.size() + 1);
    lines.append(headerHeight);
    for (int i = 0; i < rowTops.size(); ++i)
        lines.append(rowBottom(i));
    return lines;
}

std::optional<int> DatabaseTableLayout::rowAt(double y) const {
    if (rowTops.isEmpty() || y < rowTops.first() || y >= newRowTop) return std::nullopt;
    // Finds the first top beyond y and steps back one: with tops 34, 68 and 102, y = 68 points at
    // index 2 and gives row 1. The check above ensures that one top lies at or before y.
    const auto it = std::upper_bound(rowTops.begin(), rowTops.end(), y);
    return int(it - rowTops.begin()) - 1;
}

std::optional<int> DatabaseTableLayout::columnAt(double x) const {
    for (qsizetype i = 0; i < columnLefts.size(); ++i) {
        if (x >= columnLefts[i] && x < columnLefts[i] + columnWidths[i]) return int(i);
    }
    return std::nullopt;
}

std::optional<int> DatabaseTableLayout::resizeStripAt(double x) const {
    for (qsizetype i = 0; i < columnLefts.size(); ++i) {
        const double right = columnLefts[i] + columnWidths[i];
        // The strip lies inside the column: for a right edge at 240 and scale 1 it runs from 232
        // up to, but not including, 240.
        if (x >= right - kResizeStrip * scale && x < right) return int(i);
    }
    return std::nullopt;
}

int DatabaseTableLayout::insertIndexAt(double y) const {
    for (int i = 0; i < rowTops.size(); ++i) {
        // For a row from 34 to 68 the middle is 51: y = 50 inserts before it, y = 51 after it.
        if (y < (rowTops[i] + rowBottom(i)) / 2) return i;
    }
    return int(rowTops.size());
}
