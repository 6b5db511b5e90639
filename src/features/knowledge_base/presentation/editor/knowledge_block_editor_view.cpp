#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"

#include "core/clock/clock.h"
#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/document/toggle_block.h"
#include "features/knowledge_base/presentation/editor/editor_block_chrome.h"
#include "features/knowledge_base/presentation/editor/editor_block_views.h"
#include "features/knowledge_base/presentation/editor/text_mark_style.h"
#include "shared/animations/animation_clock.h"
#include "shared/utils/easing.h"

#include "shared/widgets/overlays/anchored_menu.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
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
constexpr double kTitleGap = 12;
// Below this editor width the editor is narrow; text sizes switch at the compact window size.
constexpr double kNarrowEditor = 800;
constexpr double kCompactText = 600;
constexpr int kRefineBudget = 40;
constexpr double kBandThreshold = 4;
constexpr double kLeaveRowThreshold = 10;
constexpr double kAutoScrollZone = 60;
constexpr double kAutoScrollMaxStep = 24;
constexpr std::chrono::milliseconds kAutoScrollTick{16};
constexpr std::chrono::milliseconds kCaretBlinkPeriod{600};
constexpr std::chrono::milliseconds kCaretSolidAfterEdit{500};

bool isCtrl(const QKeyEvent *event) {
    return event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
}

} // namespace

KnowledgeBlockEditorView::KnowledgeBlockEditorView(Clock &clock, QWidget *parent)
    : KitWidget(parent), m_clock(clock),
      m_state(std::make_unique<KnowledgeBlockEditorState>(
          clock, [](const QUrl &url) { QDesktopServices::openUrl(url); })) {
    setObjectName(QStringLiteral("KnowledgeBlockEditorView"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setMouseTracking(true);
    setCursor(Qt::IBeamCursor);
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setCursor(Qt::ArrowCursor);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (qRound(m_scroll) == value) return;
        m_scroll = value;
        m_blockViews->syncWidgets();
        markAllDirty();
    });
    connect(m_state.get(), &KnowledgeBlockEditorState::documentChanged, this,
            &KnowledgeBlockEditorView::onDocumentChanged);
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
        }
    });
    connect(m_state.get(), &KnowledgeBlockEditorState::blockInserted, this, [this](const QString &blockId) {
        const auto path = BlockTree::pathOf(*m_state->document(), blockId);
        if (!path) return;
        // A new block out of sight is brought to a fifth of the way down.
        const double top = rowsTop() + m_layout.rowTop(path->rootIndex());
        const double bottom = rowsTop() + m_layout.rowTop(path->rootIndex() + 1);
        if (top < m_scroll || bottom > m_scroll + height()) scrollTo(top - height() * 0.2);
    });
    connect(m_state.get(), &KnowledgeBlockEditorState::selectionChanged, this,
            &KnowledgeBlockEditorView::markAllDirty);
    connect(m_state.get(), &KnowledgeBlockEditorState::loaded, this, [this] {
        relayout();
        emit loaded();
    });
    connect(m_state.get(), &KnowledgeBlockEditorState::titleFocusRequested, this, [this](int caret) {
        m_titleLive = true;
        m_state->deactivate();
        m_state->titleController()->setCaret(caret);
        layoutTitle();
        markAllDirty();
    });
    m_l10n = l10n();
    m_state->setDatabasePresetNames(m_l10n->localeName().startsWith(u"ru") ? DatabasePresetNames::russian()
                                                                           : DatabasePresetNames::english());
    m_blockViews = std::make_unique<EditorBlockViews>(*this);
    m_chrome = std::make_unique<EditorBlockChrome>(*this);
    connect(m_state.get(), &KnowledgeBlockEditorState::dragChanged, this,
            &KnowledgeBlockEditorView::markAllDirty);
    m_caretBlink = new AnimationController(kCaretBlinkPeriod, this);
    connect(m_caretBlink, &AnimationController::ticked, this, [this] {
        if (!m_paintedCaret.isEmpty()) markDirty(m_paintedCaret.adjusted(-px(2), -px(2), px(2), px(2)));
    });
    // Back and forth for as long as it blinks.
    connect(m_caretBlink, &AnimationController::finished, this, [this] {
        if (!hasFocus()) return;
        m_caretBlink->isReversing() ? m_caretBlink->forward() : m_caretBlink->reverse();
    });
    m_layout.setViewHeight([this](const BlockPtr &block, bool topLevel, double width) {
        return m_blockViews->heightFor(block, topLevel, width);
    });
}

KnowledgeBlockEditorView::~KnowledgeBlockEditorView() {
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
    m_state->openInBackground(content, title);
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
    m_state->setDatabasePresetNames(m_l10n->localeName().startsWith(u"ru") ? DatabasePresetNames::russian()
                                                                           : DatabasePresetNames::english());
    refreshPageTitles();
}

QRectF KnowledgeBlockEditorView::contentRect() const {
    const double available = width() - (m_scrollBar->isVisible() ? m_scrollBar->width() : 0);
    const bool narrow = width() / scale() < kNarrowEditor;
    const double gutter = px(narrow ? kNarrowGutter : kWideGutter);
    double columnWidth = std::max(px(40), available - gutter - px(kNarrowGutter));
    if (m_maxWidth) columnWidth = std::min(columnWidth, px(*m_maxWidth));
    const double left = std::max(gutter, (available - columnWidth) / 2);
    return QRectF(left, 0, columnWidth, height());
}

double KnowledgeBlockEditorView::titleTop() const {
    return px(kTopSpace);
}

double KnowledgeBlockEditorView::rowsTop() const {
    const bool titleShown = m_state->document()->showTitle() && !m_state->isUnreadable();
    return px(kTopSpace) + (titleShown ? m_titleHeight + px(kTitleGap) : 0);
}

QFont KnowledgeBlockEditorView::titleFont() const {
    QFont font = fontFor(theme().text.bodyLarge);
    const bool narrow = width() / scale() < kNarrowEditor;
    font.setPixelSize(std::max(1, ipx(narrow ? 38 : 36)));
    font.setWeight(QFont::Bold);
    return font;
}

