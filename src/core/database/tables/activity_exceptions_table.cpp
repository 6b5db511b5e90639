/*
 * Binds the "activity_exceptions" table to ActivityExceptionModel and returns one shared, constant
 * description, built on the first call. A row is keyed by its own id, not by series_id, so several
 * exceptions of one series stay separate rows in a watch's index.
 */
#include "core/database/tables/activity_exceptions_table.h"

const SqlTable<ActivityExceptionModel> &activityExceptionsTable() {
    using M = ActivityExceptionModel;
    // The override columns are given no SQL literal, unlike tag_ids in "activities", which has
    // '[]'. Adding one here would blur the difference between an occurrence that overrides nothing
    // and one that overrides its tags with an empty list.
    static const SqlTable<ActivityExceptionModel> table(
        "activity_exceptions",
        {
            sqlColumn<&M::id>("id"),
            sqlColumn<&M::seriesId>("series_id"),
            sqlColumn<&M::originalDate>("original_date"),
            sqlColumn<&M::overrideDueTime>("override_due_time"),
            sqlColumn<&M::overrideEndTime>("override_end_time"),
            sqlColumn<&M::overrideNotificationMinutesBefore>("override_notification_minutes_before"),
            sqlColumn<&M::overrideTitle>("override_title"),
            sqlColumn<&M::overrideIconName>("override_icon_name"),
            sqlColumn<&M::overrideDescription>("override_description"),
            sqlColumn<&M::overrideType>("override_type"),
            sqlColumn<&M::overridePriority>("override_priority"),
            sqlColumn<&M::overrideStatus>("override_status"),
            sqlColumn<&M::overrideColorValue>("override_color_value"),
            sqlColumn<&M::overrideTagIds>("override_tag_ids"),
            sqlColumn<&M::overrideKnowledgeItemIds>("override_knowledge_item_ids"),
            sqlColumn<&M::isDeleted>("is_deleted", "0"),
            sqlColumn<&M::version>("version"),
            sqlColumn<&M::createdAt>("created_at"),
            sqlColumn<&M::updatedAt>("updated_at"),
        },
        [](const ActivityExceptionModel &model) { return model.id; });
    return table;
}
