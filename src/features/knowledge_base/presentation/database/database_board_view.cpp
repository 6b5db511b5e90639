/*
 * Draws the block's rows as cards in columns, one column per option group, and turns mouse and key
 * input into callbacks. Each layout turns the block into boxes in `m_columns`, which painting, hit
 * tests and key moves then read. The board never edits the block: a move, a rename or a new column
 * goes out through `m_callbacks`, and `setBlock` brings the changed block in and lays it out
 * again. The boxes stand in content coordinates, which are widget coordinates plus `m_scrollX`, so
 * each method must know which of the two it holds. Drag, title editing and keyboard place are kept
 * by row id, so they survive a new block as long as their row does.
 */
#include "features/knowledge_base/presentation/database/database_board_view.h"

#include "features/knowledge_base/domain/database/database_row_operations.h"
#include "features/knowledge_base/presentation/database/db_cell_painter.h"
#include "features/knowledge_base/presentation/database/db_live_field.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/overlays/drag_feedback_overlay.h"
#include "shared/widgets/scroll/sideways_scroll_bar.h"
#include "shared/widgets/text_lines.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// Lengths here are logical pixels and go through `px()` where they are used. Two are not lengths:
// `kMaxCardTitle` goes to the line wrapping and is the edit field's maximum length, and
// `kTitleLineHeight` is a factor on the text size.
constexpr double kColumnWidth = 216;
constexpr double kColumnGap = 20;
constexpr double kHeaderHeight = 36;
constexpr double kCardGap = 8;
constexpr double kCardPadding = 12;
constexpr double kAddCardHeight = 36;
constexpr double kMinBoardHeight = 120;
constexpr int kMaxCardTitle = 2000;
constexpr double kTitleLineHeight = 1.3;
} // namespace

DatabaseBoardView::DatabaseBoardView(DatabaseTexts texts, Callbacks callbacks, QWidget *parent)
    : KitWidget(parent), m_texts(std::move(texts)), m_callbacks(std::move(callbacks)) {
    // Without tracking, move events come only while a button is held, and the header under the
    // pointer would never show its delete icon.
    setMouseTracking(true);
    // Tab reaches the board for its keys; a press takes the keyboard too, so Escape reaches a
    // dragged card.
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Columns wider than the block run on out of sight; the bar tells so while the board moves
    // and takes the pointer's drag.
    m_scrollBar = new SidewaysScrollBar(this);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) { scrollToX(value); });
}

// The layout comes first because the drag and the open field below both look up their card in the
// new boxes. A field whose card has left the board is closed; otherwise it moves along with its
// card and keeps the text typed so far.
void DatabaseBoardView::setBlock(DatabaseBlockPtr block) {
    m_block = std::move(block);
    relayout();
    // Cards that change under a carried card (an undo, another device): its drop column is found
    // again among the columns as they stand now, or the drag ends when its row is gone.
    if (m_pressedRowId) {
        if (!DatabaseRowOperations::indexOfRow(*m_block, *m_pressedRowId)) {
            endCardDrag();
        } else if (m_dragging) {
            updateDrop(m_dragPoint);
        }
    }
    if (m_editor && !m_editingGroup) {
        if (!cardRect(m_editRowId).isValid())
            endEdit();
        else
            DbLiveField::place(
                m_editor,
                cardRect(m_editRowId).adjusted(px(kCardPadding), px(8), -px(28), -px(8)).toAlignedRect());
    }
}

void DatabaseBoardView::setTexts(DatabaseTexts texts) {
    m_texts = std::move(texts);
    relayout();
}

// The cached heights may come from another font or scale, so they are dropped before the titles
// are measured again.
void DatabaseBoardView::environmentChanged() {
    KitWidget::environmentChanged();
    m_cardHeights.clear();
    relayout();
}

// The width is that of the whole content, "+ Add column" included, not of the visible part. The
// height is rounded up so that a fractional bottom edge is not cut off.
QSize DatabaseBoardView::sizeHint() const {
    return QSize(int(m_width), int(std::ceil(m_height)));
}

// Wraps for a card of the given width, less the padding on both sides and 16 for the open icon: at
// scale 1 a 216 wide card leaves 216 - 24 - 16 = 176 for text. An empty title wraps the hint
// instead, so such a card is as tall as the hint needs. Measuring and painting both come through
// here, which keeps the lines drawn equal to the lines measured.
QStringList DatabaseBoardView::titleLines(const QString &title, double cardWidth) const {
    const double textWidth = cardWidth - 2 * px(kCardPadding) - px(16);
    return wrapLines(title.isEmpty() ? m_texts.enterTitle : title, fontFor(theme().text.bodyMedium),
                     textWidth, kMaxCardTitle);
}

double DatabaseBoardView::titleLineHeight() const {
    return theme().text.bodyMedium.size * kTitleLineHeight * scale();
}

// Ten logical pixels go above and below the lines, with 44 as the least height. With a text size
// of 14 at scale 1 a line is 18.2 high: one line gives 38.2 and is raised to 44, two lines give
// 56.4.
double DatabaseBoardView::measureCard(const QString &title) const {
    const double lines = double(titleLines(title, px(kColumnWidth)).size());
    return std::max(px(44), lines * titleLineHeight() + 2 * px(10));
}