void KnowledgeBlockEditorView::layoutTitle() {
    const QString text = m_state->titleController() ? m_state->titleController()->logicalText() : QString();
    m_titleLayout.clearLayout();
    m_titleLayout.setText(text);
    m_titleLayout.setFont(titleFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_titleLayout.setTextOption(option);
    const double lineHeight = titleFont().pixelSize() * 1.5;
    m_titleLayout.beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = m_titleLayout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(contentRect().width());
        line.setPosition(QPointF(0, y + (lineHeight - line.height()) / 2));
        y += std::max(lineHeight, line.height());
    }
    m_titleLayout.endLayout();
    m_titleHeight = std::max(y, lineHeight);
}

void KnowledgeBlockEditorView::relayout() {
    if (!m_state->titleController()) return;
    BlockDocumentLayout::Metrics metrics{.scale = scale(),
                                         .width = contentRect().width(),
                                         .compactText = width() / scale() < kCompactText,
                                         .font = fontFor(theme().text.bodyLarge)};
    m_layout.setMetrics(metrics);
    m_layout.setDocument(m_state->document());
    layoutTitle();
    syncScrollBar();
    scheduleRefine();
    m_blockViews->syncWidgets();
    markAllDirty();
}

void KnowledgeBlockEditorView::onDocumentChanged(const DocumentPtr &document) {
    const bool titleWas = m_layout.document() && m_layout.document()->showTitle();
    const auto change = m_layout.setDocument(document);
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
        // Rows below the change keep their place unless its height changed.
        markDirty(QRectF(0, top, width(), std::abs(span - change.oldSpan) < 0.01 ? span : height() - top));
    }
    emit documentChanged(document);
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
    m_caretBlink->stop();
    m_caretBlink->setValue(0);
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
        m_caretBlink->stop();
        m_caretBlink->setValue(0);
    } else if (!m_caretBlink->isRunning() && !m_caretRestart.isActive()) {
        m_caretBlink->forward(false);
    }
}

void KnowledgeBlockEditorView::focusInEvent(QFocusEvent *event) {
    KitWidget::focusInEvent(event);
    updateCaretBlink();
    markLiveDirty();
}

void KnowledgeBlockEditorView::focusOutEvent(QFocusEvent *event) {
    KitWidget::focusOutEvent(event);
    updateCaretBlink();
    markLiveDirty();
}

void KnowledgeBlockEditorView::scheduleRefine() {
    if (m_refineQueued) return;
    m_refineQueued = true;
    // Rows measured in idle slices; the first visible row keeps its place on screen.
    QTimer::singleShot(0, this, [this] {
        m_refineQueued = false;
        const double inRows = m_scroll - rowsTop();
        const int anchor = m_layout.rowAt(std::max(0.0, inRows));
        const double anchorOffset = anchor >= 0 ? inRows - m_layout.rowTop(anchor) : 0;
        const bool more = m_layout.refine(kRefineBudget);
        if (anchor >= 0 && inRows > 0) m_scroll = rowsTop() + m_layout.rowTop(anchor) + anchorOffset;
        syncScrollBar();
        m_blockViews->syncWidgets();
        if (more) scheduleRefine();
    });
}

double KnowledgeBlockEditorView::scrollOffset() const {
    return m_scroll;
}

void KnowledgeBlockEditorView::scrollTo(double offset) {
    const double total = rowsTop() + m_layout.totalHeight() + px(kBottomSpace);
    m_scroll = std::clamp(offset, 0.0, std::max(0.0, total - height()));
    syncScrollBar();
    m_blockViews->syncWidgets();
    markAllDirty();
}

void KnowledgeBlockEditorView::syncScrollBar() {
    const double total = rowsTop() + m_layout.totalHeight() + px(kBottomSpace);
    const int maximum = std::max(0, qCeil(total - height()));
    const QSignalBlocker quiet(m_scrollBar);
    m_scrollBar->setRange(0, maximum);
    m_scrollBar->setPageStep(height());
    m_scrollBar->setSingleStep(ipx(40));
    m_scroll = std::clamp(m_scroll, 0.0, static_cast<double>(maximum));
    m_scrollBar->setValue(qRound(m_scroll));
    m_scrollBar->setVisible(maximum > 0);
}

void KnowledgeBlockEditorView::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    const int barWidth = m_scrollBar->sizeHint().width();
    m_scrollBar->setGeometry(width() - barWidth, 0, barWidth, height());
    relayout();
}

void KnowledgeBlockEditorView::wheelEvent(QWheelEvent *event) {
    const double delta = !event->pixelDelta().isNull() ? event->pixelDelta().y()
                                                       : event->angleDelta().y() / 120.0 * px(3 * 20);
    scrollTo(m_scroll - delta);
    event->accept();
}

BlockTextEditingController *KnowledgeBlockEditorView::liveController() const {
    if (m_titleLive) return m_state->titleController();
    return m_state->liveController();
}

