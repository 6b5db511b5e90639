#include "core/l10n/app_localizations.h"

#include "core/l10n/app_localizations_en.h"
#include "core/l10n/app_localizations_ru.h"
#include "core/l10n/plural_rules.h"

namespace {

QStringView languageOf(QStringView locale) {
    qsizetype end = 0;
    while (end < locale.size() && locale[end] != u'_' && locale[end] != u'-')
        ++end;
    return locale.first(end);
}

} // namespace

std::unique_ptr<AppLocalizations> lookupAppLocalizations(QStringView locale) {
    const QStringView language = languageOf(locale);
    if (language.compare(u"en", Qt::CaseInsensitive) == 0) return std::make_unique<AppLocalizationsEn>();
    if (language.compare(u"ru", Qt::CaseInsensitive) == 0) return std::make_unique<AppLocalizationsRu>();
    return nullptr;
}

bool isSupportedLocale(QStringView locale) {
    const QStringView language = languageOf(locale);
    return language.compare(u"en", Qt::CaseInsensitive) == 0 ||
           language.compare(u"ru", Qt::CaseInsensitive) == 0;
}

QString AppLocalizationsEn::canvasDatabaseRows(int count) const {
    const bool one = PluralRules::categoryOf(localeName(), count) == PluralCategory::one;
    return QStringLiteral("Database (%1 %2)").arg(count).arg(one ? u"row" : u"rows");
}

QString AppLocalizationsRu::canvasDatabaseRows(int count) const {
    QStringView noun;
    switch (PluralRules::categoryOf(localeName(), count)) {
    case PluralCategory::one:
        noun = u"строка";
        break;
    case PluralCategory::many:
        noun = u"строк";
        break;
    default:
        noun = u"строки";
        break;
    }
    return QStringLiteral("База данных (%1 %2)").arg(count).arg(noun);
}
