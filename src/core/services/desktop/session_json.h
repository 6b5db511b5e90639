#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <expected>

// Readers shared by the stored tab session's parts: a value of the wrong kind is an error.
namespace session_json {

using Json = nlohmann::ordered_json;

inline bool absent(const Json &map, const char *key) {
    auto it = map.find(key);
    return it == map.end() || it->is_null();
}

inline std::expected<QString, QString> text(const Json &map, const char *key) {
    const Json &value = map.at(key);
    if (!value.is_string()) return std::unexpected(QStringLiteral("\"%1\" is not a text").arg(key));
    return QString::fromStdString(value.get<std::string>());
}

// "tabs" and "openStack": missing or null is empty; anything else must be an array.
inline std::expected<const Json *, QString> array(const Json &map, const char *key) {
    static const Json kEmpty = Json::array();
    if (absent(map, key)) return &kEmpty;
    const Json &value = map.at(key);
    if (!value.is_array()) return std::unexpected(QStringLiteral("\"%1\" is not an array").arg(key));
    return &value;
}

} // namespace session_json
