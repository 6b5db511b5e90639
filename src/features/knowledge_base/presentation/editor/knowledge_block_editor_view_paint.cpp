// The painting side of the block editor view: the title, the rows with their markers and text,
// the block selection, the band and the caret.
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"

#include "app/theme/fade_level.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/presentation/editor/editor_block_chrome.h"
#include "features/knowledge_base/presentation/editor/editor_block_views.h"
#include "features/knowledge_base/presentation/editor/editor_icons.h"
#include "features/knowledge_base/presentation/editor/editor_switch_animations.h"
#include "features/knowledge_base/presentation/editor/editor_text_drag.h"
#include "shared/widgets/icon_fonts.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextLine>

#include <algorithm>

QString KnowledgeBlockEditorView::hintFor(const BlockTextBox &box) const {
    // Tested before the type, so a toggle's title gets its own hint whatever type the box carries.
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

// Paints from back to front: background, title, block selection, rows, then drag, band and chrome,
// and the caret last. Positions are kept in unscrolled coordinates and reduced by m_scroll when
// drawn. It also writes state: the corrected scroll position, the clip for paintText and the caret
// rectangle that was shown.
void KnowledgeBlockEditorView::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    const auto &c = colors();
    painter.fillRect(event->rect(), c.background);
    const QRectF content = contentRect();
    // Rows above the viewport that get measured now must not push what is on screen.
    const double visibleTop = m_scroll - rowsTop();
    // visibleTop is the viewport's upper edge measured from the first row. With m_scroll 500 and
    // rows starting at 120 it is 380; with m_scroll 50 it is -70, and measuring starts at 0.
    const double shift = m_layout.measureRange(std::max(0.0, visibleTop), visibleTop + height());
    if (shift != 0 && visibleTop > 0) {
        // A shift of 30 moves m_scroll from 500 to 530, so the rows on screen keep their place.
        // This must happen before anything below uses m_scroll.
        m_scroll += shift;
        syncScrollBar();
    }

    painter.setRenderHint(QPainter::Antialiasing);
    if (isTitleShown()) {
        const QPointF origin(content.left(), titleTop() - m_scroll);
        painter.setPen(c.textPrimary);
        if (m_titleLayout->text().isEmpty()) {
            painter.setFont(titleFont());
            painter.setPen(faded(c.textPrimary, FadeLevel::soft));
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
                    // The range wants a start and a length, so a selection from 2 to 6 becomes 2
                    // and 4. Passing it to draw tints the text without changing the layout's own
                    // formats.
                    selections.append({selection.start(), selection.end() - selection.start(), format});
                }
            }
            m_titleLayout->draw(&painter, origin, selections);
        }
    }
    // Content that cannot be read is shown as a notice with the raw text beneath it, in place of
    // the rows and everything that acts on them.
    if (m_state->isUnreadable()) {
        painter.setFont(fontFor(theme().text.bodyMedium));
        painter.setPen(theme().errorColor);
        const QRectF notice(content.left(), rowsTop() - m_scroll, content.width(), px(48));
        painter.drawText(notice, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                         m_l10n->knowledgeUnreadableContent());
        painter.setPen(c.textSecondary);
        // The great height keeps the rectangle from cutting the text off at the bottom, and
        // wrapping anywhere breaks long runs that have no spaces.
        painter.drawText(QRectF(content.left(), notice.bottom() + px(12), content.width(), 1e6),
                         Qt::TextWrapAnywhere | Qt::AlignLeft | Qt::AlignTop, m_state->unreadableText());
    } else {
        // Painted before the rows so that the highlight lies behind their text.
        paintSelection(painter);
        // Set before paintRows, since paintText hands it to the layout's draw call. It is in
        // widget coordinates, like the origins used there.
        m_paintClip = event->region().boundingRect();
        paintRows(painter, event->region());
        m_textDrag->paint(painter);
        if (m_banding && m_bandStart && !isNarrow()) {
            const QColor fill = faded(theme().primary, FadeLevel::faint);
            const QColor stroke = faded(theme().primary, FadeLevel::tint);
            // Both corners are kept unscrolled, so the band stays attached to the content while
            // the page scrolls: a start at 900 with m_scroll 600 is drawn at 300. Normalizing
            // allows for a drag upwards or to the left.
            const QRectF band = QRectF(QPointF(m_bandStart->x(), m_bandStart->y() - m_scroll),
                                       QPointF(m_bandEnd.x(), m_bandEnd.y() - m_scroll))
                                    .normalized();
            // The outline keeps a width of at least 1 at small scales.
            painter.setPen(QPen(stroke, std::max(1.0, px(1))));
            painter.setBrush(fill);
            painter.drawRoundedRect(band, px(8), px(8));
        }
        m_chrome->paint(painter);
    }
    // Emptied first, so that it stays empty whenever no caret is drawn below.
    m_paintedCaret = {};
    if (hasFocus() && m_state->selectedIndices().empty()) {
        const auto caret = caretRect();
        const auto *controller = liveController();
        if (caret && controller && controller->selection().isCollapsed()) {
            // The full rectangle is remembered, not the squeezed bar, whose height changes with
            // the blink.
            m_paintedCaret = *caret;
            // The kit's caret: a rounded bar that blinks by squeezing to its vertical centre.
            const double h = caret->height() * caretSqueeze();
            // With a height of 20 and a squeeze of 0.5 the bar is 10 high, 5 on each side of the
            // centre. At 0 nothing is drawn.
            if (h > 0) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(c.textPrimary);
                painter.drawRoundedRect(QRectF(caret->left(), caret->center().y() - h / 2, caret->width(), h),
                                        px(1), px(1));
            }
        }
    }
}

