/*
 * Checks the rules behind the settings screens: labels and flags, the order of modes, avatar
 * initials, what reaches the stored settings and how the account state loads. The first tests run
 * tables of cases through static functions of the section widgets. The helper's tests send a
 * change through SettingsHelper and the settings bloc and read it back from the repository; the
 * bloc must have reached SettingsLoaded first, or nothing is written. The account tests run
 * AuthStateMixin over an in-memory key store, so its answers and their timing are under the test's
 * control.
 */
#include "features/settings/presentation/utils/settings_helper.h"

#include "app/app_test_support.h"
#include "core/api/auth_service.h"
#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/domain/repositories/settings_repository.h"
#include "features/settings/presentation/utils/auth_state_mixin.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_text.h"
#include "features/settings/presentation/widgets/settings_page/sections/account_settings_section.h"
#include "features/settings/presentation/widgets/settings_page/sections/general_settings_section.h"
#include "features/settings/presentation/widgets/settings_page/sections/interface_settings_section.h"
#include "features/settings/presentation/widgets/settings_page/sections/mode_order_list.h"
#include "support/fake_secure_store.h"
#include "support/hang_guard.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QRawFont>

namespace {

using database_test::await;
using database_test::pumpUntil;

// Runs a task without a value to its end.
QCoro::Task<bool> finished(QCoro::Task<> task) {
    // The task is moved in and the caller must not use its own handle afterwards. The constant
    // true gives await a result to return, which a Task<> does not carry.
    co_await std::move(task);
    co_return true;
}

TEST(SettingsRulesTest, ScaleLabelsRoundHalvesAwayFromZero) {
    // In double arithmetic 1.15 times 100 comes out just below 115, so a label that cut off the
    // fraction would read 114%.
    const std::pair<double, const char *> kCases[] = {
        {0.7, "70%"}, {0.75, "75%"}, {1.0, "100%"}, {1.05, "105%"}, {1.15, "115%"}, {1.2, "120%"},
    };
    for (const auto &[scale, label] : kCases)
        EXPECT_EQ(InterfaceSettingsSection::scaleLabel(scale), QString::fromUtf8(label)) << scale;
}

TEST(SettingsRulesTest, LanguageLabelsFollowTheCodesBeginningAndFlagsTheWholeCode) {
    struct Case {
        const char *code;
        const char *label;
        const char *flag;
    };
    // The label goes by the start of the code, so "en_GB" still reads English, while the flag
    // needs the exact code and falls back to the globe. An unknown code such as "de" is its own
    // label, and an empty code gives an empty label.
    const Case kCases[] = {
        {"ru", "Русский", "🇷🇺"},   {"en", "English", "🇬🇧"}, {"en_GB", "English", "🌐"},
        {"ru-RU", "Русский", "🌐"}, {"de", "de", "🌐"},       {"", "", "🌐"},
    };
    for (const Case &c : kCases) {
        const QString code = QString::fromUtf8(c.code);
        EXPECT_EQ(GeneralSettingsSection::languageLabel(code), QString::fromUtf8(c.label)) << c.code;
        EXPECT_EQ(GeneralSettingsSection::languageFlag(code), QString::fromUtf8(c.flag)) << c.code;
    }
}

// The flags need a colour emoji font on the machine (scripts/install-deps installs one); without
// it they would show as two letters in boxes.
TEST(SettingsRulesTest, TheFlagsResolveToAnEmojiFont) {
    bool found = false;
    for (const QString &family : QFontDatabase::families()) {
        // A font counts only if its family name says Emoji; a text font that happens to hold these
        // letters does not satisfy the test.
        if (!family.contains(u"Emoji", Qt::CaseInsensitive)) continue;
        const QRawFont raw = QRawFont::fromFont(QFont(family));
        // The pair D83C DDF7 joins to U+1F1F7, the regional indicator letter R. It does not fit
        // into one QChar, so the font is asked for the UCS-4 value.
        if (raw.supportsCharacter(QChar::surrogateToUcs4(0xD83C, 0xDDF7))) found = true;
    }
    EXPECT_TRUE(found) << "no font with the regional indicator letters";
}

TEST(SettingsRulesTest, AModeRowDroppedIntoAGapLandsThere) {
    const QStringList order{"list", "days", "timeline", "calendar"};
    struct Case {
        int from;
        int gap;
        QStringList expected;
    };
    // Gaps are counted in the list as it stands before the move: gap 0 is above the first row, gap
    // 4 below the last. Moving down, the row's own removal shifts the target by one, so row 0
    // dropped into gap 2 ends at index 1. Moving up has no such shift: row 2 into gap 1 ends at
    // index 1.
    const Case kCases[] = {
        // The first of four below the second: the two swap.
        {0, 2, {"days", "list", "timeline", "calendar"}},
        {0, 4, {"days", "timeline", "calendar", "list"}},
        {3, 0, {"calendar", "list", "days", "timeline"}},
        {2, 1, {"list", "timeline", "days", "calendar"}},
        // Its own gaps leave it where it is.
        {1, 1, order},
        {1, 2, order},
    };
    for (const Case &c : kCases)
        EXPECT_EQ(ModeOrderList::reordered(order, c.from, c.gap), c.expected) << c.from << " -> " << c.gap;
}

TEST(SettingsRulesTest, TheAvatarTakesTheFirstCharacterOrAQuestionMark) {
    // A missing name and an empty one are different inputs with the same result.
    EXPECT_EQ(AccountSettingsSection::initialOf(std::nullopt), u"?");
    EXPECT_EQ(AccountSettingsSection::initialOf(QString()), u"?");
    EXPECT_EQ(AccountSettingsSection::initialOf(QStringLiteral("ada")), u"A");
    EXPECT_EQ(AccountSettingsSection::initialOf(QString::fromUtf8("юля")), QString::fromUtf8("Ю"));
    // The emoji takes two UTF-16 units, so cutting after the first QChar would leave half a
    // character; the initial must be the whole pair without the x.
    EXPECT_EQ(AccountSettingsSection::initialOf(QString::fromUtf8("😀x")), QString::fromUtf8("😀"));
}

// The helper writes through the real state holder into the settings file.
class SettingsHelperTest : public ::testing::Test {
protected:
    // The wait matters because the helper writes nothing until the settings are loaded. A fatal
    // failure here keeps GoogleTest from running the test body.
    void SetUp() override {
        app.initLocator();
        bloc = &app.locator.get<SettingsBloc>();
        bloc->add(WatchSettingsStarted{});
        ASSERT_TRUE(pumpUntil([&] { return std::holds_alternative<SettingsLoaded>(bloc->state()); }));
    }

