#pragma once

#include "core/async/lifetime.h"
#include "features/knowledge_base/domain/document/block_edit.h"
#include "features/knowledge_base/domain/document/block_helpers.h"
#include "features/knowledge_base/presentation/editor/editor_block_controllers.h"
#include "features/knowledge_base/presentation/editor/editor_undo_history.h"

#include <QHash>
#include <QObject>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <set>

class Clock;
class TextBlock;

// A failure the user is told of; the view shows it in the interface's language.
enum class EditorNotice { enterTitleFirst, togglesCannotNest, imageTooLarge, linkCannotOpen };

// The working document of one page's block editor and every edit that typing, Enter, Backspace
// and the title make of it. Each edit installs a new immutable document and reports it once,
// structural or not; the history decides when a step is taken. The view draws from here and
// forwards keys here; nothing in it needs a widget. Lives on the UI thread.
class KnowledgeBlockEditorState final : public QObject {
    Q_OBJECT
public:
    // Hands an address to the desktop; false when nothing there could open it.
    using OpenUrl = std::function<bool(const QUrl &url)>;

    KnowledgeBlockEditorState(Clock &clock, OpenUrl openUrl, QObject *parent = nullptr);
    ~KnowledgeBlockEditorState() override;

    // Reads stored content. Well-formed JSON of the wrong shape is kept as it is and shown
    // read-only: nothing may write over it.
    void open(const QString &content, const QString &title);
    void open(DocumentPtr document, const QString &title);
    // Reads a long page on a worker so opening never stalls the window; `loaded` follows.
    // `prepare` runs on the worker too, over the document read, for what the view wants ready
    // before it shows the page; `takePrepared` hands its answer over once, after `loaded`.
    using Prepare = std::function<std::any(const DocumentPtr &document)>;
    void openInBackground(const QString &content, const QString &title, Prepare prepare = {});
    std::any takePrepared() { return std::exchange(m_prepared, std::any()); }
    // The page's title over no blocks, taking no edit, until `open` brings the content that is
    // still being read from the store.
    void openPending(const QString &title);
    bool isLoading() const { return m_loading; }
    // Whether an edit may change the document: not while the page is read (the document is a
    // placeholder then), nor for content that cannot be read. Every edit, undo and redo asks.
    bool isEditable() const { return !m_loading && !isUnreadable(); }
    static constexpr qsizetype kBackgroundReadSize = 64 * 1024;

    const DocumentPtr &document() const { return m_document; }
    bool isUnreadable() const { return m_unreadable.has_value(); }
    const QString &unreadableText() const { return m_unreadableText; }

    // Content handed back by the page. The editor's own output is recognised by identity and not
    // read again; anything else (a copy another writer stored too) replaces the working document,
    // leaving the history as it is: undo steps back to the user's own last step, redo to what
    // came in. What was typed is in anything the page hands back, so every line takes it, the one
    // being typed in too, its caret kept at the nearest place.
    void setIncomingDocument(const DocumentPtr &document);
    void setIncomingContent(const QString &content);
    // The document this editor read from `content` and holds unchanged; null once it was edited,
    // while it reads, or when it read other text. Lets a save name the page without reading again.
    DocumentPtr documentReadFrom(const QString &content) const;
    // A title from elsewhere never overwrites the title being typed, unless it is a copy of the page
    // stored elsewhere, which keeps the caret at the nearest place.
    void setIncomingTitle(const QString &title, bool titleHasFocus);

    BlockTextEditingController *titleController() { return m_title.get(); }
    BlockTextEditingController *textControllerFor(const QString &blockId);
    BlockTextEditingController *toggleTitleController(const QString &toggleId);
    EditorBlockControllers &blocks() { return *m_blocks; }
    EditorUndoHistory &history() { return *m_history; }

    int focusedIndex() const { return m_focusedIndex; }
    const std::optional<QString> &liveBlockId() const { return m_liveBlockId; }
    bool isLiveToggleTitle() const { return m_liveIsToggleTitle; }
    // The controller of the live text (a text block or a toggle title); null when none is live.
    BlockTextEditingController *liveController();
    // Makes a text block the one with the editing field, the caret at `caret`.
    void activateBlock(const QString &blockId, int caret);
    void activateToggleTitle(const QString &toggleId, int caret);
    void deactivate();
    int indexOfBlock(const QString &blockId) const;

