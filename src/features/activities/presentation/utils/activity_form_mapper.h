#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"
#include "features/activities/presentation/bloc/activity_detail_form_state.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// The form's due and end times as date-times on the due date (or on the day of `now` when the
// form has none). Without an end date, an end earlier on the clock than the start is on the next
// day; with one, the end is anchored on the due date too.
struct ResolvedTimes {
    std::optional<QDateTime> due;
    std::optional<QDateTime> end;
};

// What of one occurrence, as the views show it, the form changes.
struct SeriesChanges {
    bool anyFieldChanged = false;
    bool colorValueChanged = false;
    bool descriptionChanged = false;
    bool iconChanged = false;
    bool knowledgeItemIdsChanged = false;
    bool notificationChanged = false;
    bool priorityChanged = false;
    // A change to `completed` is a completion, not a status change.
    bool statusChanged = false;
    bool tagIdsChanged = false;
    bool timeChanged = false;
    bool titleChanged = false;
    bool typeChanged = false;
    bool operator==(const SeriesChanges &) const = default;
};

// Turns the form into activities and occurrence exceptions. Pure: the time and new ids are given.
namespace ActivityFormMapper {

ResolvedTimes resolveTimes(const ActivityDetailFormState &state, const QDateTime &now);

Activity buildNewActivity(const ActivityDetailFormState &state, const QString &description,
                          const ResolvedTimes &times, const QString &id, const QString &title,
                          const QDateTime &now);

// `seriesFieldsOnly` keeps what an occurrence shows (title, description, type, priority, times,
// icon, tags, pages, colour, reminder) as in `base`.
Activity buildUpdatedActivity(const ActivityDetailFormState &state, const Activity &base,
                              const QString &description, const ResolvedTimes &times, bool seriesFieldsOnly,
                              const QString &title, const QDateTime &now);

// Compares with the occurrence as shown: the exception's overrides where set, else the activity's.
SeriesChanges detectSeriesChanges(const ActivityDetailFormState &state, const Activity &activity,
                                  const QString &description, const ResolvedTimes &times,
                                  const ActivityException *exception, const QString &title);

ActivityException buildSeriesException(const ActivityDetailFormState &state, const SeriesChanges &changes,
                                       QDate occurrenceDate, const QString &description,
                                       const ResolvedTimes &times, const ActivityException *existing,
                                       const QString &seriesId, const QString &title, const QDateTime &now,
                                       const QString &newId);

} // namespace ActivityFormMapper
