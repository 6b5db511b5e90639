#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The stored form of one tag.
struct TagModel {
    QString id;
    QString name;
    qint64 color = 0;
    std::optional<QString> iconName;
    std::optional<int> sortOrder;
    QDateTime createdAt;
    std::optional<QDateTime> updatedAt;
    bool isDeleted = false;
    std::optional<int> version;
};