    void setTextAt(const BlockPath &path, const QString &text, const TextMarks &marks);
    void handleNewlineAt(const BlockPath &path, QString text);
    void splitTextBlockAt(const BlockPath &path, const QString &before, const QString &after);
    void mergeWithPreviousAt(const BlockPath &path);
    void convertToDividerAt(const BlockPath &path);
    void setToggleTitle(const QString &toggleId, const QString &title);
    void untoggle(const QString &toggleId);
    // A line break typed or pasted into a toggle's title: the title keeps its text without the
    // breaks, and the toggle opens with an empty first line that takes the caret.
    void enterFromToggleTitle(const QString &toggleId, const QString &typed);
    void navigateToNextBlock(int index);
    void navigateToPreviousBlock(int index);
    void setShowTitle(bool show);

    // An undo of a step that deleted pages brings them back as copies under new ids, which the
    // document and the history name from then on; a redo of it deletes those copies again.
    void undo();
    void redo();
    // Pages deleted by the edit about to be reported (a database row's page).
    void notePagesDeleted(const QStringList &pageIds) { m_history->noteDeletedPages(pageIds); }

    // Whole top-level blocks selected by the band or select-all; indices into the document.
    const std::set<int> &selectedIndices() const { return m_selected; }
    void setSelectedIndices(std::set<int> indices);
    void selectAllBlocks();
    void clearSelection();
    // One undo step; an emptied page keeps a line to type in.
    void deleteSelectedBlocks();
    // The selected blocks as plain text, one per line; empty when there is nothing to copy.
    QString selectedBlocksText() const;
    // The caret onto the last line: into it when empty, else into a new line after it.
    void focusTrailingLine();

    // Any other edit (a block view's change, a move): installs `next` and reports it.
    void install(DocumentPtr next, bool structural);

    // Inserting blocks. A new block goes at the caret of the focused text block (split there),
    // else after the focused block. A toggle's title takes the caret, a code block's or a callout's
    // own text the keyboard (`blockTextFocusRequested`); after any other block the text line after
    // it, one made there when the block after is no line.
    void insertBlockAtIndex(InsertBlockType type, int index, std::optional<int> caret = std::nullopt);
    // Despite the name: at the focused block, at its last caret (0 when it never had one).
    void insertBlockAtEnd(InsertBlockType type);
    // From the slash menu of a text block inside a toggle or a column: an empty paragraph there is
    // replaced, else the block goes after it; the caret goes as above. Toggles do not nest.
    void insertContainerChild(const BlockPath &path, InsertBlockType type);
    void insertToggleFirstChild(int index);
    void insertSiblingBelow(const BlockPath &path);
    void insertEmptyBlockBelow(int index);
    // Around a top-level database block: Enter and Backspace at the start of its title.
    void insertEmptyBlockAbove(const QString &blockId);
    void removeEmptyBlockAbove(const QString &blockId);
    // The type of the live text block (or the focused one).
    void changeCurrentBlockType(TextBlockType type);
    // What the block views report: a changed copy of a block, found again by its id.
    void replaceBlock(const BlockPtr &block, bool isTextEdit);
    void replaceAtPath(const BlockPath &path, BlockPtr block, bool isTextEdit = false);
    void transformTextAtPath(const BlockPath &path,
                             const std::function<BlockPtr(const TextBlock &)> &transform);
    void removeAtPath(const BlockPath &path);
    void deleteBlockById(const QString &blockId);
    // An image from the clipboard, as its encoded bytes; over the limit only a notice.
    void insertImage(const QByteArray &bytes);
    static constexpr qsizetype kImageLimit = 5 * 1024 * 1024;

    // The page a "Sub-page" command creates, made at once by the page; none while the page has
    // no id yet (nothing typed), which the user is told.
    struct ChildPage {
        QString id;
        QString title;
    };
    using CreateChildPage = std::function<std::optional<ChildPage>()>;
    void setCreateChildPage(CreateChildPage create) { m_createChildPage = std::move(create); }
    // Dragging blocks by their handle. The dragged path and the gap it would land in (a path
    // addressing the place before which it goes) live here; the view reports where the pointer
    // is. Each successful drop is one structural change. A drag carries blocks, not places: when
    // the page changes under it (an undo, a copy from elsewhere), it follows its blocks, or ends
    // when one of them is gone. The selection it carries stays as it is until the drop.
    void startDrag(const BlockPath &path);
    void endDrag();
    const std::optional<BlockPath> &draggingPath() const { return m_draggingPath; }
    const std::optional<BlockPath> &dropHoverPath() const { return m_dropHoverPath; }
    // A block never goes into itself, nor a selection into one of its blocks; toggles stay on top.
    bool isValidDrop(const std::optional<BlockPath> &source, const BlockPath &target) const;
    // Whether top-level gap `gap` (before block `gap`) may take the dragged block or selection.
    bool isValidDropTarget(int gap) const;
    // The pointer over top-level row `index`, in its lower half or not.
    void updateHoverFromBlock(int index, bool lowerHalf);
    // The pointer over a block inside a toggle or column, in its lower half or not.
    void updateHoverFromContainerChild(const BlockPath &path, bool lowerHalf);
    void clearDropHover();
    // Drops the dragged block (or the selection it belongs to) at `target`.
    void moveBlock(const BlockPath &source, const BlockPath &target);
    // Puts the dragged block beside the block at `target` in columns (left when `placeBefore`).
    void createColumnAt(const BlockPath &source, const BlockPath &target, bool placeBefore);

