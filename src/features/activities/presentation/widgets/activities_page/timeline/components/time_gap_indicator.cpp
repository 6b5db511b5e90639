/*
 * Splits an area into a label in the middle and a dotted line on each side, all derived from the
 * measured text. The lines are drawn by the dotted line painter, which takes its positions in
 * logical units, so the scale is handed on to it.
 */
#include "features/activities/presentation/widgets/activities_page/timeline/components/time_gap_indicator.h"

#include "features/activities/presentation/widgets/activities_page/timeline/components/horizontal_dotted_line_painter.h"

#include <QFontMetricsF>
#include <QPainter>

namespace TimeGapIndicator {

void paint(QPainter &painter, const QRectF &area, const QString &text, const Look &look, double scale) {
    const QFontMetricsF metrics(look.font);
    // Capped at the area's width, so a long text cannot push the label ever further out.
    const double textWidth = std::min(metrics.horizontalAdvance(text), area.width());
    const double padding = kTextPadding * scale;
    const double gap = kLineGap * scale;
    const double textLeft = area.center().x() - textWidth / 2;
    const QRectF label(textLeft - padding, area.top(), textWidth + 2 * padding, area.height());
    // In an area of 200 at scale 1, a text of 60 gives a label from 62 to 138 and lines from 0 to
    // 58 and 142 to 200. When the label leaves no room, the width stops at 0 and the dot painter
    // draws nothing.
    const QRectF leftLine(area.left(), area.top(), std::max(0.0, label.left() - gap - area.left()),
                          area.height());
    const QRectF rightLine(label.right() + gap, area.top(), std::max(0.0, area.right() - label.right() - gap),
                           area.height());
    HorizontalDottedLinePainter::paint(painter, leftLine, look.dots, false, scale);
    // Each line counts its dots from the outer end, so the uneven remainders lie beside the text
    // and the two sides mirror each other.
    HorizontalDottedLinePainter::paint(painter, rightLine, look.dots, true, scale);
    painter.save();
    painter.setFont(look.font);
    painter.setPen(look.text);
    painter.drawText(label, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.restore();
}

} // namespace TimeGapIndicator
