/*
 * Checks the rule that decides whether an account may open a location, and the router that applies
 * it. The rule's tests put a token, a guest flag, both or neither into a key store and compare the
 * answer, where an empty optional lets the location through and a path sends the user there
 * instead. The router's tests match paths to route names, then follow go() and push() through a
 * navigator, with a builder that records which screens it was asked for.
 */
#include "app/router/access_rule.h"

#include "app/router/app_router.h"
#include "core/api/auth_service.h"
#include "shared/animations/page_navigator.h"
#include "support/fake_secure_store.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace {

// A store whose token read fails while the plain keys still answer, as on a desktop without a
// secret service.
class NoSecretServiceStore final : public SecureStore {
public:
    // A secret key fails before the plain store is asked, so a token stays unreadable even after
    // write() has stored it.
    void read(const QString &key, PlatformCallback<std::optional<QString>> done) override {
        if (SecureStoreKeys::isSecret(key)) return done(std::unexpected(QStringLiteral("no secret service")));
        m_plain.read(key, std::move(done));
    }
    void write(const QString &key, const QString &value, PlatformCallback<void> done) override {
        m_plain.write(key, value, std::move(done));
    }
    void remove(const QString &key, PlatformCallback<void> done) override {
        m_plain.remove(key, std::move(done));
    }
    void deleteAll(PlatformCallback<void> done) override { m_plain.deleteAll(std::move(done)); }

private:
    FakeSecureStore m_plain;
};

// Each call makes its own AuthService, so nothing kept in an earlier service object carries over
// and the answer comes from the store.
std::optional<QString> check(SecureStore &store, const QString &location) {
    AuthService auth(store);
    return test_support::runTask(AccessRule::check(auth, location));
}

TEST(AccessRuleTest, SendsEachAccountStateWhereItBelongs) {
    struct Case {
        const char *name;
        std::optional<QString> token;
        std::optional<QString> guest;
        QString location;
        std::optional<QString> expected;
    };
    const QString login = QStringLiteral("/login");
    const QString home = QStringLiteral("/");
    const QList<Case> cases{
        {"fresh install opens on login", {}, {}, home, login},
        {"signed out: statistics needs an account", {}, {}, QStringLiteral("/statistics"), login},
        {"signed out: sync settings are public", {}, {}, QStringLiteral("/sync-settings"), {}},
        {"signed out: register is public", {}, {}, QStringLiteral("/register"), {}},
        {"guest reaches the main page", {}, QStringLiteral("true"), home, {}},
        {"guest may open login", {}, QStringLiteral("true"), login, {}},
        {"guest flag other than true", {}, QStringLiteral("yes"), home, login},
        {"signed in leaves login", QStringLiteral("t"), {}, login, home},
        {"signed in with a stale guest flag leaves register", QStringLiteral("t"), QStringLiteral("true"),
         QStringLiteral("/register"), home},
        {"signed in opens a detail", QStringLiteral("t"), {}, QStringLiteral("/activities/:id"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeSecureStore store;
        // An unset field leaves its key out of the store, which differs from storing another
        // value: the guest flag "yes" is present, yet "/" still leads to "/login", as only "true"
        // is expected to count.
        if (c.token) store.entries.insert(QStringLiteral("access_token"), *c.token);
        if (c.guest) store.entries.insert(QStringLiteral("guest_mode"), *c.guest);
        EXPECT_EQ(check(store, c.location), c.expected);
    }
}

TEST(AccessRuleTest, AFailedTokenReadCountsAsNoTokenAndGuestModeIsStillRead) {
    NoSecretServiceStore store;
    EXPECT_EQ(check(store, QStringLiteral("/")), QStringLiteral("/login"));
    AuthService auth(store);
    // This service writes the flag and the new one inside check() reads it back, so the changed
    // answer shows that guest mode went through the store while the token read kept failing.
    ASSERT_TRUE(test_support::runTask(auth.setGuestMode()));
    EXPECT_EQ(check(store, QStringLiteral("/")), std::nullopt);
}

TEST(AccessRuleTest, AStoreThatFailsEverythingSendsToLogin) {
    FakeSecureStore store;
    store.failing = true;
    EXPECT_EQ(check(store, QStringLiteral("/")), QStringLiteral("/login"));
    // Login has to be let through even when no key can be read, since it is where the line above
    // sends the user.
    EXPECT_EQ(check(store, QStringLiteral("/login")), std::nullopt);
}

TEST(AppRouterTest, MatchesTheNineRoutesAndNothingElse) {
    EXPECT_EQ(AppRouter::routes().size(), 9);
    EXPECT_EQ(AppRouter::match(QStringLiteral("/")), QStringLiteral("main"));
    // The pattern itself and a path with a real id give the same name, while "/activities" lacks
    // the id segment and matches nothing.
    EXPECT_EQ(AppRouter::match(QStringLiteral("/activities/:id")), QStringLiteral("activity-detail"));
    EXPECT_EQ(AppRouter::match(QStringLiteral("/activities/42")), QStringLiteral("activity-detail"));
    EXPECT_EQ(AppRouter::match(QStringLiteral("/tags/7")), QStringLiteral("tag-detail"));
    EXPECT_EQ(AppRouter::match(QStringLiteral("/knowledge/:id")), QStringLiteral("knowledge-editor"));
    EXPECT_EQ(AppRouter::match(QStringLiteral("/sync-settings")), QStringLiteral("sync-settings"));
    EXPECT_EQ(AppRouter::match(QStringLiteral("/activities")), std::nullopt);
    EXPECT_EQ(AppRouter::match(QStringLiteral("/nowhere")), std::nullopt);
}

TEST(AppRouterTest, ShowsTheScreenTheRuleAllowsAndTheErrorScreenForUnknownPaths) {
    FakeSecureStore store;
    AuthService auth(store);
    QStringList built;
    AppRouter router(auth, [&](const QString &name, const QVariant &) -> QWidget * {
        built << name;
        return new QLabel(name);
    });
    PageNavigator view;
    router.setView(&view);

    router.go(QStringLiteral("/"));
    // The location is empty until the first navigation settles, so any value ends the wait. The
    // list then holds "login" alone: the rule was applied before a screen was built, and "main"
    // was not built on the way.
    ASSERT_TRUE(test_support::processEventsUntil([&] { return !router.location().isEmpty(); }));
    EXPECT_EQ(router.location(), QStringLiteral("/login"));
    EXPECT_EQ(built, QStringList{"login"});

    // The flag goes straight into the store behind the same AuthService, and the next go() is
    // expected to see it.
    store.entries.insert(QStringLiteral("guest_mode"), QStringLiteral("true"));
    router.go(QStringLiteral("/"));
    ASSERT_TRUE(test_support::processEventsUntil([&] { return router.location() == u"/"; }));
    router.push(QStringLiteral("/statistics"));
    // push() keeps the main page under the new one, hence a depth of 2.
    ASSERT_TRUE(test_support::processEventsUntil([&] { return view.depth() == 2; }));
    EXPECT_EQ(built, (QStringList{"login", "main", "statistics"}));

    router.go(QStringLiteral("/nowhere"));
    ASSERT_TRUE(test_support::processEventsUntil([&] { return router.location() == u"/nowhere"; }));
    // The error screen does not come from the builder, so the count stays at three, and go()
    // replaces both stacked pages with one, taking the depth from 2 to 1.
    EXPECT_EQ(built.size(), 3);
    EXPECT_EQ(view.depth(), 1);
}

} // namespace
