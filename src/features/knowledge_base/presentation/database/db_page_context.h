#pragma once

#include "features/knowledge_base/domain/document/database_block.h"

#include <QObject>
#include <QPointer>

#include <functional>

// What a row's page shows of its database: all columns (the first is the title column) and the
// row, none once the row is gone.
struct DbPageSnapshot {
    QList<DbColumn> columns;
    std::optional<DbRow> row;
};

// The current snapshot of an open row page, republished by the block after every change.
class DbPageSnapshotNotifier final : public QObject {
    Q_OBJECT
public:
    explicit DbPageSnapshotNotifier(DbPageSnapshot value, QObject *parent = nullptr)
        : QObject(parent), m_value(std::move(value)) {}
    const DbPageSnapshot &value() const { return m_value; }
    void setValue(DbPageSnapshot value) {
        m_value = std::move(value);
        emit changed();
    }

signals:
    void changed();

private:
    DbPageSnapshot m_value;
};

// The link from an opened row page back to its database block. The actions find the row and
// columns by id each time and do nothing once the block or they are gone.
struct DbPageContext {
    QPointer<DbPageSnapshotNotifier> notifier;
    std::function<void(const QString &columnId, const std::optional<Json> &value)> setValue;
    std::function<void(const DbColumn &column, const std::optional<Json> &value)> setOptionCell;
    std::function<void(const DbColumn &column)> updateColumn;
    std::function<void(const QString &columnId)> deleteColumn;
    std::function<std::optional<DbColumn>()> addColumn;
};
