#pragma once

#include "core/database/sql/db_error.h"

#include <QByteArray>
#include <QStringList>

#include <string_view>

// Lists of texts as compact JSON arrays. An empty text reads as an empty list.
class StringListConverter {
public:
    static QByteArray toSql(const QStringList &values);
    static DbResult<QStringList> fromSql(std::string_view text);
};
