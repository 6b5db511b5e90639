#include "features/knowledge_base/presentation/editor/editor_undo_history.h"

#include "core/clock/clock.h"

EditorUndoHistory::EditorUndoHistory(Clock &clock, std::function<DocumentPtr()> current, QObject *parent)
    : QObject(parent), m_clock(clock), m_current(std::move(current)) {}

void EditorUndoHistory::seed() {
    // Steps of what was open before must never be undone into this document.
    m_pending.cancel();
    m_undo = {m_current()};
    m_redo.clear();
}

void EditorUndoHistory::record(bool structural) {
    m_pending.cancel();
    if (structural) {
        save();
        return;
    }
    m_pending = m_clock.singleShot(kTypingPause, this, [this] {
        m_pending = Subscription();
        save();
    });
}

void EditorUndoHistory::save() {
    const DocumentPtr current = m_current();
    if (!m_undo.isEmpty() && m_undo.last() == current) return;
    m_undo.append(current);
    if (m_undo.size() > kLimit) m_undo.removeFirst();
    m_redo.clear();
}

DocumentPtr EditorUndoHistory::undo() {
    m_pending.cancel();
    if (m_undo.isEmpty()) return nullptr;
    const DocumentPtr current = m_current();
    if (m_undo.last() == current) {
        if (m_undo.size() < 2) return nullptr;
        m_undo.removeLast();
    }
    m_redo.append(current);
    return m_undo.last();
}

DocumentPtr EditorUndoHistory::redo() {
    if (m_redo.isEmpty()) return nullptr;
    m_pending.cancel();
    DocumentPtr next = m_redo.takeLast();
    m_undo.append(next);
    return next;
}
