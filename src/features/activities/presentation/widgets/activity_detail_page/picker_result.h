#pragma once

#include <optional>

// What the date, time and reminder pickers close with: a value, or the request to clear the
// field. A picker dismissed without a choice answers no result at all.
template <typename T>
struct PickerResult {
    std::optional<T> value;
    bool cleared = false;

    static PickerResult of(T chosen) { return PickerResult{std::move(chosen), false}; }
    static PickerResult clear() { return PickerResult{std::nullopt, true}; }
    bool operator==(const PickerResult &) const = default;
};
