/*
 * Gives access to the one shared description of the "tags" table.
 */
#pragma once

#include "core/database/sql/sql_table.h"
#include "core/tags/data/models/tag_model.h"

const SqlTable<TagModel> &tagsTable();
