/*
 * Turns a paired device into a JSON object and back, giving nothing for a malformed entry instead
 * of throwing.
 */
#include "core/lan_sync/trusted_device.h"

#include "core/lan_sync/lan_session.h"

nlohmann::ordered_json TrustedDevice::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["device_id"] = deviceId.toStdString();
    json["name"] = name.toStdString();
    json["public_key"] = publicKey.toStdString();
    return json;
}

std::optional<TrustedDevice> TrustedDevice::fromJson(const nlohmann::ordered_json &json) {
    if (!json.is_object()) return std::nullopt;
    auto id = json.find("device_id");
    auto key = json.find("public_key");
    auto name = json.find("name");
    if (id == json.end() || !id->is_string() || key == json.end() || !key->is_string()) return std::nullopt;
    // A name that is present but neither null nor text, such as the number 5, rejects the whole
    // entry.
    if (name != json.end() && !name->is_null() && !name->is_string()) return std::nullopt;
    TrustedDevice device{.deviceId = QString::fromStdString(id->get<std::string>()),
                         .publicKey = QString::fromStdString(key->get<std::string>())};
    // toJson() writes the name at any length, so the limit is applied again here to what was
    // stored.
    if (name != json.end() && name->is_string())
        device.name =
            QString::fromStdString(name->get<std::string>()).left(LanProtocol::kMaxDeviceNameLength);
    return device;
}