KnowledgeBlockEditorView::LiveText KnowledgeBlockEditorView::live() const {
    auto *self = const_cast<KnowledgeBlockEditorView *>(this);
    const QRectF content = contentRect();
    if (m_titleLive) {
        return {m_state->titleController(), &m_titleLayout, QPointF(content.left(), titleTop() - m_scroll)};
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
    const QTextLine line = text.layout->lineForTextPosition(caret);
    if (!line.isValid()) return std::nullopt;
    const bool narrow = width() / scale() < kNarrowEditor;
    const double caretHeight = m_titleLive ? px(narrow ? 36 : 32) : px(narrow ? 20 : 16);
    const double x = text.origin.x() + line.cursorToX(caret);
    const double middle = text.origin.y() + line.y() + line.height() / 2;
    return QRectF(x, middle - caretHeight / 2, px(2), caretHeight);
}

void KnowledgeBlockEditorView::ensureCaretVisible() {
    const auto caret = caretRect();
    if (!caret) return;
    if (caret->top() < 0) {
        scrollTo(m_scroll + caret->top() - px(24));
    } else if (caret->bottom() > height()) {
        scrollTo(m_scroll + caret->bottom() - height() + px(48));
    }
}

QString KnowledgeBlockEditorView::hintFor(const BlockTextBox &box) const {
    if (box.isToggleTitle) return m_l10n->knowledgeToggleHint();
    switch (box.type) {
    case TextBlockType::heading1:
        return m_l10n->knowledgeHeadingHint(1);
    case TextBlockType::heading2:
        return m_l10n->knowledgeHeadingHint(2);
    case TextBlockType::heading3:
        return m_l10n->knowledgeHeadingHint(3);
    case TextBlockType::bulletList:
    case TextBlockType::numberedList:
        return m_l10n->knowledgeListItemHint();
    case TextBlockType::checkbox:
        return m_l10n->knowledgeTaskHint();
    case TextBlockType::quote:
        return m_l10n->knowledgeQuoteHint();
    default:
        return m_l10n->knowledgeWritingHint();
    }
}

void KnowledgeBlockEditorView::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    const auto &c = colors();
    painter.fillRect(event->rect(), c.background);
    const QRectF content = contentRect();
    if (m_state->isUnreadable()) {
        QFont font = fontFor(theme().text.bodyMedium);
        painter.setFont(font);
        painter.setPen(theme().errorColor);
        const QRectF notice(content.left(), px(kTopSpace) - m_scroll, content.width(), px(48));
        painter.drawText(notice, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                         m_l10n->knowledgeUnreadableContent());
        painter.setPen(c.textSecondary);
        painter.drawText(QRectF(content.left(), notice.bottom() + px(12), content.width(), 1e6),
                         Qt::TextWrapAnywhere | Qt::AlignLeft | Qt::AlignTop, m_state->unreadableText());
        return;
    }
    // Rows above the viewport that get measured now must not push what is on screen.
    const double visibleTop = m_scroll - rowsTop();
    const double shift = m_layout.measureRange(std::max(0.0, visibleTop), visibleTop + height());
    if (shift != 0 && visibleTop > 0) {
        m_scroll += shift;
        syncScrollBar();
    }

    painter.setRenderHint(QPainter::Antialiasing);
    if (m_state->document()->showTitle()) {
        const QPointF origin(content.left(), titleTop() - m_scroll);
        painter.setPen(c.textPrimary);
        if (m_titleLayout.text().isEmpty()) {
            painter.setFont(titleFont());
            painter.setPen(c.textTertiary);
            painter.drawText(QRectF(origin, QSizeF(content.width(), m_titleHeight)),
                             Qt::AlignLeft | Qt::AlignVCenter, m_l10n->untitled());
        } else {
            QList<QTextLayout::FormatRange> selections;
            if (m_titleLive) {
                const auto selection = m_state->titleController()->selection();
                if (!selection.isCollapsed()) {
                    QTextCharFormat format;
                    QColor fill = theme().primary;
                    fill.setAlphaF(0.3);
                    format.setBackground(fill);
                    selections.append({selection.start(), selection.end() - selection.start(), format});
                }
            }
            m_titleLayout.draw(&painter, origin, selections);
        }
    }
    paintSelection(painter);
    paintRows(painter, event->rect());
    if (m_banding && m_bandStart && width() / scale() >= kNarrowEditor) {
        QColor fill = theme().primary;
        fill.setAlphaF(0.08);
        QColor stroke = theme().primary;
        stroke.setAlphaF(0.24);
        const QRectF band = QRectF(QPointF(m_bandStart->x(), m_bandStart->y() - m_scroll),
                                   QPointF(m_bandEnd.x(), m_bandEnd.y() - m_scroll))
                                .normalized();
        painter.setPen(QPen(stroke, std::max(1.0, px(1))));
        painter.setBrush(fill);
        painter.drawRoundedRect(band, px(8), px(8));
    }
    m_chrome->paint(painter);
    m_paintedCaret = {};
    if (hasFocus() && m_state->selectedIndices().empty()) {
        const auto caret = caretRect();
        const auto *controller = liveController();
        if (caret && controller && controller->selection().isCollapsed()) {
            m_paintedCaret = *caret;
            // The kit's caret: a rounded bar that blinks by squeezing to its vertical centre.
            const double h = caret->height() * caretSqueeze();
            if (h > 0) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(c.textPrimary);
                painter.drawRoundedRect(QRectF(caret->left(), caret->center().y() - h / 2, caret->width(), h),
                                        px(1), px(1));
            }
        }
    }
}

void KnowledgeBlockEditorView::paintRows(QPainter &painter, const QRect &clip) {
    if (m_layout.rowCount() == 0) return;
    const double top = m_scroll - rowsTop() + clip.top();
    const double bottom = m_scroll - rowsTop() + clip.bottom();
    for (int i = m_layout.rowAt(std::max(0.0, top)); i < m_layout.rowCount(); ++i) {
        const double rowTop = m_layout.rowTop(i);
        if (rowTop > bottom) break;
        paintRow(painter, m_layout.row(i), rowsTop() + rowTop - m_scroll);
    }
}

void KnowledgeBlockEditorView::paintSelection(QPainter &painter) {
    const auto &selected = m_state->selectedIndices();
    if (selected.empty()) return;
    const QRectF content = contentRect();
    QColor fill = colors().accentBlue;
    fill.setAlphaF(0.08);
    const bool narrow = width() / scale() < kNarrowEditor;
    for (int index : selected) {
        if (index >= m_layout.rowCount()) continue;
        const double top = rowsTop() + m_layout.rowTop(index) - m_scroll;
        const double height = m_layout.rowTop(index + 1) - m_layout.rowTop(index);
        if (top > this->height() || top + height < 0) continue;
        painter.fillRect(QRectF(content.left() - px(8), top, content.width() + px(16), height), fill);
        // The strip's bar in the gutter beside the block.
        if (!narrow) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme().primary);
            painter.drawRoundedRect(
                QRectF(content.left() - px(9), top + px(6), px(4), std::max(0.0, height - px(12))), px(2),
                px(2));
        }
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
            if (m_layout.rowTop(i + 1) > top) indices.insert(i);
        }
    }
    if (!indices.empty()) {
        m_titleLive = false;
        m_state->deactivate();
    }
    m_state->setSelectedIndices(std::move(indices));
    markAllDirty();
}

