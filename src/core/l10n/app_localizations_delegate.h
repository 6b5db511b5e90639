#pragma once

#include "core/l10n/app_localizations.h"

#include <QString>
#include <QStringView>

#include <expected>
#include <memory>

// How the root widget gets the catalogue of its locale: it asks only for supported languages,
// and a catalogue once made stays until the locale changes.
namespace AppLocalizationsDelegate {

bool isSupported(QStringView locale);
// An unsupported language is a fault in how the catalogue was put together, never a user's
// choice, and is answered with a message that says so.
std::expected<std::unique_ptr<AppLocalizations>, QString> load(QStringView locale);
constexpr bool shouldReload() {
    return false;
}

} // namespace AppLocalizationsDelegate