// Rebuilds every box from the block, in content coordinates. The order of the last steps matters:
// the scroll offset is limited by the new width, the keyboard place is settled on the new columns,
// and the scroll bar follows the offset once it is final.
void DatabaseBoardView::relayout() {
    if (!m_block) return;
    const auto groups = DbBoardGroups::build(*m_block, m_texts.noStatus);
    // Titles are wrapped once per row version: a card moved to another group keeps its height.
    DbRowHeightCache::Context context;
    // Holds what changes how a title wraps: the scale, the font and the hint shown for an empty
    // title. The card width needs no entry, being a constant times the scale. Anything new that
    // affects `measureCard` has to be added here, or old heights stay in use.
    context.signature =
        QString::number(scale()) + u'|' + fontFor(theme().text.bodyMedium).key() + u'|' + m_texts.enterTitle;
    context.measuresTitle = true;
    const QList<double> heights = m_cardHeights.heightsFor(
        *m_block, context, [this](const DbRow &row) { return measureCard(row.cachedTitle()); });
    // The keyboard on "+ Add column" stays there as columns come and go.
    const bool keyOnAddColumn = !m_columns.isEmpty() && m_keyColumn >= m_columns.size();
    m_columns.clear();
    double x = 0;
    double tallest = px(kMinBoardHeight);
    for (const auto &group : groups) {
        ColumnBox box;
        box.group = group;
        box.header = QRectF(x, 0, px(kColumnWidth), px(kHeaderHeight));
        // At scale 1 the header ends at 36 and the first card starts at 40. A single card of 44
        // ends at 84, the add row runs from 92 to 128, and the column needs 136. An empty column
        // needs 84, so the 120 minimum decides.
        double y = box.header.bottom() + px(4);
        for (const auto &card : group.cards) {
            // The heights are in the order of the block's rows, not of the cards in this group, so
            // they are looked up by row index.
            const double h = heights[card.rowIndex];
            box.cards.append({card.rowId, QRectF(x, y, px(kColumnWidth), h)});
            y += h + px(kCardGap);
        }
        box.addCardRow = QRectF(x, y, px(kColumnWidth), px(kAddCardHeight));
        y = box.addCardRow.bottom() + px(8);
        tallest = std::max(tallest, y);
        const double iconsRight = box.header.right() - px(4);
        // Icons are placed from the right edge inward. In the first column at scale 1 the add icon
        // spans 190 to 212 and the delete icon 168 to 190. A group without an option cannot be
        // deleted; its invalid rectangle is what painting and hit tests check.
        box.addIcon = QRectF(iconsRight - px(22), box.header.top() + (box.header.height() - px(22)) / 2,
                             px(22), px(22));
        box.deleteIcon = group.optionId
                             ? QRectF(box.addIcon.left() - px(22), box.addIcon.top(), px(22), px(22))
                             : QRectF();
        // The name starts after the colour dot, if there is one, and ends 30 before the leftmost
        // icon. Those 30 hold the card count: a gap of 4 and a field of 26, as painted in
        // `paintEvent`. With a dot and a delete icon the first column's name spans 28 to 138 at
        // scale 1.
        const double nameLeft = x + px(8) + (group.colorIndex ? px(20) : 0);
        box.name = QRectF(nameLeft, box.header.top(),
                          box.deleteIcon.isValid() ? box.deleteIcon.left() - px(30) - nameLeft
                                                   : box.addIcon.left() - px(30) - nameLeft,
                          box.header.height());
        m_columns.append(box);
        x += px(kColumnWidth) + px(kColumnGap);
    }
    // Every column reaches down as far as the tallest, so each is a drop area to the bottom.
    for (auto &box : m_columns)
        box.rect = QRectF(box.header.left(), 0, px(kColumnWidth), tallest);
    const QFont font = fontFor(theme().text.bodySmall.withWeight(600));
    m_addColumn =
        QRectF(x, 0, QFontMetricsF(font).horizontalAdvance(m_texts.addGroup) + px(16), px(kHeaderHeight));
    // "+ Add column" is part of the scrolled content. After three columns it starts at 3 * (216 +
    // 20) = 708 at scale 1, and its right edge ends the board.
    m_width = m_addColumn.right();
    m_height = tallest;
    // Fewer columns can leave the old offset past the end. When everything fits, the upper limit
    // is 0 and the board goes back to its start.
    m_scrollX = std::clamp(m_scrollX, 0.0, std::max(0.0, m_width - width()));
    // The place after the last column moves with the column count. With two columns it is index 2;
    // when a third arrives, index 2 would name that new column unless it is set to 3 here, before
    // `settleKeyFocus` reads it.
    if (keyOnAddColumn) m_keyColumn = int(m_columns.size());
    settleKeyFocus();
    syncScrollBar();
    updateGeometry();
    update();
}

void DatabaseBoardView::scrollToX(double x) {
    const double clamped = std::clamp(x, 0.0, std::max(0.0, m_width - width()));
    // Setting the offset updates the bar, and the bar's change signal leads back here. Stopping at
    // an unchanged offset ends that circle and saves a repaint.
    if (clamped == m_scrollX) return;
    m_scrollX = clamped;
    syncScrollBar();
    update();
}

QScrollBar *DatabaseBoardView::scrollBar() const {
    return m_scrollBar;
}

void DatabaseBoardView::syncScrollBar() {
    m_scrollBar->follow(m_width - width(), m_scrollX, width(), ipx(48));
    m_scrollBar->placeAlongBottomOf(rect());
}

void DatabaseBoardView::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    // Wider, the board may show its end already.
    m_scrollX = std::clamp(m_scrollX, 0.0, std::max(0.0, m_width - width()));
    syncScrollBar();
}

