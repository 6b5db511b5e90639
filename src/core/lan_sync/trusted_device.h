#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// One paired device: its id, its name (empty when unknown) and the Base64 of its static key.
struct TrustedDevice {
    QString deviceId;
    QString name;
    QString publicKey;

    nlohmann::ordered_json toJson() const;
    // "device_id" and "public_key" must be texts; an absent or null "name" gives an empty one.
    static std::optional<TrustedDevice> fromJson(const nlohmann::ordered_json &json);

    bool operator==(const TrustedDevice &) const = default;
};