// Turns the region into vertical spans and paints the rows each span touches, so separate strips
// do not cause the rows between them to be painted.
void KnowledgeBlockEditorView::paintRows(QPainter &painter, const QRegion &region) {
    if (m_layout.rowCount() == 0) return;
    // The heights the region spans beside the scroll bar, merged: a scroll step repaints a strip
    // and the scroll bar's edge, and the rows between them are not painted for that edge.
    const int barLeft = m_scrollBar->isVisible() ? m_scrollBar->x() : width();
    std::vector<std::pair<int, int>> spans;
    for (const QRect &rect : region)
        if (rect.left() < barLeft) spans.emplace_back(rect.top(), rect.bottom());
    // Sorted by their tops, overlapping spans become neighbours and one pass can merge them.
    std::sort(spans.begin(), spans.end());
    int painted = 0;
    for (std::size_t s = 0; s < spans.size(); ++s) {
        const int spanTop = spans[s].first;
        int spanBottom = spans[s].second;
        // A QRect's bottom is its last row of pixels, so the extra 1 joins spans that just touch:
        // 0 to 49 and 50 to 80 become 0 to 80. The larger bottom is kept because a span can lie
        // wholly inside the one before it. The inner increment moves the outer loop past the
        // merged spans.
        while (s + 1 < spans.size() && spans[s + 1].first <= spanBottom + 1)
            spanBottom = std::max(spanBottom, spans[++s].second);
        // From here the span is measured from the first row, as the layout's row tops are.
        const double top = m_scroll - rowsTop() + spanTop;
        const double bottom = m_scroll - rowsTop() + spanBottom;
        // painted is the index after the last row drawn. If row 4 reaches into two spans, the
        // second starts at 5, so its smooth edges and translucent parts are not laid over
        // themselves.
        for (int i = std::max(painted, m_layout.rowAt(std::max(0.0, top))); i < m_layout.rowCount(); ++i) {
            const double rowTop = m_layout.rowTop(i);
            if (rowTop > bottom) break;
            paintRow(painter, m_layout.row(i), rowsTop() + rowTop - m_scroll);
            painted = i + 1;
        }
    }
}

