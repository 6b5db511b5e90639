#pragma once

#include "features/knowledge_base/presentation/canvas/canvas_camera.h"
#include "features/knowledge_base/presentation/canvas/canvas_node_renderer.h"
#include "features/knowledge_base/presentation/canvas/canvas_scene_index.h"

#include <QHash>
#include <QPixmap>

// One cached picture per node, keyed by what the node shows and its size, not by where it
// lies, so a moved node is not drawn again. Pictures are made at zoom × interface scale × device
// ratio; while the view is still moving they are drawn scaled and made again once it settles. A
// node larger than the viewport is drawn directly, clipped, so no picture outgrows the viewport.
// Pictures of nodes that left the view are dropped after the frame.
class CanvasLayerCache {
public:
    struct Frame {
        const CanvasCamera &camera;
        double uiScale = 1;
        double devicePixelRatio = 1;
        QSizeF viewport;
        bool settling = false;
        int themeGeneration = 0;
    };

    // `painter` draws in viewport pixels: moved to the viewport's top-left, not scaled.
    void draw(QPainter &painter, const CanvasSceneIndex::Entry &entry, const Frame &frame,
              const CanvasNodeRenderer::Look &look, CanvasNodeRenderer::Flags flags);
    // The node stays cached this frame even though nothing of it was drawn.
    void keep(const QString &id);
    // Drops the pictures of nodes neither drawn nor kept since the last call.
    void endFrame();
    void clear() { m_layers.clear(); }

    qsizetype size() const { return m_layers.size(); }
    qint64 bytes() const;
    // How many pictures were made, for tests and benchmarks.
    int renders() const { return m_renders; }

private:
    struct Key {
        const void *content = nullptr;
        QString text;
        std::optional<qint64> color;
        std::optional<qint64> fill;
        int kind = 0;
        double width = 0;
        double height = 0;
        bool selected = false;
        bool editing = false;
        int themeGeneration = 0;

        bool operator==(const Key &) const = default;
    };
    struct Layer {
        Key key;
        QPixmap pixmap;
        double deviceScale = 0;
        double margin = 0;
        quint64 frame = 0;
    };
    static Key keyOf(const CanvasNode &node, CanvasNodeRenderer::Flags flags, int themeGeneration);

    QHash<QString, Layer> m_layers;
    quint64 m_frame = 1;
    int m_renders = 0;
};
