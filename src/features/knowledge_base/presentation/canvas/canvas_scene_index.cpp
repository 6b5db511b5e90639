/*
 * Keeps a scene's nodes sorted for drawing, with lookups by id and by area. rebuild() takes a new
 * scene and either patches the changed entries or builds everything again; the queries then read
 * the result. The id map, the buckets and the large list all hold positions in m_entries, so they
 * are valid only as long as that order stands. Hit-testing walks the entries directly, while
 * visible() gathers candidates from the buckets.
 */
#include "features/knowledge_base/presentation/canvas/canvas_scene_index.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kMaxBucketsPerNode = 64;

} // namespace

// A size that is zero, negative or not finite becomes a zero-size rectangle, which the buckets
// skip and containsHalfOpen rejects.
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

// Column in the high half, row in the low half. The casts to 32 bits stop a negative row from
// spreading its sign into the column: (-1, 2) gives 0xFFFFFFFF00000002. Cells that share a key
// after truncation do no harm, as visible() checks the rectangles again.
CanvasSceneIndex::BucketKey CanvasSceneIndex::key(qint64 column, qint64 row) {
    return (static_cast<quint64>(static_cast<quint32>(column)) << 32) | static_cast<quint32>(row);
}

// Visits the key of each cell the rectangle touches, or nullopt once when there are too many. A
// span from x = 1000 to 1100 touches columns 0 and 1; 8 by 8 cells are still listed, 9 by 8 are
// not.
template <typename Visit>
void CanvasSceneIndex::forEachBucket(const QRectF &rect, Visit visit) const {
    const qint64 left = static_cast<qint64>(std::floor(rect.left() / kBucket));
    const qint64 right = static_cast<qint64>(std::floor(rect.right() / kBucket));
    const qint64 top = static_cast<qint64>(std::floor(rect.top() / kBucket));
    const qint64 bottom = static_cast<qint64>(std::floor(rect.bottom() / kBucket));
    if ((right - left + 1) * (bottom - top + 1) > kMaxBucketsPerNode) {
        visit(std::nullopt);
        return;
    }
    for (qint64 column = left; column <= right; ++column)
        for (qint64 row = top; row <= bottom; ++row)
            visit(std::optional(key(column, row)));
}

void CanvasSceneIndex::addToBuckets(int entryIndex) {
    const QRectF rect = m_entries[entryIndex].rect;
    if (rect.isEmpty()) return;
    forEachBucket(rect, [&](std::optional<BucketKey> bucket) {
        if (bucket) {
            m_buckets[*bucket].append(entryIndex);
        } else {
            m_large.append(entryIndex);
        }
    });
}

// The buckets are found again from the stored rectangle, so this must run before the entry gets
// its new one.
void CanvasSceneIndex::removeFromBuckets(int entryIndex) {
    const QRectF rect = m_entries[entryIndex].rect;
    if (rect.isEmpty()) return;
    forEachBucket(rect, [&](std::optional<BucketKey> bucket) {
        QList<int> &list = bucket ? m_buckets[*bucket] : m_large;
        list.removeOne(entryIndex);
    });
}

void CanvasSceneIndex::rebuild(const ScenePtr &scene) {
    if (scene == m_scene) return;
    if (!updateInPlace(scene)) fullRebuild(scene);
    // Set last, because updateInPlace compares the new scene with the old one held here.
    m_scene = scene;
}

// Collects the changes before touching anything, so returning false leaves the index as it was.
bool CanvasSceneIndex::updateInPlace(const ScenePtr &scene) {
    if (!m_scene || m_scene->nodes().size() != scene->nodes().size()) return false;
    const auto &before = m_scene->nodes();
    const auto &after = scene->nodes();
    QList<int> changed;
    for (int i = 0; i < after.size(); ++i) {
        if (before[i] == after[i]) continue;
        // Another node here, or a restacked one, changes the order: start over.
        if (before[i]->id() != after[i]->id() || before[i]->z() != after[i]->z()) return false;
        changed.append(i);
    }
    for (const int i : changed) {
        const int at = m_sceneOrder[i];
        removeFromBuckets(at);
        m_entries[at] = {after[i], nodeRect(*after[i])};
        m_rects[after[i]->id()] = m_entries[at].rect;
        addToBuckets(at);
    }
    return true;
}

void CanvasSceneIndex::fullRebuild(const ScenePtr &scene) {
    QHash<const CanvasNode *, QRectF> kept;
    kept.reserve(m_entries.size());
    for (const auto &entry : m_entries)
        kept.insert(entry.node.get(), entry.rect);
    m_entries.clear();
    m_rects.clear();
    m_byId.clear();
    m_buckets.clear();
    m_large.clear();
    const auto &nodes = scene->nodes();
    m_entries.reserve(nodes.size());
    QList<int> order(nodes.size());
    for (int i = 0; i < nodes.size(); ++i) {
        const auto &node = nodes[i];
        const auto found = kept.constFind(node.get());
        m_entries.append({node, found != kept.cend() ? *found : nodeRect(*node)});
        order[i] = i;
    }
    // The stable sort keeps list order among equal z. With z values 3, 1, 2 the order is [1, 2, 0]
    // and its inverse, m_sceneOrder, becomes [2, 0, 1].
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return nodes[a]->z() < nodes[b]->z(); });
    QList<Entry> sorted;
    sorted.reserve(nodes.size());
    m_sceneOrder = QList<int>(nodes.size());
    for (int position = 0; position < order.size(); ++position) {
        sorted.append(m_entries[order[position]]);
        m_sceneOrder[order[position]] = position;
    }
    m_entries = std::move(sorted);
    m_rects.reserve(m_entries.size());
    m_byId.reserve(m_entries.size());
    // Runs on the sorted list, since the maps and buckets must hold final positions.
    for (int i = 0; i < m_entries.size(); ++i) {
        m_rects.insert(m_entries[i].node->id(), m_entries[i].rect);
        m_byId.insert(m_entries[i].node->id(), i);
        addToBuckets(i);
    }
}

const CanvasSceneIndex::Entry *CanvasSceneIndex::entry(const QString &id) const {
    const auto found = m_byId.constFind(id);
    return found == m_byId.cend() ? nullptr : &m_entries[*found];
}

const CanvasSceneIndex::Entry *CanvasSceneIndex::nodeAt(QPointF scenePoint) const {
    // Walks from the last drawn entry backwards, so the first hit is the topmost.
    for (int i = static_cast<int>(m_entries.size()) - 1; i >= 0; --i)
        if (containsHalfOpen(m_entries[i].rect, scenePoint)) return &m_entries[i];
    return nullptr;
}

QList<int> CanvasSceneIndex::visible(const QRectF &sceneRect) const {
    // Large nodes are in no bucket, so they are candidates for every view.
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
    // A node spanning several cells appears several times. Sorting puts duplicates side by side
    // for unique and also restores drawing order.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    // Sharing a cell does not mean meeting the view, so the exact rectangles decide.
    out.erase(std::remove_if(out.begin(), out.end(),
                             [&](int i) { return !m_entries[i].rect.intersects(sceneRect); }),
              out.end());
    return out;
}
