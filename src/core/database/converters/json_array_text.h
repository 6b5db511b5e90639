#pragma once

#include "core/database/sql/db_error.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <string_view>

// Shared by the list converters: the decoded array of a JSON list column.
namespace json_array_text {

// Empty and "[]" texts give an empty array without running the parser.
inline bool isEmptyList(std::string_view text) {
    return text.empty() || text == "[]";
}

inline DbResult<nlohmann::ordered_json> parse(std::string_view text) {
    auto value = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) {
        return dbFail(QStringLiteral("Invalid JSON list"));
    }
    if (!value.is_array()) return dbFail(QStringLiteral("JSON list column does not hold an array"));
    return value;
}

inline QByteArray dump(const nlohmann::ordered_json &array) {
    const std::string text = array.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace json_array_text
