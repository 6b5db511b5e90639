#pragma once

#include "core/platform/platform_call.h"
#include "core/platform/secure_store.h"
#include "shared/utils/logger.h"

#include <qcoro/qcorotask.h>

#include <optional>

// Reads one secure-store entry; a read that fails is logged under the caller's name and counts
// as no value, so an unreachable Secret Service reads like a signed-out device.
inline QCoro::Task<std::optional<QString>> readSecureStoreKey(SecureStore &store, QString key,
                                                              const Logger &log) {
    auto start = [&store, key](PlatformCallback<std::optional<QString>> done) {
        store.read(key, std::move(done));
    };
    auto reading = platformCall<std::optional<QString>>(std::move(start));
    auto value = co_await reading;
    if (!value) {
        log.warning(QStringLiteral("Failed to read ") + key, value.error());
        co_return std::nullopt;
    }
    std::optional<QString> found = *value;
    co_return found;
}