void KnowledgeBlockEditorView::paintRow(QPainter &painter, const BlockRowGeometry &row, double top) {
    const auto &c = colors();
    const QPointF origin(contentRect().left(), top);
    for (const auto &decoration : row.decorations) {
        const QRectF rect = decoration.rect.translated(origin);
        using Kind = BlockDecoration::Kind;
        switch (decoration.kind) {
        case Kind::bullet:
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.textSecondary);
            painter.drawEllipse(rect);
            break;
        case Kind::number:
            painter.setPen(c.textPrimary);
            painter.setFont(m_layout.fontFor(TextBlockType::numberedList));
            painter.drawText(rect, Qt::AlignRight | Qt::AlignVCenter, decoration.label);
            break;
        case Kind::checkbox:
            painter.setPen(QPen(decoration.on ? theme().primary : c.border, px(2)));
            painter.setBrush(decoration.on ? QBrush(theme().primary) : Qt::NoBrush);
            painter.drawRoundedRect(rect.adjusted(px(1), px(1), -px(1), -px(1)), px(4), px(4));
            if (decoration.on) {
                QPainterPath tick;
                tick.moveTo(rect.left() + rect.width() * 0.25, rect.top() + rect.height() * 0.52);
                tick.lineTo(rect.left() + rect.width() * 0.43, rect.top() + rect.height() * 0.7);
                tick.lineTo(rect.left() + rect.width() * 0.76, rect.top() + rect.height() * 0.32);
                painter.setPen(QPen(theme().onPrimary, px(2), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                painter.setBrush(Qt::NoBrush);
                painter.drawPath(tick);
            }
            break;
        case Kind::quoteBar: {
            QColor bar = theme().primary;
            bar.setAlphaF(0.5);
            painter.setPen(Qt::NoPen);
            painter.setBrush(bar);
            painter.drawRoundedRect(rect, px(2), px(2));
            break;
        }
        case Kind::emptyToggle:
            painter.setPen(c.textTertiary);
            painter.setFont(fontFor(theme().text.bodyMedium));
            painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter,
                             painter.fontMetrics().elidedText(m_l10n->knowledgeEmptyToggle(), Qt::ElideRight,
                                                              qRound(rect.width())));
            break;
        case Kind::toggleArrow: {
            const QPointF middle = rect.center();
            const double r = px(4.5);
            QPainterPath arrow;
            if (decoration.on) {
                arrow.moveTo(middle.x() - r, middle.y() - r / 2);
                arrow.lineTo(middle.x() + r, middle.y() - r / 2);
                arrow.lineTo(middle.x(), middle.y() + r / 1.5);
            } else {
                arrow.moveTo(middle.x() - r / 2, middle.y() - r);
                arrow.lineTo(middle.x() - r / 2, middle.y() + r);
                arrow.lineTo(middle.x() + r / 1.5, middle.y());
            }
            arrow.closeSubpath();
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.textSecondary);
            painter.drawPath(arrow);
            break;
        }
        }
    }
    for (const auto &box : row.views)
        m_blockViews->paint(painter, box, box.rect.translated(origin));
    for (const auto &box : row.texts)
        paintText(painter, box, origin + box.rect.topLeft());
}

void KnowledgeBlockEditorView::paintText(QPainter &painter, const BlockTextBox &box, QPointF origin) {
    const auto &c = colors();
    const bool isLive = !m_titleLive && m_state->liveBlockId() == box.blockId;
    painter.setPen(box.type == TextBlockType::quote ? c.textSecondary : c.textPrimary);
    if (box.layout->text().isEmpty() && m_preedit.isEmpty()) {
        // Hints only for the live empty line at the top level, and for toggle titles.
        if (isLive && (box.isTopLevel || box.isToggleTitle) && hasFocus()) {
            painter.setPen(c.textTertiary);
            painter.setFont(box.layout->font());
            painter.drawText(QRectF(origin, QSizeF(box.rect.width(), box.lineHeight)),
                             Qt::AlignLeft | Qt::AlignVCenter, hintFor(box));
        }
        return;
    }
    QList<QTextLayout::FormatRange> selections;
    if (isLive) {
        if (auto *controller = m_state->liveController();
            controller && !controller->selection().isCollapsed()) {
            QTextCharFormat format;
            QColor fill = theme().primary;
            fill.setAlphaF(0.3);
            format.setBackground(fill);
            const auto selection = controller->selection();
            selections.append({selection.start(), selection.end() - selection.start(), format});
        }
    }
    if (isLive && !m_preedit.isEmpty()) {
        // The composition is drawn through a copy of the layout and never enters the text.
        QTextLayout composing(box.layout->text(), box.layout->font());
        composing.setTextOption(box.layout->textOption());
        composing.setFormats(box.layout->formats());
        composing.setPreeditArea(m_state->liveController()->logicalCaret(), m_preedit);
        composing.beginLayout();
        double y = 0;
        for (;;) {
            QTextLine line = composing.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(box.rect.width());
            line.setPosition(QPointF(0, y + (box.lineHeight - line.height()) / 2));
            y += std::max(box.lineHeight, line.height());
        }
        composing.endLayout();
        composing.draw(&painter, origin, selections);
        return;
    }
    box.layout->draw(&painter, origin, selections);
}

bool KnowledgeBlockEditorView::focusNextPrevChild(bool) {
    return false;
}

bool KnowledgeBlockEditorView::pressOnDecoration(QPointF documentPoint) {
    const int index = m_layout.rowAt(documentPoint.y() - rowsTop());
    if (index < 0) return false;
    const auto &row = m_layout.row(index);
    const QPointF local(documentPoint.x() - contentRect().left(),
                        documentPoint.y() - rowsTop() - m_layout.rowTop(index));
    for (const auto &decoration : row.decorations) {
        if (!decoration.rect.adjusted(-px(4), -px(4), px(4), px(4)).contains(local)) continue;
        const auto path = BlockTree::pathOf(*m_state->document(), decoration.blockId);
        if (!path) continue;
        const BlockPtr block = BlockTree::blockAt(*m_state->document(), *path);
        if (decoration.kind == BlockDecoration::Kind::checkbox) {
            if (const auto *text = block->as<TextBlock>()) {
                m_state->install(BlockTree::replaceAt(m_state->document(), *path,
                                                      text->copyWith({.checked = !text->checked()})),
                                 true);
                return true;
            }
        }
        if (decoration.kind == BlockDecoration::Kind::emptyToggle && path->isTopLevel()) {
            m_state->insertToggleFirstChild(path->rootIndex());
            return true;
        }
        if (decoration.kind == BlockDecoration::Kind::toggleArrow) {
            if (const auto *toggle = block->as<ToggleBlock>()) {
                m_state->install(BlockTree::replaceAt(m_state->document(), *path,
                                                      toggle->copyWith({.expanded = !toggle->expanded()})),
                                 true);
                return true;
            }
        }
    }
    return false;
}

