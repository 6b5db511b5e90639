#pragma once

#include "core/utils/json_field.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <expected>

// Readers shared by the stored tab session's parts: a value of the wrong kind is an error.
namespace session_json {

using Json = nlohmann::ordered_json;

inline bool absent(const Json &map, const char *key) {
    return json_field::find(map, key) == nullptr;
}

// A present text; callers ask only after `absent` said no.
inline std::expected<QString, QString> text(const Json &map, const char *key) {
    const auto value = json_field::text(json_field::find(map, key));
    if (!value || !*value) return std::unexpected(QStringLiteral("\"%1\" is not a text").arg(key));
    return **value;
}

// "tabs" and "openStack": missing or null is empty; anything else must be an array.
inline std::expected<const Json *, QString> array(const Json &map, const char *key) {
    static const Json kEmpty = Json::array();
    const auto value = json_field::array(json_field::find(map, key));
    if (!value) return std::unexpected(QStringLiteral("\"%1\" is not an array").arg(key));
    return value->value_or(&kEmpty);
}

} // namespace session_json
