#pragma once

#include "core/async/subscription.h"
#include "features/knowledge_base/domain/document/editor_document.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

class Clock;

// Page-level undo over whole documents. Documents are immutable, so a snapshot is the document
// itself and "is the top the current document" is an identity test. Structural edits are a step
// at once; typing becomes one step 800 ms after its last keystroke. A step also keeps the pages
// its edit deleted (a database row's page), which undoing it brings back and redoing it deletes
// again. Lives on the UI thread.
class EditorUndoHistory final : public QObject {
    Q_OBJECT
public:
    static constexpr int kLimit = 50;
    static constexpr std::chrono::milliseconds kTypingPause{800};

    // A document to install, and the pages of the step it takes back or brings back.
    struct Step {
        DocumentPtr document;
        QStringList deletedPages;
    };

    // `current` answers the editor's working document whenever a snapshot is taken.
    EditorUndoHistory(Clock &clock, std::function<DocumentPtr()> current, QObject *parent = nullptr);

    // The opened document, which undo never takes back; whatever was recorded before is forgotten.
    void seed();
    void record(bool structural);
    // Pages the edit about to be recorded deleted; they belong to the step its snapshot ends.
    void noteDeletedPages(const QStringList &pageIds);
    // No document when there is nothing to take back or bring back. An undo answers the pages
    // that the step taken back deleted; a redo those that the step brought back deletes.
    Step undo();
    Step redo();
    void cancelPending() { m_pending.cancel(); }
    // Every recorded document and step names the pages of `newIds` (old id to new id) by their new
    // ids from now on. Answers `current` renamed alike: the very document that stands in the
    // stacks where `current` stood.
    DocumentPtr renamePages(const QHash<QString, QString> &newIds, const DocumentPtr &current);

    const QList<DocumentPtr> &undoStack() const { return m_undo; }
    const QList<DocumentPtr> &redoStack() const { return m_redo; }
    bool hasPendingSnapshot() const { return m_pending.isActive(); }

private:
    void save();

    Clock &m_clock;
    std::function<DocumentPtr()> m_current;
    QList<DocumentPtr> m_undo;
    QList<DocumentPtr> m_redo;
    // Beside each entry of the stacks: the pages deleted by the step that ends in it.
    QList<QStringList> m_undoDeleted;
    QList<QStringList> m_redoDeleted;
    QStringList m_pendingDeleted;
    Subscription m_pending;
};
