#pragma once

#include "core/database/sql/sql_column.h"
#include "core/database/sql/sql_connection.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

// A table described once by its columns; the first column is the primary key. Every statement
// text is built here from the constant identifiers of the description, and every value is bound.
template <typename Record>
class SqlTable {
public:
    using Key = QString;

    SqlTable(const char *name, std::vector<SqlColumn<Record>> columns, Key (*keyOf)(const Record &))
        : m_name(name), m_columns(std::move(columns)), m_keyOf(keyOf) {
        const QByteArray table = quoted(m_name);
        QByteArray names;
        QByteArray placeholders;
        QByteArray updates;
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const QByteArray column = quoted(m_columns[i].name);
            if (i > 0) {
                names += ", ";
                placeholders += ", ";
            }
            names += column;
            placeholders += '?';
            if (i > 0) {
                if (!updates.isEmpty()) updates += ", ";
                updates += column + " = excluded." + column;
            }
        }
        const QByteArray key = quoted(m_columns.front().name);
        m_upsert = "INSERT INTO " + table + " (" + names + ") VALUES (" + placeholders + ") ON CONFLICT (" +
                   key + ") DO " + (updates.isEmpty() ? QByteArray("NOTHING") : "UPDATE SET " + updates);
        m_selectAll = "SELECT " + names + " FROM " + table;
        m_selectByKey = m_selectAll + " WHERE " + key + " = ?";
        m_selectInKeyOrder = m_selectAll + " ORDER BY " + key;
        m_selectAfterKey = m_selectAll + " WHERE " + key + " > ? ORDER BY " + key;
        m_deleteByKey = "DELETE FROM " + table + " WHERE " + key + " = ?";
        m_deleteAll = "DELETE FROM " + table;
        m_count = "SELECT COUNT(*) FROM " + table;
    }

    const char *name() const { return m_name; }
    const std::vector<SqlColumn<Record>> &columns() const { return m_columns; }
    Key keyOf(const Record &record) const { return m_keyOf(record); }
    const SqlColumn<Record> *column(QByteArrayView name) const {
        for (const auto &column : m_columns) {
            if (name == column.name) return &column;
        }
        return nullptr;
    }

    // CREATE TABLE IF NOT EXISTS, under another name when rebuilding the table.
    QByteArray createSql(const char *alias = nullptr) const {
        QByteArray sql = "CREATE TABLE IF NOT EXISTS " + quoted(alias ? alias : m_name) + " (";
        for (const auto &column : m_columns)
            sql += column.definition() + ", ";
        sql += "PRIMARY KEY (" + quoted(m_columns.front().name) + "))";
        return sql;
    }

    DbResult<Record> readRow(const SqlStatement &statement) const {
        return readRow(statement, [](const Record &) -> const Record * { return nullptr; });
    }

    // `previousOf` gives, from the row's key (read first), the row this one replaces, if any:
    // fields the row still holds unchanged are taken from it instead of being read again.
    template <typename PreviousOf>
    DbResult<Record> readRow(const SqlStatement &statement, const PreviousOf &previousOf) const {
        Record record{};
        QString error;
        const Record *previous = nullptr;
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const auto &column = m_columns[i];
            const int index = static_cast<int>(i);
            if (!column.nullable && statement.isNull(index)) {
                return dbFail(QStringLiteral("Null value in non-null column %1.%2")
                                  .arg(QLatin1StringView(m_name), QLatin1StringView(column.name)));
            }
            if (i == 1) previous = previousOf(record);
            if (previous && !statement.isNull(index) &&
                column.keepPrevious(statement, index, record, *previous))
                continue;
            if (!column.read(statement, index, record, error)) {
                return dbFail(QStringLiteral("Cannot read %1.%2: %3")
                                  .arg(QLatin1StringView(m_name), QLatin1StringView(column.name), error));
            }
        }
        return record;
    }

    DbResult<QList<Record>> selectAll(SqlConnection &sql) const { return selectRows(sql, m_selectAll); }
    // All rows, sharing unchanged fields with the rows they replace (see `readRow`).
    template <typename PreviousOf>
    DbResult<QList<Record>> selectAll(SqlConnection &sql, const PreviousOf &previousOf) const {
        return selectRows(sql, m_selectAll, previousOf);
    }

    // The rows in which every one of `columns` holds a value; the names must be this table's.
    DbResult<QList<Record>> selectWherePresent(SqlConnection &sql,
                                               const std::vector<const char *> &columns) const {
        QByteArray text = m_selectAll;
        const char *joint = " WHERE ";
        for (const char *name : columns) {
            Q_ASSERT(column(name) != nullptr);
            text += joint + quoted(name) + " IS NOT NULL";
            joint = " AND ";
        }
        return selectRows(sql, text);
    }

    // The rows whose text column `name` holds `value`; the name must be this table's.
    DbResult<QList<Record>> selectWhereText(SqlConnection &sql, const char *name,
                                            const QString &value) const {
        Q_ASSERT(column(name) != nullptr);
        auto statement = sql.prepare(m_selectAll + " WHERE " + quoted(name) + " = ?");
        if (!statement) return std::unexpected(statement.error());
        statement->bindText(1, value);
        QList<Record> records;
        while (statement->next()) {
            auto record = readRow(*statement);
            if (!record) return std::unexpected(record.error());
            records.append(std::move(*record));
        }
        if (statement->hasError()) return std::unexpected(statement->error());
        return records;
    }

    // With `previous`, the row shares the fields it still holds unchanged with that one.
    DbResult<std::optional<Record>> selectByKey(SqlConnection &sql, const Key &key,
                                                const Record *previous = nullptr) const {
        auto statement = sql.prepare(m_selectByKey);
        if (!statement) return std::unexpected(statement.error());
        statement->bindText(1, key);
        std::optional<Record> found;
        if (statement->next()) {
            auto record = readRow(*statement, [previous](const Record &) { return previous; });
            if (!record) return std::unexpected(record.error());
            found = std::move(*record);
        }
        if (statement->hasError()) return std::unexpected(statement->error());
        return found;
    }

    // The row with the text column `skipped` read as empty, for a write that replaces it or leaves
    // it as stored: a page's megabytes are not read only to be overwritten or kept. The name must
    // be this table's.
    DbResult<std::optional<Record>> selectByKeyWithout(SqlConnection &sql, const Key &key,
                                                       const char *skipped) const {
        auto statement =
            sql.prepare(selectWithout(skipped) + " WHERE " + quoted(m_columns.front().name) + " = ?");
        if (!statement) return std::unexpected(statement.error());
        statement->bindText(1, key);
        std::optional<Record> found;
        if (statement->next()) {
            auto record = readRow(*statement);
            if (!record) return std::unexpected(record.error());
            found = std::move(*record);
        }
        if (statement->hasError()) return std::unexpected(statement->error());
        return found;
    }

    // Every row with the text column `skipped` read as empty (see `selectByKeyWithout`).
    DbResult<QList<Record>> selectAllWithout(SqlConnection &sql, const char *skipped) const {
        return selectRows(sql, selectWithout(skipped));
    }

    // Every row in key order, from just after `afterKey` (from the first when none), stepped by the
    // caller with readRow(): a table can be read a page at a time without holding it whole.
    DbResult<SqlStatement> selectInKeyOrder(SqlConnection &sql, const std::optional<Key> &afterKey) const {
        auto statement = sql.prepare(afterKey ? m_selectAfterKey : m_selectInKeyOrder);
        if (statement && afterKey) statement->bindText(1, *afterKey);
        return statement;
    }

    // As selectInKeyOrder(), with the text column `skipped` read as empty (see
    // `selectByKeyWithout`).
    DbResult<SqlStatement> selectInKeyOrderWithout(SqlConnection &sql, const std::optional<Key> &afterKey,
                                                   const char *skipped) const {
        const QByteArray key = quoted(m_columns.front().name);
        auto statement =
            sql.prepare(selectWithout(skipped) + (afterKey ? " WHERE " + key + " > ?" : QByteArray()) +
                        " ORDER BY " + key);
        if (statement && afterKey) statement->bindText(1, *afterKey);
        return statement;
    }

    // Inserts the whole row, or overwrites every column of the row with the same key.
    DbResult<void> upsert(SqlConnection &sql, const Record &record) const {
        auto statement = sql.prepare(m_upsert);
        if (!statement) return std::unexpected(statement.error());
        for (size_t i = 0; i < m_columns.size(); ++i)
            m_columns[i].bind(*statement, static_cast<int>(i) + 1, record);
        return statement->run();
    }

    // Overwrites every column of the stored row with the same key but `skipped`, which keeps what
    // is stored: a row read without that column is written back without it. The name must be this
    // table's.
    DbResult<void> updateWithout(SqlConnection &sql, const Record &record, const char *skipped) const {
        Q_ASSERT(column(skipped) && column(skipped) != &m_columns.front());
        QByteArray text = "UPDATE " + quoted(m_name) + " SET ";
        std::vector<size_t> bound;
        for (size_t i = 1; i < m_columns.size(); ++i) {
            if (qstrcmp(m_columns[i].name, skipped) == 0) continue;
            if (!bound.empty()) text += ", ";
            text += quoted(m_columns[i].name) + " = ?";
            bound.push_back(i);
        }
        text += " WHERE " + quoted(m_columns.front().name) + " = ?";
        bound.push_back(0);
        auto statement = sql.prepare(text);
        if (!statement) return std::unexpected(statement.error());
        for (size_t at = 0; at < bound.size(); ++at)
            m_columns[bound[at]].bind(*statement, static_cast<int>(at) + 1, record);
        return statement->run();
    }

    // All rows or none: one transaction.
    DbResult<void> upsertAll(SqlConnection &sql, const QList<Record> &records) const {
        if (records.isEmpty()) return {};
        return sql.transaction([&]() -> DbResult<void> {
            for (const Record &record : records) {
                if (auto written = upsert(sql, record); !written) return written;
            }
            return {};
        });
    }

    // The number of rows removed.
    DbResult<int> deleteByKey(SqlConnection &sql, const Key &key) const {
        auto statement = sql.prepare(m_deleteByKey);
        if (!statement) return std::unexpected(statement.error());
        statement->bindText(1, key);
        if (auto done = statement->run(); !done) return std::unexpected(done.error());
        return sql.changes();
    }

    DbResult<int> deleteAll(SqlConnection &sql) const {
        auto statement = sql.prepare(m_deleteAll);
        if (!statement) return std::unexpected(statement.error());
        if (auto done = statement->run(); !done) return std::unexpected(done.error());
        return sql.changes();
    }

    DbResult<std::int64_t> count(SqlConnection &sql) const {
        auto statement = sql.prepare(m_count);
        if (!statement) return std::unexpected(statement.error());
        std::int64_t rows = 0;
        if (statement->next()) rows = statement->intAt(0);
        if (statement->hasError()) return std::unexpected(statement->error());
        return rows;
    }

    // SELECT of every column with `skipped`, a non-null text column, given as empty, then the
    // expressions of `then` (constant text, never outside input), read by index after the columns.
    QByteArray selectWithoutThen(const char *skipped, const QByteArray &then) const {
        Q_ASSERT(column(skipped) && column(skipped)->type == SqlType::text && !column(skipped)->nullable);
        QByteArray text = "SELECT ";
        for (size_t i = 0; i < m_columns.size(); ++i) {
            if (i > 0) text += ", ";
            const QByteArray name = quoted(m_columns[i].name);
            text += qstrcmp(m_columns[i].name, skipped) == 0 ? "'' AS " + name : name;
        }
        if (!then.isEmpty()) text += ", " + then;
        return text + " FROM " + quoted(m_name);
    }
    QByteArray keyColumnSql() const { return quoted(m_columns.front().name); }

    const QByteArray &selectAllSql() const { return m_selectAll; }
    const QByteArray &upsertSql() const { return m_upsert; }

    static QByteArray quoted(const char *identifier) { return '"' + QByteArray(identifier) + '"'; }

