#pragma once

#include <QList>

// What a read-and-write job did: how many of the rows asked for are stored, and the rows written.
template <typename Record>
struct ChangedRows {
    qsizetype found = 0;
    QList<Record> written;
};
