#pragma once

#include "support/activity_builder.h"
#include "support/activity_exception_builder.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

// Two exceptions of one occurrence, as two devices make them while apart, and what the occurrence
// shows with both: every reader must show the same whichever of the two it is given first.
namespace competing_exceptions {

inline const QDate kOccurrenceDay(2026, 3, 4);

// The series, daily at 07:00 titled "Run"; its occurrence on `kOccurrenceDay` is the one both name.
inline ActivityBuilder series() {
    return anActivity().id("run").title("Run").daily().startingOn(kOccurrenceDay.addDays(-3)).at(QTime(7, 0));
}

struct Case {
    const char *name;
    ActivityException first;
    ActivityException second;
    // The exception that applies, empty when none does (the occurrence as its series makes it).
    QString applies;
    // The occurrence is removed.
    bool removed = false;
    // Whether a store can hold both: one without an update time cannot be written.
    bool storable = true;

    // The occurrence's title and start as shown, when it is not removed.
    const ActivityException *applying() const {
        return applies.isEmpty() ? nullptr : applies == first.id() ? &first : &second;
    }
    QString title() const { return applying() ? applying()->overrideTitle().value_or(QString()) : "Run"; }
    QTime start() const {
        return applying() && applying()->overrideDueTime() ? applying()->overrideDueTime()->time()
                                                           : QTime(7, 0);
    }
};

// A change of the occurrence, made at `updated` (none: without an update time).
inline ActivityException change(const QString &id, const QString &title, QTime start,
                                std::optional<QTime> updated) {
    return anException()
        .id(id)
        .forSeries("run")
        .on(kOccurrenceDay)
        .title(title)
        .at(start)
        .with([&](ActivityException::Fields &f) {
            f.updatedAt = updated ? QDateTime(kOccurrenceDay.addDays(-1), *updated) : QDateTime();
        });
}
// The occurrence removed, at `updated`.
inline ActivityException removal(const QString &id, QTime updated) {
    return anException()
        .id(id)
        .forSeries("run")
        .on(kOccurrenceDay)
        .deleted()
        .with([&](ActivityException::Fields &f) {
            f.updatedAt = QDateTime(kOccurrenceDay.addDays(-1), updated);
        });
}
// The occurrence's own changes taken away, at `updated`: the row stays, changing nothing.
inline ActivityException takenAway(const QString &id, QTime updated) {
    return anException().id(id).forSeries("run").on(kOccurrenceDay).with([&](ActivityException::Fields &f) {
        f.updatedAt = QDateTime(kOccurrenceDay.addDays(-1), updated);
    });
}

inline QList<Case> cases() {
    return {
        {"the_newer_change_applies", change("x1", "Early run", QTime(9, 0), QTime(8, 0)),
         change("x2", "Late run", QTime(18, 0), QTime(8, 30)), "x2"},
        {"the_newer_change_applies_whatever_its_id", change("x1", "Early run", QTime(9, 0), QTime(8, 30)),
         change("x2", "Late run", QTime(18, 0), QTime(8, 0)), "x1"},
        {"at_the_same_time_the_smaller_id_applies", change("x2", "Late run", QTime(18, 0), QTime(8, 0)),
         change("x1", "Early run", QTime(9, 0), QTime(8, 0)), "x1"},
        {"a_change_without_a_time_is_older", change("x1", "Early run", QTime(9, 0), std::nullopt),
         change("x2", "Late run", QTime(18, 0), QTime(8, 0)), "x2", false, false},
        {"a_newer_removal_removes_the_changed_occurrence",
         change("x1", "Early run", QTime(9, 0), QTime(8, 0)), removal("x2", QTime(8, 30)), "x2", true},
        {"a_newer_change_shows_the_removed_occurrence", removal("x1", QTime(8, 0)),
         change("x2", "Late run", QTime(18, 0), QTime(8, 30)), "x2"},
        {"changes_taken_away_later_leave_the_series", change("x1", "Early run", QTime(9, 0), QTime(8, 0)),
         takenAway("x2", QTime(8, 30)), QString()},
        {"a_change_made_after_another_was_taken_away", takenAway("x1", QTime(8, 0)),
         change("x2", "Late run", QTime(18, 0), QTime(8, 30)), "x2"},
    };
}

} // namespace competing_exceptions
