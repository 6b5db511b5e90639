#pragma once

#include "core/async/latest_worker_answer.h"
#include "core/async/subscription.h"
#include "features/knowledge_base/presentation/editor/block_document_layout.h"
#include "features/knowledge_base/presentation/editor/block_row_view_factory.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_state.h"
#include "features/knowledge_base/presentation/editor/tools/narrow_block_selection.h"
#include "shared/animations/stepped_pulse.h"
#include "shared/widgets/kit_widget.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QRegion>

#include <functional>
#include <optional>

class Clock;
class EditorBlockChrome;
class EditorBlockViews;
class EditorSwitchAnimations;
class EditorTextDrag;
class QHelpEvent;
class QScrollBar;
class ScrollBarFade;

// The live text as the tools around it see it (slash menu, formatting bar).
struct LiveTextInfo {
    QString blockId;
    // A toggle's title rather than a text block.
    bool isToggleTitle = false;
    // Directly in the page; nested blocks insert into their own toggle or column.
    bool isTopLevel = false;
    BlockPath path;
    TextBlockType type = TextBlockType::paragraph;
    BlockTextEditingController *controller = nullptr;
    // In view coordinates: the caret, and the whole text of the block.
    QRectF caretRect;
    QRectF textRect;
};

// The block editor of one page as one painted view: the title, every block row from one cached
// layout, and the caret of the one live text. Read-only rows are painted, never built as
// widgets, so a page of ten thousand blocks costs what its visible rows cost. Keys, the input
// method and the mouse edit the live text through its controller.
class KnowledgeBlockEditorView final : public KitWidget {
    Q_OBJECT
public:
    KnowledgeBlockEditorView(Clock &clock, QWidget *parent = nullptr);
    ~KnowledgeBlockEditorView() override;

    void open(const QString &content, const QString &title);
    void open(DocumentPtr document, const QString &title);
    // The title alone, taking no edit, while the content is read from the store.
    void openPending(const QString &title);
    KnowledgeBlockEditorState &state() { return *m_state; }

    // The views of non-text blocks; kinds not registered show a plain card.
    void setBlockRowViews(BlockRowViewFactory factory);
    EditorBlockViews &blockViews() { return *m_blockViews; }
    EditorBlockChrome &chrome() { return *m_chrome; }
    EditorTextDrag &textDrag() { return *m_textDrag; }

    // Sees every key while a text block or toggle title is live, before the editor; true takes
    // the key (a menu open over the text navigating with the arrows).
    using LiveKeyHook = std::function<bool(QKeyEvent *event, const LiveTextInfo &live)>;
    void setLiveTextKeyHook(LiveKeyHook hook) { m_liveKeyHook = std::move(hook); }
    // Hears every change of the live text, its caret or selection, and of which text is live
    // (none: nothing is live any more).
    using LiveChangeHook = std::function<void(const std::optional<LiveTextInfo> &live)>;
    void setLiveTextChangeHook(LiveChangeHook hook) { m_liveChangeHook = std::move(hook); }
    std::optional<LiveTextInfo> liveText() const;

    // None: no limit (a full-width page).
    void setMaxWidth(std::optional<double> logical);
    // Pixels at the bottom under a floating bar: the caret and new blocks are kept above them.
    void setBottomInset(int pixels) { m_bottomInset = pixels; }
    int bottomInset() const { return m_bottomInset; }
    // A sub-page's page as the loaded list has it now; none when the list does not have it, and
    // the line falls back to its cached title and icon.
    struct SubPage {
        QString title;
        std::optional<QString> iconName;
    };
    void setSubPageSource(std::function<std::optional<SubPage>(const QString &pageId)> source);
    // What opens a link's address; the desktop's handler unless replaced.
    void setUrlOpener(KnowledgeBlockEditorState::OpenUrl opener) { m_urlOpener = std::move(opener); }
    void refreshPageTitles();
    // Puts the caret on the nearest text line to a release on the page around the blocks.
    void selectNearestBlock(QPoint viewPosition);
    bool isTitleLive() const { return m_titleLive; }
    // Puts the caret at the end of the page title, or selects the whole title, and takes the
    // keyboard.
    void focusTitle(bool selectAll = false);
    // Scroll offset in pixels from the top of the content.
    double scrollOffset() const;
    // A step within a screen moves the pixels already painted (and the widgets over the rows)
    // and paints only the strip that comes into view; a longer jump paints the whole view.
    void scrollTo(double offset);

