/*
 * Keeps page snapshots on an undo and a redo stack and answers which document to install next. An
 * edit reaches save() at once or after a typing pause, and save() pushes the current document
 * unless it is already on top. Each stack has a list of deleted pages beside it that must grow and
 * shrink with it. The current document is read through a callback, so the editor has to install an
 * edit before it records it.
 */
#include "features/knowledge_base/presentation/editor/editor_undo_history.h"

#include "core/clock/clock.h"
#include "features/knowledge_base/domain/document/page_references.h"

#include <unordered_map>

EditorUndoHistory::EditorUndoHistory(Clock &clock, std::function<DocumentPtr()> current, QObject *parent)
    : QObject(parent), m_clock(clock), m_current(std::move(current)) {}

void EditorUndoHistory::seed() {
    // Steps of what was open before must never be undone into this document.
    m_pending.cancel();
    m_undo = {m_current()};
    m_undoDeleted = {QStringList()};
    m_redo.clear();
    m_redoDeleted.clear();
    m_pendingDeleted.clear();
}

void EditorUndoHistory::record(bool structural) {
    m_pending.cancel();
    if (structural) {
        save();
        return;
    }
    // Each keystroke starts the wait again: with keys at 0, 500 and 900 ms, the one snapshot is
    // taken at 1700 ms.
    m_pending = m_clock.singleShot(kTypingPause, this, [this] {
        m_pending = Subscription();
        save();
    });
}

void EditorUndoHistory::noteDeletedPages(const QStringList &pageIds) {
    m_pendingDeleted.append(pageIds);
}

void EditorUndoHistory::save() {
    const DocumentPtr current = m_current();
    QStringList deleted = std::exchange(m_pendingDeleted, {});
    if (!m_undo.isEmpty() && m_undo.last() == current) {
        // The step that made the current document goes on: it deleted them too.
        m_undoDeleted.last().append(deleted);
        return;
    }
    m_undo.append(current);
    m_undoDeleted.append(std::move(deleted));
    // The 51st entry pushes out the oldest, from both lists together so that they stay aligned.
    if (m_undo.size() > kLimit) {
        m_undo.removeFirst();
        m_undoDeleted.removeFirst();
    }
    m_redo.clear();
    m_redoDeleted.clear();
}

// With A and B stacked and B current, B goes to redo and A is answered. When typing is not yet
// saved the top differs from the current document, so the top stays and is itself the answer.
EditorUndoHistory::Step EditorUndoHistory::undo() {
    m_pending.cancel();
    if (m_undo.isEmpty()) return {};
    const DocumentPtr current = m_current();
    QStringList deleted;
    if (m_undo.last() == current) {
        if (m_undo.size() < 2) return {};
        m_undo.removeLast();
        deleted = m_undoDeleted.takeLast();
    }
    m_redo.append(current);
    m_redoDeleted.append(deleted);
    return {m_undo.last(), deleted};
}

EditorUndoHistory::Step EditorUndoHistory::redo() {
    if (m_redo.isEmpty()) return {};
    // Cancelled only once there is something to redo; a redo with nothing to bring back leaves the
    // waiting typing snapshot alone.
    m_pending.cancel();
    DocumentPtr next = m_redo.takeLast();
    QStringList deleted = m_redoDeleted.takeLast();
    m_undo.append(next);
    m_undoDeleted.append(deleted);
    return {next, deleted};
}

DocumentPtr EditorUndoHistory::renamePages(const QHash<QString, QString> &newIds,
                                           const DocumentPtr &current) {
    if (newIds.isEmpty()) return current;
    // Each document once, so that an entry and the current document that were one stay one. The
    // originals are held until the end, so that no address is reused meanwhile.
    std::unordered_map<const EditorDocument *, std::pair<DocumentPtr, DocumentPtr>> renamed;
    const auto rename = [&](const DocumentPtr &document) -> DocumentPtr {
        if (!document) return document;
        auto [at, isNew] = renamed.try_emplace(document.get());
        if (isNew) at->second = {document, PageReferences::remapped(document, newIds)};
        return at->second.second;
    };
    // An id that is not in `newIds` stays as it is.
    const auto renameIds = [&](QStringList &ids) {
        for (QString &id : ids)
            id = newIds.value(id, id);
    };
    for (DocumentPtr &document : m_undo)
        document = rename(document);
    for (DocumentPtr &document : m_redo)
        document = rename(document);
    for (QStringList &ids : m_undoDeleted)
        renameIds(ids);
    for (QStringList &ids : m_redoDeleted)
        renameIds(ids);
    renameIds(m_pendingDeleted);
    return rename(current);
}