    // Asks the repository, not the bloc's state, so a check sees what was really stored.
    Settings stored() {
        auto settings = await(app.locator.get<SettingsRepository>().getSettings());
        EXPECT_TRUE(settings);
        return *settings;
    }

    // A write may land only after the setter has returned, so the repository is read anew on each
    // round until the check holds.
    template <typename Check>
    bool storedBecomes(Check check) {
        return pumpUntil([&] { return check(stored()); }, test_support::kHangGuardMs);
    }

    AppFixture app;
    SettingsBloc *bloc = nullptr;
};

TEST_F(SettingsHelperTest, EachSetterStoresItsFieldAndKeepsTheOthers) {
    SettingsHelper helper(*bloc);
    // The stored check is used three times: on the repository, on the bloc's state and again after
    // each later step.
    struct Step {
        const char *name;
        std::function<void()> write;
        std::function<bool(const Settings &)> stored;
    };
    const Step kSteps[] = {
        {"language", [&] { helper.setLanguage(QStringLiteral("en")); },
         [](const Settings &s) { return s.language() == u"en"; }},
        {"scale", [&] { helper.setUiScale(1.15); },
         [](const Settings &s) { return qFuzzyCompare(s.uiScale(), 1.15); }},
        {"time format", [&] { helper.setTimeFormat(TimeFormat::h12); },
         [](const Settings &s) { return s.timeFormat() == TimeFormat::h12; }},
        {"knowledge view", [&] { helper.setKnowledgeDefaultView(QStringLiteral("graph")); },
         [](const Settings &s) { return s.knowledgeDefaultView() == u"graph"; }},
        {"placement", [&] { helper.setDesktopNavPlacement(QStringLiteral("left")); },
         [](const Settings &s) { return s.desktopNavPlacement() == u"left"; }},
        {"side style", [&] { helper.setDesktopLeftNavStyle(QStringLiteral("narrow")); },
         [](const Settings &s) { return s.desktopLeftNavStyle() == u"narrow"; }},
    };
    for (std::size_t i = 0; i < std::size(kSteps); ++i) {
        SCOPED_TRACE(kSteps[i].name);
        kSteps[i].write();
        ASSERT_TRUE(storedBecomes(kSteps[i].stored));
        // Each write carries the whole loaded record; wait until the state holder has it.
        ASSERT_TRUE(pumpUntil([&] {
            const auto *loaded = std::get_if<SettingsLoaded>(&bloc->state());
            return loaded && kSteps[i].stored(loaded->settings);
        }));
        // One fresh record is tested against the steps before this one: at i = 2, after the time
        // format, the language and the scale must still be there.
        const Settings now = stored();
        for (std::size_t earlier = 0; earlier < i; ++earlier)
            EXPECT_TRUE(kSteps[earlier].stored(now)) << kSteps[earlier].name << " was lost";
    }
}

TEST_F(SettingsHelperTest, AModeOrderIsStoredSanitized) {
    // The unknown name and the second "calendar" are dropped, the given order is kept, and the
    // missing "list" and "timeline" are added at the end.
    SettingsHelper(*bloc).setActivityModeOrder({"calendar", "bogus", "calendar", "days"});
    EXPECT_TRUE(storedBecomes([](const Settings &s) {
        return s.activityModeOrder() == QStringList{"calendar", "days", "list", "timeline"};
    }));
}

TEST(SettingsHelperUnloadedTest, NothingIsWrittenBeforeTheSettingsAreLoaded) {
    AppFixture app;
    app.initLocator();
    SettingsBloc &bloc = app.locator.get<SettingsBloc>();
    // WatchSettingsStarted is left out on purpose; this makes sure the bloc really is unloaded
    // when the helper is called.
    ASSERT_FALSE(std::holds_alternative<SettingsLoaded>(bloc.state()));
    SettingsHelper(bloc).setLanguage(QStringLiteral("en"));
    // Lets outstanding database work finish, so that a write that had been started would show in
    // the read below.
    database_test::settle(app.locator.get<AppDatabase>());
    auto settings = await(app.locator.get<SettingsRepository>().getSettings());
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->language(), u"ru");
}

