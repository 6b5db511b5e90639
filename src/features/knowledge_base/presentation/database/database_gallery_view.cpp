/*
 * Shows the rows of a database block as a grid of cards with one more cell that adds a row, and
 * turns mouse input into clicks or hold-to-lift drags. setBlock, setTexts and state changes of the
 * bloc all go through rebuildCards, which fills m_cards and has relayout fill m_rects; painting
 * and hit-testing then read both lists by the same index. A press is remembered by row id, not
 * index, so it survives a rebuild. While a card is lifted, moves, page scrolling and new blocks
 * refresh the drop target, and endLift closes the gesture. Changes to the rows are only asked for
 * through the callbacks.
 */
#include "features/knowledge_base/presentation/database/database_gallery_view.h"

#include "app/theme/fade_level.h"
#include "core/clock/clock.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/knowledge_base/presentation/database/child_page_actions.h"
#include "features/knowledge_base/presentation/database/db_cell_painter.h"
#include "shared/animations/keyed_fades.h"
#include "shared/utils/icon_names.h"
#include "shared/widgets/add_content_card.h"
#include "shared/widgets/content_card.h"
#include "shared/widgets/content_preview_card.h"
#include "shared/widgets/content_preview_grid.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/overlays/drag_feedback_overlay.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

DatabaseGalleryView::DatabaseGalleryView(KnowledgeBloc &knowledge, Clock &clock, DatabaseTexts texts,
                                         Callbacks callbacks, QWidget *parent)
    : KitWidget(parent), m_knowledge(knowledge), m_clock(clock), m_texts(std::move(texts)),
      m_callbacks(std::move(callbacks)) {
    // The view is as tall as its grid needs at the given width and does not scroll itself, so its
    // height comes from heightForWidth.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A press takes the keyboard, so Escape reaches a lifted card.
    setFocusPolicy(Qt::ClickFocus);
    m_autoScroll = new DbPageAutoScroll(clock, this, [this](QPointF point) {
        if (!m_lifted) return;
        // The page moved under a resting pointer: the card stays with the pointer, the drop place
        // follows the cards.
        m_dragPoint = point;
        updateDropTarget();
        update();
    });
    // The border of the card a lifted card would be dropped onto fades in and out.
    m_dropBorders = new KeyedFades(std::chrono::milliseconds(120), this);
    connect(m_dropBorders, &KeyedFades::ticked, this, qOverload<>(&QWidget::update));
    // The cards copy titles, icons and previews out of the loaded pages, so they must be built
    // again when the state changes, even if the block is the same.
    connect(&m_knowledge, &StateHolder::stateChanged, this, [this] { rebuildCards(); });
}

// Takes the new block, then settles a running press against it. The rebuild has to come first,
// since the checks below read the new m_cards and m_rects.
void DatabaseGalleryView::setBlock(DatabaseBlockPtr block) {
    m_block = std::move(block);
    rebuildCards();
    // A pressed or lifted card whose row went (an undo, another device) is dropped nowhere.
    const bool pressedGone = m_pressedRowId && std::ranges::none_of(m_cards, [&](const auto &card) {
                                 return card.rowId == *m_pressedRowId;
                             });
    if (pressedGone) {
        endLift();
    } else {
        // The cards may have shifted under a resting pointer, so the target is looked up again at
        // the last drag point.
        updateDropTarget();
    }
}

void DatabaseGalleryView::setTexts(DatabaseTexts texts) {
    m_texts = std::move(texts);
    rebuildCards();
}

// m_rects holds scaled pixels and depends on the size class, so it goes stale when either changes;
// the cards' own data does not.
void DatabaseGalleryView::environmentChanged() {
    KitWidget::environmentChanged();
    relayout();
}