// Gives the card's place in widget coordinates, ready for placing child fields. An empty rectangle
// means that no column holds the row, and callers test `isValid()` for that.
QRectF DatabaseBoardView::cardRect(const QString &rowId) const {
    for (const auto &column : m_columns) {
        for (const auto &card : column.cards) {
            if (card.rowId == rowId) return card.rect.translated(-m_scrollX, 0);
        }
    }
    return {};
}

// In widget coordinates, like `cardRect`. The numbers must match the icon drawn in `paintCard`, or
// clicks would miss what is shown.
QRectF DatabaseBoardView::openIconRect(const QString &rowId) const {
    const QRectF card = cardRect(rowId);
    if (!card.isValid()) return {};
    return QRectF(card.right() - px(8) - px(16), card.top() + px(8), px(16), px(16));
}

// Takes a content x. The left edge belongs to the column and the right edge does not; the gaps and
// the space after the last column give -1. At scale 1, 215 is column 0, 220 lies in the gap and
// 236 is column 1.
int DatabaseBoardView::columnIndexAt(double x) const {
    for (int i = 0; i < m_columns.size(); ++i) {
        if (x >= m_columns[i].rect.left() && x < m_columns[i].rect.right()) return i;
    }
    return -1;
}

void DatabaseBoardView::paintCard(QPainter &painter, const QRectF &rect, const QString &title,
                                  bool withOpenIcon) const {
    const auto &c = colors();
    painter.setRenderHint(QPainter::Antialiasing);
    // The border is filled as a ring beside the face: stroking a rounded outline was the
    // costliest part of painting a screenful of cards.
    const QRectF face = rect.adjusted(px(1), px(1), -px(1), -px(1));
    // The two outlines share one path, whose default odd-even fill leaves the inner one empty, so
    // only the ring between them is filled. The inner radius is 11 because the face lies 1 inside
    // a corner of 12, which keeps the border even around the bend.
    QPainterPath ring;
    ring.addRoundedRect(rect, px(12), px(12));
    ring.addRoundedRect(face, px(11), px(11));
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.border);
    painter.drawPath(ring);
    painter.setBrush(theme().isDark ? c.raisedSurface : c.surface);
    painter.drawRoundedRect(face, px(11), px(11));
    painter.setFont(fontFor(theme().text.bodyMedium));
    painter.setPen(title.isEmpty() ? c.textSecondary : c.textPrimary);
    // The title wraps in full, its lines 1.3 times the text's size apart.
    const QRectF text = rect.adjusted(px(kCardPadding), px(10), -px(kCardPadding) - px(16), -px(10));
    const double lineHeight = titleLineHeight();
    const QStringList lines = titleLines(title, rect.width());
    // The clip stops lines at the text's sides and at the card's bottom edge. It has to be undone
    // before the open icon is drawn, since the icon lies to the right of the text area.
    painter.save();
    painter.setClipRect(text.adjusted(0, 0, 0, px(10)), Qt::IntersectClip);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRectF line(text.left(), text.top() + i * lineHeight, text.width(), lineHeight);
        if (line.top() > text.bottom()) break;
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    }
    painter.restore();
    if (withOpenIcon) {
        IconFonts::paint(painter, QRectF(rect.right() - px(8) - px(16), rect.top() + px(8), px(16), px(16)),
                         DbIcons::kNorthEast, c.textSecondary, px(14));
    }
}

