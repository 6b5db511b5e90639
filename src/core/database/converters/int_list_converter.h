#pragma once

#include "core/database/sql/db_error.h"

#include <QByteArray>
#include <QList>

#include <string_view>

// Lists of integers as compact JSON arrays. An empty text reads as an empty list.
class IntListConverter {
public:
    static QByteArray toSql(const QList<qint64> &values);
    static DbResult<QList<qint64>> fromSql(std::string_view text);
};
