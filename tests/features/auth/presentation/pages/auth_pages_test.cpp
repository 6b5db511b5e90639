#include "features/auth/presentation/pages/login_page.h"
#include "features/auth/presentation/pages/register_page.h"

#include "app/router/app_router.h"
#include "core/api/sync_node.h"
#include "core/clock/manual_clock.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/auth/presentation/widgets/auth_form_field.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/overlays/overlay_entry.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/toast_content.h"
#include "stand_in_sync_server.h"
#include "support/hang_guard.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

using database_test::await;
using database_test::pumpUntil;

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kRussian(QLocale::Russian, QLocale::Russia);

// The text goes in as key presses, so the editor treats it as typed by the user and emits
// textEdited, which setText would not do. An empty text sends no key and only clears the field.
void type(AuthFormField *field, const QString &text) {
    field->editor()->clear();
    QTest::keyClicks(field->editor(), text);
}

// The login and registration screens against the stand-in server, in a window with a router
// whose other screens are blank.
class AuthPagesTest : public ::testing::Test {
protected:
    AuthPagesTest() {
        // Installed before the window gets any content, so whatever asks for the animation clock
        // later finds this one. No test here advances it.
        AnimationClock::set(&animations);
        StandInSyncServer::Options options;
        options.databasePath = serverDir.filePath(QStringLiteral("server.sqlite"));
        server = std::make_unique<StandInSyncServer>(options);
        EXPECT_TRUE(server->start());
        node = std::make_unique<SyncNode>(server->apiBase(), server->pushEndpoint(), clock);
        // The factory reads `router` when a page is built, not when the lambda is made. The first
        // page may therefore be asked for only after this assignment; until then the pointer is
        // null.
        router = std::make_unique<AppRouter>(node->auth,
                                             [this](const QString &name, const QVariant &) -> QWidget * {
                                                 if (name == u"login")
                                                     return new LoginPage(makeBloc(), *router);
                                                 if (name == u"register")
                                                     return new RegisterPage(makeBloc(), *router);
                                                 auto *blank = new QWidget;
                                                 blank->setObjectName(name);
                                                 return blank;
                                             });
        // Child widgets take their locale from their parent, so setting it here makes the pages
        // English whatever the machine uses. The expected messages below are English.
        window.setLocale(kEnglish);
        window.resize(900, 900);
        view = new PageNavigator(&window);
        view->resize(window.size());
        router->setView(view);
        // isVisible() answers true only when every ancestor is shown too, so the checks on the
        // progress mark and the syncing note need a shown window.
        window.show();
    }
    ~AuthPagesTest() override {
        // A sync set off by a login can outlast the test body. It is left to finish here, while
        // the node and the server still exist.
        pumpUntil([&] { return !node->coordinator.isSyncing(); });
        // The clock handed over is a member of this fixture, so the pointer is taken back before
        // the member is destroyed.
        AnimationClock::set(nullptr);
    }

    std::unique_ptr<AuthBloc> makeBloc() {
        return std::make_unique<AuthBloc>(node->auth, node->coordinator, node->webSocket);
    }

    // Navigation may finish after go() returns, so the wait goes on until the current page is of
    // the wanted type. The predicate assigns `page` as it checks, so the pointer is set when the
    // wait succeeds and null when it runs out.
    template <typename Page>
    Page *open(const char *location) {
        router->go(QString::fromUtf8(location));
        Page *page = nullptr;
        EXPECT_TRUE(pumpUntil([&] { return (page = qobject_cast<Page *>(view->currentPage())) != nullptr; }));
        return page;
    }

    // Compares the router's location and not the widget, because the blank screens have no type of
    // their own to wait for. A location can be reached before its page is shown, so tests that
    // need the page wait for that separately.
    bool reaches(const char *location) {
        return pumpUntil([&] { return router->location() == QString::fromUtf8(location); },
                         test_support::kHangGuardMs);
    }