void DatabaseBoardView::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    const auto &c = colors();
    // The exposed area moves into content coordinates and the painter is shifted the other way, so
    // everything below draws with the boxes as laid out. Columns and cards outside this area are
    // skipped, which keeps scrolling a long board cheap.
    const QRectF exposed = QRectF(event->rect()).translated(m_scrollX, 0);
    painter.translate(-m_scrollX, 0);
    const QFont font = fontFor(theme().text.bodyMedium);
    const QFont bold = fontFor(theme().text.bodyMedium.withWeight(600));
    for (int i = 0; i < m_columns.size(); ++i) {
        const auto &column = m_columns[i];
        if (!column.rect.intersects(exposed)) continue;
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_dragging && m_dropColumn == i) {
            QColor tint = c.accentBlue;
            tint.setAlphaF(0.06);
            painter.setPen(Qt::NoPen);
            painter.setBrush(tint);
            painter.drawRoundedRect(column.rect, px(12), px(12));
        }
        const auto &group = column.group;
        if (group.colorIndex) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(dbOptionColor(*group.colorIndex));
            painter.drawEllipse(
                QRectF(column.header.left() + px(8), column.header.center().y() - px(7), px(14), px(14)));
        }
        // The name under an open name field is left out, or it would show through beside the typed
        // text.
        if (!(m_editor && m_editingGroup && m_editOptionId == group.optionId)) {
            painter.setFont(bold);
            painter.setPen(group.optionId ? (group.label.isEmpty() ? c.textSecondary : c.textPrimary)
                                          : c.textSecondary);
            const QString label =
                group.optionId && group.label.isEmpty() ? m_texts.groupNameHint : group.label;
            painter.drawText(column.name, Qt::AlignVCenter | Qt::AlignLeft,
                             QFontMetricsF(bold).elidedText(label, Qt::ElideRight, column.name.width()));
        }
        painter.setFont(font);
        painter.setPen(c.textSecondary);
        painter.drawText(
            QRectF(column.name.right() + px(4), column.header.top(), px(26), column.header.height()),
            Qt::AlignVCenter | Qt::AlignLeft, QString::number(group.cards.size()));
        const bool headerFocused = hasFocus() && m_keyColumn == i && m_keyRowId.isEmpty();
        if ((m_hoveredHeader == i || headerFocused) && column.deleteIcon.isValid()) {
            IconFonts::paint(painter, column.deleteIcon, DbIcons::kDeleteOutline, c.textSecondary, px(16));
        }
        IconFonts::paint(painter, column.addIcon, DbIcons::kAdd, c.textSecondary, px(18));
        // Cards stand in order of their tops: start at the first one reaching into the exposed part.
        const auto firstShown =
            std::lower_bound(column.cards.cbegin(), column.cards.cend(), exposed.top(),
                             [](const CardBox &card, double top) { return card.rect.bottom() < top; });
        for (auto it = firstShown; it != column.cards.cend() && it->rect.top() <= exposed.bottom(); ++it) {
            const CardBox &card = *it;
            if (!card.rect.intersects(exposed)) continue;
            // `column.cards` was filled from `group.cards` in the same order, so the position in
            // one is also the position in the other. Keep the two in step when changing the
            // layout.
            const QString &title = column.group.cards[it - column.cards.cbegin()].title;
            painter.setOpacity(m_dragging && m_pressedRowId == card.rowId ? 0.3 : 1.0);
            // A single space stands in for the title under the edit field. An empty string would
            // not do: `paintCard` draws the hint for it, behind the text being typed.
            if (m_editor && !m_editingGroup && m_editRowId == card.rowId) {
                paintCard(painter, card.rect, QStringLiteral(" "), true);
            } else {
                paintCard(painter, card.rect, title, !(m_dragging && m_pressedRowId == card.rowId));
            }
            // The opacity would otherwise carry over from the carried card to whatever is drawn
            // after it.
            painter.setOpacity(1.0);
        }
        painter.setPen(QPen(c.border, px(1)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(column.addCardRow.adjusted(px(0.5), px(0.5), -px(0.5), -px(0.5)), px(10),
                                px(10));
        IconFonts::paint(painter,
                         QRectF(column.addCardRow.left() + px(10), column.addCardRow.top(), px(16),
                                column.addCardRow.height()),
                         DbIcons::kAdd, c.textSecondary, px(16));
        painter.setPen(c.textSecondary);
        painter.drawText(column.addCardRow.adjusted(px(32), 0, -px(8), 0), Qt::AlignVCenter | Qt::AlignLeft,
                         m_texts.addCard);
        if (m_dragging && m_dropColumn == i && m_hoverIndex) {
            // The marker sits above the card the index names, or below the last one.
            QList<QRectF> others;
            for (const auto &card : column.cards) {
                if (card.rowId != m_pressedRowId) others.append(card.rect);
            }
            // The index counts the cards without the carried one. With A, B and C in the column
            // and A carried, index 1 names C and the line lies in the middle of the gap above it;
            // index 2 puts it 4 below C. A column with no other card shows it just under the
            // header.
            const double y =
                *m_hoverIndex < others.size()
                    ? others[*m_hoverIndex].top() - px(kCardGap) / 2
                    : (others.isEmpty() ? column.header.bottom() + px(2) : others.last().bottom() + px(4));
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.accentBlue);
            painter.drawRoundedRect(QRectF(column.rect.left(), y - px(1.5), column.rect.width(), px(3)),
                                    px(1.5), px(1.5));
        }
    }
    painter.setFont(fontFor(theme().text.bodySmall.withWeight(600)));
    painter.setPen(c.textSecondary);
    painter.drawText(m_addColumn, Qt::AlignCenter, m_texts.addGroup);
    if (showsKeyRing()) {
        // Around a card; on the board's edges (headers, the first column, "+ Add column") inside it.
        const QRectF ring = keyFocusRect()
                                .adjusted(-px(2), -px(2), px(2), px(2))
                                .intersected(QRectF(px(1), px(1), m_width - px(2), m_height - px(2)));
        if (ring.isValid()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(c.accentBlue, px(1.5)));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(ring, px(10), px(10));
        }
    }
}

bool DatabaseBoardView::showsKeyRing() const {
    if (m_dragging || !m_block) return false;
    // A title or a name typed in from the keys keeps the ring around its place.
    return hasFocus() || (m_editor && m_editFromKeys && m_editor->hasFocus());
}

// The keyboard place is a column and a row id, and this turns it into a content rectangle. A
// column index equal to the column count stands for "+ Add column", and an empty row id stands for
// the header.
QRectF DatabaseBoardView::keyFocusRect() const {
    if (m_keyColumn >= m_columns.size()) return m_addColumn;
    if (m_keyColumn < 0) return {};
    const auto &column = m_columns[m_keyColumn];
    if (m_keyRowId.isEmpty()) return column.header;
    for (const auto &card : column.cards) {
        if (card.rowId == m_keyRowId) return card.rect;
    }
    return {};
}

void DatabaseBoardView::updateKeyFocusRing() {
    // The ring and, on a header, the delete icon it shows.
    const QRectF reach = keyFocusRect().adjusted(-px(4), -px(4), px(4), px(4));
    if (reach.isValid()) update(reach.translated(-m_scrollX, 0).toAlignedRect());
}

// Gives -1 for a header and for "+ Add column". `handleKey` relies on this: the header counts as
// the place just above card 0, so up and down are plain steps of one.
int DatabaseBoardView::keyCardIndex() const {
    if (m_keyRowId.isEmpty() || m_keyColumn < 0 || m_keyColumn >= m_columns.size()) return -1;
    const auto &cards = m_columns[m_keyColumn].cards;
    for (int i = 0; i < cards.size(); ++i) {
        if (cards[i].rowId == m_keyRowId) return i;
    }
    return -1;
}

