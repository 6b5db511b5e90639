/*
 * Gives access to the one shared description of the "knowledge_items" table.
 */
#pragma once

#include "core/database/sql/sql_table.h"
#include "features/knowledge_base/data/models/knowledge_item_model.h"

const SqlTable<KnowledgeItemModel> &knowledgeItemsTable();
