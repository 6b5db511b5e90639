/*
 * Cleans and shortens server text for display; an error's body is decoded as UTF-8, then cut to
 * the default length.
 */
#include "core/api/http_types.h"

QString plainServerText(const QString &text, qsizetype maxLength) {
    QString plain;
    plain.reserve(std::min(text.size(), maxLength));
    for (QChar c : text) {
        if (plain.size() >= maxLength) break;
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) {
            // Keeps words on neighbouring lines apart: "a\r\nb" becomes "a b".
            if (c == u'\n' || c == u'\t') plain.append(u' ');
            continue;
        }
        plain.append(c);
    }
    if (text.size() > maxLength) plain.append(u'…');
    return plain.trimmed();
}

QString HttpError::bodyText() const {
    return plainServerText(QString::fromUtf8(body));
}
