/*
 * Looks up a row's stored value for a column, giving null for a missing entry and for values that
 * are no object.
 */
#pragma once

// What the table view's two files share.
#include "features/knowledge_base/domain/document/db_column.h"
#include "features/knowledge_base/domain/document/db_row.h"
#include "features/knowledge_base/domain/document/json_text.h"

namespace database_table_view_internal {

// A stored JSON null still gives a pointer.
inline const Json *valueIn(const DbRow &row, const DbColumn &column) {
    if (!row.values().is_object()) return nullptr;
    const auto found = row.values().find(json_text::toUtf8(column.id()));
    return found == row.values().end() ? nullptr : &*found;
}

} // namespace database_table_view_internal
