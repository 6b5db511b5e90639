/*
 * Paints a page card from one computed layout: wrapped preview lines, a title bar with icon and
 * elided title, and room for an optional tag chip. Painting draws the text and the bar itself,
 * while the chip is a child widget that resizeEvent and environmentChanged move to the place the
 * same layout gives. The layout depends on the widget's size, the scale, the size class and the
 * chip's size hint, so it is computed again on each use; only the wrapped preview is kept between
 * calls.
 */
#include "shared/widgets/content_preview_card.h"

#include "app/theme/fade_level.h"
#include "shared/widgets/content_card.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/instant_pressed_feedback.h"
#include "shared/widgets/text_lines.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

ContentPreviewCard::ContentPreviewCard(Content content, QWidget *tagChip, QWidget *parent)
    : KitWidget(parent), m_content(std::move(content)), m_tagChip(tagChip) {
    // Makes the card the Qt parent, so the chip is deleted with it and its geometry is in the
    // card's coordinates.
    if (m_tagChip) m_tagChip->setParent(this);
    // Without an action the card takes no taps at all.
    if (m_content.onTap) {
        m_feedback =
            new InstantPressedFeedback(this, {.onTap = m_content.onTap,
                                              .borderRadius = radius(),
                                              .highlightColor = ContentCard::pressHighlightFor(this)});
        setCursor(Qt::PointingHandCursor);
    }
}

double ContentPreviewCard::radius() const {
    return ContentCard::radiusFor(sizeClass());
}

// Measures the bar and the preview first, then places them as one block from its top downwards.
// The results are in device-scaled widget coordinates, ready for painting and setGeometry.
ContentPreviewCard::Layout ContentPreviewCard::layout() const {
    const bool compact = sizeClass() == WindowSizeClass::compact;
    const AppTextTheme &text = theme().text;
    Layout l;
    const double sidePadding = px(compact ? 24 : 16);
    const double barTop = px(compact ? 12 : 8), barBottom = px(12);
    const TextStyle titleStyle = compact ? text.titleLarge : text.titleMedium;
    // The bar is never lower than the icon's 24 px. On a compact card without a chip at scale 1, a
    // title line of 24 or less gives 12 + 24 + 12 = 48.
    const double titleHeight = std::max(px(24), titleStyle.lineHeightPx(scale()));
    double chipHeight = 0;
    // The gap above the chip counts only when there is a chip, and must equal the one used for
    // l.chip below.
    if (m_tagChip) chipHeight = m_tagChip->sizeHint().height() + px(compact ? 8 : 6);
    const double barHeight = barTop + titleHeight + chipHeight + barBottom;

    double previewHeight = 0;
    if (!m_content.preview.isEmpty()) {
        const double margin = px(compact ? 24 : 16);
        const QFont font = fontFor(text.bodyMedium);
        const double available = width() - 2 * margin;
        // The key is width and font but not the text, which holds because m_content is set only in
        // the constructor. Code that changes the preview later must also reset m_wrapped.
        if (available != m_wrapped.width || font != m_wrapped.font)
            m_wrapped = {available, font, wrapLines(m_content.preview, font, available, 3)};
        l.previewLines = m_wrapped.lines;
        const double lineH = text.bodyMedium.lineHeightPx(scale());
        // Three lines of 20 px take 12 + 60 + 8 = 80 at scale 1; an empty preview takes nothing,
        // not even the two gaps.
        previewHeight = px(12) + l.previewLines.size() * lineH + px(8);
        l.preview = QRectF(margin, 0, width() - 2 * margin, l.previewLines.size() * lineH);
    }
    // With a 48 px bar and an 80 px preview in a card 200 high, the block starts at 200 - 128 =
    // 72; a title-only card without a preview starts at (200 - 48) / 2 = 76.
    const double contentHeight = previewHeight + barHeight;
    // Centred when only the title shows, else pushed to the bottom.
    const double top = m_content.titleOnly ? (height() - contentHeight) / 2 : height() - contentHeight;
    l.preview.moveTop(top + px(12));
    l.titleBar = QRectF(0, top + previewHeight, width(), barHeight);
    l.icon = QRectF(sidePadding, l.titleBar.top() + barTop, px(24), titleHeight);
    const double titleLeft = l.icon.right() + px(compact ? 16 : 12);
    // On a card narrower than the icon and its paddings the difference goes negative; the title
    // then gets zero width.
    l.title = QRectF(titleLeft, l.icon.top(), std::max(0.0, width() - sidePadding - titleLeft), titleHeight);
    if (m_tagChip) {
        const QSize hint = m_tagChip->sizeHint();
        // A long tag is cut to the width between the side paddings instead of running out of the
        // card.
        l.chip = QRectF(sidePadding, l.title.bottom() + px(compact ? 8 : 6),
                        std::min<double>(hint.width(), width() - 2 * sidePadding), hint.height());
    }
    return l;
}

