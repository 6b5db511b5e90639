#pragma once

#include "core/l10n/app_localizations.h"
#include "core/l10n/app_localizations_scope.h"

#include <QLocale>

#include <memory>

namespace AppLocalizationsX {

// The catalogue a screen takes its texts from: the one of the screen's locale (a widget passes its
// `locale()`), as the installed scope has it loaded.
inline std::shared_ptr<const AppLocalizations> l10n(const QLocale &screenLocale) {
    return AppLocalizationsScope::current().catalogueFor(screenLocale);
}

} // namespace AppLocalizationsX
