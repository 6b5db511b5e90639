/*
 * Keeps a column of rule editors in step with the form state. `partsFor` turns the state into an
 * ordered list of parts, and `setValues` compares that list with the editors in `m_parts`: it
 * drops those no longer listed, updates the ones that stay through `show`, and makes new ones
 * through `build`. Each part has an entry in `m_parts` for the widget placed in the column and a
 * typed member for the control that `show` updates; the two differ where the control sits inside a
 * row or holder. User input leaves through the callbacks and returns as new values in a later
 * `setValues` call.
 */
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_recurrence_section.h"

#include "core/settings/date_format_helper.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_icons.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_row.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_texts.h"
#include "features/activities/presentation/widgets/activity_detail_page/recurrence_controls.h"
#include "features/activities/presentation/widgets/activity_detail_page/recurrence_rules_view.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

using Item = RecurrenceRulesView::Item;

// Puts a control at the end of a row that has a label and no tap action of its own. The row is
// what the column and `m_parts` hold; `m_interval` and `m_count` point to the control in it.
QWidget *labelledRow(const QString &label, QWidget *control, bool desktop) {
    ActivityDetailRow::Content content;
    content.desktop = desktop;
    content.label = label;
    content.chevron = false;
    auto *row = new ActivityDetailRow(content, {});
    row->setTrailing(control);
    return row;
}

// Made under the section, so its colours come from the form's look.
RecurrenceStepperPill *stepper(QWidget *section, const QString &name, const QString &text,
                               const QString &unit, std::function<void(int)> onStep,
                               std::function<void(int)> onChanged,
                               std::function<void(const QString &)> onEdited, bool desktop,
                               std::optional<double> width = std::nullopt) {
    // `onStep` and `onChanged` are handed over at construction, text edits separately below. The
    // inner field is named after the pill, so "interval" gives "intervalField".
    auto *pill = new RecurrenceStepperPill(text, unit, std::move(onStep), std::move(onChanged), desktop,
                                           width, section);
    pill->setObjectName(name);
    pill->field()->setObjectName(name + QStringLiteral("Field"));
    pill->setOnTextEdited(std::move(onEdited));
    return pill;
}

} // namespace

