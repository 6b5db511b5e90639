#pragma once

#include "features/knowledge_base/domain/canvas/canvas_scene.h"
#include "features/knowledge_base/domain/document/editor_document.h"

#include <QList>
#include <QObject>

#include <functional>

// Holds the page document while it is edited as a canvas. Every change goes through it: it
// builds the new scene, tells its listeners, keeps an undo history of whole stored documents
// and hands each reported document to the save callback. A drag or resize is one interaction,
// so it becomes one undo step and one report however many moves it makes.
class CanvasController final : public QObject {
    Q_OBJECT
public:
    static constexpr int kHistoryLimit = 50;
    using SaveCallback = std::function<void(const QString &content)>;

    // `document` is in canvas mode.
    CanvasController(DocumentPtr document, SaveCallback save, QObject *parent = nullptr);

    const DocumentPtr &document() const { return m_document; }
    // The document's scene, or the default scene when it has none.
    ScenePtr scene() const;
    bool canUndo() const { return m_undo.size() > 1; }
    bool canRedo() const { return !m_redo.isEmpty(); }
    int interactionDepth() const { return m_depth; }

    // Each is an undo step and a report (when no interaction is open), even when the id is not
    // in the scene.
    void addNode(const NodePtr &node);
    void updateNode(const QString &id, const std::function<NodePtr(const NodePtr &)> &transform);
    void removeNode(const QString &id);
    // A second edge between the same two nodes in the same direction, or an edge from a node to
    // itself, does nothing at all.
    void addEdge(const CanvasEdge &edge);
    void bringToFront(const QString &id);
    // Not an undo step; reported when no interaction is open.
    void setGeometry(const QString &id, double x, double y, std::optional<double> width = std::nullopt,
                     std::optional<double> height = std::nullopt);
    // Nothing when both equal the scene's; otherwise reported, never an undo step.
    void setCamera(QPointF offset, double zoom);

    void beginInteraction();
    void endInteraction();

    void undo();
    void redo();

    // Starts over from a document stored elsewhere: the history restarts from it, so no undo
    // brings back anything older. Listeners are told; nothing is reported.
    void reset(DocumentPtr document);

    // The text last handed to the save callback (or the opening document's text before any).
    const QString &lastSnapshot() const { return m_lastText; }
    // The bytes of stored text the history keeps.
    qsizetype historyTextBytes() const;
    int undoDepth() const { return static_cast<int>(m_undo.size()); }
    int redoDepth() const { return static_cast<int>(m_redo.size()); }

    // A copy of the node with new geometry, of the same kind, id and payload.
    static NodePtr withGeometry(const NodePtr &node, const NodeGeometryChanges &changes);
    // One above the highest `z` of the scene and never below 1, computed wide and held at the
    // largest `int`, as stored numbers may already sit there.
    static int frontZ(const CanvasScene &scene);

signals:
    void changed();

private:
    // A snapshot is the document itself: it shares every node it did not change, so fifty steps
    // of a large page cost little. Its stored text is kept only where it is about to be needed:
    // for the top two undo entries (the top to tell an equal document, the one below for the next
    // undo) and the newest redo entry. The serializer round-trips, so a held document is what its
    // text reads as.
    struct Snapshot {
        DocumentPtr document;
        QString text;
    };

    void apply(ScenePtr scene, bool undoStep);
    void pushUndo(const QString &text);
    void report(const QString &text);
    void restore(Snapshot &snapshot);

    DocumentPtr m_document;
    SaveCallback m_save;
    QList<Snapshot> m_undo;
    QList<Snapshot> m_redo;
    QString m_lastText;
    int m_depth = 0;
};
