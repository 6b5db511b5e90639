/*
 * Lays out and paints the rows of a table of activities, its header and the thin line under it.
 * For a row the work is split: layOut breaks, elides and measures the texts, and paint only places
 * and draws the result, so repaints can reuse it. The texts must therefore come from the same
 * columns, style and scale that paint receives. Column rectangles are logical and become painter
 * coordinates through one helper. Hover, focus and the progress of the check box come in as
 * arguments; the painting code keeps no state between calls.
 */
#include "features/activities/presentation/widgets/activities_page/desktop_list_row.h"

#include "app/theme/fade_level.h"
#include "shared/utils/hairline.h"
#include "shared/widgets/banded_fill.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/kit_widget.h"
#include "shared/widgets/rounded_fill.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {

// Only the logical rectangle is multiplied; `origin` is already in painter units. A rectangle at
// (10, 4) of 100 by 20, with scale 1.5 and origin (0, 48), lands at (15, 54) with 150 by 30.
QRectF scaled(QRectF logical, double s, QPointF origin) {
    return QRectF(origin + logical.topLeft() * s, logical.size() * s);
}

// The position in this array is the index into Texts::cells and into cellTexts in layOut, so a
// cell added or moved here must move there too.
constexpr std::array kTextCells{DesktopListRow::Cell::time, DesktopListRow::Cell::knowledge,
                                DesktopListRow::Cell::tags, DesktopListRow::Cell::related};
// Likewise the index for the badge texts, their widths and the tones in paint.
constexpr std::array kBadgeCells{DesktopListRow::Cell::status, DesktopListRow::Cell::priority};

// Up to two lines ending in an ellipsis for a cell `width` wide; a text that fits stays whole.
QList<LaidOutLine> twoLines(const QString &text, const QFont &font, double width) {
    // No text gives no lines at all, which drawLines accepts and draws as nothing.
    if (text.isEmpty()) return {};
    const QFontMetricsF metrics(font);
    // Most cells hold one short line; only a long one needs breaking.
    if (metrics.horizontalAdvance(text) <= width) return {LaidOutLine(text, font)};
    QTextLayout layout(text, font);
    layout.beginLayout();
    QList<QString> lines;
    int consumed = 0;
    for (int i = 0; i < 2; ++i) {
        QTextLine line = layout.createLine();
        // An invalid line means the text has run out, so a text that breaks into fewer lines ends
        // the loop early.
        if (!line.isValid()) break;
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        // Counted from the untrimmed line, so that it is an offset into `text` even when spaces
        // were cut off above.
        consumed = line.textStart() + line.textLength();
    }
    layout.endLayout();
    // Text left over after two lines is joined to the last one and elided there. If the second
    // line ends at character 48 of 60, the last 12 are added and the ellipsis falls where the
    // width runs out.
    if (consumed < text.size() && !lines.isEmpty())
        lines.last() = metrics.elidedText(lines.last() + text.mid(consumed), Qt::ElideRight, width);
    QList<LaidOutLine> laidOut;
    for (const QString &line : lines)
        laidOut.append(LaidOutLine(line, font));
    return laidOut;
}

// Lines from `twoLines`, vertically centred in `rect`.
void drawLines(QPainter &painter, QRectF rect, const QList<LaidOutLine> &lines) {
    if (lines.isEmpty()) return;
    if (lines.size() == 1) {
        lines.first().draw(painter, rect, Qt::AlignLeft | Qt::AlignVCenter);
        return;
    }
    const double lineHeight = QFontMetricsF(lines.first().font()).height();
    // Centres the block of lines as a whole: two lines of height 16 around a centre at 100 start
    // at 84 and 100.
    double y = rect.center().y() - lineHeight * lines.size() / 2;
    for (const LaidOutLine &line : lines) {
        line.draw(painter, QRectF(rect.left(), y, rect.width(), lineHeight),
                  Qt::AlignLeft | Qt::AlignVCenter);
        y += lineHeight;
    }
}

QFont titleFontOf(const KitWidget &style, bool struckOut) {
    QFont font = style.fontFor(style.theme().text.bodyMedium.withLetterSpacing(-0.1));
    font.setStrikeOut(struckOut);
    return font;
}

} // namespace

