/*
 * Binds the two columns of "app_meta" to AppMetaRow. There is no id column: the entry's own key
 * identifies the row, so a key stands for one value.
 */
#include "core/database/tables/app_meta_table.h"

const SqlTable<AppMetaRow> &appMetaTable() {
    using M = AppMetaRow;
    static const SqlTable<AppMetaRow> table("app_meta",
                                            {
                                                sqlColumn<&M::key>("key"),
                                                sqlColumn<&M::value>("value"),
                                            },
                                            [](const M &row) { return row.key; });
    return table;
}
