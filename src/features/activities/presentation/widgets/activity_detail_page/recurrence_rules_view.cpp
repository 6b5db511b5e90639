/*
 * Holds the rules behind the recurrence editors as plain functions without state: which editors a
 * periodicity shows, which unit follows the interval, and how stepped and typed numbers are
 * limited. Stepping clamps to a range, while typing is only checked for a positive int, so a typed
 * number may lie above the step limit.
 */
#include "features/activities/presentation/widgets/activity_detail_page/recurrence_rules_view.h"

#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_texts.h"

#include <algorithm>
#include <climits>

namespace RecurrenceRulesView {

QList<Item> itemsFor(ActivityPeriodicity periodicity, ActivityDetailCustomUnit unit,
                     std::optional<MonthlyPattern> pattern) {
    if (periodicity == ActivityPeriodicity::none) return {};
    QList<Item> items;
    if (periodicity == ActivityPeriodicity::custom) items.append(Item::customUnit);
    items.append(Item::interval);
    if (periodicity == ActivityPeriodicity::weekly ||
        (periodicity == ActivityPeriodicity::custom && unit == ActivityDetailCustomUnit::weeks))
        items.append(Item::weekdays);
    // Only the monthly periodicity offers patterns; a custom unit of months does not. A missing
    // pattern counts as dayOfMonth, giving interval, monthlyPattern, dayOfMonth, endBlock.
    if (periodicity == ActivityPeriodicity::monthly) {
        items.append(Item::monthlyPattern);
        const MonthlyPattern shown = pattern.value_or(MonthlyPattern::dayOfMonth);
        if (shown == MonthlyPattern::dayOfMonth) items.append(Item::dayOfMonth);
        if (shown == MonthlyPattern::weekOfMonth) items.append(Item::weekOfMonth);
    }
    items.append(Item::endBlock);
    return items;
}

QString intervalUnitLabel(ActivityPeriodicity periodicity, ActivityDetailCustomUnit unit,
                          const ActivityDetailTexts &texts) {
    const QString &daysUnit = texts.intervalDays;
    const QString &weeksUnit = texts.intervalWeeks;
    const QString &monthsUnit = texts.intervalMonths;
    switch (periodicity) {
    case ActivityPeriodicity::daily:
        return daysUnit;
    case ActivityPeriodicity::weekly:
        return weeksUnit;
    case ActivityPeriodicity::monthly:
        return monthsUnit;
    case ActivityPeriodicity::yearly:
        return texts.intervalYears;
    case ActivityPeriodicity::custom:
        switch (unit) {
        case ActivityDetailCustomUnit::days:
            return daysUnit;
        case ActivityDetailCustomUnit::weeks:
            return weeksUnit;
        case ActivityDetailCustomUnit::months:
            return monthsUnit;
        }
        return {};
    case ActivityPeriodicity::none:
    case ActivityPeriodicity::weekdays:
    case ActivityPeriodicity::weekends:
        return {};
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return {};
}

// A typed 150 becomes 99 with either button, since both 151 and 149 lie above the limit.
int stepInterval(int current, int delta) {
    // Widened first: a typed INT_MAX plus one must not wrap before it is clamped.
    return int(std::clamp<qint64>(qint64(current) + delta, 1, kMaxStepInterval));
}

// An empty count steps from the default of 10, so plus gives 11 and minus gives 9.
int stepCount(std::optional<int> current, int delta) {
    return int(std::clamp<qint64>(qint64(current.value_or(kDefaultCount)) + delta, 1, kMaxStepCount));
}

// The digit check comes first because toLongLong would also take signs and surrounding spaces.
// Leading zeros are fine: "007" gives 7.
std::optional<int> parseTypedNumber(const QString &text) {
    if (text.isEmpty()) return std::nullopt;
    for (QChar c : text)
        if (c < u'0' || c > u'9') return std::nullopt;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    // `ok` is false for digits too long for 64 bits; 2147483648 converts but is one above INT_MAX
    // and is refused.
    if (!ok || value <= 0 || value > INT_MAX) return std::nullopt;
    return int(value);
}

} // namespace RecurrenceRulesView
