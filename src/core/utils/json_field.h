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
    wrongType, // the value is not of the kind asked for
    notWhole,  // a number with a fraction where a whole one belongs
};

// The value, none when the member is missing, or why it was refused.
template <typename T>
using Read = std::expected<std::optional<T>, Fault>;

// Whether a null member reads as missing or as a value of its own (which every typed read
// then refuses as the wrong type).
enum class Null { missing, value };

// How a JSON number becomes an integer. Every rule clamps to the target's range: a stored
// number beyond it is taken as the nearest value the field can hold.
enum class Numbers {
    truncated,    // any number; a fraction is dropped toward zero
    whole,        // integers, and reals whose fraction is zero
    integersOnly, // JSON integers only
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
std::expected<Int, Fault> toInteger(const J &value, Numbers numbers) {
    constexpr Int low = std::numeric_limits<Int>::min();
    constexpr Int high = std::numeric_limits<Int>::max();
    if (value.is_number_unsigned()) {
        const auto n = value.template get<std::uint64_t>();
        return n > std::uint64_t(high) ? high : Int(n);
    }
    if (value.is_number_integer()) {
        const auto n = value.template get<std::int64_t>();
        return n < std::int64_t(low) ? low : (n > std::int64_t(high) ? high : Int(n));
    }
    if (!value.is_number_float() || numbers == Numbers::integersOnly)
        return std::unexpected(Fault::wrongType);
    const double n = value.template get<double>();
    if (numbers == Numbers::whole && std::trunc(n) != n) return std::unexpected(Fault::notWhole);
    if (n <= double(low)) return low;
    if (n >= double(high)) return high;
    return Int(n); // the conversion truncates toward zero
}

template <typename Int, typename J>
Read<Int> integer(const J *value, Numbers numbers) {
    if (!value) return std::nullopt;
    auto n = toInteger<Int>(*value, numbers);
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
