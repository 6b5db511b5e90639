#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"

#include "core/clock/clock.h"
#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/document/toggle_block.h"
#include "features/knowledge_base/presentation/editor/editor_block_chrome.h"
#include "features/knowledge_base/presentation/editor/editor_block_views.h"
#include "features/knowledge_base/presentation/editor/editor_icons.h"
#include "features/knowledge_base/presentation/editor/editor_switch_animations.h"
#include "features/knowledge_base/presentation/editor/editor_text_drag.h"
#include "features/knowledge_base/presentation/editor/text_mark_style.h"
#include "shared/animations/animation_clock.h"
#include "shared/utils/easing.h"
#include "shared/widgets/animated_squeeze_caret.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/window_geometry_watch.h"

#include "shared/widgets/overlays/anchored_menu.h"
#include "shared/widgets/scroll/scroll_bar_fade.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextLine>
#include <QTimer>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTopSpace = 24;
constexpr double kBottomSpace = 324;
constexpr double kWideGutter = 59;
constexpr double kNarrowGutter = 24;
// The title's row: room above and below the title's text.
constexpr double kTitleAbove = 3;
constexpr double kTitleBelow = 6;
constexpr int kRefineBudget = 40;
constexpr int kTextRowsPerBatch = 400;
// An idle slice stops measuring after this, so a page of long paragraphs never holds a frame.
constexpr std::chrono::nanoseconds kRefineSlice = std::chrono::milliseconds(3);
constexpr std::chrono::milliseconds kCaretBlinkPeriod{600};
constexpr std::chrono::milliseconds kCaretSolidAfterEdit{500};
constexpr std::chrono::milliseconds kToggleTurn{150};
constexpr double kToggleTitleCaret = 18;
// The selection strip beside a top-level block: its width in the gutter and its colour's change.
constexpr double kStripWidth = 14;
constexpr std::chrono::milliseconds kStripFade{140};
// A new block glides to a fifth of the way down the view, one step a frame.
constexpr std::chrono::milliseconds kInsertScroll{220};
constexpr std::chrono::milliseconds kInsertScrollFrame{16};
constexpr double kInsertAlignment = 0.2;

} // namespace

