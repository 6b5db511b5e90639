/*
 * Shows one tag as a focusable, tappable card. TagGridCard takes focus and input; the ContentCard
 * inside it and the TagCardFace within that let the mouse through and only draw. The face paints
 * into a pixmap and reuses it until its key changes. The press reaction is not part of that
 * picture: it belongs to the InstantPressedFeedback on the outer widget.
 */
#include "features/tags/presentation/widgets/tag_grid_card.h"

#include "shared/utils/app_icon.h"
#include "shared/widgets/content_card.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/instant_pressed_feedback.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr AppIcon kTagSymbol = AppIcons::kStacks;

// The card's face: preview rows on top, the footer band below, within the card's corners. A card
// shows one tag as it was built, so its picture is kept until the size, the look or the focus
// changes: a scrolled or repainted grid blits it instead of setting every text and icon again.
class TagCardFace final : public KitWidget {
public:
    // The face reads the tag, the summary and the focus through this reference, so it must not
    // outlive the card.
    TagCardFace(const TagGridCard &card, QWidget *parent) : KitWidget(parent), m_card(card) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        // The picture is held in device pixels to stay sharp: a face of 200 by 150 at a ratio of
        // 1.5 gets 300 by 225. With the ratio set on the pixmap, paintFace() can still draw in
        // widget coordinates.
        const double dpr = devicePixelRatioF();
        const QSize pixels = (QSizeF(size()) * dpr).toSize();
        // A value that newly affects paintFace() and can change has to join this key, or the old
        // picture stays on screen. The tag and the summary are not in it.
        const CacheKey key{pixels, theme().isDark, scale(), m_card.hasFocus(), colors().textPrimary.rgba()};
        if (m_picture.isNull() || key != m_key) {
            m_key = key;
            m_picture = QPixmap(pixels);
            m_picture.setDevicePixelRatio(dpr);
            // A new pixmap has undefined content, and the area outside the rounded corners is
            // never painted over.
            m_picture.fill(Qt::transparent);
            QPainter into(&m_picture);
            paintFace(into);
        }
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_picture);
    }

private:
    struct CacheKey {
        QSize pixels;
        bool dark = false;
        double scale = 1;
        bool focused = false;
        QRgb text = 0;
        // The default comparison takes in a newly added field by itself.
        bool operator==(const CacheKey &) const = default;
    };

    void paintFace(QPainter &painter) const {
        painter.setRenderHint(QPainter::Antialiasing);
        const bool wide = sizeClass() != WindowSizeClass::compact;
        const double radius = ContentCard::radiusFor(sizeClass()) * scale();
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()), radius, radius);

        const Tag &tag = m_card.tag();
        const auto &summary = m_card.summary();
        // The code under this flag dereferences the summary, so hasLinks() may be true only when
        // there is one.
        const bool links = m_card.hasLinks();
        const QColor activityAccent = colors().accentOrange;
        const QColor pageAccent = theme().accent;

        // Footer: name row, then the count line.
        const TextStyle nameStyle = wide ? theme().text.titleMedium : theme().text.titleLarge;
        const TextStyle smallStyle = theme().text.bodySmall;
        const double pad = wide ? 12 : 14;
        const double nameRow = std::max(24.0, nameStyle.lineHeightPx());
        const double countGap = wide ? 6 : 8;
        const double countRow = 16;
        // With a name line of at most 24, a wide card's footer is 12 + 24 + 12 = 48 high, or 70
        // with the gap of 6 and the count line of 16. On a compact card the same sums give 52 and
        // 76.
        const double footerHeight = pad + nameRow + (links ? countGap + countRow : 0) + pad;
        const QRectF footer(0, height() - px(footerHeight), width(), px(footerHeight));
        // The band takes the card's lower corners; a clip path would cost every later stroke a mask.
        QPainterPath band;
        band.addRect(footer);
        painter.fillPath(card.intersected(band), colors().subtleFill);

        double x = footer.left() + px(pad);
        double y = footer.top() + px(pad);
        // The name row can be higher than 24 when the font is large, so the icon is centred in it.
        IconFonts::paint(painter, QRectF(x, y + px(nameRow - 24) / 2, px(24), px(24)), kTagSymbol,
                         colors().accentGreen, px(24), 1.0);
        x += px(24 + (wide ? 12 : 16));
        painter.setFont(fontFor(nameStyle));
        painter.setPen(colors().textPrimary);
        const QRectF nameRect(x, y, footer.right() - px(pad) - x, px(nameRow));
        // The shortening measures with the painter's current font, so the font has to be set
        // before this.
        painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(tag.name(), Qt::ElideRight, int(nameRect.width())));
        if (links) {
            y += px(nameRow + countGap);
            x = footer.left() + px(pad);
            const double chipIcon = wide ? 14 : 16;
            painter.setFont(fontFor(smallStyle.withColor(colors().textSecondary)));
            // Draws an icon with its number and moves x past both, so a second chip starts where
            // the first ended.
            auto chip = [&](AppIcon icon, const QColor &color, int count) {
                IconFonts::paint(painter,
                                 QRectF(x, y + px(countRow - chipIcon) / 2, px(chipIcon), px(chipIcon)), icon,
                                 color, px(chipIcon), 1.0);
                x += px(chipIcon + 6);
                const QString number = QString::number(count);
                painter.setPen(colors().textSecondary);
                const double w = painter.fontMetrics().horizontalAdvance(number);
                painter.drawText(QRectF(x, y, w + 1, px(countRow)), Qt::AlignLeft | Qt::AlignVCenter, number);
                x += w;
            };
            if (summary->activityCount > 0)
                chip(TagLinkIcons::kActivity, activityAccent, summary->activityCount);
            // The gap belongs between two chips only; a single one starts at the left padding.
            if (summary->activityCount > 0 && summary->knowledgeCount > 0) x += px(12);
            if (summary->knowledgeCount > 0) chip(AppIcons::kSchool, pageAccent, summary->knowledgeCount);

            // The preview above the band.
            const double iconSize = wide ? 16 : 18;
            // A row is as high as the larger of icon and text line, plus 6 of space.
            const double rowHeight = std::max(iconSize, smallStyle.lineHeightPx()) + 6;
            double rowY = px(pad);
            painter.setFont(fontFor(smallStyle));
            for (const TagLinkEntry &entry : summary->entries) {
                // Only whole rows are shown. On a wide card 200 high at scale 1, with a footer of
                // 70 and rows of 22, rows start at 12, 34, 56, 78 and 100; a sixth would end at
                // 144, past the footer's top at 130.
                if (rowY + px(rowHeight) > footer.top()) break;
                const double left = px(pad);
                IconFonts::paint(
                    painter, QRectF(left, rowY + px(rowHeight - iconSize) / 2, px(iconSize), px(iconSize)),
                    entry.icon, entry.isActivity ? activityAccent : pageAccent, px(iconSize), 1.0);
                // What is left of the width after the padding on both sides, the icon and the gap
                // of 8; longer titles are shortened to it.
                const QRectF text(left + px(iconSize + 8), rowY, width() - left - px(iconSize + 8) - px(pad),
                                  px(rowHeight));
                painter.setPen(colors().textPrimary);
                painter.drawText(
                    text, Qt::AlignLeft | Qt::AlignVCenter,
                    painter.fontMetrics().elidedText(entry.title, Qt::ElideRight, int(text.width())));
                rowY += px(rowHeight);
            }
        }
        // A thin border in the light look only, read at paint time so a look change follows.
        if (!theme().isDark) {
            // A stroke is centred on its path, so the path moves in by half the pen's width to
            // keep the whole line inside the card. The radius shrinks by the same amount, so the
            // curve stays parallel to the card's edge.
            const double w = px(1);
            painter.setPen(QPen(colors().border, w));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), radius - w / 2,
                                    radius - w / 2);
        }
        // Painted last, so the ring lies over the border. It is part of the kept picture, which is
        // why the focus is in the cache key.
        if (m_card.hasFocus()) {
            painter.setPen(QPen(theme().accent, px(2)));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(px(1), px(1), -px(1), -px(1)), radius, radius);
        }
    }

    const TagGridCard &m_card;
    CacheKey m_key;
    QPixmap m_picture;
};

} // namespace

