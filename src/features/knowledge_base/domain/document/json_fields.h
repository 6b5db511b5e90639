#pragma once

#include "features/knowledge_base/domain/document/content_json_parser.h"
#include "features/knowledge_base/domain/document/json_text.h"

#include "core/utils/enum_names.h"

#include <QString>

#include <limits>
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

    static const Json *find(const Json &object, std::string_view key) {
        const auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    QString text(const Json &object, std::string_view key, const QString &fallback = {}) {
        const Json *value = find(object, key);
        if (!value) return fallback;
        if (!value->is_string()) return wrongType(key), fallback;
        return json_text::fromUtf8(value->get_ref<const std::string &>());
    }

    std::optional<QString> optionalText(const Json &object, std::string_view key) {
        const Json *value = find(object, key);
        if (!value) return std::nullopt;
        if (!value->is_string()) return wrongType(key), std::nullopt;
        return json_text::fromUtf8(value->get_ref<const std::string &>());
    }

    // A missing or null id; the constructors then draw a new one.
    std::optional<QString> id(const Json &object) {
        const Json *value = find(object, "id");
        if (!value || value->is_null()) return std::nullopt;
        if (!value->is_string()) return wrongType("id"), std::nullopt;
        return json_text::fromUtf8(value->get_ref<const std::string &>());
    }

    bool boolean(const Json &object, std::string_view key, bool fallback) {
        const Json *value = find(object, key);
        if (!value) return fallback;
        if (!value->is_boolean()) return wrongType(key), fallback;
        return value->get<bool>();
    }

    double real(const Json &object, std::string_view key, double fallback) {
        const Json *value = find(object, key);
        if (!value) return fallback;
        if (!value->is_number()) return wrongType(key), fallback;
        return value->get<double>();
    }

    // Any JSON number, truncated toward zero and clamped to the target's range.
    template <typename Int>
    Int integer(const Json &object, std::string_view key, Int fallback) {
        const Json *value = find(object, key);
        if (!value) return fallback;
        if (!value->is_number()) return wrongType(key), fallback;
        return toInteger<Int>(*value);
    }

    template <typename Int>
    std::optional<Int> optionalInteger(const Json &object, std::string_view key) {
        const Json *value = find(object, key);
        if (!value) return std::nullopt;
        if (!value->is_number()) return wrongType(key), std::nullopt;
        return toInteger<Int>(*value);
    }

    template <typename Int>
    static Int toInteger(const Json &number) {
        constexpr auto low = std::numeric_limits<Int>::min();
        constexpr auto high = std::numeric_limits<Int>::max();
        if (number.is_number_unsigned()) {
            const auto v = number.get<Json::number_unsigned_t>();
            return v > Json::number_unsigned_t(high) ? high : Int(v);
        }
        if (number.is_number_integer()) {
            const auto v = number.get<Json::number_integer_t>();
            return v < low ? low : (v > high ? high : Int(v));
        }
        const double v = number.get<double>();
        if (v <= double(low)) return low;
        if (v >= double(high)) return high;
        return Int(v); // conversion truncates toward zero
    }

    // An unknown or missing name gives the fallback.
    template <typename E>
    E enumeration(const Json &object, std::string_view key, E fallback) {
        const Json *value = find(object, key);
        if (!value) return fallback;
        if (!value->is_string()) return wrongType(key), fallback;
        return enumFromName<E>(json_text::fromUtf8(value->get_ref<const std::string &>())).value_or(fallback);
    }

    // The list under the key, or null when missing; anything but a list fails.
    const Json *list(const Json &object, std::string_view key) {
        const Json *value = find(object, key);
        if (!value) return nullptr;
        if (!value->is_array()) return wrongType(key), nullptr;
        return value;
    }

    void wrongType(std::string_view key) {
        fail(QStringLiteral("\"%1\" has the wrong type")
                 .arg(QString::fromUtf8(key.data(), qsizetype(key.size()))));
    }

private:
    const std::vector<RawBlockSlice> *m_rawBlocks;
    std::optional<QString> m_failure;
};
