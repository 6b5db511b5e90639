/*
 * Measures and paints one line of text whose ASCII digits sit in cells of equal width. Both entry
 * points walk the text through the same run splitter and take the cell from the same digit scan,
 * so the measured total equals the distance x travels while painting. Right and centre alignment
 * depend on that match, so a change to one has to be made in the other.
 */
#include "shared/widgets/tabular_text.h"

#include <QPainter>

#include <algorithm>

namespace {

bool isDigit(QChar ch) {
    return ch >= u'0' && ch <= u'9';
}

double digitCell(const QFontMetricsF &metrics) {
    double widest = 0;
    for (char16_t d = u'0'; d <= u'9'; ++d)
        widest = std::max(widest, metrics.horizontalAdvance(QChar(d)));
    return widest;
}

// Calls `run(text, start, length, isDigits)` for each stretch of digits or of other characters.
template <typename F>
void forEachRun(const QString &text, F &&run) {
    qsizetype start = 0;
    while (start < text.size()) {
        const bool digits = isDigit(text[start]);
        qsizetype end = start + 1;
        while (end < text.size() && isDigit(text[end]) == digits)
            ++end;
        run(start, end - start, digits);
        start = end;
    }
}

} // namespace

double TabularText::width(const QFontMetricsF &metrics, const QString &text) {
    const double cell = digitCell(metrics);
    double total = 0;
    forEachRun(text, [&](qsizetype start, qsizetype length, bool digits) {
        total += digits ? cell * double(length) : metrics.horizontalAdvance(text.mid(start, length));
    });
    return total;
}

void TabularText::draw(QPainter &painter, const QRectF &rect, Qt::Alignment alignment, const QString &text) {
    const QFontMetricsF metrics(painter.font());
    const double cell = digitCell(metrics);
    const double total = width(metrics, text);
    double x = rect.left();
    if (alignment & Qt::AlignRight)
        x = rect.right() - total;
    else if (alignment & Qt::AlignHCenter)
        x = rect.center().x() - total / 2;
    // With a centre y of 20, an ascent of 12 and a descent of 4, the centred baseline is 24 and
    // the text's box spans 12 to 28.
    double baseline = rect.top() + metrics.ascent();
    if (alignment & Qt::AlignBottom)
        baseline = rect.bottom() - metrics.descent();
    else if (alignment & Qt::AlignVCenter)
        baseline = rect.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    forEachRun(text, [&](qsizetype start, qsizetype length, bool digits) {
        if (!digits) {
            const QString part = text.mid(start, length);
            painter.drawText(QPointF(x, baseline), part);
            x += metrics.horizontalAdvance(part);
            return;
        }
        for (qsizetype i = start; i < start + length; ++i) {
            // A digit is centred in its cell: with a cell of 8 and an advance of 6 it starts 1
            // past x, and the next cell begins at x + 8.
            const double advance = metrics.horizontalAdvance(text[i]);
            painter.drawText(QPointF(x + (cell - advance) / 2, baseline), QString(text[i]));
            x += cell;
        }
    });
}
