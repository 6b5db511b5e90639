#include "features/knowledge_base/presentation/canvas/canvas_scene_index.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kMaxBucketsPerNode = 64;

} // namespace

QRectF CanvasSceneIndex::nodeRect(const CanvasNode &node) {
    const bool finite = std::isfinite(node.x()) && std::isfinite(node.y()) && std::isfinite(node.width()) &&
                        std::isfinite(node.height());
    if (!finite || !(node.width() > 0) || !(node.height() > 0)) return QRectF(node.x(), node.y(), 0, 0);
    return node.rect();
}

bool CanvasSceneIndex::containsHalfOpen(const QRectF &rect, QPointF point) {
    return rect.width() > 0 && rect.height() > 0 && point.x() >= rect.left() && point.x() < rect.right() &&
           point.y() >= rect.top() && point.y() < rect.bottom();
}

CanvasSceneIndex::BucketKey CanvasSceneIndex::key(qint64 column, qint64 row) {
    return (static_cast<quint64>(static_cast<quint32>(column)) << 32) | static_cast<quint32>(row);
}

void CanvasSceneIndex::rebuild(const ScenePtr &scene) {
    if (scene == m_scene) return;
    QHash<const CanvasNode *, QRectF> kept;
    for (const auto &entry : m_entries)
        kept.insert(entry.node.get(), entry.rect);
    m_scene = scene;
    m_entries.clear();
    m_rects.clear();
    m_byId.clear();
    m_buckets.clear();
    m_large.clear();
    const auto &nodes = scene->nodes();
    m_entries.reserve(nodes.size());
    for (const auto &node : nodes) {
        const auto found = kept.constFind(node.get());
        m_entries.append({node, found != kept.cend() ? *found : nodeRect(*node)});
    }
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry &a, const Entry &b) { return a.node->z() < b.node->z(); });
    m_rects.reserve(m_entries.size());
    for (int i = 0; i < m_entries.size(); ++i) {
        const auto &entry = m_entries[i];
        m_rects.insert(entry.node->id(), entry.rect);
        m_byId.insert(entry.node->id(), i);
        if (entry.rect.isEmpty()) continue;
        const qint64 left = static_cast<qint64>(std::floor(entry.rect.left() / kBucket));
        const qint64 right = static_cast<qint64>(std::floor(entry.rect.right() / kBucket));
        const qint64 top = static_cast<qint64>(std::floor(entry.rect.top() / kBucket));
        const qint64 bottom = static_cast<qint64>(std::floor(entry.rect.bottom() / kBucket));
        if ((right - left + 1) * (bottom - top + 1) > kMaxBucketsPerNode) {
            m_large.append(i);
            continue;
        }
        for (qint64 column = left; column <= right; ++column)
            for (qint64 row = top; row <= bottom; ++row)
                m_buckets[key(column, row)].append(i);
    }
}

const CanvasSceneIndex::Entry *CanvasSceneIndex::entry(const QString &id) const {
    const auto found = m_byId.constFind(id);
    return found == m_byId.cend() ? nullptr : &m_entries[*found];
}

const CanvasSceneIndex::Entry *CanvasSceneIndex::nodeAt(QPointF scenePoint) const {
    for (int i = static_cast<int>(m_entries.size()) - 1; i >= 0; --i)
        if (containsHalfOpen(m_entries[i].rect, scenePoint)) return &m_entries[i];
    return nullptr;
}

QList<int> CanvasSceneIndex::visible(const QRectF &sceneRect) const {
    QList<int> out = m_large;
    const qint64 left = static_cast<qint64>(std::floor(sceneRect.left() / kBucket));
    const qint64 right = static_cast<qint64>(std::floor(sceneRect.right() / kBucket));
    const qint64 top = static_cast<qint64>(std::floor(sceneRect.top() / kBucket));
    const qint64 bottom = static_cast<qint64>(std::floor(sceneRect.bottom() / kBucket));
    if ((right - left + 1) * (bottom - top + 1) > static_cast<qint64>(m_buckets.size())) {
        // Cheaper to walk the buckets than the cells of a huge view.
        for (auto it = m_buckets.cbegin(); it != m_buckets.cend(); ++it)
            out.append(*it);
    } else {
        for (qint64 column = left; column <= right; ++column)
            for (qint64 row = top; row <= bottom; ++row) {
                const auto found = m_buckets.constFind(key(column, row));
                if (found != m_buckets.cend()) out.append(*found);
            }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    out.erase(std::remove_if(out.begin(), out.end(),
                             [&](int i) { return !m_entries[i].rect.intersects(sceneRect); }),
              out.end());
    return out;
}