TagGridCard::TagGridCard(Tag tag, std::optional<TagLinkSummary> summary, std::function<void()> onTap,
                         QWidget *parent)
    : KitWidget(parent), m_tag(std::move(tag)), m_summary(std::move(summary)), m_onTap(std::move(onTap)),
      m_card(nullptr), m_feedback(nullptr) {
    setObjectName(QStringLiteral("TagGridCard"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Made without a parent, as it is handed to the ContentCard below as its child.
    auto *face = new TagCardFace(*this, nullptr);
    // The card only draws: presses reach this widget, where the reorder hold watches them and the
    // press feedback of a tappable card answers them.
    m_card = new ContentCard(face,
                             ContentCard::Options{.padding = QMarginsF(),
                                                  .color = std::nullopt,
                                                  .borderColor = std::nullopt,
                                                  .showBorder = false,
                                                  .onTap = {}},
                             this);
    m_card->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Made even when onTap is empty, so applyFeedbackLook() can use it without a check.
    m_feedback = new InstantPressedFeedback(this, {.onTap = m_onTap});
    applyFeedbackLook();
}

// The radius depends on the window's size class and the highlight is looked up for this widget, so
// both are read again whenever the environment changes.
void TagGridCard::applyFeedbackLook() {
    m_feedback->setBorderRadius(ContentCard::radiusFor(sizeClass()));
    m_feedback->setHighlightColor(ContentCard::pressHighlightFor(this));
}

void TagGridCard::focusInEvent(QFocusEvent *event) {
    KitWidget::focusInEvent(event);
    // The focus ring is drawn by the face, so the face is asked to repaint; the changed focus in
    // its key then makes it draw a new picture.
    m_card->child()->update();
}

void TagGridCard::focusOutEvent(QFocusEvent *event) {
    KitWidget::focusOutEvent(event);
    m_card->child()->update();
}

void TagGridCard::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    // No layout manages the inner card, so it is made to fill this widget on each resize.
    m_card->setGeometry(rect());
}

void TagGridCard::environmentChanged() {
    applyFeedbackLook();
    KitWidget::environmentChanged();
    update();
}