// Looks for the row in all columns first, so the keyboard follows a card that has moved to another
// group. Otherwise the remembered position is used: with three cards, losing the one at index 1
// selects the card now at 1, and losing the one at index 2 selects the new last card at 1.
void DatabaseBoardView::settleKeyFocus() {
    if (!m_keyRowId.isEmpty()) {
        for (int i = 0; i < m_columns.size(); ++i) {
            for (int k = 0; k < m_columns[i].cards.size(); ++k) {
                if (m_columns[i].cards[k].rowId != m_keyRowId) continue;
                m_keyColumn = i;
                m_keyCardIndex = k;
                return;
            }
        }
    }
    // The card is gone: its neighbour in the same column takes its place, or the header.
    m_keyColumn = std::clamp(m_keyColumn, 0, int(m_columns.size()));
    const bool onCard = !m_keyRowId.isEmpty();
    m_keyRowId.clear();
    if (!onCard || m_keyColumn >= m_columns.size()) return;
    const auto &cards = m_columns[m_keyColumn].cards;
    if (cards.isEmpty()) return;
    m_keyCardIndex = std::clamp(m_keyCardIndex, 0, int(cards.size()) - 1);
    m_keyRowId = cards[m_keyCardIndex].rowId;
}

// The ring is refreshed before and after the change, because both the place it leaves and the
// place it reaches need repainting. The card's position is stored for `settleKeyFocus`, which
// falls back on it once the row is gone. Mouse presses pass false for `reveal`, so a half-hidden
// column does not slide away under the pointer.
void DatabaseBoardView::setKeyFocus(int column, const QString &rowId, bool reveal) {
    updateKeyFocusRing();
    m_keyColumn = column;
    m_keyRowId = rowId;
    m_keyCardIndex = keyCardIndex();
    if (reveal) revealKeyFocus();
    updateKeyFocusRing();
}

void DatabaseBoardView::revealKeyFocus() {
    // A column out of sight comes into view.
    const QRectF place = m_keyColumn < m_columns.size() ? m_columns[m_keyColumn].rect : m_addColumn;
    // Scrolls no further than needed. In a board 500 wide at offset 0, a column from 472 to 688
    // moves the offset to 188, which puts its right edge at the board's edge.
    if (place.left() < m_scrollX)
        scrollToX(place.left());
    else if (place.right() > m_scrollX + width())
        scrollToX(place.right() - width());
}

void DatabaseBoardView::focusInEvent(QFocusEvent *event) {
    KitWidget::focusInEvent(event);
    updateKeyFocusRing();
}

void DatabaseBoardView::focusOutEvent(QFocusEvent *event) {
    KitWidget::focusOutEvent(event);
    updateKeyFocusRing();
}

// Returns true for each key the board claims, even where it has nothing to do, such as an arrow at
// the end. False sends the key on to the base class.
bool DatabaseBoardView::handleKey(QKeyEvent *event) {
    if (!m_block) return false;
    // Keys on the number pad carry a modifier of their own, and its Enter would fail the
    // comparisons with `NoModifier` below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const int count = int(m_columns.size());
    const bool onColumn = m_keyColumn < count;
    const int index = keyCardIndex();
    const auto optionId = onColumn ? m_columns[m_keyColumn].group.optionId : std::nullopt;
    const bool horizontal = key == Qt::Key_Left || key == Qt::Key_Right;
    const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down;
    const int step = key == Qt::Key_Left || key == Qt::Key_Up ? -1 : 1;
    if (modifiers == Qt::NoModifier && horizontal) {
        // The upper limit is `count`, not `count - 1`, because "+ Add column" is one more stop
        // after the last column.
        const int next = std::clamp(m_keyColumn + step, 0, count);
        if (next == m_keyColumn) return true;
        // The card at the same place in the next column, or its last; a header stays on headers.
        QString rowId;
        if (index >= 0 && next < count && !m_columns[next].cards.isEmpty())
            rowId = m_columns[next].cards[std::min(index, int(m_columns[next].cards.size()) - 1)].rowId;
        setKeyFocus(next, rowId);
        return true;
    }
    if (modifiers == Qt::NoModifier && vertical) {
        if (!onColumn) return true;
        const auto &cards = m_columns[m_keyColumn].cards;
        // The lower limit of -1 is the header: up from card 0 gives -1 and an empty row id. In a
        // column without cards both limits are -1, so the keyboard stays on the header.
        const int next = std::clamp(index + step, -1, int(cards.size()) - 1);
        if (next != index) setKeyFocus(m_keyColumn, next < 0 ? QString() : cards[next].rowId);
        return true;
    }
    if (modifiers == Qt::ControlModifier && (horizontal || vertical)) {
        // As a drop: into the next column at the card's place, or one place up or down.
        if (index < 0 || !m_callbacks.moveCard || event->isAutoRepeat()) return true;
        if (horizontal) {
            const int next = m_keyColumn + step;
            if (next < 0 || next >= count) return true;
            // The limit is the size, not the size less one, since the card is added to that
            // column: the third card of one column goes to place 1 in a column of one, after its
            // only card.
            const int place = std::min(index, int(m_columns[next].cards.size()));
            // The callback changes the block while this method still runs, and the view may be
            // deleted on the way. The guard is checked before any member is touched again.
            QPointer<DatabaseBoardView> self = this;
            m_callbacks.moveCard(m_keyRowId, m_columns[next].group.optionId, place);
            // The relayout found the card in its new column; that column comes into view.
            if (self) revealKeyFocus();
        } else {
            // The place counts the column's other cards, as it does for a mouse drop. With A, B
            // and C, moving B down gives 2, which is after A and C; moving it up gives 0, before
            // A.
            const int place = index + step;
            if (place < 0 || place >= m_columns[m_keyColumn].cards.size()) return true;
            m_callbacks.moveCard(m_keyRowId, optionId, place);
        }
        return true;
    }
    if (enter && modifiers == Qt::ControlModifier) {
        if (onColumn && m_callbacks.addCard && !event->isAutoRepeat()) m_callbacks.addCard(optionId);
        return true;
    }
    const bool act = (enter || key == Qt::Key_Space) && modifiers == Qt::NoModifier;
    if ((act || (key == Qt::Key_F2 && modifiers == Qt::NoModifier)) && !event->isAutoRepeat()) {
        // Enter, Space and F2 depend on the place. On "+ Add column" the first two add a column.
        // On a card they open the row, while F2 edits its title. On a header all three edit the
        // name, if the group has an option to rename.
        if (!onColumn) {
            if (act && m_callbacks.addColumn) m_callbacks.addColumn();
        } else if (index >= 0) {
            if (key == Qt::Key_F2)
                editFromKeys(m_keyRowId, std::nullopt);
            else if (m_callbacks.openRow)
                m_callbacks.openRow(m_keyRowId);
        } else if (optionId) {
            editFromKeys(QString(), optionId);
        }
        return true;
    }
    if (key == Qt::Key_Delete && modifiers == Qt::NoModifier) {
        // Delete removes a column only from its header. On a card it is claimed but does nothing,
        // so a row is not lost by a stray key.
        if (onColumn && index < 0 && optionId && m_callbacks.deleteColumn && !event->isAutoRepeat())
            m_callbacks.deleteColumn(*optionId);
        return true;
    }
    return false;
}

