/*
 * Shapes a text once in the constructor, so that `draw` only has to work out where in the box it
 * goes. The constructor also settles the route: a text with breaks or tabs gets no layout, and
 * `draw` passes it to `drawText`. Copies share one layout, which stays unchanged after
 * construction.
 */
#include "shared/widgets/laid_out_line.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {

bool staysOnOneLine(const QString &text) {
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    });
}

} // namespace

LaidOutLine::LaidOutLine(QString text, QFont font) : m_text(std::move(text)), m_font(std::move(font)) {
    if (m_text.isEmpty() || !staysOnOneLine(m_text)) return;
    // As `drawText` lays a line out: unwrapped, trailing spaces counted, its glyphs kept.
    auto layout = std::make_shared<QTextLayout>(m_text, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid()) {
        line.setLineWidth(0x01000000);
        // The box is known only in `draw`, so the line is laid out at the origin and aligned
        // there.
        line.setPosition(QPointF(0, 0));
    }
    layout->endLayout();
    m_layout = std::move(layout);
}

void LaidOutLine::draw(QPainter &painter, const QRectF &rect, Qt::Alignment alignment) const {
    if (m_text.isEmpty()) return;
    if (!m_layout) {
        const QFont font = painter.font();
        painter.setFont(m_font);
        painter.drawText(rect, int(alignment), m_text);
        // The caller gets the painter back with the font it had set.
        painter.setFont(font);
        return;
    }
    if (m_layout->lineCount() == 0) return;
    const QTextLine line = m_layout->lineAt(0);
    // Where `drawText` puts it, and whether it clips it: only a line that overflows its box.
    const double height = line.ascent() + line.descent();
    const double width = line.naturalTextWidth();
    double y = 0;
    if (alignment & Qt::AlignBottom) {
        y = rect.height() - height;
    } else if (alignment & Qt::AlignVCenter) {
        y = (rect.height() - height) / 2;
    }
    double x = 0;
    if (alignment & Qt::AlignRight) {
        x = rect.width() - width;
    } else if (alignment & Qt::AlignHCenter) {
        x = (rect.width() - width) / 2;
    }
    const bool clipped = !rect.contains(QRectF(rect.x() + x, rect.y() + y, width, height));
    if (clipped) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    // The natural width served the overflow test; the position comes from the advance, so `x` is
    // worked out afresh. In a box 100 wide, an advance of 60 starts at 20 when centred, and one of
    // 120 aligned right starts at -20, its beginning cut off by the clip.
    const double advance = line.horizontalAdvance();
    x = 0;
    if (alignment & Qt::AlignRight) {
        x = rect.width() - advance;
    } else if (alignment & Qt::AlignHCenter) {
        x = (rect.width() - advance) / 2;
    }
    line.draw(&painter, QPointF(rect.x() + x, rect.y() + y));
    if (clipped) painter.restore();
}