KnowledgeBlockEditorView::KnowledgeBlockEditorView(Clock &clock, QWidget *parent)
    : KitWidget(parent), m_clock(clock),
      m_state(std::make_unique<KnowledgeBlockEditorState>(
          clock, [this](const QUrl &url) { return m_urlOpener && m_urlOpener(url); })),
      m_urlOpener([](const QUrl &url) { return QDesktopServices::openUrl(url); }) {
    setObjectName(QStringLiteral("KnowledgeBlockEditorView"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setMouseTracking(true);
    setCursor(Qt::IBeamCursor);
    // Every paint fills its whole area, so a scroll can move the painted pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setCursor(Qt::ArrowCursor);
    m_scrollFade = ScrollBarFade::install(m_scrollBar);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (qRound(m_scroll) == value) return;
        stopInsertScroll();
        scrollTo(value);
    });
    connect(m_state.get(), &KnowledgeBlockEditorState::documentChanged, this,
            &KnowledgeBlockEditorView::onDocumentChanged);
    connect(m_state.get(), &KnowledgeBlockEditorState::replacedFromOutside, this,
            &KnowledgeBlockEditorView::onReplacedFromOutside);
    connect(m_state.get(), &KnowledgeBlockEditorState::titleChanged, this, [this](const QString &title) {
        layoutTitle();
        syncScrollBar();
        markAllDirty();
        emit titleChanged(title);
    });
    connect(m_state.get(), &KnowledgeBlockEditorState::activationChanged, this,
            &KnowledgeBlockEditorView::onActivationChanged);
    connect(m_state.get(), &KnowledgeBlockEditorState::notice, this, [this](EditorNotice notice) {
        switch (notice) {
        case EditorNotice::enterTitleFirst:
            emit noticeRaised(m_l10n->knowledgeEnterTitleFirst());
            break;
        case EditorNotice::togglesCannotNest:
            emit noticeRaised(m_l10n->knowledgeTogglesCannotNest());
            break;
        case EditorNotice::imageTooLarge:
            emit noticeRaised(m_l10n->knowledgeImageTooLarge());
            break;
        case EditorNotice::linkCannotOpen:
            emit noticeRaised(m_l10n->knowledgeLinkCannotOpen());
            break;
        }
    });
    connect(m_state.get(), &KnowledgeBlockEditorState::blockInserted, this,
            &KnowledgeBlockEditorView::scrollToInserted);
    connect(m_state.get(), &KnowledgeBlockEditorState::blockTextFocusRequested, this,
            [this](const QString &blockId) { m_blockViews->focusBlockText(blockId); });
    connect(m_state.get(), &KnowledgeBlockEditorState::selectionChanged, this,
            &KnowledgeBlockEditorView::onSelectionChanged);
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget *, QWidget *focused) { keepOneSelection(focused); });
    connect(m_state.get(), &KnowledgeBlockEditorState::loaded, this, [this] {
        std::any prepared = m_state->takePrepared();
        auto *table = std::any_cast<BlockDocumentLayout::Table>(&prepared);
        relayout(table ? std::move(*table) : BlockDocumentLayout::Table());
        emit loaded();
    });
    connect(m_state.get(), &KnowledgeBlockEditorState::titleFocusRequested, this,
            &KnowledgeBlockEditorView::makeTitleLive);
    m_l10n = l10n();
    m_state->setDatabasePresetNames(DatabasePresetNames::of(*m_l10n));
    m_blockViews = std::make_unique<EditorBlockViews>(*this);
    m_chrome = std::make_unique<EditorBlockChrome>(*this);
    m_textDrag = std::make_unique<EditorTextDrag>(*this);
    connect(m_state.get(), &KnowledgeBlockEditorState::dragChanged, this, [this] {
        // The page changed under the drag and took its block away: nothing is carried any more.
        if (m_chrome->isDragging() && !m_state->draggingPath()) m_chrome->cancelDrag();
        markAllDirty();
    });
    // The kit caret's steps: every frame of a window costs far more than the caret's few pixels.
    m_caretBlink = new SteppedPulse(kCaretBlinkPeriod, AnimatedSqueezeCaret::kStepsPerWay, this);
    connect(m_caretBlink, &SteppedPulse::frame, this, [this] {
        // Where the caret was painted, or where it goes when it was not painted yet.
        const QRectF box = m_paintedCaret.isEmpty() ? caretRect().value_or(QRectF()) : m_paintedCaret;
        if (!box.isEmpty()) markDirty(box.adjusted(-px(2), -px(2), px(2), px(2)));
    });
    m_layout.setViewHeight([this](const BlockPtr &block, bool topLevel, double width) {
        return m_blockViews->heightFor(block, topLevel, width);
    });
    m_toggleTurns = new EditorSwitchAnimations(kToggleTurn, this);
    // A turning triangle repaints its own slot, nothing else.
    connect(m_toggleTurns, &EditorSwitchAnimations::frame, this,
            [this](const QString &toggleId) { markDirty(toggleSlotRect(toggleId)); });
    m_stripFades = new EditorSwitchAnimations(kStripFade, this);
    // A fading strip repaints the gutter column it stands in.
    connect(m_stripFades, &EditorSwitchAnimations::frame, this, [this] {
        const QRectF content = contentRect();
        markDirty(QRectF(content.left() - px(kStripWidth), 0, px(kStripWidth), height()));
    });
    m_highlightFades = new EditorSwitchAnimations(kStripFade, this);
    // A fading highlight repaints its own row.
    connect(m_highlightFades, &EditorSwitchAnimations::frame, this, [this](const QString &blockId) {
        const int index = m_state->indexOfBlock(blockId);
        if (index < 0 || index >= m_layout.rowCount()) return;
        const double top = rowsTop() + m_layout.rowTop(index) - m_scroll;
        markDirty(QRectF(0, top, width(), m_layout.rowBoxBottom(index) - m_layout.rowTop(index)));
    });
    // The window's width decides narrow and compact, and the window may change without the view.
    connect(new WindowGeometryWatch(*this), &WindowGeometryWatch::changed, this, [this] {
        if (isNarrow() != m_laidOutNarrow || isCompactWindow() != m_laidOutCompact) relayout();
    });
}

KnowledgeBlockEditorView::~KnowledgeBlockEditorView() {
    // The blocks' widgets going move the keyboard; the watch must not see a view half destroyed.
    disconnect(m_focusWatch);
    // The tools listening to the live text are children and go after this body: a focus change
    // while the blocks' widgets go must not reach them through a view half destroyed.
    m_liveChangeHook = {};
    m_liveKeyHook = {};
    // The window watches (this view's, its ribbon's and its selection bar's) go first: what the
    // teardown does to the window would otherwise reach handlers of a view half destroyed.
    qDeleteAll(findChildren<WindowGeometryWatch *>(Qt::FindDirectChildrenOnly));
    // The block views' widgets are children; they go before the views that made them.
    m_blockViews.reset();
}

void KnowledgeBlockEditorView::setBlockRowViews(BlockRowViewFactory factory) {
    m_blockViews->setFactory(std::move(factory));
}

void KnowledgeBlockEditorView::onActivationChanged() {
    if (m_state->liveBlockId()) {
        m_titleLive = false;
        m_blockViews->setActive(std::nullopt);
        m_blockViews->cancelTextFocus();
    }
    disconnect(m_liveConnection);
    if (auto *controller = m_state->liveController())
        m_liveConnection = connect(controller, &BlockTextEditingController::changed, this,
                                   &KnowledgeBlockEditorView::reportLiveChange);
    ensureCaretVisible();
    reportLiveChange();
    markLiveDirty();
}

