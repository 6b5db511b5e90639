#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_edit.h"
#include "features/activities/domain/entities/activity_exception.h"
#include "features/activities/domain/entities/activity_exception_edit.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The overrides of an occurrence's own change that a change of its series takes the place of:
// from the chosen day on they give way to the series' new values, the others stay.
struct ReplacedOverrides {
    bool times = false;
    bool reminder = false;
    bool title = false;
    bool icon = false;
    bool description = false;
    bool type = false;
    bool priority = false;
    bool colour = false;
    bool tags = false;
    bool knowledgeItems = false;

    static ReplacedOverrides all() { return {true, true, true, true, true, true, true, true, true, true}; }
    bool operator==(const ReplacedOverrides &) const = default;
};

// The writes of a change made to one occurrence "and all following", in the order the caller
// sends them. Every occurrence before the chosen day keeps its times and its own changes.
struct ThisAndFollowingPlan {
    // The occurrences' own changes from the chosen day on: what the change replaces taken off, and
    // those of the days a new series takes over moved to it (an exception left with no override
    // stands for none).
    QList<ActivityExceptionEdit> exceptionEdits;
    // The row of the occurrence, ended before the chosen day or, when nothing of it comes before,
    // changed whole; then the later rows split off the series, with the change.
    QList<ActivityEdit> activityEdits;
    // The series that carries the row, changed, from the chosen day on: a series of its own, which
    // the other devices take as it is, with `originalDueDate` the day it took over.
    std::optional<Activity> addedMember;

    bool operator==(const ThisAndFollowingPlan &) const = default;
};

// `row` is the stored row of the occurrence on `day`; `change` what the user did to it (a copy
// before and after), of which the later rows take what an occurrence shows (title, description,
// type, priority, times, icon, tags, pages, colour, reminder). A change of the row's start date
// changes the row whole. `dayStatus`, when given, is the chosen occurrence's own status. `newId`
// names the new series and the exceptions it takes over; `now` stamps every write.
ThisAndFollowingPlan planChangeThisAndFollowing(const Activity &row, const ActivityEdit &change,
                                                const QList<Activity> &activities,
                                                const QList<ActivityException> &exceptions, QDate day,
                                                const ReplacedOverrides &replaced,
                                                std::optional<ActivityStatus> dayStatus,
                                                const std::function<QString()> &newId, const QDateTime &now);
