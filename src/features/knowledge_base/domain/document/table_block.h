#pragma once

#include "features/knowledge_base/domain/document/editor_block.h"

#include <QStringList>

using TableCells = QList<QStringList>;

// A simple table of text cells.
class TableBlock final : public EditorBlock {
public:
    static constexpr BlockKind kKind = BlockKind::table;
    static constexpr double kDefaultColumnWidth = 160.0;

    TableBlock(TableCells cells, QList<double> columnWidths, const std::optional<QString> &id = std::nullopt,
               bool hasHeaderRow = false, bool hasHeaderColumn = false);
    static std::shared_ptr<const TableBlock> create(TableCells cells, QList<double> columnWidths,
                                                    const std::optional<QString> &id = std::nullopt,
                                                    bool hasHeaderRow = false, bool hasHeaderColumn = false);
    // Two rows of two empty cells, widths 160 and 160.
    static std::shared_ptr<const TableBlock> empty();

    BlockKind kind() const override { return kKind; }
    const TableCells &cells() const { return m_cells; }
    // Logical pixels, one per column.
    const QList<double> &columnWidths() const { return m_columnWidths; }
    bool hasHeaderRow() const { return m_hasHeaderRow; }
    bool hasHeaderColumn() const { return m_hasHeaderColumn; }
    // Cells of the first row; 0 without rows.
    int columnCount() const { return m_cells.isEmpty() ? 0 : int(m_cells.first().size()); }

    // Same id, lists of its own: the table view edits such a copy as its working state.
    std::shared_ptr<const TableBlock> copy() const;
    std::shared_ptr<const TableBlock> copyWith(std::optional<bool> hasHeaderRow,
                                               std::optional<bool> hasHeaderColumn) const;
    void appendJson(std::string &out) const override;

private:
    TableCells m_cells;
    QList<double> m_columnWidths;
    bool m_hasHeaderRow;
    bool m_hasHeaderColumn;
};