void KnowledgeBlockEditorView::activateAt(QPointF viewPoint, bool extend) {
    const QPointF documentPoint(viewPoint.x(), viewPoint.y() + m_scroll);
    const QRectF content = contentRect();
    if (extend) {
        const LiveText text = live();
        if (!text.controller || !text.layout || text.layout->lineCount() == 0) return;
        const QPointF inText = viewPoint - text.origin;
        int offset = 0;
        for (int l = 0; l < text.layout->lineCount(); ++l) {
            const QTextLine line = text.layout->lineAt(l);
            if (inText.y() < line.y() + line.height() || l == text.layout->lineCount() - 1) {
                offset = inText.y() < 0 ? 0 : line.xToCursor(inText.x());
                break;
            }
        }
        text.controller->setSelection(text.controller->selection().base, offset);
        updatePrimarySelection();
        markAllDirty();
        return;
    }
    if (m_state->document()->showTitle() && documentPoint.y() < rowsTop() - px(kTitleGap) / 2) {
        m_state->deactivate();
        m_titleLive = true;
        const QPointF inTitle(documentPoint.x() - content.left(), documentPoint.y() - titleTop());
        int offset = static_cast<int>(m_titleLayout.text().size());
        for (int l = 0; l < m_titleLayout.lineCount(); ++l) {
            const QTextLine line = m_titleLayout.lineAt(l);
            if (inTitle.y() < line.y() + line.height() || l == m_titleLayout.lineCount() - 1) {
                offset = line.xToCursor(inTitle.x());
                break;
            }
        }
        m_state->titleController()->setCaret(offset);
        markAllDirty();
        return;
    }
    const auto hit =
        m_layout.hitText(QPointF(documentPoint.x() - content.left(), documentPoint.y() - rowsTop()));
    if (!hit || hit->box < 0) return;
    const auto &box = m_layout.row(hit->row).texts[hit->box];
    m_titleLive = false;
    if (box.isToggleTitle) {
        m_state->activateToggleTitle(box.blockId, hit->offset);
    } else {
        m_state->activateBlock(box.blockId, hit->offset);
    }
    markAllDirty();
}

