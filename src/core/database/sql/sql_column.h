#pragma once

#include "core/database/sql/sql_field.h"

#include <QByteArray>
#include <QString>

#include <concepts>
#include <optional>
#include <type_traits>

// One column of a table: its constant SQL identifier, type, nullability, default and CHECK, and
// how the record's field is bound and read. A table's list of these drives its CREATE, upsert
// and select alike, so they cannot drift apart.
template <typename Record>
struct SqlColumn {
    const char *name;
    SqlType type;
    bool nullable;
    // An SQL literal (such as '[]' or 1), or none.
    const char *defaultLiteral;
    bool boolean;
    void (*bind)(SqlStatement &, int index, const Record &);
    bool (*read)(const SqlStatement &, int column, Record &, QString &error);
    // Takes the field from `previous` when the column still holds that value, so a row read again
    // shares its unchanged texts with the row it replaces; false when it does not (or cannot tell).
    bool (*keepPrevious)(const SqlStatement &, int column, Record &, const Record &previous);

    // Such as "show_tags_button" INTEGER NOT NULL DEFAULT 1 CHECK ("show_tags_button" IN (0, 1)).
    QByteArray definition() const {
        const QByteArray quoted = '"' + QByteArray(name) + '"';
        QByteArray sql = quoted + ' ';
        sql += type == SqlType::text ? "TEXT" : type == SqlType::integer ? "INTEGER" : "REAL";
        sql += nullable ? " NULL" : " NOT NULL";
        if (defaultLiteral) sql += " DEFAULT " + QByteArray(defaultLiteral);
        if (boolean) sql += " CHECK (" + quoted + " IN (0, 1))";
        return sql;
    }
};

namespace sql_column_detail {

template <typename T>
struct MemberOf;
template <typename R, typename F>
struct MemberOf<F R::*> {
    using Record = R;
    using Field = F;
};

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
constexpr bool isBool = std::is_same_v<T, bool> || std::is_same_v<T, std::optional<bool>>;

template <typename Converter, typename Value>
concept ComparesInPlace = requires(const SqlStatement &statement, const Value &value) {
    { Converter::holds(statement, 0, value) } -> std::same_as<bool>;
};

} // namespace sql_column_detail

// The column of `Member`, with the field type's default converter (or `Field`). A field held in
// an optional makes a nullable column.
template <auto Member, typename Field = void>
auto sqlColumn(const char *name, const char *defaultLiteral = nullptr) {
    using Traits = sql_column_detail::MemberOf<decltype(Member)>;
    using Record = typename Traits::Record;
    using Value = typename Traits::Field;
    using Converter = std::conditional_t<std::is_void_v<Field>, SqlField<Value>, Field>;
    return SqlColumn<Record>{
        name,
        Converter::type,
        sql_column_detail::IsOptional<Value>::value,
        defaultLiteral,
        sql_column_detail::isBool<Value>,
        [](SqlStatement &statement, int index, const Record &record) {
            Converter::bind(statement, index, record.*Member);
        },
        [](const SqlStatement &statement, int column, Record &record, QString &error) {
            return Converter::read(statement, column, record.*Member, error);
        },
        [](const SqlStatement &statement, int column, Record &record, const Record &previous) {
            if constexpr (sql_column_detail::ComparesInPlace<Converter, Value>) {
                if (!Converter::holds(statement, column, previous.*Member)) return false;
                record.*Member = previous.*Member;
                return true;
            } else {
                return false;
            }
        },
    };
}