void KnowledgeBlockEditorView::reportLiveChange() {
    caretEdited();
    if (m_liveChangeHook) m_liveChangeHook(liveText());
}

std::optional<LiveTextInfo> KnowledgeBlockEditorView::liveText() const {
    if (m_titleLive || !m_state->liveBlockId()) return std::nullopt;
    const LiveText text = live();
    if (!text.controller || !text.layout) return std::nullopt;
    const QString &id = *m_state->liveBlockId();
    const auto path = BlockTree::pathOf(*m_state->document(), id);
    if (!path) return std::nullopt;
    LiveTextInfo info{.blockId = id,
                      .isToggleTitle = m_state->isLiveToggleTitle(),
                      .isTopLevel = path->isTopLevel(),
                      .path = *path,
                      .controller = text.controller,
                      .caretRect = caretRect().value_or(QRectF()),
                      .textRect = QRectF(text.origin, text.layout->boundingRect().size())};
    if (const auto block = BlockTree::blockAt(*m_state->document(), *path); block && !info.isToggleTitle) {
        if (const auto *textBlock = block->as<TextBlock>()) info.type = textBlock->type();
    }
    return info;
}

void KnowledgeBlockEditorView::setSubPageSource(
    std::function<std::optional<SubPage>(const QString &)> source) {
    m_subPageSource = std::move(source);
    refreshPageTitles();
}

void KnowledgeBlockEditorView::refreshPageTitles() {
    markAllDirty();
}

void KnowledgeBlockEditorView::open(const QString &content, const QString &title) {
    // The worker that reads the page also estimates its rows for the width the view has now.
    m_state->openInBackground(content, title, [metrics = layoutMetrics()](const DocumentPtr &document) {
        return std::any(BlockDocumentLayout::estimateTable(metrics, document));
    });
    relayout();
}

void KnowledgeBlockEditorView::openPending(const QString &title) {
    m_state->openPending(title);
    relayout();
}

void KnowledgeBlockEditorView::open(DocumentPtr document, const QString &title) {
    m_state->open(std::move(document), title);
    relayout();
}

void KnowledgeBlockEditorView::setMaxWidth(std::optional<double> logical) {
    if (m_maxWidth == logical) return;
    m_maxWidth = logical;
    relayout();
}

void KnowledgeBlockEditorView::environmentChanged() {
    relayout();
    KitWidget::environmentChanged();
}

void KnowledgeBlockEditorView::retranslate() {
    m_l10n = l10n();
    m_state->setDatabasePresetNames(DatabasePresetNames::of(*m_l10n));
    refreshPageTitles();
}

QRectF KnowledgeBlockEditorView::contentRect() const {
    // Whether the bar is meant to show, not whether it is on screen yet: a page laid out before its
    // window shows must take the column it will be painted in.
    const double available = width() - (m_scrollBar->isHidden() ? 0 : m_scrollBar->width());
    const double gutter = px(isNarrow() ? kNarrowGutter : kWideGutter);
    double columnWidth = std::max(px(40), available - gutter - px(kNarrowGutter));
    if (m_maxWidth) columnWidth = std::min(columnWidth, px(*m_maxWidth));
    const double left = std::max(gutter, (available - columnWidth) / 2);
    return QRectF(left, 0, columnWidth, height());
}

double KnowledgeBlockEditorView::titleTop() const {
    return px(kTopSpace + kTitleAbove);
}

bool KnowledgeBlockEditorView::isTitleShown() const {
    return m_state->isUnreadable() || m_state->document()->showTitle();
}

double KnowledgeBlockEditorView::slotTop() const {
    return px(kTopSpace) + (isTitleShown() ? px(kTitleAbove) + m_titleHeight + px(kTitleBelow) : 0);
}

double KnowledgeBlockEditorView::rowsTop() const {
    // Under the strip of the gap before the first block.
    return slotTop() + m_belowTitleHeight + px(BlockDocumentLayout::kDropStrip);
}

double KnowledgeBlockEditorView::maxScroll() const {
    const double total = rowsTop() + m_layout.totalHeight() + px(kBottomSpace);
    return std::max(0, qCeil(total - height()));
}

QFont KnowledgeBlockEditorView::titleFont() const {
    QFont font = fontFor(theme().text.bodyLarge);
    font.setPixelSize(std::max(1, ipx(isNarrow() ? 38 : 36)));
    font.setWeight(QFont::Bold);
    return font;
}

void KnowledgeBlockEditorView::layoutTitle() {
    const QString text = m_state->titleController() ? m_state->titleController()->logicalText() : QString();
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const ParagraphLayout::Style style{.font = titleFont(),
                                       .option = option,
                                       .lineHeight = titleFont().pixelSize() * 1.5,
                                       .width = contentRect().width()};
    m_titleLayout = ParagraphLayout::create(text, {}, style, m_titleLayout.get());
    m_titleHeight = m_titleLayout->height();
}