private:
    DbResult<QList<Record>> selectRows(SqlConnection &sql, const QByteArray &text) const {
        return selectRows(sql, text, [](const Record &) -> const Record * { return nullptr; });
    }

    // SELECT of every column with `skipped`, a non-null text column, given as empty.
    QByteArray selectWithout(const char *skipped) const { return selectWithoutThen(skipped, {}); }

    template <typename PreviousOf>
    DbResult<QList<Record>> selectRows(SqlConnection &sql, const QByteArray &text,
                                       const PreviousOf &previousOf) const {
        auto statement = sql.prepare(text);
        if (!statement) return std::unexpected(statement.error());
        QList<Record> records;
        while (statement->next()) {
            auto record = readRow(*statement, previousOf);
            if (!record) return std::unexpected(record.error());
            records.append(std::move(*record));
        }
        if (statement->hasError()) return std::unexpected(statement->error());
        return records;
    }

    // Every column is bound, so no value of an earlier run can linger.
    DbResult<void> upsertWith(SqlStatement &statement, const Record &record) const {
        for (size_t i = 0; i < m_columns.size(); ++i)
            m_columns[i].bind(statement, static_cast<int>(i) + 1, record);
        return statement.run();
    }

    const char *m_name;
    std::vector<SqlColumn<Record>> m_columns;
    Key (*m_keyOf)(const Record &);
    QByteArray m_upsert;
    QByteArray m_selectAll;
    QByteArray m_selectByKey;
    QByteArray m_selectInKeyOrder;
    QByteArray m_selectAfterKey;
    QByteArray m_deleteByKey;
    QByteArray m_deleteAll;
    QByteArray m_count;
};
