#pragma once

#include "features/knowledge_base/domain/canvas/canvas_scene.h"

#include <QHash>
#include <QList>
#include <QRectF>

// The scene's nodes in drawing order (ascending `z`, list order among equals) with their
// rectangles, for painting and hit-testing from the same data, and a coarse bucket grid over the
// plane so that painting looks only at nodes near the viewport.
class CanvasSceneIndex {
public:
    struct Entry {
        NodePtr node;
        // Empty for a node with a negative or zero size: it neither draws nor takes the pointer.
        QRectF rect;
    };

    // Rebuilds from `scene`, keeping the entries of nodes whose pointer did not change. A scene
    // that only replaced some nodes in place without restacking them (a move, a resize, typing)
    // updates just those entries.
    void rebuild(const ScenePtr &scene);

    const ScenePtr &scene() const { return m_scene; }
    const QList<Entry> &entries() const { return m_entries; }
    // id → rectangle, for the edges.
    const QHash<QString, QRectF> &rects() const { return m_rects; }
    const Entry *entry(const QString &id) const;

    // The topmost node whose rectangle holds the point, left and top edges included, right and
    // bottom excluded; among equal `z` the one drawn last.
    const Entry *nodeAt(QPointF scenePoint) const;
    // Positions in `entries()` of the nodes that may meet `sceneRect`, in drawing order.
    QList<int> visible(const QRectF &sceneRect) const;

    static QRectF nodeRect(const CanvasNode &node);
    static bool containsHalfOpen(const QRectF &rect, QPointF point);

private:
    static constexpr double kBucket = 1024;
    using BucketKey = quint64;
    static BucketKey key(qint64 column, qint64 row);
    bool updateInPlace(const ScenePtr &scene);
    void fullRebuild(const ScenePtr &scene);
    template <typename Visit>
    void forEachBucket(const QRectF &rect, Visit visit) const;
    void addToBuckets(int entryIndex);
    void removeFromBuckets(int entryIndex);

    ScenePtr m_scene;
    QList<Entry> m_entries;
    // Scene list position → position in `m_entries`.
    QList<int> m_sceneOrder;
    QHash<QString, QRectF> m_rects;
    QHash<QString, int> m_byId;
    QHash<BucketKey, QList<int>> m_buckets;
    // Nodes too large for the buckets are checked one by one.
    QList<int> m_large;
};