BlockDocumentLayout::Metrics KnowledgeBlockEditorView::layoutMetrics() const {
    const bool narrow = isNarrow();
    return {.scale = scale(),
            .width = contentRect().width(),
            .compactText = isCompactWindow(),
            .chromeGutter = narrow ? 0 : kWideGutter,
            .pageGutter = narrow ? kNarrowGutter : kWideGutter,
            .font = fontFor(theme().text.bodyLarge),
            .toggleTitleSize = theme().text.bodyLarge.size};
}

void KnowledgeBlockEditorView::relayout(BlockDocumentLayout::Table table) {
    if (!m_state->titleController()) return;
    m_laidOutNarrow = isNarrow();
    m_laidOutCompact = isCompactWindow();
    const bool estimatedElsewhere = !table.rows.empty();
    m_layout.setMetrics(layoutMetrics());
    m_layout.setDocument(m_state->document(), std::move(table));
    layoutTitle();
    updateBelowTitleHeight();
    syncScrollBar();
    scheduleRefine();
    if (estimatedElsewhere) {
        // A big page just read: the rows on screen are laid out in a turn of their own, those
        // around it with the block widgets in the next, and it is painted in a third, so no turn
        // of opening it holds a frame.
        QTimer::singleShot(0, this, [this] {
            measureNearScreen(0);
            QTimer::singleShot(0, this, [this] {
                m_blockViews->syncWidgets();
                markAllDirty();
            });
        });
        return;
    }
    m_blockViews->syncWidgets();
    markAllDirty();
}

void KnowledgeBlockEditorView::onDocumentChanged(const DocumentPtr &document) {
    showDocument(document);
    // A block carried over a page that changed lands where the rows now under the pointer say.
    m_chrome->followPointer();
    emit documentChanged(document);
}

void KnowledgeBlockEditorView::onReplacedFromOutside() {
    // Painted, hit and caret-placed from the one layout: a layout left on the old document would
    // show the old text and put typed letters at its offsets in the new one.
    if (!m_layout.document()) {
        relayout();
    } else {
        layoutTitle();
        if (m_layout.document() != m_state->document()) showDocument(m_state->document());
        syncScrollBar();
        markAllDirty();
    }
    m_chrome->followPointer();
    onActivationChanged();
}

void KnowledgeBlockEditorView::showDocument(const DocumentPtr &document) {
    const DocumentPtr before = m_layout.document();
    const bool titleWas = before && before->showTitle();
    const auto change = m_layout.setDocument(document);
    turnSwitchedToggles(before, change);
    // The rows on screen are measured now, so only what moved is repainted.
    const double visibleTop = m_scroll - rowsTop();
    const double shift = m_layout.measureRange(std::max(0.0, visibleTop), visibleTop + height());
    if (shift != 0 && visibleTop > 0) m_scroll += shift;
    syncScrollBar();
    scheduleRefine();
    m_blockViews->syncWidgets();
    if (titleWas != document->showTitle() || (shift != 0 && visibleTop > 0)) {
        markAllDirty();
    } else {
        const double top = rowsTop() + m_layout.rowTop(change.first) - m_scroll;
        const double span = m_layout.rowTop(change.newEnd) - m_layout.rowTop(change.first);
        const bool sameHeight = std::abs(span - change.oldSpan) < 0.01;
        // Rows below the change keep their place unless its height changed.
        QRectF dirty(0, top, width(), sameHeight ? span : height() - top);
        // A long paragraph that took an edit repaints the lines that differ, not all its screens.
        if (change.newEnd == change.first + 1 && change.oldEnd == change.newEnd && top < height() &&
            top + span > 0) {
            const auto &row = m_layout.row(change.first);
            if (row.texts.size() == 1 && row.views.isEmpty() && row.texts.front().layout->pieceCount() > 1) {
                const BlockTextBox &box = row.texts.front();
                const auto [from, to] = box.layout->changedSpan();
                const double boxTop = top + box.rect.top();
                dirty =
                    QRectF(0, boxTop + from, width(),
                           sameHeight ? std::min(to, box.rect.height()) - from : height() - boxTop - from);
            }
        }
        markDirty(dirty);
    }
}

void KnowledgeBlockEditorView::turnSwitchedToggles(const DocumentPtr &before,
                                                   const BlockDocumentLayout::Change &change) {
    if (!before || change.first >= change.newEnd) return;
    // Only the replaced rows can hold a toggle that switched; the same id with another flag.
    QHash<QString, bool> wasExpanded;
    const auto &old = before->blocks();
    for (int i = change.first; i < change.oldEnd && i < old.size(); ++i)
        if (const auto *toggle = old.at(i)->as<ToggleBlock>())
            wasExpanded.insert(toggle->id(), toggle->expanded());
    if (wasExpanded.isEmpty()) return;
    const auto &now = m_layout.document()->blocks();
    for (int i = change.first; i < change.newEnd && i < now.size(); ++i) {
        const auto *toggle = now.at(i)->as<ToggleBlock>();
        if (!toggle) continue;
        const auto it = wasExpanded.constFind(toggle->id());
        if (it != wasExpanded.cend() && *it != toggle->expanded())
            m_toggleTurns->switchTo(toggle->id(), toggle->expanded());
    }
}

