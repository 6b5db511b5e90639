#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <QStringView>

#include <string>
#include <string_view>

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

// One code point as UTF-8.
inline void appendUtf8(std::string &out, char32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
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

// The white space that may stand before a JSON document's opening brace.
inline bool isWhiteSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// The model writes its own objects straight to text: building a JSON tree per block first costs
// more than the whole write. Strings and numbers come out as the library writes them.

// A JSON string of UTF-16 text, written as UTF-8; a lone surrogate becomes U+FFFD.
void appendString(std::string &out, QStringView text);
// A real keeps its fractional part (160.0); not-a-number, which no reader gives, is written as 0.0.
void appendReal(std::string &out, double value);
inline void appendInteger(std::string &out, qint64 value) {
    out += std::to_string(value);
}
inline void appendBool(std::string &out, bool value) {
    out += value ? "true" : "false";
}
// `,"key":` for a key of plain ASCII: every member after an object's first.
inline void appendKey(std::string &out, std::string_view key) {
    out += ",\"";
    out += key;
    out += "\":";
}

} // namespace json_text