// Walks the rows on screen twice, because the fill and the gutter strip take their strengths from
// different methods and may fade separately.
void KnowledgeBlockEditorView::paintSelection(QPainter &painter) {
    const QRectF content = contentRect();
    if (m_layout.rowCount() == 0) return;
    const double from = m_scroll - rowsTop();
    painter.setPen(Qt::NoPen);
    // Behind each row on screen that is highlighted or still fading: from where the text starts to
    // the row's right edge, rounded.
    const QColor fill = faded(colors().accentBlue, FadeLevel::faint);
    // The start is clamped because from is negative while the title is in view; the end uses it
    // unclamped, as from plus the widget's height is the viewport's lower edge.
    for (int index = m_layout.rowAt(std::max(0.0, from));
         index < m_layout.rowCount() && m_layout.rowTop(index) < from + height(); ++index) {
        const double strength = highlightStrength(index);
        if (strength <= 0) continue;
        const double top = rowsTop() + m_layout.rowTop(index) - m_scroll;
        // Inside the body this name hides the widget's height(), which the loop condition still
        // calls.
        const double height = m_layout.rowBoxBottom(index) - m_layout.rowTop(index);
        // Each row scales its own copy of the colour; scaling fill itself would carry one row's
        // fade into the next.
        QColor color = fill;
        color.setAlphaF(color.alphaF() * strength);
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(content.left(), top, content.width(), height), px(8), px(8));
    }
    // The strips in the gutter beside the rows on screen, selected or still fading out.
    if (isNarrow()) return;
    for (int index = m_layout.rowAt(std::max(0.0, from));
         index < m_layout.rowCount() && m_layout.rowTop(index) < from + height(); ++index) {
        const double strength = selectionStripStrength(index);
        if (strength <= 0) continue;
        const double top = rowsTop() + m_layout.rowTop(index) - m_scroll;
        const double height = m_layout.rowBoxBottom(index) - m_layout.rowTop(index);
        QColor bar = theme().primary;
        bar.setAlphaF(bar.alphaF() * strength);
        painter.setBrush(bar);
        // The strip is 4 wide and ends 5 short of the text. It is inset by 6 at top and bottom, so
        // a row 30 high gets a strip of 18, and the maximum keeps a row under 12 from giving a
        // negative height.
        painter.drawRoundedRect(
            QRectF(content.left() - px(9), top + px(6), px(4), std::max(0.0, height - px(12))), px(2), px(2));
    }
}

// Draws decorations first, then embedded views, then texts. Their rectangles are relative to the
// row, so the same origin places all three; top is already in widget coordinates.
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
            // Right alignment makes numbers of different widths end at the same distance from the
            // text.
            painter.drawText(rect, Qt::AlignRight | Qt::AlignVCenter, decoration.label);
            break;
        case Kind::checkbox:
            painter.setPen(QPen(decoration.on ? theme().primary : c.border, px(2)));
            painter.setBrush(decoration.on ? QBrush(theme().primary) : Qt::NoBrush);
            // A stroke is centred on its path, so pulling the 2 wide outline in by 1 keeps it
            // within the box.
            painter.drawRoundedRect(rect.adjusted(px(1), px(1), -px(1), -px(1)), px(4), px(4));
            if (decoration.on) {
                QPainterPath tick;
                // The tick is given in fractions of the box, so it scales along. In a box of 20 by
                // 20 it runs from (5, 10.4) through (8.6, 14) to (15.2, 6.4).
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
            // The font is set before the text is shortened, since fontMetrics() measures with the
            // painter's current font.
            painter.setFont(fontFor(theme().text.bodyMedium));
            painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter,
                             painter.fontMetrics().elidedText(m_l10n->knowledgeEmptyToggle(), Qt::ElideRight,
                                                              qRound(rect.width())));
            break;
        case Kind::toggleArrow: {
            // A right-pointing chevron at the slot's top right, turned a quarter clockwise when open.
            const double size = px(BlockDocumentLayout::kToggleTriangle);
            const double inset = px(BlockDocumentLayout::kToggleTriangleInset);
            const QRectF chevron(rect.right() - inset - size, rect.top() + inset, size, size);
            // The painter's state is saved because the translation and rotation would otherwise
            // move everything drawn after the arrow.
            painter.save();
            painter.translate(chevron.center());
            // The turn is a fraction of 90 degrees, so a value of 0.5 shows the arrow at 45.
            // Having the origin at the chevron's centre makes it turn in place.
            painter.rotate(90.0 * m_toggleTurns->value(decoration.blockId, decoration.on));
            IconFonts::paint(painter, QRectF(-size / 2, -size / 2, size, size), EditorIcons::kChevronRight,
                             c.textSecondary, size);
            painter.restore();
            break;
        }
        }
    }
    for (const auto &box : row.views)
        m_blockViews->paint(painter, box, box.rect.translated(origin));
    for (const auto &box : row.texts)
        paintText(painter, box, origin + box.rect.topLeft());
}

