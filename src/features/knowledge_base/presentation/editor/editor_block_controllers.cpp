/*
 * Keeps one text controller per block id and carries changes both ways between controllers and
 * document. An edit in a controller arrives at onControllerNotified, which records the caret and
 * calls the callbacks last given to obtain. A document change comes in through reconcile, takeCopy
 * or restore, which walk the blocks, reset the controllers whose text or marks differ, and release
 * those whose block was not met. The flags set around these walks decide whether the focused block
 * may be overwritten, and keep a reset from being reported as an edit.
 */
#include "features/knowledge_base/presentation/editor/editor_block_controllers.h"

#include "features/knowledge_base/domain/document/column_container_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/document/toggle_block.h"

#include <QSet>

EditorBlockControllers::EditorBlockControllers(FocusGained onFocusGained,
                                               ControllerChanged onControllerChanged, OpenUrl openUrl,
                                               QObject *parent)
    : QObject(parent), m_onFocusGained(std::move(onFocusGained)),
      m_onControllerChanged(std::move(onControllerChanged)), m_openUrl(std::move(openUrl)) {}

EditorBlockControllers::~EditorBlockControllers() = default;

// For an id that already has a controller, text and initialMarks are ignored and only the
// callbacks are replaced. Its content is brought up to date by resetTo instead.
BlockTextEditingController *EditorBlockControllers::obtain(const QString &id, const QString &text,
                                                           std::function<void()> onBackspaceAtStart,
                                                           Newline onNewline, Changed onChanged,
                                                           const TextMarks &initialMarks) {
    auto &entry = m_entries[id];
    entry.onChanged = std::move(onChanged);
    entry.onNewline = std::move(onNewline);
    if (entry.controller) {
        entry.controller->onBackspaceAtStart = std::move(onBackspaceAtStart);
        return entry.controller.get();
    }
    entry.controller = std::make_unique<BlockTextEditingController>(text, initialMarks);
    entry.controller->onBackspaceAtStart = std::move(onBackspaceAtStart);
    entry.controller->onOpenLink = [this](const QString &address) { openLink(address); };
    // Captures the id, not the entry, so each notification looks up the callbacks current at that
    // moment and finds nothing once the block was disposed.
    connect(entry.controller.get(), &BlockTextEditingController::changed, this,
            [this, id] { onControllerNotified(id); });
    return entry.controller.get();
}

BlockTextEditingController *
EditorBlockControllers::obtainToggleTitle(const QString &id, const QString &title,
                                          std::function<void()> onBackspaceAtStart, Newline onNewline,
                                          Changed onChanged) {
    auto *controller =
        obtain(id, title, std::move(onBackspaceAtStart), std::move(onNewline), std::move(onChanged));
    // Set after obtain, which creates the entry. Without the mark, walk would not recognise the
    // toggle's entry and would release its controller.
    m_entries[id].isToggleTitle = true;
    return controller;
}

BlockTextEditingController *EditorBlockControllers::controller(const QString &id) const {
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : it->second.controller.get();
}

// Empty both for an unknown id and for a block whose caret was not recorded yet.
std::optional<int> EditorBlockControllers::caret(const QString &id) const {
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? std::nullopt : it->second.caret;
}

void EditorBlockControllers::recordCaret(const QString &id, int caret) {
    if (const auto it = m_entries.find(id); it != m_entries.end()) it->second.caret = caret;
}

// The new id is stored before the callback runs, so a callback that asks for the focus sees it.
// Clearing the focus, or setting the same id again, calls nothing.
void EditorBlockControllers::setFocusedId(const std::optional<QString> &id) {
    if (m_focusedId == id) return;
    m_focusedId = id;
    if (id && m_onFocusGained) m_onFocusGained(*id);
}

