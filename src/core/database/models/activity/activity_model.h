#pragma once

#include "features/activities/domain/entities/activity.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The stored form of one activity: one row of "activities", with enums as their indexes. Sync
// and backups read and write it; only the activities repository turns it into an `Activity`.
struct ActivityModel {
    QString id;
    QString title;
    QString description;
    int type = 0;
    int status = 0;
    int priority = 0;
    int periodicity = 0;
    std::optional<QDateTime> dueDate;
    std::optional<QDateTime> dueTime;
    std::optional<QString> iconName;
    QDateTime createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<QDateTime> endDate;
    std::optional<QDateTime> endTime;
    QStringList knowledgeItemIds;
    std::optional<QDateTime> lastCompletedOn;
    std::optional<qint64> sortOrder;
    QStringList tagIds;
    QList<qint64> repeatDays;
    std::optional<QDateTime> repeatEndDate;
    qint64 repeatInterval = 1;
    bool pinnedToTimeline = false;
    bool showOnTimeline = true;
    bool showInList = true;
    bool showInCategories = true;
    QList<QDateTime> completedDates;
    bool isDeleted = false;
    std::optional<qint64> colorValue;
    std::optional<qint64> notificationMinutesBefore;
    std::optional<qint64> repeatCount;
    std::optional<int> monthlyPattern;
    std::optional<qint64> weekOfMonth;
    std::optional<qint64> version;
    std::optional<QString> rootSeriesId;
    std::optional<QDateTime> originalDueDate;
    std::optional<QString> parentActivityId;
    QStringList relatedActivityIds;

    // Fields to replace in `copyWith`; one left empty keeps the copied value, so a copy never
    // empties a field. `id`, `createdAt` and `version` are always kept.
    struct Changes {
        std::optional<QString> title;
        std::optional<QString> description;
        std::optional<int> type;
        std::optional<int> status;
        std::optional<int> priority;
        std::optional<int> periodicity;
        std::optional<QDateTime> dueDate;
        std::optional<QDateTime> dueTime;
        std::optional<QString> iconName;
        std::optional<QDateTime> updatedAt;
        std::optional<QDateTime> endDate;
        std::optional<QDateTime> endTime;
        std::optional<QStringList> knowledgeItemIds;
        std::optional<QDateTime> lastCompletedOn;
        std::optional<qint64> sortOrder;
        std::optional<QStringList> tagIds;
        std::optional<QList<qint64>> repeatDays;
        std::optional<QDateTime> repeatEndDate;
        std::optional<qint64> repeatInterval;
        std::optional<bool> pinnedToTimeline;
        std::optional<bool> showOnTimeline;
        std::optional<bool> showInList;
        std::optional<bool> showInCategories;
        std::optional<QList<QDateTime>> completedDates;
        std::optional<bool> isDeleted;
        std::optional<qint64> colorValue;
        std::optional<qint64> notificationMinutesBefore;
        std::optional<qint64> repeatCount;
        std::optional<int> monthlyPattern;
        std::optional<qint64> weekOfMonth;
        std::optional<QString> rootSeriesId;
        std::optional<QDateTime> originalDueDate;
        std::optional<QString> parentActivityId;
        std::optional<QStringList> relatedActivityIds;
    };

    // Always written as not deleted, whatever the activity holds.
    static ActivityModel fromEntity(const Activity &activity);
    // Enum indexes out of range are brought into range; a record with no completion dates but a
    // last completion gets that day as its one completion.
    Activity toEntity() const;
    ActivityModel copyWith(const Changes &changes) const;
};
