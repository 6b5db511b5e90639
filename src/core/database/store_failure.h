#pragma once

#include "core/database/sql/db_error.h"
#include "core/error/failure.h"

// A database failure named by `message` (a text or a key, as the repository defines it) that
// also carries what SQLite said, so that the screen that sent the write can say why it failed.
inline Failure storeFailure(QString message, const DbError &error) {
    // SQLite's primary result codes: SQLITE_FULL and SQLITE_READONLY.
    constexpr int kFull = 13;
    constexpr int kReadOnly = 8;
    const Failure::StoreReason reason = error.code == kFull       ? Failure::StoreReason::diskFull
                                        : error.code == kReadOnly ? Failure::StoreReason::readOnly
                                                                  : Failure::StoreReason::unknown;
    return DatabaseFailure(std::move(message)).because(reason, error.message);
}
