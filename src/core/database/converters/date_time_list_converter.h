#pragma once

#include "core/database/sql/db_error.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <string_view>

// Lists of date-times as compact JSON arrays of their ISO-8601 texts, in list order.
class DateTimeListConverter {
public:
    static QByteArray toSql(const QList<QDateTime> &values);
    static DbResult<QList<QDateTime>> fromSql(std::string_view text);
};
