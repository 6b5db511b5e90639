#pragma once

#include "features/activities/domain/entities/activity_enums.h"
#include "features/activities/presentation/bloc/activity_detail_form_state.h"

#include <QList>
#include <QString>

#include <optional>

struct ActivityDetailTexts;

// What the recurrence editors show and how their numbers move, apart from any widget.
namespace RecurrenceRulesView {

inline constexpr int kMaxStepInterval = 99;
inline constexpr int kMaxStepCount = 999;
inline constexpr int kDefaultCount = 10;

enum class Item { customUnit, interval, weekdays, monthlyPattern, dayOfMonth, weekOfMonth, endBlock };

// The editors under the periodicity field, top to bottom; empty for no recurrence.
QList<Item> itemsFor(ActivityPeriodicity periodicity, ActivityDetailCustomUnit unit,
                     std::optional<MonthlyPattern> pattern);

// "d.", "wk.", "mo.", "years", or empty for the rules that have no unit.
QString intervalUnitLabel(ActivityPeriodicity periodicity, ActivityDetailCustomUnit unit,
                          const ActivityDetailTexts &texts);

// The buttons hold the numbers to their range; a typed number above it is stepped from as it is.
int stepInterval(int current, int delta);
int stepCount(std::optional<int> current, int delta);

// A typed number counts only when it is a whole number above 0 that fits an int.
std::optional<int> parseTypedNumber(const QString &text);

} // namespace RecurrenceRulesView