    // A live widget between the page title and the first block (a database row's properties).
    // It scrolls with the content, and its height is part of the layout, so hit tests, the
    // selection and drops find the blocks below it. The view takes the widget; none removes it.
    void setBelowTitleWidget(QWidget *widget);
    QWidget *belowTitleWidget() const { return m_belowTitle; }

    // The width of the window the view sits in, logical pixels at the interface scale: what every
    // piece of the editor decides narrow (below 800, no chrome or band) and compact (below 600) by.
    double windowWidth() const;
    bool isNarrow() const;
    bool isCompactWindow() const;

    // The top-level row under a point of the view; none above, below or between the rows.
    std::optional<int> rowAtPoint(QPointF viewPoint) const;

    // Test hooks into the one layout paint and hit-testing share.
    BlockDocumentLayout &documentLayout() { return m_layout; }
    std::optional<QRectF> caretRect() const;
    // What the view asked to repaint since the last call: keys and the caret's blink repaint the
    // rows they change, not the view.
    QRegion takeDirtyRegion() { return std::exchange(m_dirty, QRegion()); }
    // The drawn fraction of the caret's height while it blinks: 1 solid, 0 gone.
    double caretSqueeze() const;
    bool isCaretBlinking() const;
    // How far a toggle's triangle has turned towards pointing down: 0 closed, 1 open.
    double toggleTurn(const QString &toggleId) const;
    // A new top-level block gliding into place: the caret waits for it, a scroll by hand stops it.
    bool isInsertScrolling() const { return m_insertScrollTick.isActive(); }
    // How strongly the selection strip beside top-level row `index` is drawn now, as its colour
    // fades in and out: 0 none, 1 fully. Always 0 on narrow windows, for columns and databases.
    double selectionStripStrength(int index) const;
    // How strongly the highlight behind top-level row `index` is drawn now: selected, or a sub-page
    // line under the pointer; 0 none, 1 fully. It fades like the strip.
    double highlightStrength(int index) const;
    // The slot of a top-level toggle's triangle in view coordinates; empty when it has none.
    QRectF toggleSlotRect(const QString &toggleId) const;
    // Where a top-level row's marker of `kind` for `blockId` is drawn, in view coordinates; empty
    // when it has none.
    QRectF decorationRect(const QString &blockId, BlockDecoration::Kind kind) const;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void documentChanged(const DocumentPtr &document);
    void titleChanged(const QString &title);
    // Content opened in the background is shown.
    void loaded();
    // A sub-page line was clicked; the page decides whether its page can be opened.
    void subPageActivated(const QString &blockId);
    // Something the user should be told, in the interface's language.
    void noticeRaised(const QString &message);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void openContextMenu(QPointF viewPoint);
    // The live text's menu (cut, copy, paste, select all) at `viewPoint`, the caret left as it is.
    void showTextMenu(QPointF viewPoint);
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void environmentChanged() override;
    void retranslate() override;

private:
    void makeTitleLive(int caret);
    friend class EditorBlockChrome;
    friend class EditorBlockViews;
    friend class EditorTextDrag;
    struct LiveText {
        BlockTextEditingController *controller = nullptr;
        const ParagraphLayout *layout = nullptr;
        // Top-left of the layout in view coordinates.
        QPointF origin;
    };

