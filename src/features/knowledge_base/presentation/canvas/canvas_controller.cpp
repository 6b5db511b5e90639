/*
 * Turns each edit into a new immutable-style document: an editing method builds node and edge
 * lists from the current scene, and apply swaps the document in, emits changed, then serialises
 * once for both the history and the save callback. While an interaction is open, apply stops after
 * the signal, and the outermost endInteraction does the remaining work. Undo and redo move
 * snapshots between two lists and restore the new top of the undo list, which stands for the
 * current state.
 */
#include "features/knowledge_base/presentation/canvas/canvas_controller.h"

#include "features/knowledge_base/domain/canvas/block_node.h"
#include "features/knowledge_base/domain/canvas/ink_node.h"
#include "features/knowledge_base/domain/canvas/shape_node.h"
#include "features/knowledge_base/domain/document/block_serializer.h"

#include <algorithm>
#include <climits>

CanvasController::CanvasController(DocumentPtr document, SaveCallback save, QObject *parent)
    : QObject(parent), m_document(std::move(document)), m_save(std::move(save)) {
    // The opening document is the first undo entry, so undo has a state to return to after the
    // first edit.
    m_lastText = BlockSerializer::serialize(*m_document);
    m_undo.append({m_document, m_lastText});
}

ScenePtr CanvasController::scene() const {
    return m_document->canvas() ? m_document->canvas() : CanvasScene::defaultScene();
}

NodePtr CanvasController::withGeometry(const NodePtr &node, const NodeGeometryChanges &changes) {
    if (const auto *ink = node->as<InkNode>()) return ink->copyWith(changes);
    if (const auto *shape = node->as<ShapeNode>()) return shape->copyWith(changes);
    // A node that is neither ink nor shape is taken to be a block node; a further node kind needs
    // its own branch before this line.
    return node->as<BlockNode>()->copyWith(changes);
}

int CanvasController::frontZ(const CanvasScene &scene) {
    // Counted in 64 bits because a stored z may already be INT_MAX, where adding one to an int
    // would overflow. Starting from 0 gives an empty scene, or one with only negative values, a
    // front of 1.
    qint64 highest = 0;
    for (const auto &node : scene.nodes())
        highest = std::max<qint64>(highest, node->z());
    return static_cast<int>(std::min<qint64>(highest + 1, INT_MAX));
}

void CanvasController::addNode(const NodePtr &node) {
    const auto current = scene();
    auto nodes = current->nodes();
    nodes.append(withGeometry(node, {.z = frontZ(*current)}));
    apply(current->copyWith({.nodes = std::move(nodes)}), true);
}

void CanvasController::updateNode(const QString &id,
                                  const std::function<NodePtr(const NodePtr &)> &transform) {
    const auto current = scene();
    QList<NodePtr> nodes;
    nodes.reserve(current->nodes().size());
    for (const auto &node : current->nodes())
        nodes.append(node->id() == id ? transform(node) : node);
    apply(current->copyWith({.nodes = std::move(nodes)}), true);
}

void CanvasController::removeNode(const QString &id) {
    const auto current = scene();
    QList<NodePtr> nodes;
    for (const auto &node : current->nodes())
        if (node->id() != id) nodes.append(node);
    // Edges that start or end at the node go in the same step, so none is left pointing at a
    // missing id and one undo brings back both.
    QList<CanvasEdge> edges;
    for (const auto &edge : current->edges())
        if (edge.from() != id && edge.to() != id) edges.append(edge);
    apply(current->copyWith({.nodes = std::move(nodes), .edges = std::move(edges)}), true);
}

void CanvasController::addEdge(const CanvasEdge &edge) {
    if (edge.from() == edge.to()) return;
    const auto current = scene();
    const bool duplicate =
        std::any_of(current->edges().cbegin(), current->edges().cend(),
                    [&](const CanvasEdge &e) { return e.from() == edge.from() && e.to() == edge.to(); });
    if (duplicate) return;
    auto edges = current->edges();
    edges.append(edge);
    apply(current->copyWith({.edges = std::move(edges)}), true);
}

