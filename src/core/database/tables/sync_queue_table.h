/*
 * Gives access to the one shared description of the "sync_queue" table.
 */
#pragma once

#include "core/database/models/sync_queue/sync_queue_row.h"
#include "core/database/sql/sql_table.h"

const SqlTable<SyncQueueRow> &syncQueueTable();
