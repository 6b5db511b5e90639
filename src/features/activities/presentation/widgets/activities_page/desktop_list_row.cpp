#include "features/activities/presentation/widgets/activities_page/desktop_list_row.h"

#include "app/theme/fade_level.h"
#include "shared/utils/hairline.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/kit_widget.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {

QRectF scaled(QRectF logical, double s, QPointF origin) {
    return QRectF(origin + logical.topLeft() * s, logical.size() * s);
}

// Up to two lines ending in an ellipsis, vertically centred.
void drawTwoLines(QPainter &painter, QRectF rect, const QString &text) {
    if (text.isEmpty()) return;
    const QFontMetricsF metrics(painter.font());
    // Most cells hold one short line; only a long one needs breaking.
    if (metrics.horizontalAdvance(text) <= rect.width()) {
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
        return;
    }
    QTextLayout layout(text, painter.font());
    layout.beginLayout();
    QList<QString> lines;
    int consumed = 0;
    for (int i = 0; i < 2; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(rect.width());
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        consumed = line.textStart() + line.textLength();
    }
    layout.endLayout();
    if (consumed < text.size() && !lines.isEmpty())
        lines.last() = metrics.elidedText(lines.last() + text.mid(consumed), Qt::ElideRight, rect.width());
    const double lineHeight = metrics.height();
    double y = rect.center().y() - lineHeight * lines.size() / 2;
    for (const QString &line : lines) {
        painter.drawText(QRectF(rect.left(), y, rect.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         line);
        y += lineHeight;
    }
}

} // namespace

void DesktopListRow::paint(QPainter &painter, const KitWidget &style, const DesktopListColumns &columns,
                           QRectF rect, bool hovered, double markShown, double checkLook,
                           bool focused) const {
    const AppColors &c = style.colors();
    const AppTextTheme &text = style.theme().text;
    const double s = style.scale();
    const QPointF origin = rect.topLeft();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(faded(c.surfaceVariant, FadeLevel::half));
        painter.drawRoundedRect(rect, 8 * s, 8 * s);
    }
    if (focused) {
        painter.setPen(QPen(c.accentOrange, 1.5 * s));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rect.adjusted(s, s, -s, -s), 8 * s, 8 * s);
    }

    // The leading mark: the icon, cross-faded with the check box while hovered or completed.
    const QRectF mark = scaled(DesktopListColumns::markRect(), s, origin);
    const double shown = isCompleted ? 1.0 : std::clamp(markShown, 0.0, 1.0);
    if (shown > 0) {
        painter.save();
        painter.setOpacity(painter.opacity() * shown);
        const QRectF box = QRectF(mark.center() - QPointF(8 * s, 8 * s), QSizeF(16 * s, 16 * s));
        const double ticked = std::clamp(checkLook, 0.0, 1.0);
        const QColor wash = faded(color, FadeLevel::wash);
        painter.setPen(QPen(blendColors(c.border, color, ticked), 2 * s));
        painter.setBrush(blendColors(withAlpha(wash, 0), wash, ticked));
        painter.drawRoundedRect(box.adjusted(s, s, -s, -s), 5 * s, 5 * s);
        if (ticked > 0) {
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
    const QRectF titleRect(mark.right() + 8 * s, rect.top(), titleColumn.right() - mark.right() - 8 * s,
                           rect.height());
    QFont titleFont = style.fontFor(text.bodyMedium.withLetterSpacing(-0.1));
    titleFont.setStrikeOut(isCompleted);
    painter.setFont(titleFont);
    painter.setPen(isCompleted ? c.textTertiary : c.textPrimary);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(titleFont).elidedText(title, Qt::ElideRight, titleRect.width()));

    painter.setFont(style.fontFor(text.bodySmall));
    painter.setPen(c.textPrimary);
    drawTwoLines(painter, scaled(columns.cellRect(Cell::time), s, origin), timeLabel);
    drawTwoLines(painter, scaled(columns.cellRect(Cell::knowledge), s, origin), knowledgePreview);
    drawTwoLines(painter, scaled(columns.cellRect(Cell::tags), s, origin), tagsPreview);
    drawTwoLines(painter, scaled(columns.cellRect(Cell::related), s, origin), relatedPreview);

    const QFont badgeFont = style.fontFor(text.labelSmall.withWeight(500).withLetterSpacing(-0.1));
    painter.setFont(badgeFont);
    for (const auto &[cell, label, tone] : {std::tuple{Cell::status, statusLabel, statusTone},
                                            std::tuple{Cell::priority, priorityLabel, priorityTone}}) {
        const QRectF column = scaled(columns.cellRect(cell), s, origin);
        const double width = QFontMetricsF(badgeFont).horizontalAdvance(label) + 16 * s;
        const QRectF badge(column.left(), column.center().y() - 12 * s, std::min(width, column.width()),
                           24 * s);
        painter.setPen(Qt::NoPen);
        painter.setBrush(faded(tone, FadeLevel::half));
        painter.drawRoundedRect(badge, 7 * s, 7 * s);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, label);
    }
    painter.restore();
}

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
        const QRectF cell(column.left(), rect.top(), column.width(), rect.height());
        const double iconSize = (title ? 16 : 15) * s;
        IconFonts::paint(painter, QRectF(cell.left(), cell.top(), iconSize, cell.height()), label.icon,
                         c.textTertiary, iconSize, label.fill);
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
    const double y = Hairline::snapToPixel(rect.bottom() - width, dpr);
    painter.fillRect(QRectF(rect.left(), y, rect.width(), width), withAlpha(style.colors().border, 0.6));
}