void KnowledgeBlockEditorView::selectNearestBlock(QPoint viewPosition) {
    setFocus(Qt::MouseFocusReason);
    if (m_state->isUnreadable()) return;
    const double y = viewPosition.y() + m_scroll - rowsTop();
    // The nearest text row by its vertical centre, among the rows laid out around the pointer.
    int nearest = -1;
    double nearestDistance = 0;
    int lastText = -1;
    const auto &blocks = m_state->document()->blocks();
    const double from = std::max(0.0, m_scroll - rowsTop());
    for (int i = m_layout.rowAt(from); i >= 0 && i < m_layout.rowCount(); ++i) {
        if (m_layout.rowTop(i) > from + height()) break;
        if (blocks.at(i)->kind() != BlockKind::text) continue;
        lastText = i;
        const double centre = (m_layout.rowTop(i) + m_layout.rowTop(i + 1)) / 2;
        const double distance = std::abs(centre - y);
        if (nearest < 0 || distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    if (nearest < 0 || y > m_layout.rowTop(lastText + 1)) {
        m_titleLive = false;
        m_state->focusTrailingLine();
        markAllDirty();
        return;
    }
    const double inRow = std::clamp(y, m_layout.rowTop(nearest) + 1, m_layout.rowTop(nearest + 1) - 1);
    activateAt(QPointF(viewPosition.x(), inRow + rowsTop() - m_scroll), false);
}

void KnowledgeBlockEditorView::mousePressEvent(QMouseEvent *event) {
    setFocus(Qt::MouseFocusReason);
    if (m_state->isUnreadable()) return;
    const QPointF point = event->position();
    if (event->button() == Qt::RightButton) {
        openContextMenu(point);
        return;
    }
    // A third click soon after a double click selects the whole text of the block.
    if (event->button() == Qt::LeftButton && m_lastDoubleClick.isValid() &&
        m_lastDoubleClick.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
        QLineF(point, m_doubleClickPoint).length() < px(6)) {
        m_lastDoubleClick.invalidate();
        if (auto *controller = liveController()) {
            controller->setSelection(0, static_cast<int>(controller->logicalText().size()));
            updatePrimarySelection();
            markLiveDirty();
            return;
        }
    }
    if (event->button() == Qt::MiddleButton) {
        activateAt(point, false);
        if (const QClipboard *clipboard = QGuiApplication::clipboard(); clipboard->supportsSelection())
            pasteText(clipboard->text(QClipboard::Selection));
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    if (m_chrome->press(event)) return;
    if (pressOnDecoration(QPointF(point.x(), point.y() + m_scroll))) return;
    const int row = rowAtView(point);
    // A press at the height of a selected block keeps the selection (for its keys and drag).
    if (row >= 0 && m_state->selectedIndices().contains(row)) return;
    if (m_blockViews->press(event)) return;
    m_state->clearSelection();
    const bool narrow = width() / scale() < kNarrowEditor;
    const QRectF content = contentRect();
    const bool onText = row >= 0 && point.x() >= content.left() && point.x() <= content.right() && [&] {
        const auto hit =
            m_layout.hitText(QPointF(point.x() - content.left(), point.y() + m_scroll - rowsTop()));
        if (!hit || hit->box < 0) return false;
        const auto &box = m_layout.row(hit->row).texts[hit->box];
        const QPointF local(point.x() - content.left(),
                            point.y() + m_scroll - rowsTop() - m_layout.rowTop(hit->row));
        return box.rect.adjusted(0, -px(4), 0, px(4)).contains(local);
    }();
    m_pressRow = -1;
    if (onText || (m_state->document()->showTitle() && row < 0 && point.y() + m_scroll < rowsTop())) {
        const bool extend = (event->modifiers() & Qt::ShiftModifier) && liveController();
        activateAt(point, extend);
        m_selecting = true;
        m_pressRow = row;
    }
    // Away from text (margins, gaps, cards) a press arms the rubber band on wide windows; on text
    // it only watches for the pointer leaving the row.
    if ((!narrow && !m_chrome->blocksBand(point)) || m_selecting) {
        m_bandStart = QPointF(point.x(), point.y() + m_scroll);
        m_bandEnd = *m_bandStart;
        m_banding = false;
    }
}

void KnowledgeBlockEditorView::mouseMoveEvent(QMouseEvent *event) {
    if (m_blockViews->move(event)) return;
    if (m_chrome->move(event)) return;
    if ((event->buttons() & Qt::LeftButton) && m_bandStart) {
        const QPointF documentPoint(event->position().x(), event->position().y() + m_scroll);
        const QPointF delta = documentPoint - *m_bandStart;
        if (m_selecting) {
            // Text is selected inside the row; leaving it vertically becomes a block selection.
            const int row = rowAtView(event->position());
            const bool vertical =
                std::abs(delta.y()) > std::abs(delta.x()) && std::abs(delta.y()) > px(kLeaveRowThreshold);
            if (m_pressRow >= 0 && row != m_pressRow && vertical) {
                m_selecting = false;
                m_banding = true;
            } else {
                activateAt(event->position(), true);
                return;
            }
        }
        if (!m_banding && std::hypot(delta.x(), delta.y()) >= px(kBandThreshold)) m_banding = true;
        if (m_banding) {
            m_bandEnd = documentPoint;
            applyBand();
            m_lastPointer = event->position();
            evaluateAutoScroll(event->position());
        }
        return;
    }
    if (m_selecting && (event->buttons() & Qt::LeftButton)) {
        activateAt(event->position(), true);
        return;
    }
    if (!(event->buttons() & Qt::LeftButton)) {
        if (const auto shape = m_blockViews->cursorAt(event->position())) {
            setCursor(*shape);
            return;
        }
    }
    // A pointing hand over links of the live text.
    const LiveText text = live();
    Qt::CursorShape shape = Qt::IBeamCursor;
    if (text.controller && text.layout && !text.controller->marks().isEmpty()) {
        const QPointF inText = event->position() - text.origin;
        for (int l = 0; l < text.layout->lineCount(); ++l) {
            const QTextLine line = text.layout->lineAt(l);
            if (inText.y() >= line.y() && inText.y() < line.y() + line.height() &&
                inText.x() <= line.naturalTextWidth()) {
                if (TextMarkStyle::linkAt(text.controller->marks(),
                                          line.xToCursor(inText.x(), QTextLine::CursorOnCharacter)))
                    shape = Qt::PointingHandCursor;
                break;
            }
        }
    }
    setCursor(shape);
}

void KnowledgeBlockEditorView::evaluateAutoScroll(QPointF viewPoint) {
    if (!m_banding) {
        stopAutoScroll();
        return;
    }
    const double zone = px(kAutoScrollZone);
    const double y = viewPoint.y();
    const double h = height();
    // The bottom zone first: in a very low window a point in both zones scrolls down.
    if (y > h - zone) {
        m_autoScrollVelocity = px(kAutoScrollMaxStep) * std::clamp((y - (h - zone)) / zone, 0.0, 1.0);
    } else if (y < zone) {
        m_autoScrollVelocity = -px(kAutoScrollMaxStep) * std::clamp((zone - y) / zone, 0.0, 1.0);
    } else {
        m_autoScrollVelocity = 0;
    }
    if (m_autoScrollVelocity == 0) {
        stopAutoScroll();
    } else if (!m_autoScroll.isActive()) {
        m_autoScroll = m_clock.singleShot(kAutoScrollTick, this, [this] { autoScrollStep(); });
    }
}

void KnowledgeBlockEditorView::autoScrollStep() {
    m_autoScroll = Subscription();
    if (m_autoScrollVelocity == 0 || !m_banding) return stopAutoScroll();
    const double before = m_scroll;
    scrollTo(m_scroll + m_autoScrollVelocity);
    // The end of the page stops it; the velocity changes only when the pointer moves.
    if (m_scroll == before) return stopAutoScroll();
    m_bandEnd = QPointF(m_lastPointer.x(), m_lastPointer.y() + m_scroll);
    applyBand();
    m_autoScroll = m_clock.singleShot(kAutoScrollTick, this, [this] { autoScrollStep(); });
}

void KnowledgeBlockEditorView::stopAutoScroll() {
    m_autoScroll.cancel();
    m_autoScrollVelocity = 0;
}

void KnowledgeBlockEditorView::mouseReleaseEvent(QMouseEvent *event) {
    stopAutoScroll();
    if (m_blockViews->release(event)) return;
    if (m_chrome->release(event)) return;
    const bool wasSelecting = m_selecting;
    const bool wasBanding = m_banding;
    const bool armed = m_bandStart.has_value();
    m_selecting = false;
    m_banding = false;
    m_bandStart.reset();
    m_pressRow = -1;
    if (event->button() != Qt::LeftButton) return;
    if (wasBanding) {
        markAllDirty();
        return;
    }
    // A click on the page around the blocks puts the caret on the nearest line.
    if (armed && !wasSelecting) {
        selectNearestBlock(event->position().toPoint());
        return;
    }
    const LiveText text = live();
    if (!wasSelecting || !text.controller || !text.controller->selection().isCollapsed() ||
        !(event->modifiers() & Qt::ControlModifier))
        return;
    // Ctrl+click opens a link of the live text; a plain click places the caret.
    if (const auto link = TextMarkStyle::linkAt(text.controller->marks(), text.controller->logicalCaret()))
        if (text.controller->onOpenLink) text.controller->onOpenLink(*link);
}

void KnowledgeBlockEditorView::openContextMenu(QPointF viewPoint) {
    // The text under the pointer takes the caret first, unless the press is inside the selection.
    auto *controller = liveController();
    const bool insideSelection = [&] {
        const LiveText text = live();
        if (!controller || !text.layout || controller->selection().isCollapsed()) return false;
        const auto hit = m_layout.hitText(
            QPointF(viewPoint.x() - contentRect().left(), viewPoint.y() + m_scroll - rowsTop()));
        return hit && hit->box >= 0 &&
               m_layout.row(hit->row).texts[hit->box].blockId == m_state->liveBlockId() &&
               hit->offset >= controller->selection().start() && hit->offset <= controller->selection().end();
    }();
    if (!insideSelection) activateAt(viewPoint, false);
    controller = liveController();
    if (!controller) return;
    const bool hasSelection = !controller->selection().isCollapsed();
    enum class Action { cut, copy, paste, selectAll };
    QList<AnchoredMenuEntry<Action>> entries;
    if (hasSelection) {
        entries << AnchoredMenuOption<Action>{Action::cut, m_l10n->knowledgeCut()}
                << AnchoredMenuOption<Action>{Action::copy, m_l10n->knowledgeCopy()};
    }
    entries << AnchoredMenuOption<Action>{Action::paste, m_l10n->knowledgePaste()}
            << AnchoredMenuOption<Action>{Action::selectAll, m_l10n->knowledgeSelectAll()};
    QPointer<KnowledgeBlockEditorView> self(this);
    showAnchoredMenu<Action>(this, mapToGlobal(viewPoint.toPoint()), std::move(entries),
                             [self](std::optional<Action> action) {
                                 if (!self || !action) return;
                                 self->setFocus(Qt::PopupFocusReason);
                                 auto *live = self->liveController();
                                 if (!live) return;
                                 switch (*action) {
                                 case Action::cut:
                                     return self->copySelection(true);
                                 case Action::copy:
                                     return self->copySelection(false);
                                 case Action::paste:
                                     return self->pasteText(QGuiApplication::clipboard()->text());
                                 case Action::selectAll:
                                     live->setSelection(0, static_cast<int>(live->logicalText().size()));
                                     self->updatePrimarySelection();
                                     self->markLiveDirty();
                                     return;
                                 }
                             });
}

void KnowledgeBlockEditorView::leaveEvent(QEvent *event) {
    m_chrome->leave();
    KitWidget::leaveEvent(event);
}

void KnowledgeBlockEditorView::mouseDoubleClickEvent(QMouseEvent *event) {
    if (m_blockViews->doubleClick(event)) return;
    const LiveText text = live();
    if (!text.controller || !text.layout || event->button() != Qt::LeftButton) return;
    const int caret = text.controller->logicalCaret();
    const int start = text.layout->previousCursorPosition(
        std::min(caret + 1, static_cast<int>(text.layout->text().size())), QTextLayout::SkipWords);
    const int end = text.layout->nextCursorPosition(start, QTextLayout::SkipWords);
    text.controller->setSelection(start, end);
    m_lastDoubleClick.start();
    m_doubleClickPoint = event->position();
    updatePrimarySelection();
    markAllDirty();
}

void KnowledgeBlockEditorView::moveCaret(int position, bool extend) {
    auto *controller = liveController();
    if (!controller) return;
    if (extend) {
        controller->setSelection(controller->selection().base, position);
        updatePrimarySelection();
    } else {
        controller->setCaret(position);
    }
    ensureCaretVisible();
    markLiveDirty();
}

int KnowledgeBlockEditorView::lineStep(const LiveText &text, int direction, bool &leftText) const {
    const int caret = text.controller->selection().extent;
    const QTextLine line = text.layout->lineForTextPosition(caret);
    leftText = false;
    if (!line.isValid()) {
        leftText = true;
        return caret;
    }
    const int target = line.lineNumber() + direction;
    if (target < 0 || target >= text.layout->lineCount()) {
        leftText = true;
        return caret;
    }
    return text.layout->lineAt(target).xToCursor(line.cursorToX(caret));
}

void KnowledgeBlockEditorView::insertText(const QString &text) {
    auto *controller = liveController();
    if (!controller) return;
    const auto selection = controller->selection();
    controller->replace(selection.start(), selection.end(), text);
    ensureCaretVisible();
    markLiveDirty();
}

void KnowledgeBlockEditorView::deleteBackward(bool word) {
    const LiveText text = live();
    if (!text.controller) return;
    const auto selection = text.controller->selection();
    if (!selection.isCollapsed()) {
        insertText({});
        return;
    }
    if (selection.base == 0) {
        text.controller->backspaceAtStart();
        markLiveDirty();
        return;
    }
    const int from =
        text.layout ? text.layout->previousCursorPosition(selection.base, word ? QTextLayout::SkipWords
                                                                               : QTextLayout::SkipCharacters)
                    : selection.base - 1;
    text.controller->replace(from, selection.base, {});
    ensureCaretVisible();
    markLiveDirty();
}

void KnowledgeBlockEditorView::deleteForward(bool word) {
    const LiveText text = live();
    if (!text.controller) return;
    const auto selection = text.controller->selection();
    if (!selection.isCollapsed()) {
        insertText({});
        return;
    }
    const auto length = static_cast<int>(text.controller->logicalText().size());
    if (selection.base >= length) return;
    const int to = text.layout
                       ? text.layout->nextCursorPosition(selection.base, word ? QTextLayout::SkipWords
                                                                              : QTextLayout::SkipCharacters)
                       : selection.base + 1;
    text.controller->replace(selection.base, to, {});
    markLiveDirty();
}

void KnowledgeBlockEditorView::copySelection(bool cut) {
    auto *controller = liveController();
    if (!controller || controller->selection().isCollapsed()) return;
    const auto selection = controller->selection();
    QGuiApplication::clipboard()->setText(
        controller->logicalText().mid(selection.start(), selection.end() - selection.start()));
    if (cut) insertText({});
}

void KnowledgeBlockEditorView::pasteImage() {
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (!mime) return;
    for (const QString &format : mime->formats()) {
        if (!format.startsWith(u"image/")) continue;
        // The image as offered, never decoded here: its size is what the limit is about.
        const QByteArray bytes = mime->data(format);
        if (bytes.isEmpty()) continue;
        m_state->insertImage(bytes);
        return;
    }
}

void KnowledgeBlockEditorView::pasteText(const QString &text) {
    if (text.isEmpty()) return;
    insertText(text);
}

void KnowledgeBlockEditorView::updatePrimarySelection() {
    auto *controller = liveController();
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!controller || controller->selection().isCollapsed() || !clipboard->supportsSelection()) return;
    const auto selection = controller->selection();
    clipboard->setText(controller->logicalText().mid(selection.start(), selection.end() - selection.start()),
                       QClipboard::Selection);
}

bool KnowledgeBlockEditorView::handleSelectionKey(QKeyEvent *event) {
    if (m_state->selectedIndices().empty()) return false;
    if (event->isAutoRepeat()) return true;
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
        const QString text = m_state->selectedBlocksText();
        if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
        if (event->matches(QKeySequence::Cut)) m_state->deleteSelectedBlocks();
        return true;
    }
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        m_state->deleteSelectedBlocks();
        markAllDirty();
        return true;
    }
    // Undo and redo leave the selection as it is; other keys do nothing while blocks are selected.
    const bool undoKey = isCtrl(event) && (event->key() == Qt::Key_Z || event->key() == Qt::Key_Y);
    return !undoKey && event->key() != Qt::Key_Escape;
}

