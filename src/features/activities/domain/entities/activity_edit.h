#pragma once

#include "features/activities/domain/entities/activity.h"

// What one action did to an activity: the copy it acted on and the copy it made of it. It is
// written onto the activity as stored when the write runs, never as the copy itself, so that what
// was stored meanwhile (another save, a sync) stays: a field the action left as it found it keeps
// the stored value, and of the lists of ids, weekdays and completion days only the entries the
// action added or removed are applied. Id, creation and update times, deletion and version never
// come from it.
struct ActivityEdit {
    Activity before;
    Activity after;

    const QString &id() const { return after.id(); }
    Activity appliedTo(const Activity &stored) const;

    bool operator==(const ActivityEdit &) const = default;
};
