#pragma once

#include <QString>

#include <optional>

// The outcome of a backup export or import. A cancelled dialog is neither a success nor a
// failure: `success` false and no `failure`.
struct BackupResult {
    bool success = false;
    // Where a successful export wrote the file.
    std::optional<QString> filePath;
    // Why it failed, for the user.
    std::optional<QString> failure;

    bool operator==(const BackupResult &) const = default;
};