void KnowledgeBlockEditorView::keyPressEvent(QKeyEvent *event) {
    if (m_state->isUnreadable()) {
        KitWidget::keyPressEvent(event);
        return;
    }
    if (m_chrome->keyPress(event)) return;
    if (m_blockViews->keyPress(event)) return;
    if (m_liveKeyHook && m_state->selectedIndices().empty()) {
        if (const auto info = liveText(); info && m_liveKeyHook(event, *info)) return;
    }
    if (event->key() == Qt::Key_Escape && !m_state->selectedIndices().empty()) {
        m_state->clearSelection();
        return;
    }
    if (handleSelectionKey(event)) return;
    const bool ctrl = isCtrl(event);
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Undo belongs to the blocks; the page title has no history of its own.
    if (ctrl && !m_titleLive && (event->key() == Qt::Key_Z || event->key() == Qt::Key_Y)) {
        if (event->key() == Qt::Key_Y || shift) {
            m_state->redo();
        } else {
            m_state->undo();
        }
        // The document change repaints what moved.
        return;
    }
    // An image on the clipboard goes in below the focused block; the key still pastes its text.
    if (event->matches(QKeySequence::Paste) && !m_titleLive) pasteImage();
    const LiveText text = live();
    if (!text.controller) {
        if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            m_state->navigateToNextBlock(-1);
            return;
        }
        event->ignore();
        return;
    }
    const auto selection = text.controller->selection();
    const auto length = static_cast<int>(text.controller->logicalText().size());
    const int liveIndex = m_state->liveBlockId() ? m_state->indexOfBlock(*m_state->liveBlockId()) : -1;
    if (event->matches(QKeySequence::Copy)) return copySelection(false);
    if (event->matches(QKeySequence::Cut)) return copySelection(true);
    if (event->matches(QKeySequence::Paste)) return pasteText(QGuiApplication::clipboard()->text());
    if (event->matches(QKeySequence::SelectAll)) {
        // In an empty top-level line the whole page's blocks are selected instead.
        if (length == 0 && liveIndex >= 0 && !m_titleLive && !m_state->isLiveToggleTitle()) {
            m_state->deactivate();
            m_state->selectAllBlocks();
            return;
        }
        text.controller->setSelection(0, length);
        updatePrimarySelection();
        markAllDirty();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        if (!selection.isCollapsed()) moveCaret(selection.extent, false);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return insertText(QStringLiteral("\n"));
    case Qt::Key_Backspace:
        return deleteBackward(ctrl);
    case Qt::Key_Delete:
        return deleteForward(ctrl);
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const bool left = event->key() == Qt::Key_Left;
        if (!shift && !selection.isCollapsed() && !ctrl)
            return moveCaret(left ? selection.start() : selection.end(), false);
        const auto mode = ctrl ? QTextLayout::SkipWords : QTextLayout::SkipCharacters;
        const int next = left ? text.layout->previousCursorPosition(selection.extent, mode)
                              : text.layout->nextCursorPosition(selection.extent, mode);
        return moveCaret(next, shift);
    }
    case Qt::Key_Home:
    case Qt::Key_End: {
        if (ctrl) return moveCaret(event->key() == Qt::Key_Home ? 0 : length, shift);
        const QTextLine line = text.layout->lineForTextPosition(selection.extent);
        if (!line.isValid()) return;
        int end = line.textStart() + line.textLength();
        // A wrapped line ends before its trailing space.
        if (line.lineNumber() + 1 < text.layout->lineCount() && end > line.textStart()) --end;
        return moveCaret(event->key() == Qt::Key_Home ? line.textStart() : end, shift);
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool up = event->key() == Qt::Key_Up;
        bool leftText = false;
        const int next = lineStep(text, up ? -1 : 1, leftText);
        if (!leftText) return moveCaret(next, shift);
        if (shift) return moveCaret(up ? 0 : length, true);
        if (m_titleLive) {
            if (!up && selection.isCollapsed() && selection.base == length) {
                m_titleLive = false;
                m_state->navigateToNextBlock(-1);
                markAllDirty();
                return;
            }
            return moveCaret(up ? 0 : length, false);
        }
        if (up && selection.isCollapsed() && selection.base == 0 && liveIndex >= 0)
            return m_state->navigateToPreviousBlock(liveIndex);
        if (!up && selection.isCollapsed() && selection.base == length && liveIndex >= 0)
            return m_state->navigateToNextBlock(liveIndex);
        return moveCaret(up ? 0 : length, false);
    }
    default:
        break;
    }
    const QString typed = event->text();
    if (!ctrl && !typed.isEmpty() && typed.at(0).isPrint()) return insertText(typed);
    event->ignore();
}