    // Gives one string for each overlay entry that holds a toast and skips the other entries. The
    // lines of a message are joined with a space, so a wrapped message compares as one sentence.
    QStringList plates() {
        QStringList texts;
        const auto entries = OverlayHost::of(&window)->entries();
        for (OverlayEntry *entry : entries)
            if (auto *content = entry->findChild<ToastContent *>())
                texts << content->messageLines(2000).join(u' ');
        return texts;
    }

    // Members are destroyed in reverse order. The directory comes first here so that it goes last,
    // after the server whose database file lies in it.
    QTemporaryDir serverDir;
    ManualClock clock;
    ManualClock animations;
    std::unique_ptr<StandInSyncServer> server;
    std::unique_ptr<SyncNode> node;
    std::unique_ptr<AppRouter> router;
    // Declared after the node and the router, so it is destroyed before them: the pages inside it
    // are built on both.
    QWidget window;
    PageNavigator *view = nullptr;
};

TEST_F(AuthPagesTest, TheLoginFormChecksOnlyWhenTheButtonIsPressed) {
    struct Case {
        const char *email;
        const char *password;
        const char *emailError;
        const char *passwordError;
    };
    // Three spaces give "Enter a valid email" and not "Enter email", so only a field without any
    // character counts as empty. "a@b" shows that a domain needs no dot, and " a@b " that spaces
    // around the address are accepted.
    const Case kCases[] = {
        {"", "", "Enter email", "Enter password"},
        {"   ", "x", "Enter a valid email", ""},
        {"ada.example.org", "x", "Enter a valid email", ""},
        {"a@b", "", "", "Enter password"},
        // A one-character password is the server's business.
        {" a@b ", "x", "", ""},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.email);
        // The parent passes its locale on, while the unique_ptr owns the page. Deleting the page
        // takes it off the window's child list, so it is not deleted twice. A new page for each
        // row keeps an old error from satisfying the next check.
        auto page = std::make_unique<LoginPage>(makeBloc(), *router, &window);
        page->show();
        type(page->emailField(), QString::fromUtf8(c.email));
        type(page->passwordField(), QString::fromUtf8(c.password));
        EXPECT_TRUE(page->emailField()->error().isEmpty()) << "nothing is checked while typing";
        QTest::mouseClick(page->mainButton(), Qt::LeftButton);
        EXPECT_EQ(page->emailField()->error(), QString::fromUtf8(c.emailError));
        EXPECT_EQ(page->passwordField()->error(), QString::fromUtf8(c.passwordError));
        // An expected error is empty when its first character is the terminating zero. Only the
        // last row has both empty, so only there may the click start a request.
        const bool valid = !*c.emailError && !*c.passwordError;
        EXPECT_EQ(std::holds_alternative<AuthLoading>(page->bloc().state()), valid);
        if (valid) {
            // No account exists in this test, so the request ends in a failure. Waiting for it
            // lets the request finish before the page and its bloc are destroyed.
            EXPECT_TRUE(pumpUntil([&] { return std::holds_alternative<AuthFailure>(page->bloc().state()); }));
        }
    }

    auto page = std::make_unique<LoginPage>(makeBloc(), *router, &window);
    page->show();
    // The locale changes after the page was built, so the button's text has to be translated again
    // and not just once in the constructor.
    page->setLocale(kRussian);
    QTest::mouseClick(page->mainButton(), Qt::LeftButton);
    EXPECT_EQ(page->emailField()->error(), QString::fromUtf8("Введите email"));
    EXPECT_EQ(page->mainButton()->text(), QString::fromUtf8("Войти"));
}

