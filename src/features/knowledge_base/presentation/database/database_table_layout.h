#pragma once

#include "features/knowledge_base/domain/document/database_block.h"

#include <QList>
#include <QRectF>

#include <functional>
#include <optional>

// The geometry of a database table for one block and one width, in logical pixels scaled by the
// interface scale; painting and hit-testing read the same instance.
struct DatabaseTableLayout {
    static constexpr double kTrailingWidth = 160;
    static constexpr double kHeaderHeight = 34;
    static constexpr double kNewRowHeight = 34;
    static constexpr double kResizeStrip = 8;

    double scale = 1;
    double gutter = 0;
    QList<double> columnLefts;
    QList<double> columnWidths;
    double totalWidth = 0;
    double headerHeight = 0;
    // The top of each data row; rowTops[i + 1] (or newRowTop) is its bottom.
    QList<double> rowTops;
    double newRowTop = 0;
    double height = 0;

    // Height a row needs beyond the minimum, given its index: measured by the cell painter.
    using RowContentHeight = std::function<double(int rowIndex)>;
    // `trailing`: the room after the last column, already scaled (at least kTrailingWidth).
    static DatabaseTableLayout compute(const DatabaseBlock &block, double gutter, double scale,
                                       const RowContentHeight &rowHeight, double trailing);

    int rowCount() const { return int(rowTops.size()); }
    double rowBottom(int row) const { return row + 1 < rowTops.size() ? rowTops[row + 1] : newRowTop; }
    QRectF rowRect(int row) const;
    QRectF cellRect(int row, int column) const;
    QRectF headerCellRect(int column) const;
    // The y of the line under the header (0) and under each row (k): what a drop marker names.
    QList<double> dividers() const;
    // Binary search; none outside the data rows.
    std::optional<int> rowAt(double y) const;
    std::optional<int> columnAt(double x) const;
    // The column whose right-edge strip holds x.
    std::optional<int> resizeStripAt(double x) const;
    // The insert index for a pointer at y: the first row whose middle lies below it.
    int insertIndexAt(double y) const;
};
