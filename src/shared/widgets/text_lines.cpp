#include "shared/widgets/text_lines.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr QChar kEllipsis(0x2026);

// No glyph is narrower than a pixel, so a line of `width` pixels shows fewer characters than
// this; twice as many leaves room for the spaces that hang past the ends of lines.
qsizetype shownLimit(double width, int lines) {
    return 2 * qsizetype(std::max(1, lines)) * (qsizetype(std::ceil(std::max(0.0, width))) + 1);
}

QString startOf(const QString &text, qsizetype limit) {
    if (text.size() <= limit) return text;
    // A surrogate pair is kept whole or left out.
    if (text.at(limit - 1).isHighSurrogate()) --limit;
    return text.left(limit);
}

// `moreFollows`: the text was cut before it was measured, so the line ends with an ellipsis even
// when what is left of it fits.
QString elide(const QString &text, const QFontMetricsF &metrics, double width, bool moreFollows) {
    const QString elided = metrics.elidedText(text, Qt::ElideRight, width);
    if (!moreFollows || elided != text) return elided;
    return metrics.elidedText(text + kEllipsis, Qt::ElideRight, width);
}

} // namespace

QString shownStart(const QString &text, double width, int maxLines) {
    return startOf(text, shownLimit(width, maxLines));
}

QString elidedLine(const QString &text, const QFont &font, double width) {
    const QString start = shownStart(text, width, 1);
    return elide(start, QFontMetricsF(font), width, start.size() < text.size());
}

QStringList wrapLines(const QString &whole, const QFont &font, double width, int maxLines) {
    QStringList lines;
    if (width <= 0 || maxLines <= 0) return lines;
    const QString text = shownStart(whole, width, maxLines);
    const bool cut = text.size() < whole.size();
    const QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            // The last allowed line takes the rest of the text and is cut.
            lines.append(elide(text.mid(line.textStart()).simplified(), metrics, width, cut));
            layout.endLayout();
            return lines;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    // A cut text that ended early (spaces hanging off its lines) still says that more follows.
    if (cut && !lines.isEmpty()) lines.last() = elide(lines.last(), metrics, width, true);
    return lines;
}
