#pragma once

#include "core/database/sql/db_session.h"
#include "core/database/sql/sql_table.h"
#include "core/database/sql/thread_inbox.h"
#include "core/error/failure.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <algorithm>
#include <any>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>

// The subscriber's end of a watched query: handlers run on the subscriber's thread and only
// while the subscription is active.
template <typename T>
struct WatchDelivery : std::enable_shared_from_this<WatchDelivery<T>> {
    QPointer<QObject> context;
    ThreadInbox *inbox = nullptr;
    std::function<void(const T &)> onValue;
    std::function<void(const Failure &)> onError;
    std::atomic<bool> active{true};

    // Called on the database thread.
    void deliver(T value) {
        inbox->post([self = this->shared_from_this(), value = std::move(value)] {
            if (self->active && self->context && self->onValue) self->onValue(value);
        });
    }
    void fail(const DbError &error) {
        inbox->post([self = this->shared_from_this(), message = error.message] {
            if (self->active && self->context && self->onError) self->onError(DatabaseFailure(message));
        });
    }
};

// A watched select of a whole table, kept on the database thread. After a write it reads again
// only the rows whose keys the write names, and patches its copy: the same list a fresh select
// gives, without decoding every row again. Writes that name no keys reload the table. A row read
// again takes its unchanged texts from the row the write had in hand, or the row it replaces.
class TableWatch {
public:
    virtual ~TableWatch() = default;
    virtual bool isActive() const = 0;
    virtual bool watches(const char *table) const = 0;
    virtual void load(SqlConnection &sql) = 0;
    virtual void refresh(SqlConnection &sql, const TableChange &change) = 0;
    virtual void fail(const DbError &error) = 0;
};

// `Source` reads the rows: a table whole, or a listing of it that leaves columns out (it answers
// `name`, `keyOf`, `selectAll(sql, previousOf)` and `selectByKey(sql, key, previous)` as
// `SqlTable` does). It must outlive the watch.
template <typename Record, typename Source = SqlTable<Record>>
class TableWatchOf final : public TableWatch {
public:
    TableWatchOf(const Source &table, std::shared_ptr<WatchDelivery<QList<Record>>> delivery)
        : m_table(table), m_delivery(std::move(delivery)) {}

    bool isActive() const override { return m_delivery->active; }
    bool watches(const char *table) const override { return std::strcmp(table, m_table.name()) == 0; }

    void load(SqlConnection &sql) override { load(sql, nullptr, nullptr); }

    // Texts read again that did not change are shared with the rows the write had in hand, or else
    // with the list delivered before: a subscriber holds one copy of a page of pictures, not two.
    void load(SqlConnection &sql, const QList<Record> *written, const char *keptColumn) {
        const QHash<QString, const Record *> writtenByKey = byKey(written);
        const auto previousOf = [&](const Record &fresh) -> const Record * {
            const QString key = m_table.keyOf(fresh);
            if (const Record *row = writtenByKey.value(key)) return row;
            if (!m_loaded) return nullptr;
            const auto at = m_index.constFind(key);
            return at == m_index.cend() ? nullptr : &m_rows.at(*at);
        };
        auto rows = selectAll(sql, previousOf, keptColumn);
        if (!rows) {
            m_loaded = false;
            m_delivery->fail(rows.error());
            return;
        }
        m_rows = std::move(*rows);
        m_index.clear();
        m_index.reserve(m_rows.size());
        for (qsizetype i = 0; i < m_rows.size(); ++i)
            m_index.insert(m_table.keyOf(m_rows[i]), i);
        m_loaded = true;
        m_delivery->deliver(m_rows);
    }

    void fail(const DbError &error) override {
        m_loaded = false;
        m_delivery->fail(error);
    }

    void refresh(SqlConnection &sql, const TableChange &change) override {
        const auto *written = std::any_cast<QList<Record>>(&change.written);
        // A write of a large part of the table is read faster as a whole.
        if (!m_loaded || !change.keys || change.keys->size() > std::max<qsizetype>(64, m_rows.size() / 4)) {
            load(sql, written, change.keptColumn);
            return;
        }
        const QHash<QString, const Record *> writtenByKey = byKey(written);
        // Taken out only after the loop: the index holds the places of the rows as they were.
        QList<qsizetype> removed;
        for (const QString &key : *change.keys) {
            const auto at = m_index.constFind(key);
            const Record *previous = writtenByKey.value(key);
            if (!previous && at != m_index.cend()) previous = &m_rows.at(*at);
            auto row = selectByKey(sql, key, previous, change.keptColumn);
            if (!row) {
                m_loaded = false;
                m_delivery->fail(row.error());
                return;
            }
            if (*row) {
                if (at != m_index.cend()) {
                    m_rows[*at] = std::move(**row);
                } else {
                    m_index.insert(key, m_rows.size());
                    m_rows.append(std::move(**row));
                }
            } else if (at != m_index.cend()) {
                removed.append(*at);
                m_index.erase(at);
            }
        }
        if (!removed.isEmpty()) {
            std::sort(removed.begin(), removed.end(), std::greater<>());
            for (const qsizetype place : std::as_const(removed))
                m_rows.remove(place);
            m_index.clear();
            for (qsizetype i = 0; i < m_rows.size(); ++i)
                m_index.insert(m_table.keyOf(m_rows[i]), i);
        }
        m_delivery->deliver(m_rows);
    }

private:
    // A source that can tell what a kept column gave before is told which one the write kept.
    template <typename PreviousOf>
    auto selectAll(SqlConnection &sql, const PreviousOf &previousOf, const char *keptColumn) const {
        if constexpr (requires { m_table.selectAll(sql, previousOf, keptColumn); })
            return m_table.selectAll(sql, previousOf, keptColumn);
        else
            return m_table.selectAll(sql, previousOf);
    }
    auto selectByKey(SqlConnection &sql, const QString &key, const Record *previous,
                     const char *keptColumn) const {
        if constexpr (requires { m_table.selectByKey(sql, key, previous, keptColumn); })
            return m_table.selectByKey(sql, key, previous, keptColumn);
        else
            return m_table.selectByKey(sql, key, previous);
    }

    QHash<QString, const Record *> byKey(const QList<Record> *rows) const {
        QHash<QString, const Record *> found;
        if (!rows) return found;
        found.reserve(rows->size());
        for (const Record &row : *rows)
            found.insert(m_table.keyOf(row), &row);
        return found;
    }

    const Source &m_table;
    std::shared_ptr<WatchDelivery<QList<Record>>> m_delivery;
    QList<Record> m_rows;
    QHash<QString, qsizetype> m_index;
    bool m_loaded = false;
};