void KnowledgeBlockEditorView::inputMethodEvent(QInputMethodEvent *event) {
    auto *controller = liveController();
    if (!controller) {
        event->ignore();
        return;
    }
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        const auto selection = controller->selection();
        const int from = std::max(0, selection.start() + event->replacementStart());
        const int to = selection.isCollapsed() ? from + event->replacementLength()
                                               : std::max(selection.end(), from + event->replacementLength());
        controller->replace(from, to, event->commitString());
    }
    m_preedit = event->preeditString();
    ensureCaretVisible();
    markLiveDirty();
    event->accept();
}

QVariant KnowledgeBlockEditorView::inputMethodQuery(Qt::InputMethodQuery query) const {
    auto *controller = liveController();
    switch (query) {
    case Qt::ImEnabled:
        return controller != nullptr;
    case Qt::ImCursorRectangle:
        return caretRect().value_or(QRectF()).toRect();
    case Qt::ImCursorPosition:
        return controller ? controller->selection().extent : 0;
    case Qt::ImAnchorPosition:
        return controller ? controller->selection().base : 0;
    case Qt::ImSurroundingText:
        return controller ? controller->logicalText() : QString();
    case Qt::ImCurrentSelection: {
        if (!controller) return QString();
        const auto selection = controller->selection();
        return controller->logicalText().mid(selection.start(), selection.end() - selection.start());
    }
    case Qt::ImFont:
        return font();
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine);
    default:
        return KitWidget::inputMethodQuery(query);
    }
}
