/*
 * Compares, adjusts, prints and hashes block addresses by their numbers alone, without looking at
 * a document, so a path may name a place that does not exist.
 */
#include "features/knowledge_base/domain/document/block_path.h"

#include "core/utils/value_hash.h"

QString BlockStep::toString() const {
    return QStringLiteral("BlockStep(%1, %2)").arg(childList).arg(index);
}

// Changes only the last position, giving a sibling's address in the same list; a top-level path
// has no steps, so its root index changes.
BlockPath BlockPath::withLeafIndex(int index) const {
    if (m_descents.isEmpty()) return BlockPath(index);
    QList<BlockStep> descents = m_descents;
    descents.last() = descents.last().copyWith(index);
    return BlockPath(m_rootIndex, std::move(descents));
}

// Everything above the last step must be equal, and the last step must enter the same child list;
// its index may differ. Two top-level paths share the root list.
bool BlockPath::sharesParentList(const BlockPath &other) const {
    if (m_descents.size() != other.m_descents.size()) return false;
    if (m_descents.isEmpty()) return true;
    if (m_rootIndex != other.m_rootIndex) return false;
    const qsizetype last = m_descents.size() - 1;
    for (qsizetype i = 0; i < last; ++i) {
        if (m_descents[i] != other.m_descents[i]) return false;
    }
    return m_descents[last].childList == other.m_descents[last].childList;
}

bool BlockPath::isWithin(const BlockPath &ancestor) const {
    const auto &above = ancestor.m_descents;
    // A path is not within itself: it needs at least one step more than the ancestor.
    if (m_rootIndex != ancestor.m_rootIndex || m_descents.size() <= above.size()) return false;
    for (qsizetype i = 0; i + 1 < above.size(); ++i) {
        if (m_descents[i] != above[i]) return false;
    }
    // The ancestor's own place: the same list and index, whatever list of it the path goes into.
    return above.isEmpty() || (m_descents[above.size() - 1] == above.last());
}

QString BlockPath::toString() const {
    QStringList steps;
    for (const auto &step : m_descents)
        steps.append(step.toString());
    return QStringLiteral("BlockPath(%1, [%2])").arg(m_rootIndex).arg(steps.join(QStringLiteral(", ")));
}

size_t qHash(const BlockStep &step, size_t seed) {
    return value_hash::fields(seed, step.childList, step.index);
}

size_t qHash(const BlockPath &path, size_t seed) {
    // The number of steps goes in first, then the steps in order.
    size_t hash = value_hash::fields(seed, path.rootIndex(), path.descents().size());
    for (const auto &step : path.descents())
        hash = value_hash::combine(hash, qHash(step));
    return hash;
}
