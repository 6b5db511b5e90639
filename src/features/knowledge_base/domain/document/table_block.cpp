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
    return create(m_cells, m_columnWidths, id(), hasHeaderRow.value_or(m_hasHeaderRow),
                  hasHeaderColumn.value_or(m_hasHeaderColumn));
}

void TableBlock::writeBody(Json &json) const {
    Json cells = Json::array();
    for (const auto &row : m_cells) {
        Json jsonRow = Json::array();
        for (const auto &cell : row)
            jsonRow.push_back(json_text::string(cell));
        cells.push_back(std::move(jsonRow));
    }
    json["cells"] = std::move(cells);
    Json widths = Json::array();
    for (double width : m_columnWidths)
        widths.push_back(width);
    json["columnWidths"] = std::move(widths);
    json["hasHeaderRow"] = m_hasHeaderRow;
    json["hasHeaderColumn"] = m_hasHeaderColumn;
}

Json TableBlock::toJson() const {
    Json json = Json::object();
    json["type"] = "table";
    json["id"] = json_text::string(id());
    writeBody(json);
    return json;
}