void CanvasController::bringToFront(const QString &id) {
    const auto current = scene();
    const int z = frontZ(*current);
    // The new z is worked out before the update, from the highest of all nodes, including this
    // one. A node already in front therefore still rises: 7 becomes 8.
    updateNode(id, [z](const NodePtr &node) { return withGeometry(node, {.z = z}); });
}

void CanvasController::setGeometry(const QString &id, double x, double y, std::optional<double> width,
                                   std::optional<double> height) {
    const auto current = scene();
    QList<NodePtr> nodes;
    nodes.reserve(current->nodes().size());
    for (const auto &node : current->nodes())
        nodes.append(node->id() == id ? withGeometry(node, {.x = x, .y = y, .width = width, .height = height})
                                      : node);
    // No undo step here: during a drag the step comes from endInteraction. Outside an interaction
    // the move is saved, and enters the history with the next step, as snapshots hold whole
    // documents.
    apply(current->copyWith({.nodes = std::move(nodes)}), false);
}

void CanvasController::setCamera(QPointF offset, double zoom) {
    const auto current = scene();
    if (current->zoom() == zoom && current->offset() == offset) return;
    apply(current->copyWith({.zoom = zoom, .offset = offset}), false);
}

void CanvasController::beginInteraction() {
    ++m_depth;
}

void CanvasController::endInteraction() {
    // A surplus call leaves the depth at 0 but still serialises and reports. With nested
    // interactions only the call that brings the depth to 0 goes on.
    if (m_depth > 0) --m_depth;
    if (m_depth > 0) return;
    const QString text = BlockSerializer::serialize(*m_document);
    pushUndo(text);
    report(text);
}

void CanvasController::undo() {
    if (m_undo.size() <= 1) return;
    // Only the newest redo entry keeps its text. From undo [A, B, C], one undo gives [A, B] and
    // redo [C]; a second moves B over and clears the text of C.
    if (!m_redo.isEmpty()) m_redo.last().text.clear();
    m_redo.append(m_undo.takeLast());
    restore(m_undo.last());
}

void CanvasController::redo() {
    if (m_redo.isEmpty()) return;
    // The entry now second from the top becomes third after the append, so its text is dropped
    // first.
    if (m_undo.size() >= 2) m_undo[m_undo.size() - 2].text.clear();
    m_undo.append(m_redo.takeLast());
    restore(m_undo.last());
}

void CanvasController::reset(DocumentPtr document) {
    m_document = std::move(document);
    m_lastText = BlockSerializer::serialize(*m_document);
    m_undo = {{m_document, m_lastText}};
    m_redo.clear();
    emit changed();
}

qsizetype CanvasController::historyTextBytes() const {
    qsizetype bytes = 0;
    for (const auto &snapshot : m_undo)
        bytes += snapshot.text.size();
    for (const auto &snapshot : m_redo)
        bytes += snapshot.text.size();
    return bytes * qsizetype(sizeof(QChar));
}

void CanvasController::apply(ScenePtr scene, bool undoStep) {
    m_document = m_document->copyWith({.canvas = std::move(scene)});
    emit changed();
    if (m_depth > 0) return;
    // One serialisation per change, shared by the history and the save.
    const QString text = BlockSerializer::serialize(*m_document);
    if (undoStep) pushUndo(text);
    report(text);
}

void CanvasController::pushUndo(const QString &text) {
    // Text equal to the top entry's adds no step and leaves the redo list as it is, for example
    // after a drag that ends where it began.
    if (!m_undo.isEmpty() && m_undo.last().text == text) return;
    if (m_undo.size() >= 2) m_undo[m_undo.size() - 2].text.clear();
    m_undo.append({m_document, text});
    // The current state counts as an entry, so a full list of 50 allows 49 undos.
    while (m_undo.size() > kHistoryLimit)
        m_undo.removeFirst();
    m_redo.clear();
}

void CanvasController::report(const QString &text) {
    m_lastText = text;
    if (m_save) m_save(text);
}

void CanvasController::restore(Snapshot &snapshot) {
    m_document = snapshot.document;
    emit changed();
    // QString::clear leaves a null string, which marks a text as dropped. The snapshot is taken by
    // reference so that the rebuilt text stays in the history entry.
    if (snapshot.text.isNull()) snapshot.text = BlockSerializer::serialize(*m_document);
    report(snapshot.text);
}
