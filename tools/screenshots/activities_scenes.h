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

class QWidget;
// A navigator with a page below and the statistics page of the gallery's sample planner pushed
// over it, for trying the page by hand. The sample data lives as long as the program.
QWidget *buildStatisticsLab(bool russian);
