#pragma once

#include "features/activities/presentation/bloc/activity_detail_form_state.h"
#include "shared/widgets/kit_widget.h"

#include <QHash>
#include <QList>

#include <functional>

class ActivityDetailRow;
class CircleDayPicker;
class QVBoxLayout;
class RecurrenceStepperPill;
class SegmentedPill;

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

    // Shows new values in the editors it has, adding and removing only the editors the rule
    // gains or loses. Every change comes from one of its own controls, so none of them is
    // rebuilt: the control delivering the change lives on, and a field keeps its digits and caret.
    void setValues(const Values &values);

private:
    // The editors, top to bottom; the end block is three parts.
    enum class Part {
        customUnit,
        interval,
        weekdays,
        monthlyPattern,
        dayOfMonth,
        weekOfMonth,
        endMode,
        endDate,
        count
    };

    static QList<Part> partsFor(const ActivityDetailFormState &state);
    QWidget *build(Part part, const Values &values);
    void show(Part part, const Values &values);
    void forget(Part part);
    QString endDateLabel(const ActivityDetailFormState &state) const;

    Callbacks m_callbacks;
    bool m_desktop;
    QVBoxLayout *m_column;
    QHash<int, QWidget *> m_parts;
    SegmentedPill *m_customUnit = nullptr;
    RecurrenceStepperPill *m_interval = nullptr;
    CircleDayPicker *m_weekdays = nullptr;
    SegmentedPill *m_monthlyPattern = nullptr;
    CircleDayPicker *m_daysOfMonth = nullptr;
    SegmentedPill *m_weekOfMonth = nullptr;
    SegmentedPill *m_endMode = nullptr;
    ActivityDetailRow *m_endDate = nullptr;
    RecurrenceStepperPill *m_count = nullptr;
};
