#pragma once

#include "core/database/converters/date_time_list_converter.h"
#include "core/database/converters/int_list_converter.h"
#include "core/database/converters/iso_date_time_converter.h"
#include "core/database/converters/string_list_converter.h"
#include "core/database/sql/sql_statement.h"

#include <QAnyStringView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <optional>

enum class SqlType { text, integer, real };

// How one field type is bound to and read from a column. `read` answers false with a message
// when the stored value cannot be taken.
template <typename T>
struct SqlField;

template <>
struct SqlField<QString> {
    static constexpr SqlType type = SqlType::text;
    static void bind(SqlStatement &s, int i, const QString &v) { s.bindText(i, v); }
    static bool read(const SqlStatement &s, int c, QString &v, QString &) {
        v = s.textAt(c);
        return true;
    }
    // Whether the column holds `v`, compared where it lies: no copy of a page's text is made to
    // find that it did not change.
    static bool holds(const SqlStatement &s, int c, const QString &v) {
        const std::string_view utf8 = s.utf8At(c);
        // Every character takes one to three bytes.
        const auto bytes = qsizetype(utf8.size());
        if (bytes < v.size() || bytes > 3 * v.size()) return false;
        return QAnyStringView::equal(QUtf8StringView(utf8.data(), bytes), v);
    }
};

template <>
struct SqlField<qint64> {
    static constexpr SqlType type = SqlType::integer;
    static void bind(SqlStatement &s, int i, qint64 v) { s.bindInt(i, v); }
    static bool read(const SqlStatement &s, int c, qint64 &v, QString &) {
        v = s.intAt(c);
        return true;
    }
};

template <>
struct SqlField<int> {
    static constexpr SqlType type = SqlType::integer;
    static void bind(SqlStatement &s, int i, int v) { s.bindInt(i, v); }
    static bool read(const SqlStatement &s, int c, int &v, QString &) {
        v = static_cast<int>(s.intAt(c));
        return true;
    }
};

template <>
struct SqlField<double> {
    static constexpr SqlType type = SqlType::real;
    static void bind(SqlStatement &s, int i, double v) { s.bindReal(i, v); }
    static bool read(const SqlStatement &s, int c, double &v, QString &) {
        v = s.realAt(c);
        return true;
    }
};

// Booleans are 0 and 1 under a CHECK constraint; any stored value but 0 reads as true.
template <>
struct SqlField<bool> {
    static constexpr SqlType type = SqlType::integer;
    static void bind(SqlStatement &s, int i, bool v) { s.bindInt(i, v ? 1 : 0); }
    static bool read(const SqlStatement &s, int c, bool &v, QString &) {
        v = s.intAt(c) != 0;
        return true;
    }
};

template <typename Converter, typename T>
bool readConverted(const SqlStatement &s, int c, T &v, QString &error) {
    auto value = Converter::fromSql(s.utf8At(c));
    if (!value) {
        error = value.error().message;
        return false;
    }
    v = std::move(*value);
    return true;
}

template <>
struct SqlField<QDateTime> {
    static constexpr SqlType type = SqlType::text;
    // An invalid date-time has no text; NULL makes a required column refuse the write instead
    // of storing a text that no later read could take. A year the text has no digits for
    // refuses the write whatever the column.
    static void bind(SqlStatement &s, int i, const QDateTime &v) {
        if (!v.isValid()) {
            s.bindNull(i);
        } else if (IsoDateTimeConverter::canWrite(v)) {
            s.bindUtf8(i, IsoDateTimeConverter::toSql(v));
        } else {
            s.refuse(IsoDateTimeConverter::unwritableMessage());
        }
    }
    static bool read(const SqlStatement &s, int c, QDateTime &v, QString &e) {
        return readConverted<IsoDateTimeConverter>(s, c, v, e);
    }
};

template <>
struct SqlField<QStringList> {
    static constexpr SqlType type = SqlType::text;
    static void bind(SqlStatement &s, int i, const QStringList &v) {
        s.bindUtf8(i, StringListConverter::toSql(v));
    }
    static bool read(const SqlStatement &s, int c, QStringList &v, QString &e) {
        return readConverted<StringListConverter>(s, c, v, e);
    }
};

template <>
struct SqlField<QList<qint64>> {
    static constexpr SqlType type = SqlType::text;
    static void bind(SqlStatement &s, int i, const QList<qint64> &v) {
        s.bindUtf8(i, IntListConverter::toSql(v));
    }
    static bool read(const SqlStatement &s, int c, QList<qint64> &v, QString &e) {
        return readConverted<IntListConverter>(s, c, v, e);
    }
};

template <>
struct SqlField<QList<QDateTime>> {
    static constexpr SqlType type = SqlType::text;
    static void bind(SqlStatement &s, int i, const QList<QDateTime> &v) {
        const bool writable = std::ranges::all_of(
            v, [](const QDateTime &d) { return !d.isValid() || IsoDateTimeConverter::canWrite(d); });
        if (!writable) return s.refuse(IsoDateTimeConverter::unwritableMessage());
        s.bindUtf8(i, DateTimeListConverter::toSql(v));
    }
    static bool read(const SqlStatement &s, int c, QList<QDateTime> &v, QString &e) {
        return readConverted<DateTimeListConverter>(s, c, v, e);
    }
};

// A date-time kept as whole seconds since 1970-01-01T00:00:00Z (the fraction is dropped) and
// read back as local time.
struct EpochSecondsField {
    static constexpr SqlType type = SqlType::integer;
    static void bind(SqlStatement &s, int i, const QDateTime &v) {
        if (!v.isValid()) {
            s.bindNull(i);
            return;
        }
        const std::int64_t ms = v.toMSecsSinceEpoch();
        s.bindInt(i, ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000));
    }
    static bool read(const SqlStatement &s, int c, QDateTime &v, QString &) {
        v = QDateTime::fromSecsSinceEpoch(s.intAt(c));
        return true;
    }
};

// NULL for an empty value; the inner field only ever sees present values.
template <typename Inner, typename T>
struct NullableField {
    static constexpr SqlType type = Inner::type;
    static void bind(SqlStatement &s, int i, const std::optional<T> &v) {
        if (v) {
            Inner::bind(s, i, *v);
        } else {
            s.bindNull(i);
        }
    }
    static bool read(const SqlStatement &s, int c, std::optional<T> &v, QString &e) {
        if (s.isNull(c)) {
            v.reset();
            return true;
        }
        T value{};
        if (!Inner::read(s, c, value, e)) return false;
        v = std::move(value);
        return true;
    }
};

template <typename T>
struct SqlField<std::optional<T>> : NullableField<SqlField<T>, T> {};