// Handles three cases in turn: an empty text shows a hint or nothing, a live text under
// composition gets a temporary layout, and any other text is drawn from the box's own layout.
void KnowledgeBlockEditorView::paintText(QPainter &painter, const BlockTextBox &box, QPointF origin) {
    const auto &c = colors();
    // While the title is live no box counts as live, so a block shows neither selection nor
    // composition.
    const bool isLive = !m_titleLive && m_state->liveBlockId() == box.blockId;
    painter.setPen(box.type == TextBlockType::quote ? faded(c.textSecondary, FadeLevel::medium)
                                                    : c.textPrimary);
    // An empty live text with a composition goes on to the drawing below, or a hint would stand
    // where the composed characters belong.
    if (box.layout->text().isEmpty() && (!isLive || m_preedit.isEmpty())) {
        // Hints only for the live empty line at the top level; an empty toggle title always has one.
        if (box.isToggleTitle || (isLive && box.isTopLevel && hasFocus())) {
            painter.setPen(box.isToggleTitle ? c.textTertiary : faded(c.textPrimary, FadeLevel::soft));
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
            // Start and length again, as for the title's selection.
            selections.append({selection.start(), selection.end() - selection.start(), format});
        }
    }
    if (isLive) {
        const auto *controller = m_state->liveController();
        // Notes what this paint shows for the live block: its id, the selection's bounds and
        // whether a composition is in progress.
        m_paintedSelection = {box.blockId, controller ? controller->selection().start() : 0,
                              controller ? controller->selection().end() : 0, !m_preedit.isEmpty()};
    }
    if (isLive && !m_preedit.isEmpty()) {
        // The composition is drawn through a copy of the layout and never enters the text.
        QTextLayout composing(box.layout->text(), box.layout->font());
        // Text option and formats are taken over so that the temporary layout aligns, wraps and
        // styles the text as the box does.
        composing.setTextOption(box.layout->textOption());
        composing.setFormats(box.layout->formats());
        // The composition is placed at the caret's index in the logical text, and the text after
        // it moves along and may wrap anew.
        composing.setPreeditArea(m_state->liveController()->logicalCaret(), m_preedit);
        composing.beginLayout();
        double y = 0;
        for (;;) {
            QTextLine line = composing.createLine();
            // createLine gives an invalid line once all the text is laid out, which ends the loop.
            if (!line.isValid()) break;
            line.setLineWidth(box.rect.width());
            // Each line is centred in the box's line height: with 24 and a line of 18 it starts 3
            // lower, and the next line follows after 24.
            line.setPosition(QPointF(0, y + (box.lineHeight - line.height()) / 2));
            y += std::max(box.lineHeight, line.height());
        }
        composing.endLayout();
        composing.draw(&painter, origin, selections);
        return;
    }
    // A long paragraph draws only its lines in the painted area.
    box.layout->draw(&painter, origin, selections, m_paintClip);
}
