#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <string>

// Page content keeps member order and tells 160 from 160.0, so it goes through ordered_json.
using Json = nlohmann::ordered_json;

// The one bridge between QString and the library's UTF-8 strings.
namespace json_text {

inline std::string toUtf8(const QString &text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

inline QString fromUtf8(const std::string &text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline Json string(const QString &text) {
    return Json(toUtf8(text));
}

// Compact, non-ASCII kept as itself; a malformed byte can only come from a raw slice, which is
// never dumped, so replacing instead of throwing costs nothing.
inline void append(std::string &out, const Json &value) {
    out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

inline std::string dump(const Json &value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace json_text
