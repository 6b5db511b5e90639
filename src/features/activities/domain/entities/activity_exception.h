#pragma once

#include "features/activities/domain/entities/activity_enums.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// A stored change or deletion of one occurrence of a recurring series, matched to the
// occurrence by series id and the calendar day of `originalDate`. An absent override leaves
// the series' own value for that day.
class ActivityException {
public:
    struct Fields {
        QString id;
        QString seriesId;
        QDateTime originalDate;
        std::optional<QDateTime> overrideDueTime;
        std::optional<QDateTime> overrideEndTime;
        std::optional<qint64> overrideNotificationMinutesBefore;
        std::optional<QString> overrideTitle;
        std::optional<QString> overrideIconName;
        std::optional<QString> overrideDescription;
        std::optional<ActivityType> overrideType;
        std::optional<ActivityPriority> overridePriority;
        std::optional<ActivityStatus> overrideStatus;
        std::optional<qint64> overrideColorValue;
        std::optional<QStringList> overrideTagIds;
        std::optional<QStringList> overrideKnowledgeItemIds;
        // True: the occurrence is removed from the series; false: the overrides apply to it.
        bool isDeleted = false;
        QDateTime createdAt;
        QDateTime updatedAt;
        std::optional<qint64> version;

        bool operator==(const Fields &) const = default;
    };

    // A copy can replace these but never clear an override; every other field is kept.
    struct Changes {
        QDateTime updatedAt;
        std::optional<bool> isDeleted;
        std::optional<QDateTime> overrideDueTime;
        std::optional<QDateTime> overrideEndTime;
        std::optional<ActivityStatus> overrideStatus;
        std::optional<qint64> version;
    };

    explicit ActivityException(Fields fields);

    ActivityException copyWith(const Changes &changes) const;
    const Fields &fields() const { return m; }
    // Neither removes its occurrence nor overrides anything: it stands for no exception. A removed
    // exception is stored so, so that its removal travels to other devices like any change.
    bool changesNothing() const;

    const QString &id() const { return m.id; }
    const QString &seriesId() const { return m.seriesId; }
    const QDateTime &originalDate() const { return m.originalDate; }
    const std::optional<QDateTime> &overrideDueTime() const { return m.overrideDueTime; }
    const std::optional<QDateTime> &overrideEndTime() const { return m.overrideEndTime; }
    const std::optional<qint64> &overrideNotificationMinutesBefore() const {
        return m.overrideNotificationMinutesBefore;
    }
    const std::optional<QString> &overrideTitle() const { return m.overrideTitle; }
    const std::optional<QString> &overrideIconName() const { return m.overrideIconName; }
    const std::optional<QString> &overrideDescription() const { return m.overrideDescription; }
    const std::optional<ActivityType> &overrideType() const { return m.overrideType; }
    const std::optional<ActivityPriority> &overridePriority() const { return m.overridePriority; }
    const std::optional<ActivityStatus> &overrideStatus() const { return m.overrideStatus; }
    const std::optional<qint64> &overrideColorValue() const { return m.overrideColorValue; }
    const std::optional<QStringList> &overrideTagIds() const { return m.overrideTagIds; }
    const std::optional<QStringList> &overrideKnowledgeItemIds() const { return m.overrideKnowledgeItemIds; }
    bool isDeleted() const { return m.isDeleted; }
    const QDateTime &createdAt() const { return m.createdAt; }
    const QDateTime &updatedAt() const { return m.updatedAt; }
    const std::optional<qint64> &version() const { return m.version; }

    bool operator==(const ActivityException &) const = default;

private:
    Fields m;
};

size_t qHash(const ActivityException &exception, size_t seed = 0);