// Builds one card per row, in row order, joined with the loaded pages by page id. Without a block
// it leaves the old cards as they are. New cards start with no wrapped preview, so the next paint
// wraps them again.
void DatabaseGalleryView::rebuildCards() {
    if (!m_block) return;
    const bool showPreview = m_block->activeView().showCardPreview();
    // Pointers into the bloc's state, used within this call only. The hash saves a search through
    // all pages for each row.
    QHash<QString, const KnowledgeItem *> pages;
    if (const auto *loaded = std::get_if<KnowledgeLoaded>(&m_knowledge.state())) {
        pages.reserve(loaded->items.size());
        for (const auto &item : loaded->items)
            pages.insert(item.id(), &item);
    }
    m_cards.clear();
    QSet<QString> ids;
    for (const auto &row : m_block->rows()) {
        ids.insert(row.id());
        // Sets each row's border goal from m_dropTarget again, so a rebuild in the middle of a
        // drag agrees with updateDropTarget about the marked card.
        m_dropBorders->setTarget(row.id(), m_dropTarget == row.id());
        Card card{row.id(), {}, {}, {}, false};
        // Null when the row names no page or one that is not loaded; until the bloc is loaded that
        // holds for each row.
        const KnowledgeItem *page =
            row.pageId() && !row.pageId()->isEmpty() ? pages.value(*row.pageId()) : nullptr;
        card.hasPage = page != nullptr;
        // The page's title wins, then the one cached in the row, then the placeholder: a page
        // titled "" with a cached "Plan" shows "Plan".
        card.title = page && !page->title().isEmpty() ? page->title()
                     : !row.cachedTitle().isEmpty()   ? row.cachedTitle()
                                                      : m_texts.enterTitle;
        if (page) card.iconName = page->iconName();
        if (page && showPreview) card.preview = page->preview();
        m_cards.append(std::move(card));
    }
    m_dropBorders->keepOnly(ids);
    relayout();
}

// Title-only cards have a fixed extent in logical pixels. With previews on, none leaves the extent
// to the grid delegate.
std::optional<double> DatabaseGalleryView::cardExtent() const {
    if (m_block && m_block->activeView().showCardPreview()) return std::nullopt;
    return sizeClass() == WindowSizeClass::compact ? 64.0 : 52.0;
}

// The grid is worked out in logical pixels, so the width is divided by the scale and the result
// multiplied back. The + 1 is the add card: five rows need room for six cells.
double DatabaseGalleryView::gridHeight(double width) const {
    const auto delegate = ContentPreviewGridDelegate::forWidth(sizeClass(), width / scale(), cardExtent());
    return delegate.totalHeight(int(m_cards.size()) + 1, width / scale()) * scale();
}

// Rounded up, so a fraction never cuts the lower edge: 300.2 becomes 301.
int DatabaseGalleryView::heightForWidth(int width) const {
    return int(std::ceil(gridHeight(width)));
}

QSize DatabaseGalleryView::sizeHint() const {
    return QSize(ipx(400), heightForWidth(width() > 0 ? width() : ipx(400)));
}

void DatabaseGalleryView::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    relayout();
}

// Fills m_rects with one rect per card and gives the add card the cell after the last one. It must
// run after each change of m_cards, because the readers use a card's index in m_rects without a
// check.
void DatabaseGalleryView::relayout() {
    // At least 1, so a view that has no width yet does not ask for a grid of zero width.
    const double logicalWidth = std::max(1.0, width() / scale());
    const auto delegate = ContentPreviewGridDelegate::forWidth(sizeClass(), logicalWidth, cardExtent());
    m_rects.clear();
    for (int i = 0; i < m_cards.size(); ++i) {
        const QRectF cell = delegate.cellRect(i, logicalWidth);
        // Position and size are both scaled: at 1.25 a cell at (100, 40) of 200 by 52 lands at
        // (125, 50) with 250 by 65.
        m_rects.append(QRectF(cell.topLeft() * scale(), cell.size() * scale()));
    }
    const QRectF add = delegate.cellRect(int(m_cards.size()), logicalWidth);
    m_addCard = QRectF(add.topLeft() * scale(), add.size() * scale());
    // The number of cards may have changed the height, and a layout asks for it again only when
    // told.
    updateGeometry();
    update();
}

QRectF DatabaseGalleryView::cardRect(int index) const {
    return index >= 0 && index < m_rects.size() ? m_rects[index] : QRectF();
}

QString DatabaseGalleryView::titleAt(int index) const {
    return index >= 0 && index < m_cards.size() ? m_cards[index].title : QString();
}

std::optional<QString> DatabaseGalleryView::previewAt(int index) const {
    return index >= 0 && index < m_cards.size() ? m_cards[index].preview : std::nullopt;
}

std::optional<QString> DatabaseGalleryView::dropTargetRowId() const {
    return m_dropTarget;
}

double DatabaseGalleryView::dropBorder(const QString &rowId) const {
    return m_dropBorders->value(rowId);
}