void EditorBlockControllers::onControllerNotified(const QString &id) {
    const auto it = m_entries.find(id);
    if (it == m_entries.end()) return;
    auto *controller = it->second.controller.get();
    it->second.caret = controller->logicalCaret();
    // Callbacks may obtain or dispose controllers; take what is needed before calling out.
    auto onNewline = it->second.onNewline;
    auto onChanged = it->second.onChanged;
    if (m_onControllerChanged) m_onControllerChanged(id);
    // The text came from the document, so it is not sent back as an edit. The caret and the
    // general callback above are still served.
    if (m_resetting) return;
    const QString text = controller->logicalText();
    // Text with a line break goes whole to onNewline and not to onChanged: "ab\ncd" arrives there
    // as one string.
    if (text.contains(u'\n') || text.contains(u'\r')) {
        if (onNewline) onNewline(text);
        return;
    }
    if (onChanged) onChanged(text, controller->marks());
}

// A plain reconcile leaves the focused block's text alone, so typing is not overwritten; taking a
// copy and restoring reach it too.
void EditorBlockControllers::resetTo(const QString &id, const QString &text, const TextMarks &marks) {
    auto *controller = this->controller(id);
    if (!controller || (isFocused(id) && !m_takingCopy && !m_restoring)) return;
    if (controller->logicalText() == text && controller->marks() == marks) return;
    m_resetting = true;
    if (m_takingCopy) {
        controller->takeCopy(text, marks);
    } else {
        controller->setLogical(text, std::nullopt, marks);
    }
    m_resetting = false;
}

void EditorBlockControllers::walk(const BlockList &blocks, const QStringList &ids, QSet<QString> &seen) {
    // Controllers exist only for blocks that were made live, so a long page is walked against a
    // handful of ids instead of hashing every block's.
    // One of another kind under the same id is not seen, and so released.
    const auto known = [&](const QString &id, bool isToggleTitle) {
        return ids.contains(id) && m_entries.at(id).isToggleTitle == isToggleTitle;
    };
    for (const auto &block : blocks) {
        if (const auto *text = block->as<TextBlock>()) {
            if (!known(text->id(), false)) continue;
            seen.insert(text->id());
            resetTo(text->id(), text->text(), text->marks());
        } else if (const auto *toggle = block->as<ToggleBlock>()) {
            if (known(toggle->id(), true)) {
                seen.insert(toggle->id());
                resetTo(toggle->id(), toggle->title(), {});
            }
            // Children are walked even when the title has no controller, since they may have their
            // own.
            walk(toggle->children(), ids, seen);
        } else if (const auto *columns = block->as<ColumnContainerBlock>()) {
            for (const auto &column : columns->columns())
                walk(column.blocks(), ids, seen);
        }
    }
}

void EditorBlockControllers::reconcile(const BlockList &blocks) {
    walkAndRelease(blocks);
}

void EditorBlockControllers::takeCopy(const BlockList &blocks) {
    m_takingCopy = true;
    walkAndRelease(blocks);
    m_takingCopy = false;
}

void EditorBlockControllers::restore(const BlockList &blocks) {
    m_restoring = true;
    walkAndRelease(blocks);
    m_restoring = false;
}

// With entries a, b and c and a page that holds only a and, inside a toggle, b, the walk sees a
// and b, and c is disposed.
void EditorBlockControllers::walkAndRelease(const BlockList &blocks) {
    if (m_entries.empty()) return;
    // The ids are copied first because disposeBlock erases from m_entries, which must not happen
    // while iterating over it.
    QStringList ids;
    for (const auto &[id, entry] : m_entries)
        ids.append(id);
    QSet<QString> seen;
    walk(blocks, ids, seen);
    for (const QString &id : std::as_const(ids)) {
        if (!seen.contains(id)) disposeBlock(id);
    }
}

void EditorBlockControllers::disposeBlock(const QString &id) {
    const auto it = m_entries.find(id);
    if (it == m_entries.end()) return;
    // A callback of this very controller may be the caller; let it return first.
    if (it->second.controller) it->second.controller.release()->deleteLater();
    m_entries.erase(it);
    if (m_focusedId == id) m_focusedId.reset();
}

// Accepts http and https with a host, and mailto with something after the colon. Any other scheme,
// or none, is refused.
bool EditorBlockControllers::isOpenableLink(const QString &address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https") return !url.host().isEmpty();
    return scheme == u"mailto" && !url.path().isEmpty();
}

void EditorBlockControllers::openLink(const QString &address) const {
    if (!isOpenableLink(address) || !m_openUrl) return;
    m_openUrl(QUrl(address.trimmed(), QUrl::StrictMode));
}
