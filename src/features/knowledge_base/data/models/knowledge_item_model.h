#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The stored form of one knowledge page; `content` is kept as opaque text.
struct KnowledgeItemModel {
    QString id;
    QString title;
    QString content;
    QStringList tags;
    std::optional<QString> categoryId;
    QDateTime createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<QString> iconName;
    std::optional<int> sortOrder;
    QStringList tagIds;
    bool isFavorite = false;
    bool isFullWidth = false;
    bool hideFromGraph = false;
    bool isDeleted = false;
    std::optional<int> version;
    std::optional<QString> parentId;
};
