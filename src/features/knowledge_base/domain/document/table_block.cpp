/*
 * Builds, copies and serializes a table of text cells that does not change once made. The
 * factories and copies all end in create, which hands out a shared pointer to const, so a change
 * means a new block that takes the old one's place under the same id. appendJson writes the table
 * straight onto the end of a string, row by row.
 */
#include "features/knowledge_base/domain/document/table_block.h"

TableBlock::TableBlock(TableCells cells, QList<double> columnWidths, const std::optional<QString> &id,
                       bool hasHeaderRow, bool hasHeaderColumn)
    : EditorBlock(id), m_cells(std::move(cells)), m_columnWidths(std::move(columnWidths)),
      m_hasHeaderRow(hasHeaderRow), m_hasHeaderColumn(hasHeaderColumn) {}

std::shared_ptr<const TableBlock> TableBlock::create(TableCells cells, QList<double> columnWidths,
                                                     const std::optional<QString> &id, bool hasHeaderRow,
                                                     bool hasHeaderColumn) {
    return std::make_shared<const TableBlock>(std::move(cells), std::move(columnWidths), id, hasHeaderRow,
                                              hasHeaderColumn);
}

std::shared_ptr<const TableBlock> TableBlock::empty() {
    return create({{QString(), QString()}, {QString(), QString()}},
                  {kDefaultColumnWidth, kDefaultColumnWidth});
}

std::shared_ptr<const TableBlock> TableBlock::copy() const {
    TableCells cells;
    cells.reserve(m_cells.size());
    for (const auto &row : m_cells) {
        // Qt lists share their buffer until one side writes, so a plain copy would still point at
        // this block's row. detach makes the separate buffer now; the strings in it stay shared
        // until they are changed.
        QStringList newRow = row;
        newRow.detach();
        cells.append(std::move(newRow));
    }
    QList<double> widths = m_columnWidths;
    widths.detach();
    return create(std::move(cells), std::move(widths), id(), m_hasHeaderRow, m_hasHeaderColumn);
}

std::shared_ptr<const TableBlock> TableBlock::copyWith(std::optional<bool> hasHeaderRow,
                                                       std::optional<bool> hasHeaderColumn) const {
    // A flag left empty keeps its current value. Cells and widths go in as shared Qt lists, so
    // changing a header flag on a large table copies no cell text.
    return create(m_cells, m_columnWidths, id(), hasHeaderRow.value_or(m_hasHeaderRow),
                  hasHeaderColumn.value_or(m_hasHeaderColumn));
}

void TableBlock::appendJson(std::string &out) const {
    out += "{\"type\":\"table\",\"id\":";
    json_text::appendString(out, id());
    json_text::appendKey(out, "cells");
    out += '[';
    // Each row is written at its own length, so rows of unequal length are stored as they are, and
    // a table without rows gives an empty array.
    for (qsizetype r = 0; r < m_cells.size(); ++r) {
        if (r > 0) out += ',';
        out += '[';
        for (qsizetype c = 0; c < m_cells[r].size(); ++c) {
            if (c > 0) out += ',';
            json_text::appendString(out, m_cells[r][c]);
        }
        out += ']';
    }
    out += ']';
    json_text::appendKey(out, "columnWidths");
    out += '[';
    for (qsizetype i = 0; i < m_columnWidths.size(); ++i) {
        if (i > 0) out += ',';
        json_text::appendReal(out, m_columnWidths[i]);
    }
    out += ']';
    json_text::appendKey(out, "hasHeaderRow");
    json_text::appendBool(out, m_hasHeaderRow);
    json_text::appendKey(out, "hasHeaderColumn");
    json_text::appendBool(out, m_hasHeaderColumn);
    out += '}';
}
