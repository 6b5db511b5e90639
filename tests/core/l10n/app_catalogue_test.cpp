#include "core/l10n/app_locales.h"
#include "core/l10n/app_localizations.h"
#include "core/l10n/app_localizations_delegate.h"
#include "core/l10n/plural_rules.h"

#include <gtest/gtest.h>

TEST(AppCatalogueTest, DatabaseRowsFollowEachLanguagesPluralRules) {
    struct Case {
        int count;
        const char *english;
        const char *russian;
    };
    const Case kCases[] = {
        {1, "Database (1 row)", "База данных (1 строка)"},
        {21, "Database (21 rows)", "База данных (21 строка)"},
        {22, "Database (22 rows)", "База данных (22 строки)"},
        {4, "Database (4 rows)", "База данных (4 строки)"},
        {11, "Database (11 rows)", "База данных (11 строк)"},
        {12, "Database (12 rows)", "База данных (12 строк)"},
        {0, "Database (0 rows)", "База данных (0 строк)"},
        {25, "Database (25 rows)", "База данных (25 строк)"},
        {111, "Database (111 rows)", "База данных (111 строк)"},
        {1001, "Database (1001 rows)", "База данных (1001 строка)"},
        {12345, "Database (12345 rows)", "База данных (12345 строк)"},
    };
    const auto en = lookupAppLocalizations(u"en_US");
    const auto ru = lookupAppLocalizations(u"ru_RU");
    ASSERT_TRUE(en && ru);
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(en->canvasDatabaseRows(c.count), QString::fromUtf8(c.english));
        EXPECT_EQ(ru->canvasDatabaseRows(c.count), QString::fromUtf8(c.russian));
    }
}

TEST(AppCatalogueTest, PluralCategoriesComeFromIcu) {
    EXPECT_EQ(PluralRules::categoryOf("ru", 3), PluralCategory::few);
    EXPECT_EQ(PluralRules::categoryOf("ru", 14), PluralCategory::many);
    EXPECT_EQ(PluralRules::categoryOf("en", 1), PluralCategory::one);
    EXPECT_EQ(PluralRules::categoryOf("en", 2), PluralCategory::other);
}

