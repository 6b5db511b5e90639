#pragma once

#include <QString>

#include <expected>
#include <functional>

// What a platform operation answers: its value, or a text that says why it failed. Operations
// that may take time report through a callback, called once on the caller's thread.
template <typename T>
using PlatformResult = std::expected<T, QString>;

template <typename T>
using PlatformCallback = std::function<void(PlatformResult<T>)>;
