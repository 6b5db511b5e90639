#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace AppLocales {

// The locale a stored settings language asks for: ru_RU for "ru…", en_US for "en…"; none
// otherwise, which leaves the choice to the system's preferred languages.
std::optional<QLocale> fromLanguageCode(const QString &language);

} // namespace AppLocales