    // A table estimated on a worker for the current metrics spares estimating every row here.
    void relayout(BlockDocumentLayout::Table table = {});
    BlockDocumentLayout::Metrics layoutMetrics() const;
    // The scroll bar's range and value, then the widget below the title at its place.
    void syncScrollBar();
    // True when the bar came or went, which lays the page out again for the column it leaves.
    bool updateScrollBar();
    void onDocumentChanged(const DocumentPtr &document);
    void onReplacedFromOutside();
    // Lays out and repaints what changed, keeping the first visible row where it is.
    void showDocument(const DocumentPtr &document);
    void onSelectionChanged();
    // The rows whose highlight is on changed (selection, or the sub-page line under the pointer).
    void syncHighlights();
    bool isHighlighted(int index) const;
    void setHoveredLine(QPointF viewPoint);
    // One selection in the page: a text that takes the keyboard keeps its own, and every other
    // text of the page (the live line or title, the block selection, the blocks' own fields)
    // lets go of its. A keyboard that leaves the page (a dialog, another window) changes nothing.
    void keepOneSelection(QWidget *focused);
    static bool hasSelectionStrip(const BlockPtr &block);
    // Glides a new top-level block to a fifth of the way down the view.
    void scrollToInserted(const QString &blockId);
    std::optional<double> insertScrollTarget();
    void insertScrollStep();
    void stopInsertScroll();
    void ensureCaretVisible();
    LiveText live() const;
    BlockTextEditingController *liveController() const;
    QRectF contentRect() const;
    double titleTop() const;
    // The page's title is its own, not the content's: it stands over content that cannot be read.
    bool isTitleShown() const;
    // Where the widget below the title starts, in content coordinates; the rows start under it.
    double slotTop() const;
    double rowsTop() const;
    double maxScroll() const;
    // Measures the widget below the title again; a new height moves the rows under it.
    void updateBelowTitleHeight();
    void queueBelowTitleHeight();
    void placeBelowTitle();
    bool isInBelowTitle(QPointF viewPoint) const;
    bool hasFocusBelowTitle() const;
    // Something drawn at a place on the screen rather than in the content (the band, a dragged
    // block's card) cannot be moved with the pixels.
    bool paintsOverScroll() const;
    // How far down from its top nothing stacked above it lies over the view.
    int unoverlappedHeight() const;
    // Measures the rows within `margin` of the screen; rows measured above it do not move what
    // it shows.
    void measureNearScreen(double margin);
    QFont titleFont() const;
    void layoutTitle();
    // A marker a click acts on (a check box, a toggle's triangle slot, an open empty toggle's body).
    struct DecorationHit {
        BlockDecoration::Kind kind;
        QString blockId;
        bool operator==(const DecorationHit &) const = default;
    };
    std::optional<DecorationHit> decorationAt(QPointF documentPoint);
    void actOnDecoration(const DecorationHit &hit);
    // The link under a point of the view: its address, and whether it is in the live text.
    struct LinkHit {
        QString address;
        bool live = false;
    };
    std::optional<LinkHit> linkAtView(QPointF viewPoint);
    static const TextBlock *textBlockIn(const BlockPtr &block, const QString &blockId);
    void updateLinkCursor(QPointF viewPoint);
    void controlKeyChanged(QKeyEvent *event);
    bool showLinkToolTip(const QHelpEvent *help);
    void activateAt(QPointF viewPoint, bool extend);
    // Whether a point of the view is on text (a block's or the title's), not on a control beside it.
    bool isOnText(QPointF viewPoint);
    void moveCaret(int position, bool extend);
    int lineStep(const LiveText &text, int direction, bool &leftText) const;
    void insertText(const QString &text);
    void deleteBackward(bool word);
    void deleteForward(bool word);
    void copySelection(bool cut);
    void pasteText(const QString &text);
    void pasteImage();
    void updatePrimarySelection();
    void scheduleRefine();
    // Runs `change` to row heights, keeping the first visible row where it is on screen.
    void keepingFirstVisibleRow(const std::function<void()> &change);
    void measureTextRowsInWorker();
    void paintRows(QPainter &painter, const QRegion &region);
    void paintSelection(QPainter &painter);
    void applyBand();
    void evaluateAutoScroll(QPointF viewPoint);
    void autoScrollStep();
    void stopAutoScroll();
    int rowAtView(QPointF viewPoint) const;
    void startNarrowRange(int index);
    void extendNarrowRange(QPointF viewPoint);
    // A press held still on a block view's own ground (an image, a callout's panel) starts a
    // range as on a painted row; true takes the event from the view once the range runs.
    bool holdOnBlockSurface(QObject *watched, QEvent *event);
    bool handleSelectionKey(QKeyEvent *event);
    void paintRow(QPainter &painter, const BlockRowGeometry &row, double top);
    void paintText(QPainter &painter, const BlockTextBox &box, QPointF origin);
    QString hintFor(const BlockTextBox &box) const;
    void onActivationChanged();
    void markDirty(const QRectF &rect);
    void markAllDirty();
    // The row of the live text (or the title) across the whole width, in view coordinates.
    QRectF liveRowRect() const;
    void markLiveDirty();
    // The caret is solid while the user types and squeezes again once the keys rest.
    void caretEdited();
    void updateCaretBlink();
    void reportLiveChange();
    // Starts the turn of every triangle whose toggle a new document opened or closed.
    void turnSwitchedToggles(const DocumentPtr &before, const BlockDocumentLayout::Change &change);