DesktopListRow::Texts DesktopListRow::layOut(const KitWidget &style,
                                             const DesktopListColumns &columns) const {
    const AppTextTheme &text = style.theme().text;
    const double s = style.scale();
    Texts texts;
    // The origin stays empty because only widths are taken from these rectangles, and those do not
    // depend on where the row is.
    const QRectF mark = scaled(DesktopListColumns::markRect(), s, {});
    const QRectF titleColumn = scaled(columns.cellRect(Cell::title), s, {});
    const QFont titleFont = titleFontOf(style, isCompleted);
    // This width must match that of titleRect in paint, from 8 units after the mark to the
    // column's right edge; otherwise the title would be cut too early or run past its column.
    texts.title = LaidOutLine(QFontMetricsF(titleFont).elidedText(title, Qt::ElideRight,
                                                                  titleColumn.right() - mark.right() - 8 * s),
                              titleFont);
    const QFont cellFont = style.fontFor(text.bodySmall);
    const std::array cellTexts{timeLabel, knowledgePreview, tagsPreview, relatedPreview};
    for (size_t i = 0; i < kTextCells.size(); ++i)
        texts.cells[i] = twoLines(cellTexts[i], cellFont, columns.cellRect(kTextCells[i]).width() * s);
    const QFont badgeFont = style.fontFor(text.labelSmall.withWeight(500).withLetterSpacing(-0.1));
    const std::array badgeTexts{statusLabel, priorityLabel};
    for (size_t i = 0; i < kBadgeCells.size(); ++i) {
        texts.badges[i] = LaidOutLine(badgeTexts[i], badgeFont);
        // The extra 16 units become 8 on each side, since paint centres the text: a 40 wide text
        // gives a 56 wide badge at scale 1.
        texts.badgeWidths[i] = QFontMetricsF(badgeFont).horizontalAdvance(badgeTexts[i]) + 16 * s;
    }
    return texts;
}

void DesktopListRow::paint(QPainter &painter, const KitWidget &style, const DesktopListColumns &columns,
                           const Texts &texts, QRectF rect, bool hovered, double markShown, double checkLook,
                           bool focused) const {
    const AppColors &c = style.colors();
    const double s = style.scale();
    const QPointF origin = rect.topLeft();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (hovered) RoundedFill::fill(painter, rect, 8 * s, faded(c.surfaceVariant, FadeLevel::half));
    if (focused) {
        painter.setPen(QPen(c.accentOrange, 1.5 * s));
        painter.setBrush(Qt::NoBrush);
        // The stroke is centred on its path and reaches 0.75 units outwards; the inset of 1 keeps
        // the ring inside the row.
        BandedFill::drawRoundedRect(painter, rect.adjusted(s, s, -s, -s), 8 * s, 8 * s);
    }

    // The leading mark: the icon, cross-faded with the check box while hovered or completed.
    const QRectF mark = scaled(DesktopListColumns::markRect(), s, origin);
    // One value drives both halves of the cross-fade: at 0.25 the box is drawn at a quarter of the
    // opacity and the icon at three quarters. A completed row shows the box alone.
    const double shown = isCompleted ? 1.0 : std::clamp(markShown, 0.0, 1.0);
    if (shown > 0) {
        painter.save();
        // Multiplied with the painter's current opacity, so a fade set by the caller still
        // applies.
        painter.setOpacity(painter.opacity() * shown);
        const QRectF box = QRectF(mark.center() - QPointF(8 * s, 8 * s), QSizeF(16 * s, 16 * s));
        const double ticked = std::clamp(checkLook, 0.0, 1.0);
        const QColor wash = faded(color, FadeLevel::wash);
        painter.setPen(QPen(blendColors(c.border, color, ticked), 2 * s));
        // Blending starts from the same wash colour with zero alpha, so an empty box has no fill
        // and the wash comes in with the tick.
        painter.setBrush(blendColors(withAlpha(wash, 0), wash, ticked));
        painter.drawRoundedRect(box.adjusted(s, s, -s, -s), 5 * s, 5 * s);
        if (ticked > 0) {
            // Comes on top of the opacity set for the box: half shown and half ticked draws the
            // tick at a quarter.
            painter.setOpacity(painter.opacity() * ticked);
            IconFonts::paint(painter, box, AppIcon::symbol(0xE5CA), color, 10 * s, 1.0, 700);
        }
        painter.restore();
    }
    if (shown < 1) {
        painter.save();
        painter.setOpacity(painter.opacity() * (1 - shown));
        IconFonts::paint(painter, mark.translated(0, 0.5 * s), icon, color, 16 * s, namedIcon ? 0.0 : 1.0);
        painter.restore();
    }

    const QRectF titleColumn = scaled(columns.cellRect(Cell::title), s, origin);
    // Spans the full row height, so the title is centred in the row.
    const QRectF titleRect(mark.right() + 8 * s, rect.top(), titleColumn.right() - mark.right() - 8 * s,
                           rect.height());
    painter.setPen(isCompleted ? c.textTertiary : c.textPrimary);
    texts.title.draw(painter, titleRect, Qt::AlignLeft | Qt::AlignVCenter);

    painter.setPen(c.textPrimary);
    for (size_t i = 0; i < kTextCells.size(); ++i)
        drawLines(painter, scaled(columns.cellRect(kTextCells[i]), s, origin), texts.cells[i]);

    const std::array tones{statusTone, priorityTone};
    for (size_t i = 0; i < kBadgeCells.size(); ++i) {
        const QRectF column = scaled(columns.cellRect(kBadgeCells[i]), s, origin);
        // The badge is as wide as its text needs but no wider than its column: 56 stays 56 in a
        // column of 90 and becomes 50 in a column of 50.
        const QRectF badge(column.left(), column.center().y() - 12 * s,
                           std::min(texts.badgeWidths[i], column.width()), 24 * s);
        RoundedFill::fill(painter, badge, 7 * s, faded(tones[i], FadeLevel::half));
        painter.setPen(Qt::white);
        texts.badges[i].draw(painter, badge, Qt::AlignCenter);
    }
    painter.restore();
}

