#pragma once

#include "features/knowledge_base/domain/document/database_block.h"

#include <string>
#include <vector>

// Which option of a grouping (select) column a row holds, read for many rows: the column's key
// and option ids are converted once, not per row.
class DbGroupReader {
public:
    explicit DbGroupReader(const std::optional<DbColumn> &groupColumn);

    // The index of the first option whose id the row's value names; none for no value, a value
    // that is not text or names no option, and without a grouping column.
    std::optional<qsizetype> optionIndexOf(const DbRow &row) const;

private:
    bool m_hasColumn = false;
    std::string m_key;
    std::vector<std::string> m_optionIds;
};
