/*
 * Rebuilds a field's text from its digits after each edit by the user. With segments 2, 2, 4 and
 * separator ".", "311" becomes "31.1" and "31.12." becomes "31.12".
 */
#include "shared/widgets/segmented_digits_formatter.h"

#include <QLineEdit>

#include <numeric>

SegmentedDigitsFormatter::SegmentedDigitsFormatter(QList<int> segments, QString separator)
    : m_segments(std::move(segments)), m_separator(std::move(separator)) {}

QString SegmentedDigitsFormatter::format(const QString &text) const {
    const int capacity = std::accumulate(m_segments.begin(), m_segments.end(), 0);
    QString digits;
    for (const QChar c : text) {
        // ASCII digits only; `QChar::isDigit` would also let in those of other scripts.
        if (c >= u'0' && c <= u'9') digits.append(c);
        if (digits.size() == capacity) break;
    }
    QString out;
    qsizetype used = 0;
    for (qsizetype i = 0; i < m_segments.size() && used < digits.size(); ++i) {
        if (i > 0) out += m_separator;
        const qsizetype take = std::min<qsizetype>(m_segments[i], digits.size() - used);
        out += digits.mid(used, take);
        used += take;
    }
    return out;
}

void SegmentedDigitsFormatter::install(QLineEdit *field) const {
    // The connection holds its own copy of the formatter, so the original need not outlive this
    // call. `setText` does not emit `textEdited`, so the correction does not call back into this
    // handler.
    QObject::connect(field, &QLineEdit::textEdited, field, [formatter = *this, field](const QString &text) {
        const QString formatted = formatter.format(text);
        if (formatted != text) field->setText(formatted);
        field->setCursorPosition(int(formatted.size()));
    });
}