    // Selected text [from, to) of one text block dragged to `at` of the same or another text block:
    // moved there with its marks, or copied when `copy`, as one undo step. The target becomes live
    // with the dropped text selected. False when nothing changed (a move onto the text itself).
    bool dropText(const QString &sourceId, int from, int to, const QString &targetId, int at, bool copy);

    // Names a new database gets, in the interface's language.
    void setDatabasePresetNames(DatabasePresetNames names) { m_presetNames = std::move(names); }

signals:
    // After every edit, undo and redo: the page stores this document.
    void documentChanged(const DocumentPtr &document);
    // An undo brought deleted pages back: each (key) is to be stored again as a copy under the new
    // id (value) that the document now names.
    void pagesRestored(const QHash<QString, QString> &copies);
    // A redo deleted these pages again.
    void pagesDeletedAgain(const QStringList &pageIds);
    // The title as typed; the page stores it.
    void titleChanged(const QString &title);
    // The live block or its caret moved; the view places the field.
    void activationChanged();
    // The title field should take focus with the caret at `caret`.
    void titleFocusRequested(int caret);
    void selectionChanged();
    // A page read in the background is in place.
    void loaded();
    // The document or the title was replaced from outside; the view lays them out again.
    void replacedFromOutside();
    void notice(EditorNotice notice);
    // A drag started, ended, or its drop place moved.
    void dragChanged();
    // A block was inserted by a command; the view brings it into sight.
    void blockInserted(const QString &blockId);
    // A block with a text of its own (a code block, a callout) was made by a command: its view's
    // field takes the keyboard, so what is typed next goes there.
    void blockTextFocusRequested(const QString &blockId);

private:
    void start(DocumentPtr document, const QString &title);
    void startLoading(const QString &title);
    void applyStructuralEdit(const BlockEdit &edit, const std::optional<QString> &controllerBlockId);
    void mergeFirstBlockIntoTitle(const QString &blockId, const QString &text);
    void onTitleControllerChanged();
    void onTitleBackspaceAtStart();
    void reconcileControllers();
    std::optional<BlockPath> livePath() const;
    // After an undo or a redo: every line shows what was installed, and the caret stays in the
    // page when the line it was in went.
    void restoreControllers(const std::optional<BlockPath> &liveWasAt);
    // Installs a document handed in from outside and brings every line in step with it.
    void replaceFromOutside(DocumentPtr document);
    void report(bool structural);
    BlockPtr makeBlock(InsertBlockType type);
    void caretAfterInsert(const BlockPtr &block);
    std::optional<BlockPtr> realizeSubPage();
    void setDropHover(std::optional<BlockPath> path);
    // The document changed under a running drag: the dragged path (and the carried selection)
    // follow the blocks by id.
    void followDrag();
    void applySelection(std::set<int> indices);
    void moveSelectedBlocks(int gap);
    void moveSelectedBlocksToZone(const BlockPath &target);
    // Whether the selection, carried by one of its blocks, may go into the list at `target`.
    bool isValidSelectionDropIntoList(const BlockPath &target) const;
    void installMoved(DocumentPtr next);

    Clock &m_clock;
    DocumentPtr m_document;
    std::optional<QString> m_unreadable;
    QString m_unreadableText;
    // The text last handed over and the document read from it, kept until the document is edited:
    // then the text (a page of pictures, maybe) is not held here any longer, and any text handed
    // over is read.
    std::optional<QString> m_lastIncomingContent;
    DocumentPtr m_readDocument;
    std::any m_prepared;
    std::unique_ptr<BlockTextEditingController> m_title;
    std::unique_ptr<EditorBlockControllers> m_blocks;
    std::unique_ptr<EditorUndoHistory> m_history;
    int m_focusedIndex = 0;
    std::optional<QString> m_liveBlockId;
    bool m_liveIsToggleTitle = false;
    bool m_settingTitle = false;
    std::set<int> m_selected;
    bool m_loading = false;
    CreateChildPage m_createChildPage;
    std::optional<BlockPath> m_draggingPath;
    std::optional<BlockPath> m_dropHoverPath;
    QString m_draggingId;
    // The ids of the selected blocks a drag carries along, in their order; empty for one block.
    QStringList m_carriedIds;
    DatabasePresetNames m_presetNames = DatabasePresetNames::english();
    Lifetime m_lifetime;
};
