/*
 * Keeps a contiguous range of block indices between a fixed anchor and a moving target.
 */
#include "features/knowledge_base/presentation/editor/tools/narrow_block_selection.h"

#include <algorithm>
#include <cmath>

bool NarrowBlockSelection::promotes(QPointF start, QPointF now) {
    const double dx = std::abs(now.x() - start.x());
    const double dy = std::abs(now.y() - start.y());
    // A move of (4, 12) promotes; (12, 12) and (0, 10) do not, as both comparisons are strict.
    return dy > dx && dy > kPromoteDistance;
}

bool NarrowBlockSelection::start(int index) {
    if (m_anchor) return false;
    m_anchor = index;
    m_selected = {index};
    return true;
}

void NarrowBlockSelection::extendTo(std::optional<int> target) {
    if (!m_anchor) return;
    const int to = target.value_or(*m_anchor);
    // Rebuilt each time, so moving back shrinks the range.
    m_selected.clear();
    for (int i = std::min(*m_anchor, to); i <= std::max(*m_anchor, to); ++i) {
        m_selected.insert(i);
    }
}

void NarrowBlockSelection::clear() {
    m_anchor.reset();
    m_selected.clear();
}