double KnowledgeBlockEditorView::toggleTurn(const QString &toggleId) const {
    const int index = m_state->indexOfBlock(toggleId);
    const auto *toggle = index >= 0 ? m_state->document()->blocks().at(index)->as<ToggleBlock>() : nullptr;
    return m_toggleTurns->value(toggleId, toggle && toggle->expanded());
}

QRectF KnowledgeBlockEditorView::toggleSlotRect(const QString &toggleId) const {
    return decorationRect(toggleId, BlockDecoration::Kind::toggleArrow);
}

QRectF KnowledgeBlockEditorView::decorationRect(const QString &blockId, BlockDecoration::Kind kind) const {
    const int index = m_state->indexOfBlock(blockId);
    if (index < 0 || index >= m_layout.rowCount()) return {};
    auto *self = const_cast<KnowledgeBlockEditorView *>(this);
    for (const auto &decoration : self->m_layout.row(index).decorations) {
        if (decoration.kind != kind || decoration.blockId != blockId) continue;
        return decoration.rect.translated(contentRect().left(),
                                          rowsTop() + m_layout.rowTop(index) - m_scroll);
    }
    return {};
}

void KnowledgeBlockEditorView::markDirty(const QRectF &rect) {
    if (rect.isEmpty()) return;
    const QRect area = rect.toAlignedRect().adjusted(-1, -1, 1, 1).intersected(this->rect());
    if (area.isEmpty()) return;
    m_dirty += area;
    update(area);
}

void KnowledgeBlockEditorView::markAllDirty() {
    m_dirty = rect();
    update();
}

QRectF KnowledgeBlockEditorView::liveRowRect() const {
    if (m_titleLive) return QRectF(0, titleTop() - m_scroll, width(), m_titleHeight);
    if (!m_state->liveBlockId()) return {};
    auto *self = const_cast<KnowledgeBlockEditorView *>(this);
    const auto found = self->m_layout.findTextBox(*m_state->liveBlockId());
    if (!found) return {};
    const double top = rowsTop() + m_layout.rowTop(found->first) - m_scroll;
    return QRectF(0, top, width(), m_layout.rowTop(found->first + 1) - m_layout.rowTop(found->first));
}

void KnowledgeBlockEditorView::markLiveDirty() {
    // Where the caret was painted and where the live text is now.
    if (!m_paintedCaret.isEmpty()) markDirty(m_paintedCaret.adjusted(-px(2), -px(2), px(2), px(2)));
    const LiveText text = live();
    const auto &previous = m_paintedSelection;
    // A paragraph of many screens repaints the lines its selection covers and was painted with;
    // what its edits change is repainted where the document changed.
    if (!m_titleLive && text.layout && text.layout->pieceCount() > 1 && m_preedit.isEmpty() &&
        !previous.composing) {
        const auto selection = text.controller->selection();
        const auto band = [&](int start, int end) {
            const int last = static_cast<int>(text.layout->text().size());
            const ParagraphLine first = text.layout->lineForTextPosition(std::clamp(start, 0, last));
            const ParagraphLine final = text.layout->lineForTextPosition(std::clamp(end, 0, last));
            if (!first.isValid() || !final.isValid()) return QRectF(0, 0, width(), height());
            const double slack = first.height();
            return QRectF(0, text.origin.y() + first.y() - slack, width(),
                          final.y() + final.height() - first.y() + 2 * slack);
        };
        markDirty(band(selection.start(), selection.end()));
        if (previous.blockId == m_state->liveBlockId()) {
            markDirty(band(previous.start, previous.end));
        } else if (!previous.blockId.isEmpty()) {
            markAllDirty();
        }
        return;
    }
    markDirty(liveRowRect());
}

double KnowledgeBlockEditorView::caretSqueeze() const {
    return 1 - Easing::kEaseInOut(std::clamp(m_caretBlink->value(), 0.0, 1.0));
}

bool KnowledgeBlockEditorView::isCaretBlinking() const {
    return m_caretBlink->isRunning();
}

void KnowledgeBlockEditorView::caretEdited() {
    // Solid while the user types; the squeeze comes back once the keys rest.
    m_caretBlink->reset();
    m_caretRestart = AnimationClock::instance().singleShot(kCaretSolidAfterEdit, this, [this] {
        m_caretRestart = Subscription();
        updateCaretBlink();
    });
}

