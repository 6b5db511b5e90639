#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <string_view>
#include <type_traits>

// Names of an enum's values in index order. Specialise with `typeName` and `names`:
//   template <> struct EnumNames<ActivityType> {
//       static constexpr std::string_view typeName = "ActivityType";
//       static constexpr std::array<std::string_view, 3> names{"habit", "task", "event"};
//   };
template <typename E>
struct EnumNames;

template <typename E>
constexpr int enumIndex(E value) {
    return static_cast<int>(static_cast<std::underlying_type_t<E>>(value));
}

template <typename E>
constexpr int enumCount() {
    return static_cast<int>(EnumNames<E>::names.size());
}

// The value's name, such as "habit".
template <typename E>
QString enumName(E value) {
    const auto name = EnumNames<E>::names.at(static_cast<size_t>(enumIndex(value)));
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The textual form, such as "ActivityType.habit".
template <typename E>
QString enumText(E value) {
    const auto type = EnumNames<E>::typeName;
    return QString::fromLatin1(type.data(), static_cast<qsizetype>(type.size())) + u'.' + enumName(value);
}

template <typename E>
std::optional<E> enumFromName(QStringView name) {
    const auto &names = EnumNames<E>::names;
    for (size_t i = 0; i < names.size(); ++i) {
        if (name == QLatin1StringView(names[i].data(), static_cast<qsizetype>(names[i].size()))) {
            return static_cast<E>(i);
        }
    }
    return std::nullopt;
}

template <typename E>
std::optional<E> enumFromIndex(qint64 index) {
    if (index < 0 || index >= enumCount<E>()) return std::nullopt;
    return static_cast<E>(index);
}
