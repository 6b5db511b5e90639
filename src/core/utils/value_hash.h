/*
 * Folds the hashes of fields one after another into a seed, so their order matters. Optionals and
 * lists recurse into what they hold, enums hash by their underlying number, and other types go to
 * qHash.
 */
#pragma once

#include <QHashFunctions>
#include <QList>

#include <optional>
#include <type_traits>

// Hashing of entity fields, so that values equal by `operator==` hash alike.
namespace value_hash {

inline size_t combine(size_t seed, size_t hash) {
    return seed ^ (hash + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// Declared ahead so that the overloads can find each other for nested types, such as an optional
// list.
template <typename T>
size_t of(const T &value);
template <typename T>
size_t of(const std::optional<T> &value);
template <typename T>
size_t of(const QList<T> &values);

template <typename T>
size_t of(const std::optional<T> &value) {
    // Mixing with 1 keeps a held value whose hash is 0 apart from none.
    return value ? combine(1, of(*value)) : 0;
}

template <typename T>
size_t of(const QList<T> &values) {
    size_t seed = static_cast<size_t>(values.size());
    for (const auto &v : values)
        seed = combine(seed, of(v));
    return seed;
}

template <typename T>
size_t of(const T &value) {
    if constexpr (std::is_enum_v<T>) {
        return qHash(static_cast<std::underlying_type_t<T>>(value));
    } else {
        return qHash(value);
    }
}

template <typename... Ts>
size_t fields(size_t seed, const Ts &...values) {
    ((seed = combine(seed, of(values))), ...);
    return seed;
}

} // namespace value_hash
