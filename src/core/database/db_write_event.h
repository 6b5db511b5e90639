#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The announcement of one written row of a synchronised table.
struct DbWriteEvent {
    // "activity", "activity_exception", "knowledge" or "tag".
    QString entityType;
    QString id;
    // The row's update time as stored with it.
    std::optional<QDateTime> updatedAt;

    bool operator==(const DbWriteEvent &) const = default;
};
