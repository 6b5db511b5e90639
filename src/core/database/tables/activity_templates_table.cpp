/*
 * Binds the "activity_templates" table to ActivityTemplateModel and returns one shared, constant
 * description, built on the first call.
 */
#include "core/database/tables/activity_templates_table.h"

const SqlTable<ActivityTemplateModel> &activityTemplatesTable() {
    using M = ActivityTemplateModel;
    // The key is the id, not the name, so two templates may have the same name, and renaming one
    // leaves its place in a watch's index alone.
    static const SqlTable<ActivityTemplateModel> table("activity_templates",
                                                       {
                                                           sqlColumn<&M::id>("id"),
                                                           sqlColumn<&M::name>("name"),
                                                           sqlColumn<&M::sortOrder>("sort_order"),
                                                           sqlColumn<&M::payload>("payload"),
                                                           sqlColumn<&M::createdAt>("created_at"),
                                                           sqlColumn<&M::updatedAt>("updated_at"),
                                                       },
                                                       [](const M &model) { return model.id; });
    return table;
}
