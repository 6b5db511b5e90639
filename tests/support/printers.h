/*
 * Writes tags, settings and their bloc states as short text. GoogleTest finds these overloads by
 * argument-dependent lookup when it prints a compared value, so each must stay in its type's
 * namespace and be declared where the assertion is compiled.
 */
#pragma once

#include "core/settings/bloc/settings_state.h"
#include "core/tags/bloc/tags_state.h"

#include <ostream>

// Readable failure output for the values bloc tests compare.

inline void PrintTo(const Tag &tag, std::ostream *os) {
    *os << "Tag(" << tag.id().toStdString() << ", " << tag.name().toStdString() << ", order ";
    // An absent order prints as "none", which keeps it apart from an order of 0.
    if (tag.sortOrder()) {
        *os << *tag.sortOrder();
    } else {
        *os << "none";
    }
    *os << ")";
}

inline void PrintTo(const TagsState &state, std::ostream *os) {
    *os << "TagsState(" << enumName(state.status()).toStdString() << ", [";
    for (const Tag &tag : state.tags()) {
        PrintTo(tag, os);
        *os << " ";
    }
    *os << "], error " << state.errorMessage().value_or("none").toStdString() << ")";
}

// Times print to the whole second, so two settings that differ by milliseconds look alike here.
inline void PrintTo(const Settings &s, std::ostream *os) {
    *os << "Settings(" << s.language().toStdString() << ", " << s.themeMode().toStdString() << ", created "
        << s.createdAt().toString(Qt::ISODate).toStdString() << ", updated "
        << (s.updatedAt() ? s.updatedAt()->toString(Qt::ISODate).toStdString() : "none") << ")";
}

// The state is a std::variant, so one of these four branches prints at most.
inline void PrintTo(const SettingsState &state, std::ostream *os) {
    if (std::holds_alternative<SettingsInitial>(state)) *os << "SettingsInitial";
    if (std::holds_alternative<SettingsLoading>(state)) *os << "SettingsLoading";
    if (const auto *loaded = std::get_if<SettingsLoaded>(&state)) {
        const Settings &s = loaded->settings;
        *os << "SettingsLoaded(" << s.language().toStdString() << ", " << s.themeMode().toStdString()
            << ", updated " << (s.updatedAt() ? s.updatedAt()->toString(Qt::ISODate).toStdString() : "none")
            << ")";
    }
    if (const auto *error = std::get_if<SettingsError>(&state))
        *os << "SettingsError(" << error->message.toStdString() << ")";
}