// The card under a lifted card's pointer takes it, unless it is the lifted card's own place.
void DatabaseGalleryView::updateDropTarget() {
    std::optional<QString> target;
    // With nothing lifted the target stays empty, which is how endLift gets the last border to
    // fade out.
    if (m_lifted) {
        if (const auto index = cardAt(m_dragPoint); index && m_cards[*index].rowId != m_pressedRowId)
            target = m_cards[*index].rowId;
    }
    // Runs on each move of a drag, so an unchanged card returns before its fade is touched. On a
    // change the old border fades out while the new one fades in.
    if (target == m_dropTarget) return;
    if (m_dropTarget) m_dropBorders->setTarget(*m_dropTarget, false);
    m_dropTarget = target;
    if (m_dropTarget) m_dropBorders->setTarget(*m_dropTarget, true);
}

// Only row cards are searched: the add card and the space between cards give none, so neither can
// be a drop target.
std::optional<int> DatabaseGalleryView::cardAt(QPointF point) const {
    for (int i = 0; i < m_rects.size(); ++i) {
        if (m_rects[i].contains(point)) return i;
    }
    return std::nullopt;
}

// Paints the cards that meet the exposed area, each as face, press highlight and drop border from
// back to front. It also runs inside render() when the lifted copy is taken.
void DatabaseGalleryView::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &c = colors();
    const ContentPreviewCard::Look look{theme(), scale(), sizeClass() == WindowSizeClass::compact};
    const bool titleOnly = !m_block || !m_block->activeView().showCardPreview();
    const double radius = px(ContentPreviewCard::radius(look));
    for (int i = 0; i < m_cards.size(); ++i) {
        const QRectF rect = m_rects[i];
        if (!rect.intersects(event->rect())) continue;
        const auto &card = m_cards[i];
        const bool lifted = m_lifted && m_pressedRowId == card.rowId;
        // Wrapping is put off until a card is first painted at a width and then kept. wrappedFor
        // starts at -1, which matches no real width.
        if (card.preview && card.wrappedFor != rect.width()) {
            card.previewLines = ContentPreviewCard::wrapPreview(*card.preview, look, rect.width());
            card.wrappedFor = rect.width();
        }
        // The lifted card stays in the grid, faded, to mark the place it came from.
        painter.setOpacity(lifted ? 0.35 : 1.0);
        const AppIcon icon = IconNames::iconFromName(card.iconName).value_or(DbIcons::kDescription);
        ContentPreviewCard::paintFace(painter, rect, look, card.title, icon,
                                      card.preview ? card.previewLines : QStringList(), titleOnly);
        if (m_pressedRowId == card.rowId && !m_lifted && !m_copying) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(ContentCard::pressHighlightFor(this));
            painter.drawRoundedRect(rect, radius, radius);
        }
        if (const double border = m_dropBorders->value(card.rowId); border > 0) {
            const double w = px(2);
            painter.save();
            painter.setOpacity(border);
            painter.setPen(QPen(faded(c.success, FadeLevel::medium), w));
            painter.setBrush(Qt::NoBrush);
            // A pen is centred on its path, so the rect shrinks by half the pen's width: a 2 px
            // line moves in by 1 px and stays inside the card.
            painter.drawRoundedRect(rect.adjusted(w / 2, w / 2, -w / 2, -w / 2), px(12), px(12));
            painter.restore();
        }
    }
    // The last card painted may have been the lifted one, and its 0.35 would carry over to the add
    // card.
    painter.setOpacity(1.0);
    if (m_addCard.intersects(event->rect())) {
        AddContentCard::paintFace(painter, m_addCard, theme(), scale());
        if (m_addPressed) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(ContentCard::pressHighlightFor(this));
            painter.drawRoundedRect(m_addCard, px(16), px(16));
        }
    }
}

