#pragma once

#include "core/bloc/write_reply.h"
#include "features/activities/domain/entities/activity.h"

#include <QDate>
#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

class ActivitiesBloc;

// Taking back a completion toggle puts back the activity as it was stored before it (its status,
// its last completion and its completed days, in their order), not a fixed "not started": an
// activity in progress or cancelled, or a day that was already done, stays so.
namespace ActivityCompletionUndo {

struct Change {
    // As stored before the toggle.
    Activity before;
    // What the toggle sent.
    Activity written;
    QDate day;
    // Whether the toggle's write was stored, once it has ended; shared by the change's copies.
    std::shared_ptr<std::optional<bool>> stored = std::make_shared<std::optional<bool>>();
};

// The reply to send the toggle's write with, so that its undo learns how it ended.
WriteReply notingStored(const Change &change);

// Starts from the version current when undo is pressed: a field that another edit changed again
// meanwhile (the title, another day's completion) keeps that edit.
Activity revert(const Activity &current, const Change &change, const QDateTime &now);

// Runs `undo` once the loaded list shows the toggle: at once when it does, else with the first
// state that does. An undo worked out from a copy older than the toggle's own write would change
// nothing, and the toggle would stand. A toggle whose write failed is never undone, then or later.
void whenToggleLoaded(ActivitiesBloc &bloc, const Change &change, std::function<void()> undo);

} // namespace ActivityCompletionUndo