TEST(AppCatalogueTest, EveryEntryDiffersBetweenLanguagesAndIsNeverEmpty) {
    const auto en = lookupAppLocalizations(u"en");
    const auto ru = lookupAppLocalizations(u"ru");
    const auto entries = [](const AppLocalizations &l) {
        return QStringList{l.themeModeSystem(),
                           l.themeModeLight(),
                           l.themeModeDark(),
                           l.navActivities(),
                           l.navKnowledge(),
                           l.navKnowledgeBase(),
                           l.navTags(),
                           l.navCollapse(),
                           l.navExpand(),
                           l.navHidePanel(),
                           l.navPinPanel(),
                           l.navSettings(),
                           l.navAdd(),
                           l.navSearch(),
                           l.statusCompleted(),
                           l.undoAction(),
                           l.selectIconTitle(),
                           l.untitled(),
                           l.closeAction(),
                           l.pageNotFound(),
                           l.pageNotFoundHome(),
                           l.authGuestModeError(),
                           l.authWrongCredentials(),
                           l.authAuthorizationError(),
                           l.authAccountAlreadyExists(),
                           l.authNoInternetConnection(),
                           l.authLoginError(),
                           l.authRegistrationError(),
                           l.authSecureStorageError(),
                           l.loginWelcome(),
                           l.loginSubtitle(),
                           l.authEmailHint(),
                           l.authPasswordLabel(),
                           l.loginButton(),
                           l.authRestoringData(),
                           l.loginNoAccount(),
                           l.registerButton(),
                           l.loginOr(),
                           l.loginContinueWithoutAccount(),
                           l.loginLocalOnlyNote(),
                           l.registerTitle(),
                           l.registerSubtitle(),
                           l.registerNameLabel(),
                           l.registerNameHint(),
                           l.registerConfirmLabel(),
                           l.registerHaveAccount(),
                           l.loginSuccessful(),
                           l.registrationSuccessful(),
                           l.validationEnterEmail(),
                           l.validationValidEmail(),
                           l.validationEnterPassword(),
                           l.validationEnterName(),
                           l.validationPasswordLength(),
                           l.validationConfirmPassword(),
                           l.validationPasswordsMismatch(),
                           l.authShowPassword(),
                           l.authHidePassword(),
                           l.backAction(),
                           l.statisticsPageName(),
                           l.activityDetailPageName(),
                           l.knowledgeEditorPageName(),
                           l.tagDetailPageName(),
                           l.tagEditorName(),
                           l.tagsNoTags(),
                           l.tagsEmptyMessage(),
                           l.tagsCreateTag(),
                           l.tagEditorNameHint(),
                           l.tagEditorIcon(),
                           l.tagEditorIconSelected(),
                           l.tagEditorIconNotSelected(),
                           l.tagEditorColor(),
                           l.tagEditorDeleteQuestion(),
                           l.tagEditorDeleteMessage(QStringLiteral("Work")),
                           l.tabBarForward(),
                           l.tabBarNewTab(),
                           l.tabBarCloseTab(),
                           l.formatBold(),
                           l.formatItalic(),
                           l.formatStrikethrough(),
                           l.formatUnderline(),
                           l.formatCode(),
                           l.formatLink(),
                           l.knowledgeLinkOpenHint(),
                           l.knowledgeTableInsertRowAbove(),
                           l.knowledgeTableInsertRowBelow(),
                           l.knowledgeTableInsertColumnLeft(),
                           l.knowledgeTableInsertColumnRight(),
                           l.knowledgeTableDuplicateRow(),
                           l.knowledgeTableDuplicateColumn(),
                           l.knowledgeTableMakeHeaderRow(),
                           l.knowledgeTableRemoveHeaderRow(),
                           l.knowledgeTableMakeHeaderColumn(),
                           l.knowledgeTableRemoveHeaderColumn(),
                           l.knowledgeTableDeleteRow(),
                           l.knowledgeTableDeleteColumn(),
                           l.saveFailureDiskFull(),
                           l.saveFailureReadOnly(),
                           l.saveFailureIoError(),
                           l.saveFailureDamaged(),
                           l.saveFailureBusy(),
                           l.saveFailureCannotOpen(),
                           l.startFailureTitle(),
                           l.startFailureDamaged(),
                           l.startFailureTruncated(),
                           l.startFailureFolderNotWritable(),
                           l.startFailureFileNotWritable(),
                           l.startFailureNewerVersion(),
                           l.startFailureUnreadable(),
                           l.startFailureOther(),
                           l.startFailureFileUnchanged(),
                           l.startFailureFileLabel(),
                           l.startFailureDetails(),
                           l.startFailureQuit()};
    };
    const QStringList english = entries(*en), russian = entries(*ru);
    ASSERT_EQ(english.size(), russian.size());
    for (qsizetype i = 0; i < english.size(); ++i) {
        EXPECT_FALSE(english[i].isEmpty());
        EXPECT_NE(english[i], russian[i]) << english[i].toStdString();
    }
    EXPECT_EQ(ru->navPinPanel(), QString::fromUtf8("Закрепить панель"));
    EXPECT_EQ(en->undoAction(), "UNDO");
}

TEST(AppCatalogueTest, SettingsLanguageChoosesLocale) {
    struct Case {
        const char *language;
        std::optional<QLocale> expected;
    };
    const Case kCases[] = {
        {"ru", QLocale(QLocale::Russian, QLocale::Russia)},
        {"ru_BY", QLocale(QLocale::Russian, QLocale::Russia)},
        {"en", QLocale(QLocale::English, QLocale::UnitedStates)},
        {"en_GB", QLocale(QLocale::English, QLocale::UnitedStates)},
        {"de", std::nullopt},
        {"", std::nullopt},
        {"RU", std::nullopt},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(AppLocales::fromLanguageCode(QString::fromLatin1(c.language)), c.expected);
    }
    EXPECT_TRUE(isSupportedLocale(u"ru_KZ"));
    EXPECT_FALSE(isSupportedLocale(u"de_DE"));
}

TEST(AppCatalogueTest, DelegateLoadsOnlySupportedLanguages) {
    EXPECT_TRUE(AppLocalizationsDelegate::isSupported(u"ru_KZ"));
    EXPECT_FALSE(AppLocalizationsDelegate::isSupported(u"de"));
    const auto russian = AppLocalizationsDelegate::load(u"ru_UA");
    ASSERT_TRUE(russian);
    EXPECT_EQ((*russian)->localeName(), "ru");
    const auto german = AppLocalizationsDelegate::load(u"de_DE");
    ASSERT_FALSE(german);
    EXPECT_TRUE(
        german.error().startsWith("AppLocalizations.delegate failed to load unsupported locale \"de_DE\". "));
    EXPECT_FALSE(AppLocalizationsDelegate::shouldReload());
}