void KnowledgeBlockEditorView::updateCaretBlink() {
    const auto *controller = liveController();
    const bool wanted = hasFocus() && controller && controller->selection().isCollapsed() &&
                        m_state->selectedIndices().empty();
    if (!wanted) {
        m_caretRestart.cancel();
        m_caretBlink->reset();
    } else if (!m_caretBlink->isRunning() && !m_caretRestart.isActive()) {
        m_caretBlink->start();
    }
}

void KnowledgeBlockEditorView::focusInEvent(QFocusEvent *event) {
    KitWidget::focusInEvent(event);
    updateCaretBlink();
    markLiveDirty();
    // What floats over the live text shows only while it has the keyboard.
    if (m_liveChangeHook) m_liveChangeHook(liveText());
}

void KnowledgeBlockEditorView::focusOutEvent(QFocusEvent *event) {
    KitWidget::focusOutEvent(event);
    updateCaretBlink();
    markLiveDirty();
    if (m_liveChangeHook) m_liveChangeHook(liveText());
}

void KnowledgeBlockEditorView::scheduleRefine() {
    if (m_refineQueued) return;
    m_refineQueued = true;
    // Rows measured in idle slices; the first visible row keeps its place on screen.
    QTimer::singleShot(0, this, [this] {
        m_refineQueued = false;
        bool more = false;
        keepingFirstVisibleRow([&] { more = m_layout.refine(kRefineBudget, kRefineSlice.count(), false); });
        if (!m_textHeights.isPending()) measureTextRowsInWorker();
        if (more) scheduleRefine();
    });
}

void KnowledgeBlockEditorView::keepingFirstVisibleRow(const std::function<void()> &change) {
    const double inRows = m_scroll - rowsTop();
    const int anchor = m_layout.rowAt(std::max(0.0, inRows));
    const double anchorOffset = anchor >= 0 ? inRows - m_layout.rowTop(anchor) : 0;
    change();
    if (anchor >= 0 && inRows > 0) m_scroll = rowsTop() + m_layout.rowTop(anchor) + anchorOffset;
    syncScrollBar();
    m_blockViews->syncWidgets();
}

void KnowledgeBlockEditorView::measureTextRowsInWorker() {
    // A long paragraph takes milliseconds to shape: the heights of the rows of text away from the
    // screen are worked out on a worker, a batch at a time, and the rows near it here when seen.
    auto rows = m_layout.textRowsToMeasure(kTextRowsPerBatch);
    if (rows.empty()) return;
    m_textHeights.request(
        this,
        [metrics = m_layout.metrics(), rows] {
            return std::pair(metrics, BlockDocumentLayout::measureTextRows(metrics, rows));
        },
        [this, rows](std::pair<BlockDocumentLayout::Metrics, std::vector<double>> measured) {
            keepingFirstVisibleRow([&] { m_layout.takeHeights(measured.first, rows, measured.second); });
            measureTextRowsInWorker();
        });
}

void KnowledgeBlockEditorView::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    const int barWidth = m_scrollBar->sizeHint().width();
    m_scrollBar->setGeometry(width() - barWidth, 0, barWidth, height());
    relayout();
}

BlockTextEditingController *KnowledgeBlockEditorView::liveController() const {
    if (m_titleLive) return m_state->titleController();
    return m_state->liveController();
}

KnowledgeBlockEditorView::LiveText KnowledgeBlockEditorView::live() const {
    auto *self = const_cast<KnowledgeBlockEditorView *>(this);
    const QRectF content = contentRect();
    if (m_titleLive) {
        return {m_state->titleController(), m_titleLayout.get(),
                QPointF(content.left(), titleTop() - m_scroll)};
    }
    auto *controller = m_state->liveController();
    if (!controller) return {};
    const auto found = self->m_layout.findTextBox(*m_state->liveBlockId());
    if (!found) return {};
    const auto &row = self->m_layout.row(found->first);
    const auto &box = row.texts[found->second];
    return {controller, box.layout.get(),
            QPointF(content.left() + box.rect.left(),
                    rowsTop() + m_layout.rowTop(found->first) + box.rect.top() - m_scroll)};
}

std::optional<QRectF> KnowledgeBlockEditorView::caretRect() const {
    const LiveText text = live();
    if (!text.controller || !text.layout || text.layout->lineCount() == 0) return std::nullopt;
    const int caret =
        std::clamp(text.controller->selection().extent, 0, static_cast<int>(text.layout->text().size()));
    const ParagraphLine line = text.layout->lineForTextPosition(caret);
    if (!line.isValid()) return std::nullopt;
    const bool narrow = isNarrow();
    const double caretHeight = m_titleLive                    ? px(narrow ? 36 : 32)
                               : m_state->isLiveToggleTitle() ? px(kToggleTitleCaret)
                                                              : px(narrow ? 20 : 16);
    const double x = text.origin.x() + line.cursorToX(caret);
    const double middle = text.origin.y() + line.y() + line.height() / 2;
    return QRectF(x, middle - caretHeight / 2, px(2), caretHeight);
}

