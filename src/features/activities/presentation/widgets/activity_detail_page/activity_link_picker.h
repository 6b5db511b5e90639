#pragma once

#include "features/activities/domain/entities/activity.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class LinkPickerScaffold;
class QWidget;

enum class ActivityLinkChoice { related, child, parent };

namespace ActivityLinkPicker {

struct Actions {
    std::function<void(const Activity &)> makeChild;
    std::function<void(const Activity &)> makeParent;
    std::function<void(const Activity &)> addRelated;
};

// Picks one activity to link among `candidates` (completed and cancelled ones are dropped here),
// asks for the kind of link, runs its action and closes; a chooser dismissed keeps the picker
// open. At most one link per opening. `closed` runs when the picker has gone.
LinkPickerScaffold *showActivityLinkPickerSheet(QWidget *context, QList<Activity> candidates,
                                                std::optional<QString> parentActivityId,
                                                QStringList relatedIds, Actions actions,
                                                std::function<void()> closed = {});

// Asks which kind of link to make with `activity`: an alert on desktop, a sheet on compact.
// "Simple" only when `allowRelated`, "Parent" only when `allowParent`; "Child" always.
void chooseActivityLinkType(QWidget *context, const Activity &activity, bool desktop, bool allowParent,
                            bool allowRelated, std::function<void(std::optional<ActivityLinkChoice>)> done);

} // namespace ActivityLinkPicker
