#pragma once

#include <QString>

#include <variant>

// The events were sent; the form closes.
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

using ActivityDetailSaveResult = std::variant<SaveSucceeded, SaveCancelled, SaveValidationFailed>;
