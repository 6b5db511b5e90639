/*
 * Lists the fixed choices an activity can hold and gives each enum its text names through a
 * specialisation of EnumNames. Position alone links a value to its name: the names stand in
 * declaration order, so entry 2 of the ActivityStatus names belongs to `completed`, whose value is
 * 2. A new value therefore goes at the end of both the enum and its array, with the array size
 * raised to match.
 */
#pragma once

#include "core/utils/enum_names.h"

// Index order is the stored code in the database and in backups: never reorder.

enum class ActivityType { habit, task, event };
enum class ActivityStatus { notStarted, inProgress, completed, cancelled };
// Declared from lowest to highest, so the underlying values 0 to 3 also rank the priorities.
enum class ActivityPriority { low, medium, high, critical };
// `none` is a one-off activity; every other value makes a recurring series.
enum class ActivityPeriodicity { none, daily, weekdays, weekends, weekly, monthly, yearly, custom };
// An absent pattern counts as `dayOfMonth`.
enum class MonthlyPattern { dayOfMonth, weekOfMonth, lastDayOfMonth };
enum class ActivityRecurringDeleteChoice { thisOnly, thisAndFuture };
// Same values as the delete choice but a separate type, so the compiler rejects one passed for the
// other.
enum class ActivitySeriesEditChoice { thisOnly, thisAndFuture };

template <>
struct EnumNames<ActivityType> {
    static constexpr std::string_view typeName = "ActivityType";
    // A size smaller than the list fails to compile; a larger one leaves empty names at the end.
    static constexpr std::array<std::string_view, 3> names{"habit", "task", "event"};
};
template <>
struct EnumNames<ActivityStatus> {
    static constexpr std::string_view typeName = "ActivityStatus";
    static constexpr std::array<std::string_view, 4> names{"notStarted", "inProgress", "completed",
                                                           "cancelled"};
};
template <>
struct EnumNames<ActivityPriority> {
    static constexpr std::string_view typeName = "ActivityPriority";
    static constexpr std::array<std::string_view, 4> names{"low", "medium", "high", "critical"};
};
template <>
struct EnumNames<ActivityPeriodicity> {
    static constexpr std::string_view typeName = "ActivityPeriodicity";
    static constexpr std::array<std::string_view, 8> names{"none",   "daily",   "weekdays", "weekends",
                                                           "weekly", "monthly", "yearly",   "custom"};
};
template <>
struct EnumNames<MonthlyPattern> {
    static constexpr std::string_view typeName = "MonthlyPattern";
    static constexpr std::array<std::string_view, 3> names{"dayOfMonth", "weekOfMonth", "lastDayOfMonth"};
};
template <>
struct EnumNames<ActivityRecurringDeleteChoice> {
    static constexpr std::string_view typeName = "ActivityRecurringDeleteChoice";
    static constexpr std::array<std::string_view, 2> names{"thisOnly", "thisAndFuture"};
};
template <>
struct EnumNames<ActivitySeriesEditChoice> {
    static constexpr std::string_view typeName = "ActivitySeriesEditChoice";
    static constexpr std::array<std::string_view, 2> names{"thisOnly", "thisAndFuture"};
};