// Uses the same columns as the rows, which keeps the labels above their cells. Unlike a row's
// texts, the labels are elided anew on each paint.
void DesktopListHeaderRow::paint(QPainter &painter, const KitWidget &style, const DesktopListColumns &columns,
                                 QRectF rect) {
    const AppColors &c = style.colors();
    const double s = style.scale();
    const auto texts = style.l10n();
    struct Label {
        DesktopListRow::Cell cell;
        QString text;
        AppIcon icon;
        double fill;
    };
    // The order here does not decide the position; each label is placed by the rectangle of its
    // `cell`.
    const Label labels[] = {
        {DesktopListRow::Cell::title, texts->listColumnTitle(), AppIcon::symbol(0xE7FD), 0},
        {DesktopListRow::Cell::time, texts->listColumnDuration(), AppIcon::symbol(0xEFD6), 1},
        {DesktopListRow::Cell::status, texts->listColumnStatus(), AppIcon::symbol(0xE863), 0},
        {DesktopListRow::Cell::priority, texts->listColumnImportance(), AppIcon::symbol(0xE645), 0},
        {DesktopListRow::Cell::knowledge, texts->knowledgeBase(), AppIcon::symbol(0xE80C), 0},
        {DesktopListRow::Cell::tags, texts->tagsTitle(), AppIcon::symbol(0xF05B), 0},
        {DesktopListRow::Cell::related, texts->listColumnRelated(), AppIcon::symbol(0xE157), 0},
    };
    painter.save();
    const QFont font = style.fontFor(style.theme().text.labelMedium.withWeight(500).withLetterSpacing(0.2));
    painter.setFont(font);
    for (const Label &label : labels) {
        const bool title = label.cell == DesktopListRow::Cell::title;
        const QRectF column = scaled(columns.cellRect(label.cell), s, rect.topLeft());
        // Takes left and width from the column but top and height from the header's own rectangle,
        // so the labels centre in the header whatever height it has.
        const QRectF cell(column.left(), rect.top(), column.width(), rect.height());
        const double iconSize = (title ? 16 : 15) * s;
        IconFonts::paint(painter, QRectF(cell.left(), cell.top(), iconSize, cell.height()), label.icon,
                         c.textTertiary, iconSize, label.fill);
        // Icon plus gap: 16 and 8 for the title, 15 and 5 for the others.
        const double indent = (title ? 24 : 20) * s;
        const QRectF textRect = cell.adjusted(indent, 0, 0, 0);
        painter.setPen(c.textTertiary);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(font).elidedText(label.text, Qt::ElideRight, textRect.width()));
    }
    painter.restore();
    DesktopListPaint::bottomHairline(painter, style, rect);
}

void DesktopListPaint::bottomHairline(QPainter &painter, const KitWidget &style, QRectF rect) {
    const double dpr = style.devicePixelRatioF();
    const double width = Hairline::width(dpr);
    // The line is set up from the bottom edge by its own width, then snapped to the pixel grid of
    // this device ratio; between two pixels it would look blurred or uneven.
    const double y = Hairline::snapToPixel(rect.bottom() - width, dpr);
    painter.fillRect(QRectF(rect.left(), y, rect.width(), width), withAlpha(style.colors().border, 0.6));
}