void KnowledgeBlockEditorView::ensureCaretVisible() {
    // A new block is being brought into view, and the caret next to it with it.
    if (isInsertScrolling()) return;
    const auto caret = caretRect();
    if (!caret) return;
    if (caret->top() < 0) {
        scrollTo(m_scroll + caret->top() - px(24));
    } else if (caret->bottom() > height() - m_bottomInset) {
        scrollTo(m_scroll + caret->bottom() - height() + m_bottomInset + px(48));
    }
}

int KnowledgeBlockEditorView::rowAtView(QPointF viewPoint) const {
    const double y = viewPoint.y() + m_scroll - rowsTop();
    if (y < 0 || m_layout.rowCount() == 0 || y > m_layout.totalHeight()) return -1;
    return m_layout.rowAt(y);
}

void KnowledgeBlockEditorView::applyBand() {
    if (!m_bandStart) return;
    const double top = std::min(m_bandStart->y(), m_bandEnd.y()) - rowsTop();
    const double bottom = std::max(m_bandStart->y(), m_bandEnd.y()) - rowsTop();
    std::set<int> indices;
    // Only the vertical overlap counts: a band in the margin selects the rows beside it.
    if (m_layout.rowCount() > 0 && bottom > 0) {
        for (int i = m_layout.rowAt(std::max(0.0, top));
             i < m_layout.rowCount() && m_layout.rowTop(i) < bottom; ++i) {
            if (m_layout.rowBoxBottom(i) > top) indices.insert(i);
        }
    }
    if (!indices.empty()) {
        m_titleLive = false;
        m_state->deactivate();
    }
    m_state->setSelectedIndices(std::move(indices));
    markAllDirty();
}

bool KnowledgeBlockEditorView::focusNextPrevChild(bool next) {
    // Tab moves between the fields below the title; in the page's text it has no role.
    if (hasFocusBelowTitle()) return KitWidget::focusNextPrevChild(next);
    return false;
}

void KnowledgeBlockEditorView::makeTitleLive(int caret) {
    m_titleLive = true;
    m_state->deactivate();
    m_state->titleController()->setCaret(caret);
    layoutTitle();
    markAllDirty();
}

void KnowledgeBlockEditorView::focusTitle(bool selectAll) {
    if (!m_state->document() || !isTitleShown()) return;
    const auto length = static_cast<int>(m_state->titleController()->logicalText().size());
    makeTitleLive(length);
    if (selectAll) m_state->titleController()->setSelection(0, length);
    setFocus(Qt::OtherFocusReason);
}

bool KnowledgeBlockEditorView::hasSelectionStrip(const BlockPtr &block) {
    // Columns and databases show their own selection; only the other blocks get the strip.
    return block->kind() != BlockKind::columnContainer && block->kind() != BlockKind::database;
}

void KnowledgeBlockEditorView::onSelectionChanged() {
    const auto &blocks = m_state->document()->blocks();
    QHash<QString, int> now;
    for (const int index : m_state->selectedIndices())
        if (index < blocks.size() && hasSelectionStrip(blocks.at(index)))
            now.insert(blocks.at(index)->id(), index);
    // Only strips on screen fade; the others stand at their new state when they come into view.
    const double top = m_scroll - rowsTop();
    const auto onScreen = [&](int index) {
        return !isNarrow() && index < m_layout.rowCount() && m_layout.rowTop(index + 1) > top &&
               m_layout.rowTop(index) < top + height();
    };
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (!m_stripSelected.contains(it.key()) && onScreen(it.value()))
            m_stripFades->switchTo(it.key(), true);
    for (auto it = m_stripSelected.cbegin(); it != m_stripSelected.cend(); ++it) {
        if (now.contains(it.key()) || it.value() >= blocks.size() || blocks.at(it.value())->id() != it.key())
            continue;
        if (onScreen(it.value())) m_stripFades->switchTo(it.key(), false);
    }
    m_stripSelected = std::move(now);
    syncHighlights();
    markAllDirty();
}

bool KnowledgeBlockEditorView::isHighlighted(int index) const {
    const auto &blocks = m_state->document()->blocks();
    if (index < 0 || index >= blocks.size()) return false;
    return m_state->selectedIndices().contains(index) ||
           (!m_hoveredLine.isEmpty() && blocks.at(index)->id() == m_hoveredLine);
}

