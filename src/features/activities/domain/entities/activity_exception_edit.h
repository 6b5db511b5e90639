#pragma once

#include "features/activities/domain/entities/activity_exception.h"

#include <optional>

// What one action did to the exception of one occurrence: the exception it acted on (none when
// the occurrence had none) and the one it made. It is written onto the exception as stored when
// the write runs, never as the copy itself: an override the action left as it found it keeps the
// stored value, and of the tag and page lists only the entries the action added or removed are
// applied. Id, series, day and creation time come from the stored exception when there is one;
// the update time and the version never come from the edit.
struct ActivityExceptionEdit {
    std::optional<ActivityException> before;
    ActivityException after;

    // `found` is the exception the action acted on, null when the occurrence had none.
    static ActivityExceptionEdit of(const ActivityException *found, ActivityException made) {
        return {found ? std::optional(*found) : std::nullopt, std::move(made)};
    }

    const QString &id() const { return after.id(); }
    // `stored` is the exception stored under the id, or else the one stored for the same
    // occurrence; none when the occurrence has none: the action's changes are then made on an
    // exception without overrides.
    ActivityException appliedTo(const std::optional<ActivityException> &stored) const;
    // Whether applying the edit to `stored` changes anything but the update time; an exception
    // without overrides is no change over none stored.
    bool changes(const std::optional<ActivityException> &stored) const;

    bool operator==(const ActivityExceptionEdit &) const = default;

private:
    ActivityException::Fields startingPoint(const std::optional<ActivityException> &stored) const;
};
