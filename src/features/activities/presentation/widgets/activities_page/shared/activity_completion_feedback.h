#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/presentation/utils/activity_completion_undo.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPointF>

#include <optional>

class ActivitiesBloc;
class Clock;
class QWidget;

// Marks one activity done for one day from a view: confetti over the window for 800 ms, the
// update sent to the app-wide activities holder, and a 5 s undo plate. The undo reaches the
// holder directly, so it still works after the view has gone. UI thread; the holder and the
// clock outlive every plate.
class ActivityCompletionFeedback {
public:
    ActivityCompletionFeedback(ActivitiesBloc &bloc, Clock &clock) : m_bloc(bloc), m_clock(clock) {}

    // What an undo needs: the activity as given, and what the call changed.
    struct Record {
        Activity given;
        ActivityCompletionUndo::Change change;
    };

    // Always completes; only the undo reopens. Searches the holder's loaded list, else uses
    // `activity` alone. `origin` is where the burst starts, as fractions of the window.
    void toggleCompletion(const Activity &activity, QWidget *context, QDate day,
                          QPointF origin = {0.5, 0.5}) const;
    // The same, searching `activities` (the timeline passes the list it draws).
    void complete(const Activity &activity, const QList<Activity> &activities, QWidget *context, QDate day,
                  QPointF origin) const;

    // The completed copy and the record of what it was.
    static std::pair<Activity, Record> completed(const QList<Activity> &activities, const Activity &activity,
                                                 QDate day, const QDateTime &now);
    // The undo, from the version current now: what the activity was before the call comes back,
    // and a day already completed before the call stays completed.
    static Activity reverted(const Record &record, const QList<Activity> &current, const QDateTime &now);

private:
    ActivitiesBloc &m_bloc;
    Clock &m_clock;
};
