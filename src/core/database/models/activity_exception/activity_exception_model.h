#pragma once

#include "core/database/sql/db_error.h"
#include "features/activities/domain/entities/activity_exception.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The stored form of one occurrence exception: one row of "activity_exceptions", with the enum
// overrides as their indexes.
struct ActivityExceptionModel {
    QString id;
    QString seriesId;
    QDateTime originalDate;
    std::optional<QDateTime> overrideDueTime;
    std::optional<QDateTime> overrideEndTime;
    std::optional<qint64> overrideNotificationMinutesBefore;
    std::optional<QString> overrideTitle;
    std::optional<QString> overrideIconName;
    bool isDeleted = false;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QString> overrideDescription;
    std::optional<int> overrideType;
    std::optional<int> overridePriority;
    std::optional<int> overrideStatus;
    std::optional<qint64> overrideColorValue;
    std::optional<QStringList> overrideTagIds;
    std::optional<QStringList> overrideKnowledgeItemIds;
    std::optional<qint64> version;

    static ActivityExceptionModel fromEntity(const ActivityException &exception);
    // Fails on an enum override outside its enum: unlike activities, these are not clamped.
    DbResult<ActivityException> toEntity() const;
};
