#pragma once

#include "core/error/failure.h"

#include <QString>

#include <variant>

// The activity is stored; the form closes.
struct SaveSucceeded {
    bool operator==(const SaveSucceeded &) const = default;
};
// The user dismissed the series prompt; nothing was sent.
struct SaveCancelled {
    bool operator==(const SaveCancelled &) const = default;
};
// Nothing was sent; the form shows the message.
struct SaveValidationFailed {
    QString message;
    bool operator==(const SaveValidationFailed &) const = default;
};

// The store refused a write of the save; the form keeps its input and says why.
struct SaveFailed {
    Failure failure;
    bool operator==(const SaveFailed &) const = default;
};

using ActivityDetailSaveResult = std::variant<SaveSucceeded, SaveCancelled, SaveValidationFailed, SaveFailed>;
