/*
 * Turns a locale into its English or other text catalogue, handing ownership to the caller; when
 * the lookup gives back null, the caller gets a message naming the locale instead.
 */
#include "core/l10n/app_localizations_delegate.h"

namespace AppLocalizationsDelegate {

bool isSupported(QStringView locale) {
    return isSupportedLocale(locale);
}

std::expected<std::unique_ptr<AppLocalizations>, QString> load(QStringView locale) {
    if (auto catalogue = lookupAppLocalizations(locale)) return catalogue;
    return std::unexpected(
        QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". This points "
                       "to a fault in how the text catalogue was put together.")
            .arg(locale));
}

} // namespace AppLocalizationsDelegate
