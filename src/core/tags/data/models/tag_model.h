#pragma once

#include "core/tags/domain/entities/tag.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The stored form of one tag.
struct TagModel {
    QString id;
    QString name;
    qint64 color = 0;
    std::optional<QString> iconName;
    std::optional<qint64> sortOrder;
    QDateTime createdAt;
    std::optional<QDateTime> updatedAt;
    bool isDeleted = false;
    std::optional<qint64> version;

    // Fields to replace in `copyWith` besides the update time, which is always given; one left
    // empty keeps the copied value. `id`, `createdAt` and `version` are always kept.
    struct Changes {
        QDateTime updatedAt;
        std::optional<QString> name;
        std::optional<qint64> color;
        std::optional<QString> iconName;
        std::optional<qint64> sortOrder;
        std::optional<bool> isDeleted;
    };

    // Always stored live.
    static TagModel fromEntity(const Tag &tag);
    Tag toEntity() const;
    TagModel copyWith(const Changes &changes) const;
};
