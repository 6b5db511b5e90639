/*
 * Draws a node from a stored pixmap when it can and renders that pixmap again when the node's key
 * or, in a settled view, its scale has changed. Drawing or keeping a node stamps its layer with
 * the current frame number; endFrame erases layers with an older stamp and then advances the
 * number. So the draw and keep calls of a frame must come before its endFrame.
 */
#include "features/knowledge_base/presentation/canvas/canvas_layer_cache.h"

#include "features/knowledge_base/domain/canvas/block_node.h"
#include "features/knowledge_base/domain/canvas/ink_node.h"
#include "features/knowledge_base/domain/canvas/shape_node.h"

#include <QPainter>

#include <cmath>

CanvasLayerCache::Key CanvasLayerCache::keyOf(const CanvasNode &node, CanvasNodeRenderer::Flags flags,
                                              int themeGeneration) {
    // Position is left out on purpose of reuse, while whatever else changes the picture has to be
    // in the key, or the old pixmap would go on being shown.
    Key key{.color = node.colorValue(),
            .kind = static_cast<int>(node.nodeKind()),
            .width = node.width(),
            .height = node.height(),
            .selected = flags.selected,
            .editing = flags.editingText,
            .themeGeneration = themeGeneration};
    if (const auto *block = node.as<BlockNode>()) {
        // The address stands for the content, which makes the comparison cheap; it depends on an
        // edited block being a new object.
        key.content = block->block().get();
    } else if (const auto *shape = node.as<ShapeNode>()) {
        key.text = shape->text();
        key.fill = shape->fillColorValue();
        // The offset keeps shape kinds apart from the small node kind numbers set above.
        key.kind = 16 + static_cast<int>(shape->kind());
    } else if (const auto *ink = node.as<InkNode>()) {
        key.content = ink->points().constData();
    }
    return key;
}

void CanvasLayerCache::draw(QPainter &painter, const CanvasSceneIndex::Entry &entry, const Frame &frame,
                            const CanvasNodeRenderer::Look &look, CanvasNodeRenderer::Flags flags) {
    const CanvasNode &node = *entry.node;
    const double s = frame.camera.scale();
    double margin = CanvasNodeRenderer::kShadowMargin;
    // Half of an ink stroke lies outside its points, so a stroke 60 wide needs at least 31 units
    // of margin.
    if (const auto *ink = node.as<InkNode>()) margin = std::max(margin, ink->strokeWidth() / 2 + 1);
    const double logicalPerScene = s * frame.uiScale;
    // With zoom 2, interface scale 1.25 and device ratio 2, a scene unit is 2.5 widget pixels and
    // 5 device pixels.
    const double deviceScale = logicalPerScene * frame.devicePixelRatio;
    const QSizeF outer(entry.rect.width() + 2 * margin, entry.rect.height() + 2 * margin);
    const QPointF topLeft =
        frame.camera.toViewport(entry.rect.topLeft() - QPointF(margin, margin)) * frame.uiScale;

    const bool tooLarge = outer.width() * logicalPerScene > frame.viewport.width() * frame.uiScale ||
                          outer.height() * logicalPerScene > frame.viewport.height() * frame.uiScale;
    if (tooLarge) {
        // The direct path needs no pixmap, so the old one is released at once.
        m_layers.remove(node.id());
        painter.save();
        painter.translate(frame.camera.toViewport(entry.rect.topLeft()) * frame.uiScale);
        painter.scale(logicalPerScene, logicalPerScene);
        CanvasNodeRenderer::paint(painter, node, look, flags);
        painter.restore();
        return;
    }

    const Key key = keyOf(node, flags, frame.themeGeneration);
    auto found = m_layers.find(node.id());
    // While settling is set, a different scale alone does not make a layer stale, but a changed
    // key still does.
    const bool stale = found == m_layers.end() || found->key != key ||
                       (!frame.settling && found->deviceScale != deviceScale);
    if (stale) {
        // Rounded up so the far edge is not cut, and at least 1 because a pixmap with a zero side
        // is null and cannot be painted on.
        const QSize pixels(std::max(1, static_cast<int>(std::ceil(outer.width() * deviceScale))),
                           std::max(1, static_cast<int>(std::ceil(outer.height() * deviceScale))));
        QPixmap pixmap(pixels);
        pixmap.setDevicePixelRatio(frame.devicePixelRatio);
        pixmap.fill(Qt::transparent);
        {
            QPainter layer(&pixmap);
            // The pixmap's device ratio already applies to this painter; scaling by deviceScale
            // would count it twice.
            layer.scale(logicalPerScene, logicalPerScene);
            layer.translate(margin, margin);
            CanvasNodeRenderer::paint(layer, node, look, flags);
        }
        ++m_renders;
        found = m_layers.insert(node.id(), Layer{key, std::move(pixmap), deviceScale, margin, m_frame});
    }
    found->frame = m_frame;
    if (found->deviceScale == deviceScale) {
        // Snapped to whole device pixels so that the unscaled picture is not resampled: at ratio
        // 2, 10.3 becomes 21 / 2 = 10.5.
        painter.drawPixmap(QPointF(std::round(topLeft.x() * frame.devicePixelRatio) / frame.devicePixelRatio,
                                   std::round(topLeft.y() * frame.devicePixelRatio) / frame.devicePixelRatio),
                           found->pixmap);
    } else {
        const double stretch = logicalPerScene;
        const QSizeF drawn(outer.width() * stretch, outer.height() * stretch);
        // The target is in widget pixels at the present scale, the source in the pixmap's own
        // pixels at the scale it was made.
        painter.drawPixmap(QRectF(topLeft, drawn), found->pixmap, QRectF(found->pixmap.rect()));
    }
}

void CanvasLayerCache::keep(const QString &id) {
    auto found = m_layers.find(id);
    if (found != m_layers.end()) found->frame = m_frame;
}

void CanvasLayerCache::endFrame() {
    for (auto it = m_layers.begin(); it != m_layers.end();)
        it = it->frame == m_frame ? std::next(it) : m_layers.erase(it);
    ++m_frame;
}

qint64 CanvasLayerCache::bytes() const {
    // Estimated from the pixel sizes: 100 x 50 at 32 bits counts 20000. The sum is 64-bit, and
    // depths below 8 bits count as one byte.
    qint64 total = 0;
    for (const auto &layer : m_layers)
        total += qint64(layer.pixmap.width()) * layer.pixmap.height() * std::max(1, layer.pixmap.depth() / 8);
    return total;
}
