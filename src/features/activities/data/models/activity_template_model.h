#pragma once

#include "core/database/sql/db_error.h"
#include "features/activities/domain/entities/activity_template.h"

#include <QDateTime>
#include <QString>

// The stored form of one activity template; the blueprint activity travels as a JSON object in
// `payload` (times of day, recurrence, appearance, texts, links; no dates, ids or completions).
struct ActivityTemplateModel {
    QString id;
    QString name;
    qint64 sortOrder = 0;
    QString payload;
    QDateTime createdAt;
    QDateTime updatedAt;

    // Refused when a date of the template has a year its text cannot hold.
    static DbResult<ActivityTemplateModel> fromEntity(const ActivityTemplate &activityTemplate);
    // The blueprint is read as made at `readAt`. Fails when the payload is not a JSON object, or
    // holds a value of the wrong kind, an unreadable date or an enum index out of range.
    DbResult<ActivityTemplate> toEntity(const QDateTime &readAt) const;

    // Refused when a date of the blueprint has a year its text cannot hold.
    static DbResult<QString> payloadOf(const Activity &blueprint);
    static DbResult<Activity> blueprintOf(const QString &payload, const QDateTime &readAt);
};
