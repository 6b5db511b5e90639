/*
 * Cuts the locale at its first "_" or "-" and compares what precedes it without regard to case, so
 * "ru_RU" and "RU" both give the Russian catalogue.
 */
#include "core/l10n/app_localizations.h"

#include "core/l10n/app_localizations_en.h"
#include "core/l10n/app_localizations_ru.h"

std::unique_ptr<AppLocalizations> lookupAppLocalizations(QStringView locale) {
    qsizetype end = 0;
    while (end < locale.size() && locale[end] != u'_' && locale[end] != u'-')
        ++end;
    // With no separator the loop runs to the end and the whole text is the language. An empty text
    // matches neither and gives null.
    const QStringView language = locale.first(end);
    if (language.compare(u"en", Qt::CaseInsensitive) == 0) return std::make_unique<AppLocalizationsEn>();
    if (language.compare(u"ru", Qt::CaseInsensitive) == 0) return std::make_unique<AppLocalizationsRu>();
    return nullptr;
}
