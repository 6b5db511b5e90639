#pragma once

#include "core/database/sql/db_error.h"

#include <QByteArray>
#include <QDateTime>

#include <string_view>

// Date-times as extended ISO-8601 text, such as 2024-03-05T14:07:09.120. Local values get no
// suffix and read back as local time; any other value is written as its UTC instant with "Z".
class IsoDateTimeConverter {
public:
    // Whether `toSql` writes `value` so that it reads back: a valid value whose year, as
    // written, has at most six digits.
    static bool canWrite(const QDateTime &value);
    // What a writer answers for a value that `canWrite` refuses.
    static QString unwritableMessage();
    // Writers refuse what `canWrite` refuses: an invalid value has no text, and a year past six
    // digits is written whole, which no reader takes.
    static QByteArray toSql(const QDateTime &value);
    static QString toText(const QDateTime &value);
    // Also takes date-only texts and numeric offsets (+02:00, +0200, +02); a text without a zone
    // designator is local time, read as `localDateTime` reads a time that a clock change skips.
    // A text whose offset moves it to a moment that could not be written back is refused.
    static DbResult<QDateTime> fromSql(std::string_view text);
};
