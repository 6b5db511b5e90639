#pragma once

#include "core/bloc/cubit.h"
#include "features/activities/presentation/widgets/statistics_page/statistics_state.h"

// Holds the day of the statistics page; every control that picks a day calls `selectDay`.
class StatisticsCubit final : public Cubit<StatisticsState> {
public:
    explicit StatisticsCubit(QDate initialDay, QObject *parent = nullptr)
        : Cubit(StatisticsState{initialDay}, parent) {}
    void selectDay(QDate day) { emitState(state().copyWith(day)); }
};