void ContentPreviewCard::resizeEvent(QResizeEvent *) {
    if (m_tagChip) m_tagChip->setGeometry(layout().chip.toRect());
}

void ContentPreviewCard::environmentChanged() {
    if (m_feedback) {
        // A preview card reacts to a press as every content card does.
        m_feedback->setBorderRadius(radius());
        m_feedback->setHighlightColor(ContentCard::pressHighlightFor(this));
    }
    // A new scale or size class can move the chip while the card keeps its size, and then no
    // resize event would place it.
    if (m_tagChip) m_tagChip->setGeometry(layout().chip.toRect());
    KitWidget::environmentChanged();
}

void ContentPreviewCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool compact = sizeClass() == WindowSizeClass::compact;
    const double r = px(radius());
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), r, r);
    painter.fillPath(shape, m_content.titleOnly ? colors().cardFill : colors().chipFill);
    // The title bar is filled as a plain rectangle, so without this clip it would square off the
    // card's lower corners.
    painter.setClipPath(shape);

    const Layout l = layout();
    const AppTextTheme &text = theme().text;
    if (!l.previewLines.isEmpty()) {
        painter.setFont(fontFor(text.bodyMedium));
        painter.setPen(text.bodyMedium.color.isValid() ? text.bodyMedium.color : colors().textPrimary);
        const double lineH = text.bodyMedium.lineHeightPx(scale());
        for (qsizetype i = 0; i < l.previewLines.size(); ++i)
            painter.drawText(QRectF(l.preview.left(), l.preview.top() + i * lineH, l.preview.width(), lineH),
                             Qt::AlignLeft | Qt::AlignVCenter, l.previewLines[i]);
    }
    painter.fillRect(l.titleBar, colors().cardFill);
    IconFonts::paint(painter, l.icon, m_content.icon, colors().accentBlue, px(24));
    const TextStyle titleStyle = compact ? text.titleLarge : text.titleMedium;
    painter.setFont(fontFor(titleStyle));
    painter.setPen(titleStyle.color.isValid() ? titleStyle.color : colors().textPrimary);
    // The metrics come from the painter's own font, so the title font must be set before this.
    painter.drawText(
        l.title, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(painter.font()).elidedText(m_content.title, Qt::ElideRight, l.title.width()));
    // The clip follows the outline, so it ends before the border and focus ring are stroked along
    // that edge.
    painter.setClipping(false);
    if (!theme().isDark) {
        const double w = px(1);
        painter.setPen(QPen(faded(colors().border, FadeLevel::half), w));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), r - w / 2, r - w / 2);
    }
    if (hasFocus()) {
        painter.setPen(QPen(theme().primary, px(1.5)));
        painter.setBrush(Qt::NoBrush);
        // The ring is 1.5 wide and centred 1 px inside the edge, so at scale 1 its outer side
        // stays 0.25 px within the card. The radius shrinks by the same 1 px to follow the corner.
        painter.drawRoundedRect(QRectF(rect()).adjusted(px(1), px(1), -px(1), -px(1)), r - px(1), r - px(1));
    }
}