// Takes a widget point, so that a pointer outside the board counts as no drop even when its
// content x would fall within a column that is scrolled out of sight.
void DatabaseBoardView::updateDrop(QPointF point) {
    const QPointF content = point + QPointF(m_scrollX, 0);
    const int column = rect().contains(point.toPoint()) ? columnIndexAt(content.x()) : -1;
    if (column < 0) {
        m_dropColumn.reset();
        m_hoverIndex.reset();
        return;
    }
    m_dropColumn = column;
    // The dragged card's top edge against the middles of the column's other cards.
    const double dragTop = content.y() - m_grabOffset.y();
    // Leaving out the carried card makes the index a place among the rest. The marker in
    // `paintEvent` and the drop in `mouseReleaseEvent` count the same way, so all three have to
    // change together.
    QList<std::optional<double>> middles;
    for (const auto &card : m_columns[column].cards) {
        if (card.rowId != m_pressedRowId) middles.append(card.rect.center().y());
    }
    m_hoverIndex = DbBoardGroups::insertIndex(middles, dragTop);
}

// Takes a widget point and is used for both press and release, so a click is judged by the same
// areas at both ends. The icons are tested before the name. The name of a group without an option
// is no button, as it cannot be renamed.
std::optional<DatabaseBoardView::Button> DatabaseBoardView::buttonAt(QPointF point) const {
    const QPointF content = point + QPointF(m_scrollX, 0);
    if (m_addColumn.contains(content)) return Button{Button::Kind::addColumn};
    const int index = columnIndexAt(content.x());
    if (index < 0) return std::nullopt;
    const auto &column = m_columns[index];
    if (column.header.contains(content)) {
        if (column.addIcon.contains(content)) return Button{Button::Kind::addCard, column.group.optionId};
        // The delete icon shows, and takes clicks, only while the pointer is over the header.
        if (column.deleteIcon.contains(content) && m_hoveredHeader == index)
            return Button{Button::Kind::deleteColumn, column.group.optionId};
        if (column.group.optionId && column.name.contains(content))
            return Button{Button::Kind::name, column.group.optionId};
        return std::nullopt;
    }
    if (column.addCardRow.contains(content)) return Button{Button::Kind::addCard, column.group.optionId};
    for (const auto &card : column.cards) {
        if (!card.rect.contains(content)) continue;
        // The open icon is a button of its own; the rest of the card is its title.
        if (openIconRect(card.rowId).contains(point))
            return Button{Button::Kind::open, column.group.optionId, card.rowId};
        return Button{Button::Kind::card, column.group.optionId, card.rowId};
    }
    return std::nullopt;
}

void DatabaseBoardView::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !m_block) return KitWidget::mousePressEvent(event);
    const QPointF point = event->position();
    const QPointF content = point + QPointF(m_scrollX, 0);
    // Ending the edit can report a finished title and bring in a new block at once. The hit test
    // comes after it, so that it reads the new boxes.
    if (m_editor) endEdit();
    const auto button = buttonAt(point);
    const int index = columnIndexAt(content.x());
    if (index >= 0 && m_columns[index].header.contains(content)) setKeyFocus(index, QString(), false);
    if (!button) return;
    if (button->kind != Button::Kind::card) {
        m_pressedButton = button;
        return;
    }
    // A card is carried from its press on; held still and let go on it, it edits its title.
    const auto &card = *std::find_if(m_columns[index].cards.cbegin(), m_columns[index].cards.cend(),
                                     [&](const CardBox &box) { return box.rowId == button->rowId; });
    // `card` refers into `m_columns`; it stays valid across this call because moving the keyboard
    // place does not lay the board out again.
    setKeyFocus(index, card.rowId, false);
    m_pressedRowId = card.rowId;
    m_pressPoint = point;
    // Where inside the card it was taken hold of. It keeps the floating card under the pointer at
    // that spot and gives `updateDrop` the card's top edge.
    m_grabOffset = content - card.rect.topLeft();
}

