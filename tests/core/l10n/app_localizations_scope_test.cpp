#include "core/l10n/app_localizations_scope.h"

#include "shared/utils/app_localizations_x.h"

#include <gtest/gtest.h>

namespace {

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kRussian(QLocale::Russian, QLocale::Russia);

} // namespace

// Asking for texts never makes a catalogue: every lookup of a language answers the one loaded,
// the application's language and a widget's own alike, and any other language reads English.
TEST(AppLocalizationsScopeTest, LookupsAnswerTheCataloguesLoadedOnce) {
    AppLocalizationsScope scope;
    scope.setLocale(kEnglish);
    const auto active = scope.active();
    ASSERT_TRUE(active);
    EXPECT_EQ(active->localeName(), "en");
    struct Case {
        const char *name;
        QLocale locale;
        const char *localeName;
    };
    const Case kCases[] = {
        {"the application's language", kEnglish, "en"},
        {"another country of it", QLocale(QLocale::English, QLocale::UnitedKingdom), "en"},
        {"a widget's own language", kRussian, "ru"},
        {"a language without a catalogue", QLocale(QLocale::German, QLocale::Germany), "en"},
        {"the C locale", QLocale::c(), "en"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        const auto first = scope.catalogueFor(c.locale);
        EXPECT_EQ(first->localeName(), c.localeName);
        EXPECT_EQ(scope.catalogueFor(c.locale), first) << "a second lookup made another catalogue";
    }
    EXPECT_EQ(scope.catalogueFor(kEnglish), active);
    EXPECT_EQ(scope.active(), active);
}

// A change of the application's language loads the new language's catalogue afresh and makes
// it the active one; the same language again keeps what is loaded.
TEST(AppLocalizationsScopeTest, ALanguageChangeReplacesTheActiveCatalogue) {
    AppLocalizationsScope scope;
    scope.setLocale(kEnglish);
    const auto english = scope.active();
    const auto russianBefore = scope.catalogueFor(kRussian);
    scope.setLocale(kRussian);
    ASSERT_TRUE(scope.active());
    EXPECT_EQ(scope.active()->localeName(), "ru");
    EXPECT_NE(scope.active(), russianBefore) << "the active catalogue was not loaded for the change";
    EXPECT_EQ(scope.catalogueFor(kRussian), scope.active());
    const auto russian = scope.active();
    scope.setLocale(QLocale(QLocale::Russian, QLocale::Ukraine));
    EXPECT_EQ(scope.active(), russian) << "the same language loaded again";
    EXPECT_EQ(scope.catalogueFor(kEnglish), english);
}

// The installed scope is the one every lookup reaches; when it goes, lookups still answer.
TEST(AppLocalizationsScopeTest, LookupsReachTheInstalledScope) {
    std::shared_ptr<const AppLocalizations> fromWindow;
    {
        AppLocalizationsScope scope;
        scope.install();
        scope.setLocale(kRussian);
        EXPECT_TRUE(scope.isInstalled());
        EXPECT_EQ(&AppLocalizationsScope::current(), &scope);
        fromWindow = AppLocalizationsX::l10n(kRussian);
        EXPECT_EQ(fromWindow, scope.active());
    }
    const auto outside = AppLocalizationsX::l10n(kRussian);
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->localeName(), "ru");
    EXPECT_NE(outside, fromWindow) << "a scope that is gone still answered";
    EXPECT_EQ(AppLocalizationsX::l10n(kRussian), outside);
}
