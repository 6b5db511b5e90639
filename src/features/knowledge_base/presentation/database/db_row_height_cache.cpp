#include "features/knowledge_base/presentation/database/db_row_height_cache.h"

namespace {

const Json *cellOf(const DbRow &row, const std::string &key) {
    if (!row.values().is_object()) return nullptr;
    const auto found = row.values().find(key);
    return found == row.values().end() ? nullptr : &*found;
}

} // namespace

bool DbRowHeightCache::measuredCellsEqual(const DbRow &a, const DbRow &b, const Context &context) const {
    for (const auto &key : context.measuredKeys) {
        const Json *left = cellOf(a, key);
        const Json *right = cellOf(b, key);
        if ((left == nullptr) != (right == nullptr) || (left && *left != *right)) return false;
    }
    return true;
}

QList<double> DbRowHeightCache::heightsFor(const DatabaseBlock &block, const Context &context,
                                           const Measure &measure) {
    if (context.signature != m_signature) {
        m_entries.clear();
        m_signature = context.signature;
    }
    const auto &rows = block.rows();
    QList<Entry> entries;
    entries.reserve(rows.size());
    QList<double> heights;
    heights.reserve(rows.size());
    // Rows mostly keep their places; the index by id is built only once one has moved.
    QHash<QString, qsizetype> previousById;
    const auto previousOf = [&](qsizetype i) -> const Entry * {
        if (i < m_entries.size() && m_entries[i].row.id() == rows[i].id()) return &m_entries[i];
        if (previousById.isEmpty() && !m_entries.isEmpty()) {
            previousById.reserve(m_entries.size());
            for (qsizetype k = 0; k < m_entries.size(); ++k)
                previousById.insert(m_entries[k].row.id(), k);
        }
        const auto found = previousById.constFind(rows[i].id());
        return found == previousById.constEnd() ? nullptr : &m_entries[*found];
    };
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const DbRow &row = rows[i];
        const Entry *previous = previousOf(i);
        double height = 0;
        if (previous &&
            (previous->row.isSameVersionAs(row) || measuredCellsEqual(previous->row, row, context))) {
            height = previous->height;
        } else {
            height = measure ? measure(row) : 0.0;
        }
        entries.append({row, height});
        heights.append(height);
    }
    m_entries = std::move(entries);
    return heights;
}

void DbRowHeightCache::clear() {
    m_entries.clear();
    m_signature.clear();
}
