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
    if (m_tagChip) m_tagChip->setParent(this);
    // Without an action the card takes no taps at all.
    if (m_content.onTap) {
        m_feedback =
            new InstantPressedFeedback(this, {.onTap = m_content.onTap,
                                              .borderRadius = radius(look()),
                                              .highlightColor = ContentCard::pressHighlightFor(this)});
        setCursor(Qt::PointingHandCursor);
    }
}

ContentPreviewCard::Look ContentPreviewCard::look() const {
    return {theme(), scale(), sizeClass() == WindowSizeClass::compact};
}

double ContentPreviewCard::radius(const Look &look) {
    return ContentCard::radiusFor(look.compact ? WindowSizeClass::compact : WindowSizeClass::expanded);
}

QStringList ContentPreviewCard::wrapPreview(const QString &preview, const Look &look, double cardWidth) {
    if (preview.isEmpty()) return {};
    const double margin = (look.compact ? 24 : 16) * look.scale;
    return wrapLines(preview, look.theme.text.bodyMedium.font(look.scale), cardWidth - 2 * margin, 3);
}

const QStringList &ContentPreviewCard::previewLines() const {
    static const QStringList none;
    if (m_content.preview.isEmpty()) return none;
    const QFont font = fontFor(theme().text.bodyMedium);
    if (width() != m_wrapped.width || font != m_wrapped.font)
        m_wrapped = {double(width()), font, wrapPreview(m_content.preview, look(), width())};
    return m_wrapped.lines;
}

double ContentPreviewCard::chipHeight() const {
    if (!m_tagChip) return 0;
    return m_tagChip->sizeHint().height() + px(sizeClass() == WindowSizeClass::compact ? 8 : 6);
}

ContentPreviewCard::Layout ContentPreviewCard::layoutIn(const QRectF &box, const Look &look,
                                                        qsizetype previewLines, bool titleOnly,
                                                        double chipHeight) {
    const double s = look.scale;
    const bool compact = look.compact;
    const AppTextTheme &text = look.theme.text;
    Layout l;
    const double sidePadding = (compact ? 24 : 16) * s;
    const double barTop = (compact ? 12 : 8) * s, barBottom = 12 * s;
    const TextStyle titleStyle = compact ? text.titleLarge : text.titleMedium;
    const double titleHeight = std::max(24 * s, titleStyle.lineHeightPx(s));
    const double barHeight = barTop + titleHeight + chipHeight + barBottom;

    double previewHeight = 0;
    if (previewLines > 0) {
        const double margin = (compact ? 24 : 16) * s;
        const double lineH = text.bodyMedium.lineHeightPx(s);
        previewHeight = 12 * s + previewLines * lineH + 8 * s;
        l.preview = QRectF(box.left() + margin, 0, box.width() - 2 * margin, previewLines * lineH);
    }
    const double contentHeight = previewHeight + barHeight;
    // Centred when only the title shows, else pushed to the bottom.
    const double top =
        box.top() + (titleOnly ? (box.height() - contentHeight) / 2 : box.height() - contentHeight);
    l.preview.moveTop(top + 12 * s);
    l.titleBar = QRectF(box.left(), top + previewHeight, box.width(), barHeight);
    l.icon = QRectF(box.left() + sidePadding, l.titleBar.top() + barTop, 24 * s, titleHeight);
    const double titleLeft = l.icon.right() + (compact ? 16 : 12) * s;
    l.title =
        QRectF(titleLeft, l.icon.top(), std::max(0.0, box.right() - sidePadding - titleLeft), titleHeight);
    l.chip = QRectF(box.left() + sidePadding, l.title.bottom() + (compact ? 8 : 6) * s,
                    box.width() - 2 * sidePadding, std::max(0.0, chipHeight - (compact ? 8 : 6) * s));
    return l;
}

void ContentPreviewCard::resizeEvent(QResizeEvent *) {
    if (m_tagChip) {
        const QRectF chip =
            layoutIn(rect(), look(), previewLines().size(), m_content.titleOnly, chipHeight()).chip;
        const QSize hint = m_tagChip->sizeHint();
        m_tagChip->setGeometry(
            QRectF(chip.topLeft(), QSizeF(std::min<double>(hint.width(), chip.width()), hint.height()))
                .toRect());
    }
}

void ContentPreviewCard::environmentChanged() {
    if (m_feedback) {
        // A preview card reacts to a press as every content card does.
        m_feedback->setBorderRadius(radius(look()));
        m_feedback->setHighlightColor(ContentCard::pressHighlightFor(this));
    }
    KitWidget::environmentChanged();
    resizeEvent(nullptr);
}

void ContentPreviewCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    paintFace(painter, rect(), look(), m_content.title, m_content.icon, previewLines(), m_content.titleOnly,
              chipHeight());
    if (hasFocus()) {
        const double r = px(radius(look()));
        painter.setPen(QPen(theme().primary, px(1.5)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(px(1), px(1), -px(1), -px(1)), r - px(1), r - px(1));
    }
}

QRectF ContentPreviewCard::paintFace(QPainter &painter, const QRectF &box, const Look &look,
                                     const QString &title, AppIcon icon, const QStringList &previewLines,
                                     bool titleOnly, double chipHeight) {
    const AppColors &colors = look.theme.colors;
    const AppTextTheme &text = look.theme.text;
    const double s = look.scale;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double r = radius(look) * s;
    QPainterPath shape;
    shape.addRoundedRect(box, r, r);
    painter.fillPath(shape, titleOnly ? colors.cardFill : colors.chipFill);
    painter.setClipPath(shape, Qt::IntersectClip);

    const Layout l = layoutIn(box, look, previewLines.size(), titleOnly, chipHeight);
    if (!previewLines.isEmpty()) {
        painter.setFont(text.bodyMedium.font(s));
        painter.setPen(text.bodyMedium.color.isValid() ? text.bodyMedium.color : colors.textPrimary);
        const double lineH = text.bodyMedium.lineHeightPx(s);
        for (qsizetype i = 0; i < previewLines.size(); ++i)
            painter.drawText(QRectF(l.preview.left(), l.preview.top() + i * lineH, l.preview.width(), lineH),
                             Qt::AlignLeft | Qt::AlignVCenter, previewLines[i]);
    }
    painter.fillRect(l.titleBar, colors.cardFill);
    IconFonts::paint(painter, l.icon, icon, colors.accentBlue, 24 * s);
    const TextStyle titleStyle = look.compact ? text.titleLarge : text.titleMedium;
    painter.setFont(titleStyle.font(s));
    painter.setPen(titleStyle.color.isValid() ? titleStyle.color : colors.textPrimary);
    painter.drawText(l.title, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(painter.font()).elidedText(title, Qt::ElideRight, l.title.width()));
    painter.restore();
    if (!look.theme.isDark) {
        const double w = 1 * s;
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(faded(colors.border, FadeLevel::half), w));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(w / 2, w / 2, -w / 2, -w / 2), r - w / 2, r - w / 2);
        painter.restore();
    }
    return l.chip;
}
