/*
 * Binds the "knowledge_items" table to KnowledgeItemModel: column names go with members, and a
 * lambda gives a row its id as the key. The description is built on the first call and shared by
 * later ones, so callers may keep the reference.
 */
#include "core/database/tables/knowledge_items_table.h"

const SqlTable<KnowledgeItemModel> &knowledgeItemsTable() {
    using M = KnowledgeItemModel;
    // Tags have two columns, tags and tag_ids, each with the SQL text '[]' for an empty list; the
    // inner quotes belong to SQL. The flags take a bare 0. Columns such as parent_id and
    // category_id are given no literal, so nothing here supplies a parent or a category for a row
    // that has none.
    static const SqlTable<KnowledgeItemModel> table("knowledge_items",
                                                    {
                                                        sqlColumn<&M::id>("id"),
                                                        sqlColumn<&M::title>("title"),
                                                        sqlColumn<&M::content>("content"),
                                                        sqlColumn<&M::tags>("tags", "'[]'"),
                                                        sqlColumn<&M::tagIds>("tag_ids", "'[]'"),
                                                        sqlColumn<&M::categoryId>("category_id"),
                                                        sqlColumn<&M::iconName>("icon_name"),
                                                        sqlColumn<&M::parentId>("parent_id"),
                                                        sqlColumn<&M::createdAt>("created_at"),
                                                        sqlColumn<&M::updatedAt>("updated_at"),
                                                        sqlColumn<&M::sortOrder>("sort_order"),
                                                        sqlColumn<&M::isFavorite>("is_favorite", "0"),
                                                        sqlColumn<&M::isFullWidth>("is_full_width", "0"),
                                                        sqlColumn<&M::hideFromGraph>("hide_from_graph", "0"),
                                                        sqlColumn<&M::isDeleted>("is_deleted", "0"),
                                                        sqlColumn<&M::version>("version"),
                                                    },
                                                    [](const M &model) { return model.id; });
    return table;
}
