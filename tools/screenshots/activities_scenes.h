#pragma once

#include <QSize>

#include <functional>
#include <vector>

class Clock;
class UiScope;

// The gallery scenes of the activities screens: the statistics page in its layouts and
// moments, the time prompt and the activities page. `animations` is the gallery's animation clock.
struct ActivitiesScene {
    const char *name;
    QSize logicalSize;
    std::function<void(UiScope &)> build;
};
std::vector<ActivitiesScene> activitiesScenes(Clock &animations);
