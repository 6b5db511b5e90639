/*
 * Keeps boolean preferences in a map, where a key never written reads as no value, not as false.
 */
#pragma once

#include "core/platform/preferences_store.h"

#include <QMap>

class FakePreferencesStore final : public PreferencesStore {
public:
    std::optional<bool> readBool(const QString &key) const override {
        return values.contains(key) ? std::optional<bool>(values.value(key)) : std::nullopt;
    }
    PlatformResult<void> writeBool(const QString &key, bool value) override {
        /* A failed write leaves the earlier value in place. */
        if (failWrites) return std::unexpected(QStringLiteral("disk full"));
        values.insert(key, value);
        return {};
    }

    QMap<QString, bool> values;
    bool failWrites = false;
};
