#pragma once

#include <memory>

class ActivitiesBloc;
class Clock;

// The sample planner of the gallery and the statistics lab: a few habits kept for over a year
// and daily tasks, in an activities holder over a store that answers at once. The day is
// Wednesday 4 March 2026.
class StatisticsSample {
public:
    // `start`: the holder is started and has loaded; otherwise it stays before its first data.
    StatisticsSample(bool withStreaks, bool russian, bool empty, bool start);
    ~StatisticsSample();

    ActivitiesBloc &bloc();
    const Clock &clock();

private:
    struct World;
    std::unique_ptr<World> m;
};