TEST_F(AuthPagesTest, TheRegistrationFormChecksEveryFieldAsTyped) {
    struct Case {
        const char *name;
        const char *email;
        const char *password;
        const char *confirmation;
        std::array<const char *, 4> errors;
    };
    // In the second row "ada" has no @ and "1234567" has seven characters, one too few, while the
    // confirmation matches and stays without an error. The last row differs only by a trailing
    // space in the password, which must not be trimmed before the comparison.
    const Case kCases[] = {
        {"", "", "", "", {"Enter name", "Enter email", "Enter password", "Confirm password"}},
        {"Ada",
         "ada",
         "1234567",
         "1234567",
         {"", "Enter a valid email", "Password must be at least 8 characters", ""}},
        {"Ada", "a@b", "12345678", "12345679", {"", "", "", "Passwords do not match"}},
        {"Ada", "a@b", "12345678 ", "12345678", {"", "", "", "Passwords do not match"}},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.password);
        auto page = std::make_unique<RegisterPage>(makeBloc(), *router, &window);
        page->show();
        type(page->nameField(), QString::fromUtf8(c.name));
        type(page->emailField(), QString::fromUtf8(c.email));
        type(page->passwordField(), QString::fromUtf8(c.password));
        type(page->confirmationField(), QString::fromUtf8(c.confirmation));
        QTest::mouseClick(page->mainButton(), Qt::LeftButton);
        // The order here must be that of `errors` in the table: name, email, password,
        // confirmation.
        const AuthFormField *fields[] = {page->nameField(), page->emailField(), page->passwordField(),
                                         page->confirmationField()};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(fields[i]->error(), QString::fromUtf8(c.errors[i])) << i;
        // Each row has at least one error, so the bloc must still be in its first state: a refused
        // form asks it for nothing.
        EXPECT_TRUE(std::holds_alternative<AuthInitial>(page->bloc().state()));
    }
}

TEST_F(AuthPagesTest, RegistrationSendsTheTrimmedEmailAndThePasswordAsTypedThenOpensTheMainPage) {
    auto *page = open<RegisterPage>("/register");
    // Three spaces pass the form, though an empty name is refused. The name is trimmed later,
    // which is why the server answers with an empty one below.
    type(page->nameField(), QStringLiteral("   "));
    type(page->emailField(), QStringLiteral("  ada@example.org "));
    type(page->passwordField(), QStringLiteral("correct horse  "));
    type(page->confirmationField(), QStringLiteral("correct horse  "));
    // Enter in the last field presses the main button.
    QTest::keyClick(page->confirmationField()->editor(), Qt::Key_Return);
    ASSERT_TRUE(reaches("/"));
    EXPECT_TRUE(plates().contains(QStringLiteral("Registration successful")));

    // A second node has no session of its own, so its logins show what the server really stored.
    // The password without its two trailing spaces must fail and the one with them must work.
    SyncNode other(server->apiBase(), server->pushEndpoint(), clock);
    EXPECT_FALSE(await(other.auth.login("ada@example.org", "correct horse")));
    const auto signedIn = await(other.auth.login("ada@example.org", "correct horse  "));
    ASSERT_TRUE(signedIn);
    EXPECT_EQ(signedIn->body["user"]["name"], "");
}

