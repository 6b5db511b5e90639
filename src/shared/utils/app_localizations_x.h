#pragma once

#include "core/l10n/app_localizations.h"

#include <QLocale>

#include <memory>

namespace AppLocalizationsX {

// The catalogue a screen takes its texts from: the one of the screen's locale (a widget passes its
// `locale()`), found exactly as the catalogue's own lookup finds it.
inline std::unique_ptr<AppLocalizations> l10n(const QLocale &screenLocale) {
    return lookupAppLocalizations(screenLocale.name());
}

} // namespace AppLocalizationsX