void KnowledgeBlockEditorView::syncHighlights() {
    const auto &blocks = m_state->document()->blocks();
    QHash<QString, int> now;
    for (const int index : m_state->selectedIndices())
        if (index < blocks.size()) now.insert(blocks.at(index)->id(), index);
    if (const int hovered = m_hoveredLine.isEmpty() ? -1 : m_state->indexOfBlock(m_hoveredLine); hovered >= 0)
        now.insert(m_hoveredLine, hovered);
    // As with the strips, only rows on screen fade.
    const double top = m_scroll - rowsTop();
    const auto onScreen = [&](int index) {
        return index < m_layout.rowCount() && m_layout.rowTop(index + 1) > top &&
               m_layout.rowTop(index) < top + height();
    };
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (!m_highlighted.contains(it.key()) && onScreen(it.value()))
            m_highlightFades->switchTo(it.key(), true);
    for (auto it = m_highlighted.cbegin(); it != m_highlighted.cend(); ++it) {
        if (now.contains(it.key()) || it.value() >= blocks.size() || blocks.at(it.value())->id() != it.key())
            continue;
        if (onScreen(it.value())) m_highlightFades->switchTo(it.key(), false);
    }
    m_highlighted = std::move(now);
}

double KnowledgeBlockEditorView::highlightStrength(int index) const {
    const auto &blocks = m_state->document()->blocks();
    if (index < 0 || index >= blocks.size()) return 0;
    const bool on = isHighlighted(index);
    const double value = m_highlightFades->value(blocks.at(index)->id(), on);
    return on ? Easing::kEaseOut(value) : 1 - Easing::kEaseOut(1 - value);
}

void KnowledgeBlockEditorView::setHoveredLine(QPointF viewPoint) {
    // A sub-page line lights up under the pointer, as a link does.
    QString hovered;
    const int row = rowAtView(viewPoint);
    const QRectF content = contentRect();
    if (row >= 0 && viewPoint.x() >= content.left() && viewPoint.x() <= content.right() &&
        viewPoint.y() + m_scroll - rowsTop() < m_layout.rowBoxBottom(row)) {
        const BlockPtr &block = m_state->document()->blocks().at(row);
        if (block->kind() == BlockKind::pageRef) hovered = block->id();
    }
    if (hovered == m_hoveredLine) return;
    m_hoveredLine = hovered;
    syncHighlights();
}

double KnowledgeBlockEditorView::selectionStripStrength(int index) const {
    const auto &blocks = m_state->document()->blocks();
    if (isNarrow() || index < 0 || index >= blocks.size() || !hasSelectionStrip(blocks.at(index))) return 0;
    const bool selected = m_state->selectedIndices().contains(index);
    const double value = m_stripFades->value(blocks.at(index)->id(), selected);
    // Eased in time whichever way it runs.
    return selected ? Easing::kEaseOut(value) : 1 - Easing::kEaseOut(1 - value);
}

void KnowledgeBlockEditorView::scrollToInserted(const QString &blockId) {
    const auto path = BlockTree::pathOf(*m_state->document(), blockId);
    if (!path) return;
    if (!path->isTopLevel()) {
        // A block inserted inside a column or toggle is only brought into sight when out of it.
        const double top = rowsTop() + m_layout.rowTop(path->rootIndex());
        const double bottom = rowsTop() + m_layout.rowTop(path->rootIndex() + 1);
        if (top < m_scroll || bottom > m_scroll + height() - m_bottomInset) scrollTo(top - height() * 0.2);
        return;
    }
    m_insertScrollId = blockId;
    m_insertScrollFrom = m_scroll;
    m_insertScrollStart = m_clock.now();
    insertScrollStep();
}

void KnowledgeBlockEditorView::stopInsertScroll() {
    m_insertScrollTick.cancel();
}

std::optional<double> KnowledgeBlockEditorView::insertScrollTarget() {
    const auto path = BlockTree::pathOf(*m_state->document(), m_insertScrollId);
    if (!path) return std::nullopt;
    const int index = path->rootIndex();
    m_layout.row(index);
    const double top = rowsTop() + m_layout.rowTop(index);
    const double rowHeight = m_layout.rowTop(index + 1) - m_layout.rowTop(index);
    const double viewport = height() - m_bottomInset;
    return std::clamp(top - (viewport - rowHeight) * kInsertAlignment, 0.0, maxScroll());
}

void KnowledgeBlockEditorView::insertScrollStep() {
    m_insertScrollTick = Subscription();
    // The target is read again each frame: rows measured on the way may move the block.
    const auto target = insertScrollTarget();
    if (!target) return;
    const qint64 elapsed = std::max<qint64>(0, m_insertScrollStart.msecsTo(m_clock.now()));
    const double t = std::min(1.0, double(elapsed) / double(kInsertScroll.count()));
    scrollTo(Easing::lerp(m_insertScrollFrom, *target, Easing::kEaseOut(t)));
    // The last frame lands on the end of the glide, not a frame after it.
    const auto left = kInsertScroll - std::chrono::milliseconds(elapsed);
    if (t < 1)
        m_insertScrollTick =
            m_clock.singleShot(std::min(kInsertScrollFrame, left), this, [this] { insertScrollStep(); });
}