// Begins a press on the add card or on a row's card. Neither calls back yet: the release decides,
// and a row's press can turn into a lift before it.
void DatabaseGalleryView::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return KitWidget::mousePressEvent(event);
    const QPointF point = event->position();
    if (m_addCard.contains(point)) {
        // A click adds the row: the release must land on the add card too.
        m_addPressed = true;
        update(m_addCard.toAlignedRect());
        return;
    }
    const auto index = cardAt(point);
    if (!index) return;
    m_pressedRowId = m_cards[*index].rowId;
    m_pressPoint = point;
    m_dragPoint = point;
    m_lifted = false;
    update(m_rects[*index].toAlignedRect());
    // The handle is kept so that mouseMoveEvent and endLift can give up the hold; the check inside
    // covers a press that is already over.
    m_liftTimer = m_clock.singleShot(std::chrono::milliseconds(kLiftDelayMs), this, [this] {
        if (!m_pressedRowId) return;
        // The index is looked up by id, because a rebuild during the hold may have moved the card.
        for (int i = 0; i < m_cards.size(); ++i) {
            if (m_cards[i].rowId != *m_pressedRowId) continue;
            // A copy of the card as it stands, taken before its place fades, held where it was pressed.
            const QRect card = m_rects[i].toAlignedRect();
            // Without the window background, so the rounded corners stay clear.
            QPixmap copy = DragFeedbackOverlay::blankImage(this, card.size());
            // The copy is the card as it rests, without the press's highlight.
            m_copying = true;
            // render() calls paintEvent at once, so m_copying must be set around it and m_lifted
            // must still be false, or the copy would come out faded.
            render(&copy, QPoint(), QRegion(card), QWidget::DrawChildren);
            m_copying = false;
            // The offset is the pressed spot within the card: a press at (130, 60) on a card at
            // (100, 40) holds the copy at (30, 20).
            m_feedback = DragFeedbackOverlay::show(this, copy, (m_pressPoint - card.topLeft()).toPoint());
            m_feedback->setOpacity(kLiftedOpacity);
            // The pointer may have drifted a little during the hold, so the copy starts at the
            // last point, not at the pressed one.
            m_feedback->moveTo(mapToGlobal(m_dragPoint).toPoint());
        }
        m_lifted = true;
        // Escape must reach the view that holds the drag.
        setFocus(Qt::MouseFocusReason);
        update();
    });
}

void DatabaseGalleryView::mouseMoveEvent(QMouseEvent *event) {
    if (!m_pressedRowId) return;
    m_dragPoint = event->position();
    // manhattanLength adds both axes: 5 across and 3 down is 8 and keeps the hold, 5 and 4 is 9
    // and gives it up. The pressed row is forgotten too, so the release opens nothing.
    if (!m_lifted && (m_dragPoint - m_pressPoint).manhattanLength() > 8) {
        // Moving before the hold ends is no lift (the page may be scrolling instead).
        m_liftTimer = {};
        m_pressedRowId.reset();
        update();
        return;
    }
    if (!m_lifted) return;
    if (m_feedback) m_feedback->moveTo(mapToGlobal(m_dragPoint).toPoint());
    updateDropTarget();
    // The same page scroll as a table row's drag, so a card can travel past the visible cards.
    m_autoScroll->follow(m_dragPoint);
    update();
}

// Ends a press, lifted or not, without moving a row. m_lifted has to be cleared before
// updateDropTarget, which then finds no target.
void DatabaseGalleryView::endLift() {
    m_autoScroll->stop();
    if (m_feedback) m_feedback->finish();
    m_lifted = false;
    m_pressedRowId.reset();
    m_liftTimer = {};
    updateDropTarget();
    update();
}

void DatabaseGalleryView::setPageScroller(std::optional<DbPageScroller> page) {
    m_autoScroll->setPage(std::move(page));
}

bool DatabaseGalleryView::isPageAutoScrolling() const {
    return m_autoScroll->isRunning();
}

void DatabaseGalleryView::keyPressEvent(QKeyEvent *event) {
    // This also cancels a press that has not lifted yet; the release that follows finds no pressed
    // row.
    if (event->key() == Qt::Key_Escape && m_pressedRowId) {
        endLift();
        return;
    }
    KitWidget::keyPressEvent(event);
}

void DatabaseGalleryView::mouseReleaseEvent(QMouseEvent *event) {
    // Only the left button's release ends what its press began.
    if (event->button() != Qt::LeftButton) return KitWidget::mouseReleaseEvent(event);
    if (m_addPressed) {
        m_addPressed = false;
        update(m_addCard.toAlignedRect());
        if (m_addCard.contains(event->position()) && m_callbacks.addRow) m_callbacks.addRow();
        return;
    }
    if (!m_pressedRowId) return KitWidget::mouseReleaseEvent(event);
    // endLift clears both values, so they are copied first. With the gesture closed before the
    // callbacks run, a callback that sets a new block meets no half-finished press.
    const QString rowId = *m_pressedRowId;
    const bool lifted = m_lifted;
    endLift();
    // Looked up from the release point, since endLift has just cleared m_dropTarget.
    const auto target = cardAt(event->position());
    if (!lifted) {
        // A click: let go on the card it went down on.
        if (target && m_cards[*target].rowId == rowId && m_callbacks.openRow) m_callbacks.openRow(rowId);
        return;
    }
    // The card's own place and the add card refuse it; a drop elsewhere does nothing.
    if (!target || m_cards[*target].rowId == rowId || !m_callbacks.moveRowOnto) return;
    m_callbacks.moveRowOnto(rowId, m_cards[*target].rowId);
}
