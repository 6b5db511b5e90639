#pragma once

#include "features/knowledge_base/domain/document/content_json_parser.h"
#include "features/knowledge_base/domain/document/json_text.h"

#include "core/utils/enum_names.h"
#include "core/utils/json_field.h"

#include <QString>

#include <optional>

// Typed reading of content JSON objects. A missing key gives the fallback; a value of the wrong
// JSON type makes the whole read fail, which the reader reports once at the end instead of
// throwing from deep inside.
class JsonFields {
public:
    explicit JsonFields(const std::vector<RawBlockSlice> *rawBlocks = nullptr) : m_rawBlocks(rawBlocks) {}

    bool failed() const { return m_failure.has_value(); }
    const QString &failure() const { return *m_failure; }
    void fail(const QString &reason) {
        if (!m_failure) m_failure = reason;
    }
    const std::vector<RawBlockSlice> *rawBlocks() const { return m_rawBlocks; }

    // Page content tells a missing member from a null one: null is the wrong type for every
    // member but "id".
    static const Json *find(const Json &object, std::string_view key) {
        return json_field::find(object, key, json_field::Null::value);
    }

    QString text(const Json &object, std::string_view key, const QString &fallback = {}) {
        return taken(json_field::text(find(object, key)), key).value_or(fallback);
    }

    std::optional<QString> optionalText(const Json &object, std::string_view key) {
        return taken(json_field::text(find(object, key)), key);
    }

    // A missing or null id; the constructors then draw a new one.
    std::optional<QString> id(const Json &object) {
        return taken(json_field::text(json_field::find(object, "id")), "id");
    }

    bool boolean(const Json &object, std::string_view key, bool fallback) {
        return taken(json_field::boolean(find(object, key)), key).value_or(fallback);
    }

    double real(const Json &object, std::string_view key, double fallback) {
        return taken(json_field::real(find(object, key)), key).value_or(fallback);
    }

    // Any JSON number, truncated toward zero and clamped to the target's range.
    template <typename Int>
    Int integer(const Json &object, std::string_view key, Int fallback) {
        return optionalInteger<Int>(object, key).value_or(fallback);
    }

    template <typename Int>
    std::optional<Int> optionalInteger(const Json &object, std::string_view key) {
        return taken(json_field::integer<Int>(find(object, key), json_field::Numbers::truncated), key);
    }

    // `number` must be a JSON number.
    template <typename Int>
    static Int toInteger(const Json &number) {
        return json_field::toInteger<Int>(number, json_field::Numbers::truncated).value_or(Int(0));
    }

    // An unknown or missing name gives the fallback.
    template <typename E>
    E enumeration(const Json &object, std::string_view key, E fallback) {
        const auto name = optionalText(object, key);
        return name ? enumFromName<E>(*name).value_or(fallback) : fallback;
    }

    // The list under the key, or null when missing; anything but a list fails.
    const Json *list(const Json &object, std::string_view key) {
        return taken(json_field::array(find(object, key)), key).value_or(nullptr);
    }

    void wrongType(std::string_view key) {
        fail(QStringLiteral("\"%1\" has the wrong type")
                 .arg(QString::fromUtf8(key.data(), qsizetype(key.size()))));
    }

private:
    template <typename T>
    std::optional<T> taken(const json_field::Read<T> &read, std::string_view key) {
        if (!read) return wrongType(key), std::nullopt;
        return *read;
    }

    const std::vector<RawBlockSlice> *m_rawBlocks;
    std::optional<QString> m_failure;
};