// The account as the shells load it, over a keychain in memory and no server.
TEST(AuthStateMixinTest, AGuestCountsAsSignedOutAndIsNotAskedForAProfile) {
    struct Case {
        const char *name;
        QMap<QString, QString> entries;
        AuthStateMixin::AuthState expected;
        bool asksForProfile;
    };
    // A guest is reported with both flags set, so signedIn alone does not tell an account from a
    // guest.
    const Case kCases[] = {
        {"nobody", {}, {}, false},
        {"guest",
         {{QStringLiteral("guest_mode"), QStringLiteral("true")}},
         {.signedIn = true, .guest = true},
         false},
        // No server answers the profile: signed in, without name or e-mail.
        {"account", {{QStringLiteral("access_token"), QStringLiteral("t")}}, {.signedIn = true}, true},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        QStringList logged;
        // The request for a profile is observed through the log: without an HTTP client the
        // attempt leaves one line, counted below.
        auto previous = Logger::installSink([&logged](const QString &line) { logged << line; });
        FakeSecureStore store;
        store.entries = c.entries;
        AuthService auth(store);
        AuthStateMixin mixin(auth);
        int changes = 0;
        QObject::connect(&mixin, &AuthStateMixin::authStateChanged, [&changes] { ++changes; });
        await(finished(mixin.loadAuthState()));
        // The sink refers to the local list, so the previous one goes back before that list leaves
        // its scope.
        Logger::installSink(std::move(previous));
        // One signal for each load, also for "nobody", whose result equals a default state.
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(mixin.authState(), c.expected);
        EXPECT_EQ(logged.filter(QStringLiteral("HTTP client not initialized")).size(),
                  c.asksForProfile ? 1 : 0);
    }
}

TEST(AuthStateMixinTest, AnAnswerAfterTheOwnerIsGoneIsDropped) {
    FakeSecureStore store;
    // Held reads keep the load suspended inside the store. The mixin is deleted in that time and
    // the reads are released only afterwards, so the coroutine resumes without its owner. No state
    // is left to compare: the test passes when the coroutine reaches its end.
    store.holdingReads = true;
    AuthService auth(store);
    auto *mixin = new AuthStateMixin(auth);
    auto loading = mixin->loadAuthState();
    delete mixin;
    store.releaseHeld();
    await(finished(std::move(loading)));
    SUCCEED();
}

} // namespace
