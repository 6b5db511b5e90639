/*
 * Runs a table of locale strings through the catalogue lookup and compares the language of the
 * catalogue found.
 */
#include "core/l10n/app_localizations.h"

#include <gtest/gtest.h>

TEST(AppLocalizationsTest, ChosenByLanguageCodeAlone) {
    struct Case {
        const char16_t *locale;
        const char *localeName; // empty: no catalogue
    };
    // `english` begins with `en` yet finds nothing: the whole part before `_` or `-` must match,
    // not a prefix.
    const Case kCases[] = {
        {u"en_US", "en"}, {u"en_GB", "en"}, {u"en", "en"},    {u"ru_RU", "ru"}, {u"ru_UA", "ru"},
        {u"ru-RU", "ru"}, {u"de_DE", ""},   {u"english", ""}, {u"", ""},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(QString::fromUtf16(c.locale).toStdString());
        const auto catalogue = lookupAppLocalizations(c.locale);
        EXPECT_EQ(catalogue ? catalogue->localeName() : QString(), QString::fromLatin1(c.localeName));
    }
}