void DatabaseBoardView::mouseMoveEvent(QMouseEvent *event) {
    const QPointF point = event->position();
    if (m_pressedRowId && (event->buttons() & Qt::LeftButton)) {
        // The distance is the sum of both directions: 2 across and 1 down starts a drag, 1 and 1
        // is still a click. Small tremors of the hand therefore still open the title for editing.
        if (!m_dragging && (point - m_pressPoint).manhattanLength() >= 3) {
            m_dragging = true;
            m_feedback =
                DragFeedbackOverlay::show(this, cardFeedback(*m_pressedRowId), m_grabOffset.toPoint());
            m_feedback->setOpacity(0.9);
            // Escape must reach the view that holds the drag.
            setFocus(Qt::MouseFocusReason);
        }
        if (m_dragging) {
            m_dragPoint = point;
            if (m_feedback) m_feedback->moveTo(mapToGlobal(point).toPoint());
            updateDrop(point);
            update();
        }
        return;
    }
    const QPointF content = point + QPointF(m_scrollX, 0);
    std::optional<int> header;
    const int index = columnIndexAt(content.x());
    if (index >= 0 && m_columns[index].header.contains(content)) header = index;
    if (header != m_hoveredHeader) {
        m_hoveredHeader = header;
        update();
    }
}

void DatabaseBoardView::mouseReleaseEvent(QMouseEvent *event) {
    // Only the left button's release ends what its press began.
    if (event->button() != Qt::LeftButton) return KitWidget::mouseReleaseEvent(event);
    // The stored press is cleared before anything is called, so it cannot act twice. The action
    // runs only if the release lands on the same button as the press, which lets the user slide
    // off to cancel.
    if (const auto pressed = std::exchange(m_pressedButton, std::nullopt)) {
        if (buttonAt(event->position()) != pressed) return;
        const auto &optionId = pressed->optionId;
        switch (pressed->kind) {
        case Button::Kind::addColumn:
            if (m_callbacks.addColumn) m_callbacks.addColumn();
            break;
        case Button::Kind::addCard:
            if (m_callbacks.addCard) m_callbacks.addCard(optionId);
            break;
        case Button::Kind::deleteColumn:
            if (m_callbacks.deleteColumn && optionId) m_callbacks.deleteColumn(*optionId);
            break;
        case Button::Kind::open:
            if (m_callbacks.openRow) m_callbacks.openRow(pressed->rowId);
            break;
        case Button::Kind::name:
            if (optionId) beginEdit(QString(), optionId);
            break;
        case Button::Kind::card:
            break;
        }
        return;
    }
    if (!m_pressedRowId) return KitWidget::mouseReleaseEvent(event);
    // These copies are taken first because `endCardDrag` clears the members. The drag has to be
    // over before `moveCard` is called: the block that comes back through `setBlock` must not find
    // a card still carried.
    const QString rowId = *m_pressedRowId;
    const bool dragged = m_dragging;
    const auto column = m_dropColumn;
    const auto index = m_hoverIndex;
    endCardDrag();
    if (!dragged) {
        const auto released = buttonAt(event->position());
        if (released && released->kind == Button::Kind::card && released->rowId == rowId)
            beginEdit(rowId, std::nullopt);
        return;
    }
    // A drop outside every column does nothing.
    if (!column || *column >= m_columns.size() || !m_callbacks.moveCard) return;
    // Without an index the card goes to the end, so the column's other cards are counted: in a
    // column of three that includes the carried card, the place is 2.
    int others = 0;
    for (const auto &card : m_columns[*column].cards)
        others += card.rowId != rowId;
    m_callbacks.moveCard(rowId, m_columns[*column].group.optionId, index.value_or(others));
}

void DatabaseBoardView::leaveEvent(QEvent *event) {
    if (m_hoveredHeader) {
        m_hoveredHeader.reset();
        update();
    }
    KitWidget::leaveEvent(event);
}

void DatabaseBoardView::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && m_dragging) {
        // The card stays where it was; the release that follows is no drop and no click.
        endCardDrag();
        return;
    }
    // During a drag the board's keys are held back, so that an arrow or Delete does not change the
    // columns under the carried card.
    if (!m_dragging && handleKey(event)) return;
    KitWidget::keyPressEvent(event);
}

// Clears the press as well as the drag. Further moves with the button still down then start
// nothing new, and the release finds no card to drop or edit.
void DatabaseBoardView::endCardDrag() {
    m_dragging = false;
    m_pressedRowId.reset();
    m_dropColumn.reset();
    m_hoverIndex.reset();
    if (m_feedback) m_feedback->finish();
    update();
}

