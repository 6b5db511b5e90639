/*
 * Describes the "activities" table in one place: column names are bound to the members of
 * ActivityModel, and a lambda gives a row its key. The description is built on the first call, and
 * later calls return the same object by const reference.
 */
#include "core/database/tables/activities_table.h"

const SqlTable<ActivityModel> &activitiesTable() {
    using M = ActivityModel;
    // A function-local static is built once even if two threads make the first call together. A
    // TableWatchOf keeps a reference to its source, so the table must not become a plain local.
    // The second argument of a column is SQL text, which is why '[]' carries its own single quotes
    // inside the C++ string while numbers such as 1 have none. The key is the id: a watch indexes
    // its rows by it, so two rows with one key would share a single index entry.
    static const SqlTable<ActivityModel> table(
        "activities",
        {
            sqlColumn<&M::id>("id"),
            sqlColumn<&M::title>("title"),
            sqlColumn<&M::description>("description"),
            sqlColumn<&M::type>("type"),
            sqlColumn<&M::status>("status"),
            sqlColumn<&M::priority>("priority"),
            sqlColumn<&M::periodicity>("periodicity"),
            sqlColumn<&M::dueDate>("due_date"),
            sqlColumn<&M::dueTime>("due_time"),
            sqlColumn<&M::endDate>("end_date"),
            sqlColumn<&M::endTime>("end_time"),
            sqlColumn<&M::iconName>("icon_name"),
            sqlColumn<&M::createdAt>("created_at"),
            sqlColumn<&M::updatedAt>("updated_at"),
            sqlColumn<&M::lastCompletedOn>("last_completed_on"),
            sqlColumn<&M::sortOrder>("sort_order"),
            sqlColumn<&M::knowledgeItemIds>("knowledge_item_ids", "'[]'"),
            sqlColumn<&M::tagIds>("tag_ids", "'[]'"),
            sqlColumn<&M::relatedActivityIds>("related_activity_ids", "'[]'"),
            sqlColumn<&M::repeatDays>("repeat_days", "'[]'"),
            sqlColumn<&M::completedDates>("completed_dates", "'[]'"),
            sqlColumn<&M::repeatEndDate>("repeat_end_date"),
            sqlColumn<&M::repeatInterval>("repeat_interval", "1"),
            sqlColumn<&M::repeatCount>("repeat_count"),
            sqlColumn<&M::monthlyPattern>("monthly_pattern"),
            sqlColumn<&M::weekOfMonth>("week_of_month"),
            sqlColumn<&M::pinnedToTimeline>("pinned_to_timeline", "0"),
            sqlColumn<&M::showOnTimeline>("show_on_timeline", "1"),
            sqlColumn<&M::showInList>("show_in_list", "1"),
            sqlColumn<&M::showInCategories>("show_in_categories", "1"),
            sqlColumn<&M::colorValue>("color_value"),
            sqlColumn<&M::notificationMinutesBefore>("notification_minutes_before"),
            sqlColumn<&M::isDeleted>("is_deleted", "0"),
            sqlColumn<&M::version>("version"),
            sqlColumn<&M::rootSeriesId>("root_series_id"),
            sqlColumn<&M::originalDueDate>("original_due_date"),
            sqlColumn<&M::parentActivityId>("parent_activity_id"),
        },
        [](const ActivityModel &model) { return model.id; });
    return table;
}
