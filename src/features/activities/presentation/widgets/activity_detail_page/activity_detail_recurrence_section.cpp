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
    auto *pill = new RecurrenceStepperPill(text, unit, std::move(onStep), std::move(onChanged), desktop,
                                           width, section);
    pill->setObjectName(name);
    pill->field()->setObjectName(name + QStringLiteral("Field"));
    if (onEdited) QObject::connect(pill->field(), &QLineEdit::textEdited, pill, std::move(onEdited));
    return pill;
}

} // namespace

ActivityDetailRecurrenceSection::ActivityDetailRecurrenceSection(Values values, Callbacks callbacks,
                                                                 bool desktop, QWidget *parent)
    : KitWidget(parent) {
    setObjectName(QStringLiteral("recurrenceSection"));
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(locale().name());
    const ActivityDetailFormState &state = values.state;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(desktop ? QMargins(0, ipx(4), 0, ipx(4))
                                       : QMargins(ipx(12), ipx(8), ipx(12), ipx(12)));
    column->setSpacing(ipx(desktop ? 8 : 12));

    const auto items =
        RecurrenceRulesView::itemsFor(state.selectedPeriodicity, state.customUnit, state.monthlyPattern);
    for (Item item : items) {
        switch (item) {
        case Item::customUnit: {
            auto *chips = new SegmentedPill(
                {{texts.days, int(ActivityDetailCustomUnit::days)},
                 {texts.weeks, int(ActivityDetailCustomUnit::weeks)},
                 {texts.months, int(ActivityDetailCustomUnit::months)}},
                int(state.customUnit),
                [cb = callbacks.onCustomUnitChanged](int unit) {
                    if (cb) cb(static_cast<ActivityDetailCustomUnit>(unit));
                },
                true);
            chips->setObjectName(QStringLiteral("customUnit"));
            chips->animateFrom(int(values.previous.customUnit));
            column->addWidget(chips, 0, Qt::AlignHCenter);
            break;
        }
        case Item::interval: {
            auto *pill = stepper(
                this, QStringLiteral("interval"), values.intervalText,
                RecurrenceRulesView::intervalUnitLabel(state.selectedPeriodicity, state.customUnit, texts),
                callbacks.onIntervalStep, callbacks.onIntervalChanged, callbacks.onIntervalTextEdited,
                desktop);
            column->addWidget(labelledRow(texts.every, pill, desktop));
            break;
        }
        case Item::weekdays: {
            auto *days = new CircleDayPicker(
                7, state.repeatDays, [&texts](int day) { return texts.weekdayShort(day); },
                callbacks.onToggleDay, desktop);
            days->setObjectName(QStringLiteral("weekdays"));
            column->addWidget(days);
            break;
        }
        case Item::monthlyPattern: {
            const int shown = int(state.monthlyPattern.value_or(MonthlyPattern::dayOfMonth));
            auto *pill = new SegmentedPill({{texts.dayOfMonth, int(MonthlyPattern::dayOfMonth)},
                                            {texts.weekOfMonth, int(MonthlyPattern::weekOfMonth)},
                                            {texts.lastDay, int(MonthlyPattern::lastDayOfMonth)}},
                                           shown, [cb = callbacks.onMonthlyPatternChanged](int pattern) {
                                               if (cb) cb(static_cast<MonthlyPattern>(pattern));
                                           });
            pill->setObjectName(QStringLiteral("monthlyPattern"));
            pill->animateFrom(int(values.previous.monthlyPattern.value_or(MonthlyPattern::dayOfMonth)));
            column->addWidget(pill, 0, Qt::AlignRight);
            break;
        }
        case Item::dayOfMonth: {
            auto *days = new CircleDayPicker(
                31, state.repeatDays, [](int day) { return QString::number(day); }, callbacks.onToggleDay,
                desktop);
            days->setObjectName(QStringLiteral("daysOfMonth"));
            column->addWidget(days);
            break;
        }
        case Item::weekOfMonth: {
            QList<SegmentedPill::Segment> weeks;
            for (int week : {1, 2, 3, 4, -1})
                weeks.append({texts.weekOfMonthLabel(week), week});
            auto *pill =
                new SegmentedPill(weeks, state.weekOfMonth.value_or(1), callbacks.onWeekOfMonthChanged);
            pill->setObjectName(QStringLiteral("weekOfMonth"));
            pill->animateFrom(values.previous.weekOfMonth.value_or(1));
            column->addWidget(pill, 0, Qt::AlignRight);
            break;
        }
        case Item::endBlock: {
            auto *mode = new SegmentedPill({{texts.indefinitely, int(ActivityDetailEndMode::never)},
                                            {texts.byDate, int(ActivityDetailEndMode::byDate)},
                                            {texts.afterCount, int(ActivityDetailEndMode::afterCount)}},
                                           int(state.endMode), [cb = callbacks.onEndModeChanged](int chosen) {
                                               if (cb) cb(static_cast<ActivityDetailEndMode>(chosen));
                                           });
            mode->setObjectName(QStringLiteral("endMode"));
            mode->animateFrom(int(values.previous.endMode));
            auto *modeHolder = new QWidget;
            auto *modeRow = new QHBoxLayout(modeHolder);
            modeRow->setContentsMargins(desktop ? QMargins(ipx(12), 0, ipx(12), 0) : QMargins());
            modeRow->addStretch(1);
            modeRow->addWidget(mode);
            column->addWidget(modeHolder);
            if (state.endMode == ActivityDetailEndMode::byDate) {
                ActivityDetailRow::Content content;
                content.desktop = false;
                content.icon = ActivityDetailIcons::kCalendarClear;
                content.iconColor = colors().textPrimary;
                content.label = state.repeatEndDate
                                    ? texts.until + DateFormatHelper::format(
                                                        QDateTime(*state.repeatEndDate, QTime(12, 0)),
                                                        u"d MMM yyyy", locale().name())
                                    : texts.selectDate;
                auto *row = new ActivityDetailRow(
                    content,
                    {.onTap = callbacks.onPickEndDate,
                     .onRemove = state.repeatEndDate ? callbacks.onClearEndDate : std::function<void()>()});
                row->setObjectName(QStringLiteral("endDate"));
                column->addWidget(row);
            }
            if (state.endMode == ActivityDetailEndMode::afterCount) {
                auto *pill = stepper(this, QStringLiteral("count"), values.countText, texts.times,
                                     callbacks.onCountStep, callbacks.onCountChanged,
                                     callbacks.onCountTextEdited, desktop, desktop ? 32.0 : 40.0);
                column->addWidget(labelledRow(texts.repeat, pill, desktop));
            }
            break;
        }
        }
    }
}
