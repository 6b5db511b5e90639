#pragma once

#include "features/knowledge_base/domain/document/editor_block.h"
#include "features/knowledge_base/domain/document/json_fields.h"

class TableBlock;

// Reads one block object (or a block kept as text); null after `fields` failed.
BlockPtr readBlock(const Json &value, JsonFields &fields);
// Reads a table's "cells", "columnWidths" and flags: ragged rows are padded to the longest, and
// the widths fitted to the columns.
std::shared_ptr<const TableBlock> readTableBlock(const Json &object, const std::optional<QString> &id,
                                                 JsonFields &fields);
