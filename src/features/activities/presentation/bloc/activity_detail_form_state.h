#pragma once

#include "core/utils/enum_names.h"
#include "features/activities/domain/entities/activity_enums.h"
#include "shared/utils/app_icon.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QTime>

#include <optional>

enum class ActivityDetailEndMode { never, byDate, afterCount };
// The unit the form shows a custom rule in; never stored with the activity.
enum class ActivityDetailCustomUnit { days, weeks, months };

template <>
struct EnumNames<ActivityDetailEndMode> {
    static constexpr std::string_view typeName = "ActivityDetailEndMode";
    static constexpr std::array<std::string_view, 3> names{"never", "byDate", "afterCount"};
};
template <>
struct EnumNames<ActivityDetailCustomUnit> {
    static constexpr std::string_view typeName = "ActivityDetailCustomUnit";
    static constexpr std::array<std::string_view, 3> names{"days", "weeks", "months"};
};

// Every choice of the detail form but the title and description, which the text fields hold.
struct ActivityDetailFormState {
    ActivityType selectedType = ActivityType::task;
    ActivityStatus selectedStatus = ActivityStatus::notStarted;
    ActivityPriority selectedPriority = ActivityPriority::medium;
    ActivityPeriodicity selectedPeriodicity = ActivityPeriodicity::none;
    // Weekdays 1 (Monday) to 7, or days of the month for the monthly by-day rule.
    QList<int> repeatDays;
    int repeatInterval = 1;
    std::optional<QDate> repeatEndDate;
    std::optional<int> repeatCount;
    std::optional<MonthlyPattern> monthlyPattern;
    std::optional<int> weekOfMonth;
    ActivityDetailCustomUnit customUnit = ActivityDetailCustomUnit::weeks;
    ActivityDetailEndMode endMode = ActivityDetailEndMode::never;
    std::optional<QDate> selectedDueDate;
    std::optional<QDate> selectedEndDate;
    std::optional<QTime> selectedDueTime;
    std::optional<QTime> selectedEndTime;
    QStringList selectedTagIds;
    QStringList selectedKnowledgeItemIds;
    std::optional<QString> parentActivityId;
    QStringList relatedActivityIds;
    std::optional<AppIcon> selectedIcon;
    std::optional<qint64> selectedColorValue;
    bool pinnedToTimeline = false;
    bool showOnTimeline = true;
    bool showInList = true;
    bool showInCategories = true;
    std::optional<int> notificationMinutesBefore;

    // Arguments of `copyWith`. A field left empty keeps its value; for the fields that may be
    // none, an argument given as `std::optional<T>{}` (an engaged outer optional) sets none.
    template <typename T>
    using Nullable = std::optional<std::optional<T>>;
    struct Changes {
        std::optional<ActivityType> selectedType;
        std::optional<ActivityStatus> selectedStatus;
        std::optional<ActivityPriority> selectedPriority;
        std::optional<ActivityPeriodicity> selectedPeriodicity;
        std::optional<QList<int>> repeatDays;
        std::optional<int> repeatInterval;
        Nullable<QDate> repeatEndDate;
        Nullable<int> repeatCount;
        Nullable<MonthlyPattern> monthlyPattern;
        Nullable<int> weekOfMonth;
        std::optional<ActivityDetailCustomUnit> customUnit;
        std::optional<ActivityDetailEndMode> endMode;
        Nullable<QDate> selectedDueDate;
        Nullable<QDate> selectedEndDate;
        Nullable<QTime> selectedDueTime;
        Nullable<QTime> selectedEndTime;
        std::optional<QStringList> selectedTagIds;
        std::optional<QStringList> selectedKnowledgeItemIds;
        Nullable<QString> parentActivityId;
        std::optional<QStringList> relatedActivityIds;
        Nullable<AppIcon> selectedIcon;
        Nullable<qint64> selectedColorValue;
        std::optional<bool> pinnedToTimeline;
        std::optional<bool> showOnTimeline;
        std::optional<bool> showInList;
        std::optional<bool> showInCategories;
        Nullable<int> notificationMinutesBefore;
    };
    ActivityDetailFormState copyWith(const Changes &changes) const;

    bool operator==(const ActivityDetailFormState &) const = default;
};
