#pragma once

#include <QList>

// What a read-and-write job did: how many of the rows asked for are stored, and the rows written.
template <typename Record>
struct ChangedRows {
    qsizetype found = 0;
    QList<Record> written;
};

// A text column that a read-and-write job leaves unread (a page's content, maybe megabytes): the
// rows the change is given, and the rows it answers, hold it empty. A `replaced` column is written
// with what the change sets in it; any other is not written and keeps what is stored.
struct UnreadColumn {
    const char *name;
    bool replaced = false;
};
