#pragma once

#include <QString>

#include <expected>

// Page content that is well-formed JSON of the wrong shape. Readers return it instead of
// throwing, so every caller decides what to show (a preview shows empty text).
struct UnreadableContent {
    QString reason;

    bool operator==(const UnreadableContent &) const = default;
};

template <typename T>
using ContentResult = std::expected<T, UnreadableContent>;