    Clock &m_clock;
    std::unique_ptr<KnowledgeBlockEditorState> m_state;
    KnowledgeBlockEditorState::OpenUrl m_urlOpener;
    BlockDocumentLayout m_layout;
    QScrollBar *m_scrollBar = nullptr;
    ScrollBarFade *m_scrollFade = nullptr;
    std::shared_ptr<ParagraphLayout> m_titleLayout = ParagraphLayout::create({}, {}, {});
    double m_titleHeight = 0;
    std::optional<double> m_maxWidth = 800;
    double m_scroll = 0;
    int m_bottomInset = 0;
    bool m_titleLive = false;
    bool m_selecting = false;
    // The rubber band, in document coordinates (content y, view x); armed at a press, drawn
    // once the pointer moved 4 px.
    std::optional<QPointF> m_bandStart;
    QPointF m_bandEnd;
    bool m_banding = false;
    // A press on text: leaving its row vertically turns the gesture into a block selection.
    int m_pressRow = -1;
    // A press on a divider: its click is taken and puts the caret nowhere.
    bool m_pressSwallowed = false;
    // Scrolling while a band is dragged near the top or bottom edge.
    Subscription m_autoScroll;
    double m_autoScrollVelocity = 0;
    QPointF m_lastPointer;
    // Narrow windows: a press held still on a block that is not text starts a block range.
    NarrowBlockSelection m_narrow;
    Subscription m_hold;
    QPointF m_holdPoint;
    // The block view's ground the held press is on, when it is not the editor itself.
    QPointer<QWidget> m_holdSurface;
    bool m_refineQueued = false;
    LatestWorkerAnswer m_textHeights;
    QString m_preedit;
    std::shared_ptr<const AppLocalizations> m_l10n;
    std::function<std::optional<SubPage>(const QString &)> m_subPageSource;
    std::unique_ptr<EditorBlockViews> m_blockViews;
    std::unique_ptr<EditorBlockChrome> m_chrome;
    std::unique_ptr<EditorTextDrag> m_textDrag;
    LiveKeyHook m_liveKeyHook;
    LiveChangeHook m_liveChangeHook;
    QMetaObject::Connection m_liveConnection;
    QMetaObject::Connection m_focusWatch;
    QRegion m_dirty;
    SteppedPulse *m_caretBlink = nullptr;
    Subscription m_caretRestart;
    QRectF m_paintedCaret;
    // The live text's selection as last painted: a long paragraph repaints only its lines.
    struct PaintedSelection {
        QString blockId;
        int start = 0;
        int end = 0;
        // Drawn with a composition, which spans the whole paragraph.
        bool composing = false;
    };
    PaintedSelection m_paintedSelection;
    // The area the paint under way repaints, in view coordinates.
    QRectF m_paintClip;
    QElapsedTimer m_lastDoubleClick;
    QPointF m_doubleClickPoint;
    // A press on a link shown read-only: it opens when released where it was pressed.
    std::optional<std::pair<QString, QPointF>> m_linkPress;
    // A press on a marker: it acts when released over the same marker.
    std::optional<DecorationHit> m_decorationPress;
    bool m_pressThroughLink = false;
    bool m_controlHeld = false;
    EditorSwitchAnimations *m_toggleTurns = nullptr;
    // The selection strips' colour, keyed by block id; and the ids whose strip shows, with their
    // rows when they were selected.
    EditorSwitchAnimations *m_stripFades = nullptr;
    QHash<QString, int> m_stripSelected;
    EditorSwitchAnimations *m_highlightFades = nullptr;
    QHash<QString, int> m_highlighted;
    // The sub-page line under the pointer, by block id.
    QString m_hoveredLine;
    Subscription m_insertScrollTick;
    QString m_insertScrollId;
    double m_insertScrollFrom = 0;
    QDateTime m_insertScrollStart;
    QPointer<QWidget> m_belowTitle;
    double m_belowTitleHeight = 0;
    // The window's answers the layout was made for.
    bool m_laidOutNarrow = false;
    bool m_laidOutCompact = false;
    bool m_belowTitleQueued = false;
    bool m_relayingOutForBar = false;
};