// Sets up the column and then fills it through the same path as later updates. `desktop` is fixed
// for the section's life and only affects margins, spacing and how editors are built.
ActivityDetailRecurrenceSection::ActivityDetailRecurrenceSection(Values values, Callbacks callbacks,
                                                                 bool desktop, QWidget *parent)
    : KitWidget(parent), m_callbacks(std::move(callbacks)), m_desktop(desktop) {
    setObjectName(QStringLiteral("recurrenceSection"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(desktop ? QMargins(0, ipx(4), 0, ipx(4))
                                         : QMargins(ipx(12), ipx(8), ipx(12), ipx(12)));
    m_column->setSpacing(ipx(desktop ? 8 : 12));
    // Has to come last: `m_parts` is still empty, so each listed part is built, which needs the
    // column, the callbacks and `m_desktop`.
    setValues(values);
}

// Maps the items of the rule to parts in the same order. The end block grows into the end mode
// plus at most one editor: `byDate` gives `endMode, endDate`, `afterCount` gives `endMode, count`,
// and `never` gives `endMode` alone.
QList<ActivityDetailRecurrenceSection::Part>
ActivityDetailRecurrenceSection::partsFor(const ActivityDetailFormState &state) {
    QList<Part> parts;
    for (Item item :
         RecurrenceRulesView::itemsFor(state.selectedPeriodicity, state.customUnit, state.monthlyPattern)) {
        switch (item) {
        case Item::customUnit:
            parts.append(Part::customUnit);
            break;
        case Item::interval:
            parts.append(Part::interval);
            break;
        case Item::weekdays:
            parts.append(Part::weekdays);
            break;
        case Item::monthlyPattern:
            parts.append(Part::monthlyPattern);
            break;
        case Item::dayOfMonth:
            parts.append(Part::dayOfMonth);
            break;
        case Item::weekOfMonth:
            parts.append(Part::weekOfMonth);
            break;
        case Item::endBlock:
            parts.append(Part::endMode);
            if (state.endMode == ActivityDetailEndMode::byDate) parts.append(Part::endDate);
            if (state.endMode == ActivityDetailEndMode::afterCount) parts.append(Part::count);
            break;
        }
    }
    return parts;
}

// Works in two passes: the first deletes editors that are no longer listed, the second updates or
// builds the rest and puts each at its place. Going from `afterCount` to `byDate`, for example,
// deletes the count row, keeps the end mode pill that was tapped and adds the date row below it.
void ActivityDetailRecurrenceSection::setValues(const Values &values) {
    const QList<Part> parts = partsFor(values.state);
    // An editor the rule no longer has is never the one that changed it: that one stays.
    for (auto it = m_parts.begin(); it != m_parts.end();) {
        if (parts.contains(static_cast<Part>(it.key()))) {
            ++it;
            continue;
        }
        // The typed pointer is cleared before the widget goes, so that it never points to a
        // deleted control. Deleting the widget also takes it out of the column, which the
        // positions below rely on.
        forget(static_cast<Part>(it.key()));
        delete it.value();
        // `erase` returns the next entry, so the iterator is advanced by hand only for editors
        // that stay.
        it = m_parts.erase(it);
    }
    for (int i = 0; i < parts.size(); ++i) {
        const Part part = parts[i];
        QWidget *widget = m_parts.value(int(part));
        if (widget) {
            show(part, values);
        } else {
            widget = build(part, values);
            m_parts.insert(int(part), widget);
        }
        // After pass `i` the first `i + 1` places of the column match `parts`. A new widget has
        // index -1 and is inserted. If weekdays come between an interval and an end mode, they go
        // in at 1 and the end mode is then found at 2, where it belongs, and is left untouched.
        if (m_column->indexOf(widget) == i) continue;
        // This takes the widget out of the layout without deleting it; for a new widget it has no
        // effect.
        m_column->removeWidget(widget);
        // The custom unit is centred, the monthly pattern and week stand at the right, and the
        // other parts fill the width, which is what an empty alignment means to the layout.
        const Qt::Alignment alignment = part == Part::customUnit ? Qt::AlignHCenter
                                        : part == Part::monthlyPattern || part == Part::weekOfMonth
                                            ? Qt::AlignRight
                                            : Qt::Alignment();
        // Inserting also makes the section the widget's parent. Editors that `build` makes without
        // a parent get their owner here.
        m_column->insertWidget(i, widget, 0, alignment);
    }
}

// Without an end date the row invites the user to pick one. Otherwise the date follows
// `texts.until` with no separator added here. The pattern shows no time; noon merely completes the
// date-time and stays away from midnight, which some time zones skip when clocks change.
QString ActivityDetailRecurrenceSection::endDateLabel(const ActivityDetailFormState &state) const {
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(locale().name());
    if (!state.repeatEndDate) return texts.selectDate;
    return texts.until + DateFormatHelper::format(QDateTime(*state.repeatEndDate, QTime(12, 0)),
                                                  u"d MMM yyyy", locale().name());
}

// Makes the editor of one part, stores its typed pointer and returns the widget for the column,
// which is either the editor itself or a row or holder around it. The editors get copies of the
// callbacks. A new part needs a case here, in `show` and in `forget`.
QWidget *ActivityDetailRecurrenceSection::build(Part part, const Values &values) {
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(locale().name());
    const ActivityDetailFormState &state = values.state;
    const Callbacks &callbacks = m_callbacks;
    const bool desktop = m_desktop;
    switch (part) {
    case Part::customUnit: {
        // The pill works with plain integers, so the enum values are cast on the way in and back
        // again in the callback.
        m_customUnit = new SegmentedPill(
            {{texts.days, int(ActivityDetailCustomUnit::days)},
             {texts.weeks, int(ActivityDetailCustomUnit::weeks)},
             {texts.months, int(ActivityDetailCustomUnit::months)}},
            int(state.customUnit),
            [cb = callbacks.onCustomUnitChanged](int unit) {
                if (cb) cb(static_cast<ActivityDetailCustomUnit>(unit));
            },
            true);
        m_customUnit->setObjectName(QStringLiteral("customUnit"));
        // A newly made pill has no earlier selection of its own, so the slide starts from the
        // previous state's value. Pills that stay are moved by `select` in `show`.
        m_customUnit->animateFrom(int(values.previous.customUnit));
        return m_customUnit;
    }
    case Part::interval:
        m_interval = stepper(
            this, QStringLiteral("interval"), values.intervalText,
            RecurrenceRulesView::intervalUnitLabel(state.selectedPeriodicity, state.customUnit, texts),
            callbacks.onIntervalStep, callbacks.onIntervalChanged, callbacks.onIntervalTextEdited, desktop);
        return labelledRow(texts.every, m_interval, desktop);
    case Part::weekdays:
        // The label function refers to the texts that `forLocale` returned and not to a copy, so
        // those must live as long as the picker can ask for labels.
        m_weekdays = new CircleDayPicker(
            7, state.repeatDays, [&texts](int day) { return texts.weekdayShort(day); }, callbacks.onToggleDay,
            desktop);
        m_weekdays->setObjectName(QStringLiteral("weekdays"));
        return m_weekdays;
    case Part::monthlyPattern: {
        // A rule without a pattern is displayed as `dayOfMonth`; the state itself stays empty
        // until a choice is made. `show` uses the same default, and so does the start of the slide
        // below.
        const int shown = int(state.monthlyPattern.value_or(MonthlyPattern::dayOfMonth));
        m_monthlyPattern = new SegmentedPill({{texts.dayOfMonth, int(MonthlyPattern::dayOfMonth)},
                                              {texts.weekOfMonth, int(MonthlyPattern::weekOfMonth)},
                                              {texts.lastDay, int(MonthlyPattern::lastDayOfMonth)}},
                                             shown, [cb = callbacks.onMonthlyPatternChanged](int pattern) {
                                                 if (cb) cb(static_cast<MonthlyPattern>(pattern));
                                             });
        m_monthlyPattern->setObjectName(QStringLiteral("monthlyPattern"));
        m_monthlyPattern->animateFrom(
            int(values.previous.monthlyPattern.value_or(MonthlyPattern::dayOfMonth)));
        return m_monthlyPattern;
    }
    case Part::dayOfMonth:
        // Shares `repeatDays` and `onToggleDay` with the weekday picker; which of the two editors
        // exists decides how the numbers are read.
        m_daysOfMonth = new CircleDayPicker(
            31, state.repeatDays, [](int day) { return QString::number(day); }, callbacks.onToggleDay,
            desktop);
        m_daysOfMonth->setObjectName(QStringLiteral("daysOfMonth"));
        return m_daysOfMonth;
    case Part::weekOfMonth: {
        QList<SegmentedPill::Segment> weeks;
        // The segment's value is the week itself and not its position, so the fifth segment
        // reports -1, not 5.
        for (int week : {1, 2, 3, 4, -1})
            weeks.append({texts.weekOfMonthLabel(week), week});
        m_weekOfMonth =
            new SegmentedPill(weeks, state.weekOfMonth.value_or(1), callbacks.onWeekOfMonthChanged);
        m_weekOfMonth->setObjectName(QStringLiteral("weekOfMonth"));
        m_weekOfMonth->animateFrom(values.previous.weekOfMonth.value_or(1));
        return m_weekOfMonth;
    }
    case Part::endMode: {
        m_endMode = new SegmentedPill({{texts.indefinitely, int(ActivityDetailEndMode::never)},
                                       {texts.byDate, int(ActivityDetailEndMode::byDate)},
                                       {texts.afterCount, int(ActivityDetailEndMode::afterCount)}},
                                      int(state.endMode), [cb = callbacks.onEndModeChanged](int chosen) {
                                          if (cb) cb(static_cast<ActivityDetailEndMode>(chosen));
                                      });
        m_endMode->setObjectName(QStringLiteral("endMode"));
        m_endMode->animateFrom(int(values.previous.endMode));
        // The stretch pushes the pill to the right edge. The holder becomes the pill's parent, so
        // deleting the holder from `m_parts` deletes the pill as well.
        auto *holder = new QWidget;
        auto *row = new QHBoxLayout(holder);
        row->setContentsMargins(desktop ? QMargins(ipx(12), 0, ipx(12), 0) : QMargins());
        row->addStretch(1);
        row->addWidget(m_endMode);
        return holder;
    }
    case Part::endDate: {
        ActivityDetailRow::Content content;
        // The row keeps its non-desktop form at both widths; wide windows differ by the frame and
        // icon size below.
        content.desktop = false;
        // Wide windows frame the row and draw a smaller mark.
        content.framed = desktop;
        content.iconSize = desktop ? 18 : 24;
        content.icon = ActivityDetailIcons::kCalendarClear;
        content.iconColor = colors().textPrimary;
        content.label = endDateLabel(state);
        m_endDate = new ActivityDetailRow(
            content, {.onTap = callbacks.onPickEndDate, .onRemove = callbacks.onClearEndDate});
        m_endDate->setObjectName(QStringLiteral("endDate"));
        // The remove action is offered only while there is a date to clear.
        m_endDate->setRemovable(state.repeatEndDate.has_value());
        return m_endDate;
    }
    case Part::count:
        // Unlike the interval, the count gets a fixed width: 32 on desktop, 40 otherwise.
        m_count =
            stepper(this, QStringLiteral("count"), values.countText, texts.times, callbacks.onCountStep,
                    callbacks.onCountChanged, callbacks.onCountTextEdited, desktop, desktop ? 32.0 : 40.0);
        return labelledRow(texts.repeat, m_count, desktop);
    }
    // Each part returns above; this keeps the result non-null for a value outside the enum.
    return new QWidget;
}

// Updates an editor in place. It may be called only for a part that is in `m_parts`, because the
// typed pointers are used without a check. The previous state is not used here.
void ActivityDetailRecurrenceSection::show(Part part, const Values &values) {
    const ActivityDetailFormState &state = values.state;
    switch (part) {
    case Part::customUnit:
        m_customUnit->select(int(state.customUnit));
        return;
    case Part::interval:
        m_interval->setText(values.intervalText);
        // The unit is refreshed too, since a change of periodicity or custom unit can alter the
        // word while the stepper itself stays.
        m_interval->setUnitLabel(RecurrenceRulesView::intervalUnitLabel(
            state.selectedPeriodicity, state.customUnit, ActivityDetailTexts::forLocale(locale().name())));
        return;
    case Part::weekdays:
        m_weekdays->setSelected(state.repeatDays);
        return;
    case Part::monthlyPattern:
        m_monthlyPattern->select(int(state.monthlyPattern.value_or(MonthlyPattern::dayOfMonth)));
        return;
    case Part::dayOfMonth:
        m_daysOfMonth->setSelected(state.repeatDays);
        return;
    case Part::weekOfMonth:
        m_weekOfMonth->select(state.weekOfMonth.value_or(1));
        return;
    case Part::endMode:
        m_endMode->select(int(state.endMode));
        return;
    case Part::endDate:
        // The label and the remove action change together, so that a cleared date leaves the
        // invitation to pick one and nothing to remove.
        m_endDate->setLabel(endDateLabel(state));
        m_endDate->setRemovable(state.repeatEndDate.has_value());
        return;
    case Part::count:
        m_count->setText(values.countText);
        return;
    }
}

// Only clears the typed pointer of a part; `setValues` deletes the widget straight afterwards. A
// part that returns later is built anew.
void ActivityDetailRecurrenceSection::forget(Part part) {
    switch (part) {
    case Part::customUnit:
        m_customUnit = nullptr;
        return;
    case Part::interval:
        m_interval = nullptr;
        return;
    case Part::weekdays:
        m_weekdays = nullptr;
        return;
    case Part::monthlyPattern:
        m_monthlyPattern = nullptr;
        return;
    case Part::dayOfMonth:
        m_daysOfMonth = nullptr;
        return;
    case Part::weekOfMonth:
        m_weekOfMonth = nullptr;
        return;
    case Part::endMode:
        m_endMode = nullptr;
        return;
    case Part::endDate:
        m_endDate = nullptr;
        return;
    case Part::count:
        m_count = nullptr;
        return;
    }
}
