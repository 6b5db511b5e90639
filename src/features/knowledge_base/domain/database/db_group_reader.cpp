/*
 * Finds which option of the group column a row holds. The constructor turns the column and option
 * ids into UTF-8 once, so each row lookup compares stored strings without converting again.
 */
#include "features/knowledge_base/domain/database/db_group_reader.h"

DbGroupReader::DbGroupReader(const std::optional<DbColumn> &groupColumn)
    : m_hasColumn(groupColumn.has_value()) {
    if (!groupColumn) return;
    m_key = json_text::toUtf8(groupColumn->id());
    m_optionIds.reserve(groupColumn->options().size());
    for (const auto &option : groupColumn->options())
        m_optionIds.push_back(json_text::toUtf8(option.id()));
}

std::optional<qsizetype> DbGroupReader::optionIndexOf(const DbRow &row) const {
    if (!m_hasColumn || !row.values().is_object()) return std::nullopt;
    const auto found = row.values().find(m_key);
    if (found == row.values().end() || !found->is_string()) return std::nullopt;
    // Read by reference to avoid a copy per row; this throws for a value that is not text, hence
    // the check above.
    const auto &value = found->get_ref<const std::string &>();
    for (std::size_t i = 0; i < m_optionIds.size(); ++i) {
        // The first match wins, so a repeated option id resolves to its earliest index.
        if (m_optionIds[i] == value) return qsizetype(i);
    }
    return std::nullopt;
}