// The dragged card as it floats: 200 wide, as tall as its place on the board or as its title
// needs at that width, so a long title is not cut.
QPixmap DatabaseBoardView::cardFeedback(const QString &rowId) const {
    const auto index = DatabaseRowOperations::indexOfRow(*m_block, rowId);
    const QString title = index ? m_block->rows()[*index].cachedTitle() : QString();
    const double width = px(200);
    const double wrapped = double(titleLines(title, width).size()) * titleLineHeight();
    // At 200 wide the text has 160 at scale 1 instead of the 176 it has on the board, so a title
    // may need more lines here; the larger of the two heights is used.
    const QSizeF size(width, std::max(cardRect(rowId).height(), wrapped + 2 * px(10)));
    QPixmap image = DragFeedbackOverlay::blankImage(this, size);
    QPainter painter(&image);
    paintCard(painter, QRectF(QPointF(0, 0), size), title, false);
    return image;
}

void DatabaseBoardView::wheelEvent(QWheelEvent *event) {
    const QPoint delta = event->angleDelta();
    const int sideways =
        delta.x() != 0 ? delta.x() : (event->modifiers() & Qt::ShiftModifier ? delta.y() : 0);
    // A plain vertical turn is ignored, as is any turn when the whole board fits, so the event
    // passes on to the parent and the page can scroll.
    if (sideways == 0 || m_width <= width()) return event->ignore();
    // 120 units are one notch of a common wheel and move the board by 48 logical pixels. A turn of
    // -240 moves it 96 to the right; smaller steps from a touchpad move it in proportion.
    scrollToX(m_scrollX - sideways / 120.0 * px(48));
}

// Opens the one edit field, on a column name when `optionId` has a value and on a card title
// otherwise. The former edit is ended first, because `endEdit` still needs the old values of the
// members set below.
void DatabaseBoardView::beginEdit(const QString &rowId, const std::optional<QString> &optionId) {
    endEdit();
    m_editingGroup = optionId.has_value();
    m_editRowId = rowId;
    m_editOptionId = optionId;
    QLineEdit *editor = nullptr;
    QRectF place;
    if (m_editingGroup) {
        editor = DbLiveField::create(this, theme().text.bodyMedium.withWeight(600), m_texts.groupNameHint,
                                     Qt::AlignLeft | Qt::AlignVCenter);
        for (const auto &column : m_columns) {
            if (column.group.optionId == optionId) {
                place = column.name.translated(-m_scrollX, 0);
                editor->setText(column.group.label);
            }
        }
    } else {
        editor = DbLiveField::create(this, theme().text.bodyMedium, m_texts.enterTitle,
                                     Qt::AlignLeft | Qt::AlignTop);
        // The right side leaves 28 free, the padding of 12 and the open icon's 16, so the icon
        // stays visible beside the field.
        place = cardRect(rowId).adjusted(px(kCardPadding), px(8), -px(28), -px(8));
        const auto index = DatabaseRowOperations::indexOfRow(*m_block, rowId);
        editor->setText(index ? m_block->rows()[*index].cachedTitle() : QString());
    }
    editor->setObjectName(QStringLiteral("dbBoardEditor"));
    editor->setMaxLength(kMaxCardTitle);
    DbLiveField::place(editor, place.toAlignedRect());
    editor->installEventFilter(this);
    editor->setProperty("edited", false);
    // `textEdited` comes from the user's typing and not from `setText`, so filling the field does
    // not count as an edit. Each change is reported at once; `setBlock` then moves the field if
    // needed but leaves its text alone.
    connect(editor, &QLineEdit::textEdited, this, [this, editor](const QString &text) {
        editor->setProperty("edited", true);
        if (m_editingGroup) {
            if (m_callbacks.renameColumn && m_editOptionId) m_callbacks.renameColumn(*m_editOptionId, text);
        } else if (m_callbacks.renameRow) {
            m_callbacks.renameRow(m_editRowId, text);
        }
    });
    m_editor = editor;
    editor->show();
    editor->setFocus(Qt::MouseFocusReason);
    update();
}

void DatabaseBoardView::editFromKeys(const QString &rowId, const std::optional<QString> &optionId) {
    beginEdit(rowId, optionId);
    if (!m_editor) return;
    // The whole text selected shows that it is being edited; typing replaces it.
    m_editor->selectAll();
    // Set after `beginEdit`, whose call to `endEdit` clears the flag when another field was open.
    // It keeps the ring around the place while the field has the keyboard.
    m_editFromKeys = true;
    updateKeyFocusRing();
}

// `m_editor` is cleared before anything else, so a call that comes back in through a lost focus or
// a new block finds no field and returns. The finished report is sent only for a card title that
// was typed in; a column name has had its changes reported while typing.
void DatabaseBoardView::endEdit() {
    if (!m_editor) return;
    QLineEdit *editor = m_editor;
    m_editor = nullptr;
    m_editFromKeys = false;
    // Enter or Escape in the field gives the keyboard back to the board.
    const bool hadKeyboard = editor->hasFocus();
    editor->removeEventFilter(this);
    DbLiveField::remove(editor);
    if (!m_editingGroup && editor->property("edited").toBool() && m_callbacks.renameFinished) {
        m_callbacks.renameFinished(m_editRowId);
    }
    if (hadKeyboard) setFocus(Qt::OtherFocusReason);
    update();
}

bool DatabaseBoardView::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_editor) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The key is consumed here. Passed on, it would still reach the field that has
                // just been taken away.
                endEdit();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            QPointer<QLineEdit> editor = m_editor;
            // The check waits for the event loop, since focus may return to the field right away.
            // By then the field may be gone or another one open, so it is ended only if it is
            // still the current one and still without the keyboard.
            QTimer::singleShot(0, this, [this, editor] {
                if (editor && editor == m_editor && !editor->hasFocus()) endEdit();
            });
        }
    }
    return KitWidget::eventFilter(watched, event);
}
