#pragma once

#include <QString>

#include <cmath>
#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// Typed reading of one member of a JSON object, for either of the library's object types. The
// rules every reader shares live here; what a reader does with a refusal (its message, throwing,
// or keeping the first one) stays with the reader.
namespace json_field {

enum class Fault {
    wrongType,  // the value is not of the kind asked for
    notWhole,   // a number with a fraction where a whole one belongs
    outOfRange, // a number the target cannot hold, where it is not to be clamped
};

// The value, none when the member is missing, or why it was refused.
template <typename T>
using Read = std::expected<std::optional<T>, Fault>;

// Whether a null member reads as missing or as a value of its own (which every typed read
// then refuses as the wrong type).
enum class Null { missing, value };

// How a JSON number becomes an integer.
enum class Numbers {
    truncated,    // any number; a fraction is dropped toward zero
    whole,        // integers, and reals whose fraction is zero
    integersOnly, // JSON integers only
};

// What becomes of a number beyond the target's range.
enum class Beyond {
    clamped, // the nearest value the field can hold
    refused, // `Fault::outOfRange`, for fields that keep every value they can hold exactly
};

template <typename J>
const J *find(const J &object, std::string_view key, Null null = Null::missing) {
    const auto it = object.find(key);
    if (it == object.end() || (null == Null::missing && it->is_null())) return nullptr;
    return &*it;
}

template <typename J>
QString textOf(const J &value) {
    const auto &utf8 = value.template get_ref<const std::string &>();
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

template <typename J>
Read<QString> text(const J *value) {
    if (!value) return std::nullopt;
    if (!value->is_string()) return std::unexpected(Fault::wrongType);
    return textOf(*value);
}

template <typename J>
Read<bool> boolean(const J *value) {
    if (!value) return std::nullopt;
    if (!value->is_boolean()) return std::unexpected(Fault::wrongType);
    return value->template get<bool>();
}

template <typename J>
Read<double> real(const J *value) {
    if (!value) return std::nullopt;
    if (!value->is_number()) return std::unexpected(Fault::wrongType);
    return value->template get<double>();
}

template <typename Int, typename J>
std::expected<Int, Fault> toInteger(const J &value, Numbers numbers, Beyond beyond = Beyond::clamped) {
    constexpr Int low = std::numeric_limits<Int>::min();
    constexpr Int high = std::numeric_limits<Int>::max();
    const auto outside = [beyond](Int nearest) -> std::expected<Int, Fault> {
        if (beyond == Beyond::refused) return std::unexpected(Fault::outOfRange);
        return nearest;
    };
    if (value.is_number_unsigned()) {
        const auto n = value.template get<std::uint64_t>();
        return n > std::uint64_t(high) ? outside(high) : Int(n);
    }
    if (value.is_number_integer()) {
        const auto n = value.template get<std::int64_t>();
        if (n < std::int64_t(low)) return outside(low);
        return n > std::int64_t(high) ? outside(high) : Int(n);
    }
    if (!value.is_number_float() || numbers == Numbers::integersOnly)
        return std::unexpected(Fault::wrongType);
    const double n = value.template get<double>();
    if (numbers == Numbers::whole && std::trunc(n) != n) return std::unexpected(Fault::notWhole);
    if (std::isnan(n)) return std::unexpected(Fault::wrongType);
    // The fraction goes toward zero; the whole part fits from the lowest value up to, not
    // including, 2^digits, both exact doubles even where the highest value is not.
    const double whole = std::trunc(n);
    if (whole < double(low)) return outside(low);
    if (whole >= std::ldexp(1.0, std::numeric_limits<Int>::digits)) return outside(high);
    return Int(whole);
}

template <typename Int, typename J>
Read<Int> integer(const J *value, Numbers numbers, Beyond beyond = Beyond::clamped) {
    if (!value) return std::nullopt;
    auto n = toInteger<Int>(*value, numbers, beyond);
    if (!n) return std::unexpected(n.error());
    return *n;
}

// The array itself, for the caller to read element by element with the readers above.
template <typename J>
Read<const J *> array(const J *value) {
    if (!value) return std::nullopt;
    if (!value->is_array()) return std::unexpected(Fault::wrongType);
    return value;
}

} // namespace json_field
