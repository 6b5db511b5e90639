#pragma once

#include "features/knowledge_base/domain/document/editor_block.h"
#include "features/knowledge_base/presentation/editor/block_text_editing_controller.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

// The text-editing state of every text-bearing block of one editor, keyed by block id (a toggle's
// title by the toggle's id), kept outside the views so that a row can be laid out again, moved or
// made live without losing its text, caret or focus. Which block has the keyboard focus is told
// by the view; there is one focused id at most. Lives on the UI thread.
class EditorBlockControllers final : public QObject {
    Q_OBJECT
public:
    using FocusGained = std::function<void(const QString &id)>;
    using ControllerChanged = std::function<void(const QString &id)>;
    using Changed = std::function<void(const QString &text, const TextMarks &marks)>;
    using Newline = std::function<void(const QString &text)>;
    using OpenUrl = std::function<void(const QUrl &url)>;

    EditorBlockControllers(FocusGained onFocusGained, ControllerChanged onControllerChanged, OpenUrl openUrl,
                           QObject *parent = nullptr);
    ~EditorBlockControllers() override;

    // An existing controller keeps its text and marks; only the callbacks are replaced.
    BlockTextEditingController *obtain(const QString &id, const QString &text,
                                       std::function<void()> onBackspaceAtStart, Newline onNewline,
                                       Changed onChanged, const TextMarks &initialMarks = {});
    // The same for a toggle's title. A block that keeps its id while it turns from a toggle into a
    // line, or back, loses its controller at the next reconcile: the callbacks answer the old kind.
    BlockTextEditingController *obtainToggleTitle(const QString &id, const QString &title,
                                                  std::function<void()> onBackspaceAtStart, Newline onNewline,
                                                  Changed onChanged);
    BlockTextEditingController *controller(const QString &id) const;
    // Where the caret last was in the block; none while it never had one.
    std::optional<int> caret(const QString &id) const;
    // A caret placed by activating the block, which may leave the controller unchanged.
    void recordCaret(const QString &id, int caret);

    void setFocusedId(const std::optional<QString> &id);
    const std::optional<QString> &focusedId() const { return m_focusedId; }
    bool isFocused(const QString &id) const { return m_focusedId == id; }

    // Brings unfocused controllers back in step with the blocks after an edit that did not come
    // from typing (undo, a move) and releases those of vanished blocks. A reset is not an edit: it
    // reaches no change callback.
    void reconcile(const BlockList &blocks);
    // The same after the document was replaced from outside (a copy stored elsewhere), which
    // nothing typed here is missing from: the focused text takes it too, its caret kept at the
    // nearest place.
    void takeCopy(const BlockList &blocks);
    // The same after an undo or a redo: the focused text (a toggle's title being typed) shows what
    // was installed too.
    void restore(const BlockList &blocks);
    void disposeBlock(const QString &id);

    // Only web addresses with a host and mail addresses: link targets come from peers and backups.
    static bool isOpenableLink(const QString &address);
    void openLink(const QString &address) const;

private:
    struct Entry {
        std::unique_ptr<BlockTextEditingController> controller;
        Changed onChanged;
        Newline onNewline;
        // The caret the user last left; none until the text was first edited or had a caret.
        std::optional<int> caret;
        bool isToggleTitle = false;
    };
    void onControllerNotified(const QString &id);
    void resetTo(const QString &id, const QString &text, const TextMarks &marks);
    void walk(const BlockList &blocks, const QStringList &ids, QSet<QString> &seen);
    void walkAndRelease(const BlockList &blocks);

    FocusGained m_onFocusGained;
    ControllerChanged m_onControllerChanged;
    OpenUrl m_openUrl;
    std::unordered_map<QString, Entry> m_entries;
    std::optional<QString> m_focusedId;
    bool m_resetting = false;
    bool m_takingCopy = false;
    bool m_restoring = false;
};
