#include "core/api/auth_service.h"

#include "core/api/sync_node.h"
#include "stand_in_sync_server.h"
#include "support/fake_secure_store.h"

#include <gtest/gtest.h>

namespace {

using database_test::await;

const QString kAccess = QStringLiteral("access_token");
const QString kRefresh = QStringLiteral("refresh_token");
const QString kUser = QStringLiteral("user_id");

// A sign-in whose tokens the keyring takes only in part stores neither, and leaves what an earlier
// sign-in stored as it was.
TEST(AuthServiceTest, TokensAreStoredBothOrNeither) {
    struct Case {
        const char *name;
        QMap<QString, QString> before;
    };
    const Case cases[] = {
        {"first_sign_in", {}},
        {"over_an_earlier_sign_in",
         {{kAccess, QStringLiteral("old access")}, {kRefresh, QStringLiteral("old refresh")}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeSecureStore store;
        store.entries = c.before;
        store.refusedKeys = {kRefresh};
        AuthService auth(store);
        EXPECT_FALSE(await(auth.saveTokens(QStringLiteral("new access"), QStringLiteral("new refresh"))));
        EXPECT_EQ(store.entries, c.before);
        EXPECT_EQ(await(auth.hasAccount()), !c.before.isEmpty());
        const std::optional<QString> refreshBefore =
            c.before.contains(kRefresh) ? std::optional(c.before.value(kRefresh)) : std::nullopt;
        EXPECT_EQ(await(auth.getRefreshToken()), refreshBefore);

        store.refusedKeys.clear();
        ASSERT_TRUE(await(auth.saveTokens(QStringLiteral("new access"), QStringLiteral("new refresh"))));
        EXPECT_EQ(store.entries.value(kAccess), QStringLiteral("new access"));
        EXPECT_EQ(store.entries.value(kRefresh), QStringLiteral("new refresh"));
    }
}

// A device id read from the keyring before a logout wiped it is not kept: the logout's promise of
// a new id holds.
TEST(AuthServiceTest, AnIdReadBeforeALogoutIsNotKeptAfterIt) {
    FakeSecureStore store;
    store.entries.insert(QStringLiteral("device_id"), QStringLiteral("id before the logout"));
    AuthService auth(store);
    store.answeringLate = true;
    std::optional<QString> read;
    auto reading = test_support::awaitInto(auth.getDeviceId(), read);
    // Only that read answers late.
    store.answeringLate = false;
    ASSERT_TRUE(await(auth.logout()));
    store.releaseHeld();
    ASSERT_TRUE(database_test::pumpUntil([&] { return read.has_value(); }));
    EXPECT_NE(*read, QStringLiteral("id before the logout"));
    EXPECT_EQ(read->size(), 36);
    EXPECT_EQ(await(auth.getDeviceId()), *read);
    EXPECT_EQ(store.entries.value(QStringLiteral("device_id")), *read);
}

class AuthServiceSignInTest : public ::testing::Test {
protected:
    AuthServiceSignInTest() {
        StandInSyncServer::Options options;
        options.databasePath = serverDir.filePath(QStringLiteral("server.sqlite"));
        server = std::make_unique<StandInSyncServer>(options);
        EXPECT_TRUE(server->start());
        node = std::make_unique<SyncNode>(server->apiBase(), server->pushEndpoint(), clock);
        SyncNode other(server->apiBase(), server->pushEndpoint(), clock);
        EXPECT_TRUE(await(other.auth.registerAccount("ada@example.org", "Ada", "correct horse")));
    }

    QTemporaryDir serverDir;
    ManualClock clock;
    std::unique_ptr<StandInSyncServer> server;
    std::unique_ptr<SyncNode> node;
};

// The server accepted the password but the keyring refused one of the writes: the sign-in is told
// as failed, and nothing of it stays to count as an account.
TEST_F(AuthServiceSignInTest, ASignInTheKeyringTakesOnlyInPartLeavesNoAccount) {
    for (const QString &refused : {kRefresh, kAccess, kUser}) {
        SCOPED_TRACE(refused.toStdString());
        node->store.entries.clear();
        node->store.refusedKeys = {refused};
        const auto signedIn = await(node->auth.login("ada@example.org", "correct horse"));
        EXPECT_FALSE(signedIn);
        EXPECT_FALSE(node->store.entries.contains(kAccess));
        EXPECT_FALSE(node->store.entries.contains(kRefresh));
        EXPECT_FALSE(await(node->auth.hasAccount()));
        EXPECT_EQ(await(node->auth.isAuthenticated()), false);
    }
    node->store.refusedKeys.clear();
    ASSERT_TRUE(await(node->auth.login("ada@example.org", "correct horse")));
    EXPECT_TRUE(await(node->auth.hasAccount()));
}

// A keyring that takes a sign-in's writes only in part and then will not take them back (locked,
// refused, gone): the sign-in is told as failed and never counts as an account, not on this run
// and not after a restart; an earlier account is left as it was, its user id with it.
TEST_F(AuthServiceSignInTest, AFailedSignInNeverLeavesAnAccountWhateverTheKeyringAnswers) {
    const QMap<QString, QString> earlier{{kAccess, QStringLiteral("old access")},
                                         {kRefresh, QStringLiteral("old refresh")},
                                         {kUser, QStringLiteral("old user")}};
    for (const bool overEarlier : {false, true}) {
        for (const QString &refused : {kAccess, kRefresh, kUser}) {
            SCOPED_TRACE((overEarlier ? "over an earlier account, " : "first sign-in, ") +
                         refused.toStdString());
            FakeSecureStore &store = node->store;
            store.entries = overEarlier ? earlier : QMap<QString, QString>();
            store.refusedKeys = {refused};
            store.refusingRemovals = true;
            AuthService auth(store);
            auth.setHttpClient(&node->http);
            EXPECT_FALSE(await(auth.login("ada@example.org", "correct horse")));
            AuthService restarted(store);
            for (AuthService *seen : {&auth, &restarted}) {
                const std::optional<QString> token = await(seen->getAccessToken());
                EXPECT_EQ(token, overEarlier ? std::optional(QStringLiteral("old access")) : std::nullopt);
                EXPECT_EQ(await(seen->hasAccount()), overEarlier);
            }
            EXPECT_EQ(store.entries.value(kUser), earlier.value(kUser, QString()).left(overEarlier ? -1 : 0));
            if (overEarlier) {
                EXPECT_EQ(store.entries.value(kRefresh), QStringLiteral("old refresh"));
            }
            store.refusedKeys.clear();
            store.refusingRemovals = false;
        }
    }
    ASSERT_TRUE(await(node->auth.login("ada@example.org", "correct horse")));
    EXPECT_TRUE(await(AuthService(node->store).hasAccount()));
    EXPECT_NE(node->store.entries.value(kUser), QStringLiteral("old user"));
}

} // namespace
