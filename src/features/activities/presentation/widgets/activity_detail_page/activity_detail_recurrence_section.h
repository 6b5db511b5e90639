#pragma once

#include "features/activities/presentation/bloc/activity_detail_form_state.h"
#include "shared/widgets/kit_widget.h"

#include <functional>

// The editors of a repeating rule under the periodicity field, in the order its rule needs:
// the custom unit, the interval, the weekdays or days of the month, the monthly pattern and week,
// and how the series ends. It holds no state; every change goes out through a callback.
class ActivityDetailRecurrenceSection final : public KitWidget {
    Q_OBJECT
public:
    struct Values {
        ActivityDetailFormState state;
        // What the previous state showed, for the segment tints to slide from.
        ActivityDetailFormState previous;
        QString intervalText;
        QString countText;
    };
    struct Callbacks {
        std::function<void(ActivityDetailCustomUnit)> onCustomUnitChanged;
        std::function<void(int)> onIntervalChanged;
        std::function<void(int)> onIntervalStep;
        std::function<void(const QString &)> onIntervalTextEdited;
        std::function<void(int)> onToggleDay;
        std::function<void(MonthlyPattern)> onMonthlyPatternChanged;
        std::function<void(int)> onWeekOfMonthChanged;
        std::function<void(ActivityDetailEndMode)> onEndModeChanged;
        std::function<void()> onPickEndDate;
        std::function<void()> onClearEndDate;
        std::function<void(int)> onCountChanged;
        std::function<void(int)> onCountStep;
        std::function<void(const QString &)> onCountTextEdited;
    };

    ActivityDetailRecurrenceSection(Values values, Callbacks callbacks, bool desktop,
                                    QWidget *parent = nullptr);
};
