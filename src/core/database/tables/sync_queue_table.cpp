/*
 * Binds the "sync_queue" table to SyncQueueRow and returns one shared, constant description; rows
 * are identified by key, not by entry_id or entity_id.
 */
#include "core/database/tables/sync_queue_table.h"

const SqlTable<SyncQueueRow> &syncQueueTable() {
    using M = SyncQueueRow;
    // The added_at column names EpochSecondsField itself; without it the stored form would be left
    // to sqlColumn's own choice for the member's type.
    static const SqlTable<SyncQueueRow> table("sync_queue",
                                              {
                                                  sqlColumn<&M::key>("key"),
                                                  sqlColumn<&M::entryId>("entry_id"),
                                                  sqlColumn<&M::entityType>("entity_type"),
                                                  sqlColumn<&M::entityId>("entity_id"),
                                                  sqlColumn<&M::addedAt, EpochSecondsField>("added_at"),
                                              },
                                              [](const M &row) { return row.key; });
    return table;
}
