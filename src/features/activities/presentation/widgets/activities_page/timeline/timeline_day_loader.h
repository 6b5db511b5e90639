#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_activity_positioner.h"

#include <QDate>
#include <QFont>
#include <QHash>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>

// One loaded day of the horizontal timeline: its visible list and layout, kept until its list or
// its parents' expansion changes. `builtForDaysBefore` is the loaded range the layout's x were
// worked out for.
struct TimelineLaidOutDay {
    QList<Activity> visible;
    std::shared_ptr<TimelineDayLayout> layout;
    int builtForDaysBefore = 0;
};

// Works out more days of the horizontal timeline on the shared thread pool. The request owns
// copies of all it reads, so the worker shares nothing with the view; the answer comes back on
// the owner's thread and never after the owner has gone.
class TimelineDayLoader final : public QObject {
    Q_OBJECT
public:
    static constexpr int kStep = 5;

    struct Request {
        QList<Activity> activities;
        QList<ActivityException> exceptions;
        QDate base;
        bool before = false;
        int daysBefore = 0;
        int daysAfter = 0;
        // The owner's count of expansion changes when it asked.
        int expansionGeneration = 0;
        QHash<QString, bool> expandedParents; // "parentId_dayOffset"
        QHash<QString, QStringList> children;
        QHash<QString, double> titleWidths;
        // For a load before: the days laid out so far, which move sideways; the worker moves
        // copies. Nothing changes the layouts these point to while a load runs.
        QHash<int, TimelineLaidOutDay> laidOut;

        // The loaded range once these days are in.
        int newDaysBefore() const { return before ? daysBefore + kStep : daysBefore; }
        QDate first() const {
            return before ? base.addDays(-daysBefore - kStep) : base.addDays(daysAfter + 1);
        }
    };
    struct Result {
        QList<QList<Activity>> lists;
        // The new days, and for a load before the moved copies of the old ones.
        QHash<int, TimelineLaidOutDay> days;
        // Titles measured on the way.
        QHash<QString, double> titleWidths;
    };

    using QObject::QObject;

    static QFont titleFont();
    // The width of the whole title on one line, past the pill's cut: the fold toggle and the
    // title's click zone stand after all of it.
    static double titleWidth(const QFont &font, const QString &title);

    static Result compute(const Request &request);
    void start(Request request, std::function<void(const Request &, Result)> done);
};
