#pragma once

#include "core/async/subscription.h"
#include "features/knowledge_base/domain/document/editor_document.h"

#include <QList>
#include <QObject>

#include <functional>

class Clock;

// Page-level undo over whole documents. Documents are immutable, so a snapshot is the document
// itself and "is the top the current document" is an identity test. Structural edits are a step
// at once; typing becomes one step 800 ms after its last keystroke. Lives on the UI thread.
class EditorUndoHistory final : public QObject {
    Q_OBJECT
public:
    static constexpr int kLimit = 50;
    static constexpr std::chrono::milliseconds kTypingPause{800};

    // `current` answers the editor's working document whenever a snapshot is taken.
    EditorUndoHistory(Clock &clock, std::function<DocumentPtr()> current, QObject *parent = nullptr);

    // The opened document, which undo never takes back; whatever was recorded before is forgotten.
    void seed();
    void record(bool structural);
    // The document to install, or none when there is nothing to take back or bring back.
    DocumentPtr undo();
    DocumentPtr redo();
    void cancelPending() { m_pending.cancel(); }

    const QList<DocumentPtr> &undoStack() const { return m_undo; }
    const QList<DocumentPtr> &redoStack() const { return m_redo; }
    bool hasPendingSnapshot() const { return m_pending.isActive(); }

private:
    void save();

    Clock &m_clock;
    std::function<DocumentPtr()> m_current;
    QList<DocumentPtr> m_undo;
    QList<DocumentPtr> m_redo;
    Subscription m_pending;
};
