/*
 * Binds the "tags" table to TagModel and returns one shared, constant description, built on the
 * first call.
 */
#include "core/database/tables/tags_table.h"

const SqlTable<TagModel> &tagsTable() {
    using M = TagModel;
    // The key is the id, so renaming a tag leaves its key unchanged: a watch that reads the row
    // again replaces it in place instead of appending a second one.
    static const SqlTable<TagModel> table("tags",
                                          {
                                              sqlColumn<&M::id>("id"),
                                              sqlColumn<&M::name>("name"),
                                              sqlColumn<&M::color>("color"),
                                              sqlColumn<&M::iconName>("icon_name"),
                                              sqlColumn<&M::sortOrder>("sort_order"),
                                              sqlColumn<&M::createdAt>("created_at"),
                                              sqlColumn<&M::updatedAt>("updated_at"),
                                              sqlColumn<&M::isDeleted>("is_deleted", "0"),
                                              sqlColumn<&M::version>("version"),
                                          },
                                          [](const M &model) { return model.id; });
    return table;
}