TEST_F(AuthPagesTest, WhileBusyOnlyTheShowHideButtonsWorkAndTheSyncingNoteShowsWhileSyncing) {
    SyncNode other(server->apiBase(), server->pushEndpoint(), clock);
    ASSERT_TRUE(await(other.auth.registerAccount("ada@example.org", "Ada", "correct horse")));
    // Set after the account is made, so only the login and the sync behind it are slowed down. The
    // delay keeps the loading and syncing states up long enough to be looked at.
    server->setDelayMs(400);
    auto *page = open<LoginPage>("/login");
    type(page->emailField(), QStringLiteral("ada@example.org"));
    type(page->passwordField(), QStringLiteral("correct horse"));
    QTest::mouseClick(page->mainButton(), Qt::LeftButton);
    // The note exists from the start and is hidden, so the same widget can be checked in both busy
    // states: hidden while loading, shown while syncing.
    auto *note = page->findChild<QLabel *>(QStringLiteral("syncingNote"));

    ASSERT_TRUE(std::holds_alternative<AuthLoading>(page->bloc().state()));
    EXPECT_FALSE(page->emailField()->editor()->isEnabled());
    EXPECT_FALSE(page->passwordField()->editor()->isEnabled());
    EXPECT_FALSE(page->mainButton()->isEnabled());
    EXPECT_TRUE(page->mainButton()->text().isEmpty());
    EXPECT_TRUE(page->mainButton()->findChild<QWidget *>(QStringLiteral("progress"))->isVisible());
    EXPECT_FALSE(page->registerButton()->isEnabled());
    EXPECT_FALSE(page->guestButton()->isEnabled());
    EXPECT_FALSE(note->isVisible());
    QToolButton *eye = page->passwordField()->visibilityButton();
    ASSERT_TRUE(eye->isEnabled());
    QTest::mouseClick(eye, Qt::LeftButton);
    EXPECT_EQ(page->passwordField()->editor()->echoMode(), QLineEdit::Normal);

    ASSERT_TRUE(pumpUntil([&] { return std::holds_alternative<AuthSyncing>(page->bloc().state()); },
                          test_support::kHangGuardMs));
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), QString::fromUtf8("Restoring your data…"));
    EXPECT_FALSE(page->emailField()->editor()->isEnabled());
    ASSERT_TRUE(reaches("/"));
    // The toast hangs on the window's overlay host and not on the login page, so it can still be
    // read after the page has given way to the main one.
    EXPECT_TRUE(plates().contains(QStringLiteral("Login successful")));
}

TEST_F(AuthPagesTest, AFailedLoginKeepsTheFieldsAndShowsTheReason) {
    auto *page = open<LoginPage>("/login");
    type(page->emailField(), QStringLiteral("ada@example.org"));
    type(page->passwordField(), QStringLiteral("wrong"));
    QTest::mouseClick(page->mainButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return std::holds_alternative<AuthFailure>(page->bloc().state()); }));
    // Compared with the whole list, so a second toast for the same failure would fail the test.
    EXPECT_EQ(plates(), QStringList{QStringLiteral("Wrong email or password")});
    EXPECT_EQ(page->emailField()->text(), QStringLiteral("ada@example.org"));
    EXPECT_EQ(page->passwordField()->text(), QStringLiteral("wrong"));
    EXPECT_TRUE(page->mainButton()->isEnabled());
    EXPECT_TRUE(page->emailField()->editor()->isEnabled());
}

TEST_F(AuthPagesTest, AGuestIsWelcomedOnTheMainPage) {
    auto *page = open<LoginPage>("/login");
    QTest::mouseClick(page->guestButton(), Qt::LeftButton);
    ASSERT_TRUE(reaches("/"));
    EXPECT_TRUE(plates().contains(QStringLiteral("Login successful")));
    // The store holds the flag as text, so the comparison is with the word and not with a bool.
    EXPECT_EQ(node->store.entries.value(QStringLiteral("guest_mode")), QStringLiteral("true"));
}

TEST_F(AuthPagesTest, GoingBetweenTheScreensStartsAFreshForm) {
    auto *login = open<LoginPage>("/login");
    QTest::mouseClick(login->registerButton(), Qt::LeftButton);
    ASSERT_TRUE(reaches("/register"));
    RegisterPage *registration = nullptr;
    ASSERT_TRUE(
        pumpUntil([&] { return (registration = qobject_cast<RegisterPage *>(view->currentPage())); }));
    type(registration->nameField(), QStringLiteral("Ada"));
    QTest::mouseClick(registration->backButton(), Qt::LeftButton);
    ASSERT_TRUE(reaches("/login"));

    // The factory builds a new page on each visit. If the navigator kept the earlier one, "Ada"
    // would still stand in the name field. The pointer is taken anew, since the page it pointed to
    // has been left.
    registration = open<RegisterPage>("/register");
    EXPECT_TRUE(registration->nameField()->text().isEmpty());
    QTest::mouseClick(registration->loginButton(), Qt::LeftButton);
    ASSERT_TRUE(reaches("/login"));
}

} // namespace
