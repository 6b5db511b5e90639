/*
 * Turns a settings language into a full locale by a case-sensitive prefix: "ru-RU" gives ru_RU,
 * while "RU" gives none.
 */
#include "core/l10n/app_locales.h"

namespace AppLocales {

std::optional<QLocale> fromLanguageCode(const QString &language) {
    if (language.startsWith(u"ru")) return QLocale(QLocale::Russian, QLocale::Russia);
    if (language.startsWith(u"en")) return QLocale(QLocale::English, QLocale::UnitedStates);
    return std::nullopt;
}

} // namespace AppLocales
