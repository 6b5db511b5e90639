#pragma once

#include "features/knowledge_base/domain/entities/knowledge_item.h"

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
    std::optional<qint64> sortOrder;
    QStringList tagIds;
    bool isFavorite = false;
    bool isFullWidth = false;
    bool hideFromGraph = false;
    bool isDeleted = false;
    std::optional<qint64> version;
    std::optional<QString> parentId;

    // Fields to replace in `copyWith`; one left empty keeps the copied value. `id`, `tags`,
    // `categoryId`, `createdAt` and `version` are always kept.
    struct Changes {
        std::optional<QString> title;
        std::optional<QString> content;
        std::optional<QStringList> tagIds;
        std::optional<QString> iconName;
        std::optional<bool> isFavorite;
        std::optional<bool> isFullWidth;
        std::optional<bool> hideFromGraph;
        std::optional<bool> isDeleted;
        std::optional<QString> parentId;
        std::optional<qint64> sortOrder;
        std::optional<QDateTime> updatedAt;
    };

    // Always stored live. A page without content gives an empty one: write such a record only
    // with its content left out (`KnowledgeDao::Content::kept`).
    static KnowledgeItemModel fromEntity(const KnowledgeItem &item);
    KnowledgeItem toEntity() const;
    KnowledgeItemModel copyWith(const Changes &changes) const;

    bool operator==(const KnowledgeItemModel &) const = default;
};
