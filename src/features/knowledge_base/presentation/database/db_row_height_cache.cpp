#include "features/knowledge_base/presentation/database/db_row_height_cache.h"

#include <algorithm>

namespace {

const Json *cellOf(const DbRow &row, const std::string &key) {
    if (!row.values().is_object()) return nullptr;
    const auto found = row.values().find(key);
    return found == row.values().end() ? nullptr : &*found;
}

} // namespace

bool DbRowHeightCache::measuredContentEqual(const DbRow &a, const DbRow &b, const Context &context) const {
    if (context.measuresTitle && a.cachedTitle() != b.cachedTitle()) return false;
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
    // Both lists are walked side by side: an edit keeps every place, a row added, removed or
    // moved shifts the rest by one. Only a row found neither way needs the index by id, which
    // is built the first time it is.
    QHash<QString, qsizetype> previousById;
    const auto byId = [&](const QString &id) -> const Entry * {
        if (previousById.isEmpty() && !m_entries.isEmpty()) {
            previousById.reserve(m_entries.size());
            for (qsizetype k = 0; k < m_entries.size(); ++k)
                previousById.insert(m_entries[k].row.id(), k);
        }
        const auto found = previousById.constFind(id);
        return found == previousById.constEnd() ? nullptr : &m_entries[*found];
    };
    // Rows passed over by the walk: a row moved further down is met again among these.
    QList<qsizetype> passedOver;
    bool passedOverComplete = true;
    qsizetype scanBudget = 4 * m_entries.size();
    qsizetype j = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const DbRow &row = rows[i];
        const Entry *previous = nullptr;
        if (j < m_entries.size() && m_entries[j].row.id() == row.id()) {
            previous = &m_entries[j++];
        } else if (j + 1 < m_entries.size() && m_entries[j + 1].row.id() == row.id()) {
            // The previous row at this place went away or moved down.
            passedOver.append(j++);
            previous = &m_entries[j++];
        } else {
            const auto found = std::find_if(passedOver.cbegin(), passedOver.cend(),
                                            [&](qsizetype k) { return m_entries[k].row.id() == row.id(); });
            if (found != passedOver.cend()) {
                previous = &m_entries[*found];
            } else if (previousById.isEmpty() && scanBudget > 0) {
                // A row moved up is still ahead of the walk, where a plain scan finds it. Every
                // entry behind the walk was met or passed over, so a scan to the end that finds
                // nothing means a new row.
                qsizetype k = j;
                while (k < m_entries.size() && scanBudget > 0 && m_entries[k].row.id() != row.id()) {
                    ++k;
                    --scanBudget;
                }
                if (k < m_entries.size() && m_entries[k].row.id() == row.id()) {
                    previous = &m_entries[k];
                } else if (k < m_entries.size() || !passedOverComplete) {
                    previous = byId(row.id());
                }
            } else {
                previous = byId(row.id());
            }
            // Many rows changed places: the index by id answers from here on.
            if (passedOver.size() > 8) {
                passedOver.clear();
                passedOverComplete = false;
            }
        }
        double height = 0;
        if (previous &&
            (previous->row.isSameVersionAs(row) || measuredContentEqual(previous->row, row, context))) {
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
