/*
 * Runs the program's whole start, from a data file on disk to the central widget of a window kept
 * off the screen, and checks where it ends: in the root widget, in a page that names the failure,
 * or in a quit with no window. Each test sets up an AppFixture and hands its environment to
 * Started, which drives the start to its finish; the checks then look at the window, the count of
 * quits and the file. Tests that reach the root widget delete it while the fixture still lives,
 * and put back the default locale they saved first.
 */
#include "app/bootstrap/app_start.h"

#include "app/app_test_support.h"
#include "app/bootstrap/start_failure_page.h"
#include "app/tarnel_app.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

#include <sys/stat.h>

#include <functional>

using database_test::AsOrdinaryUser;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray bytesOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A sound file of the current version, made by the program itself.
void makeFile(const QString &path) {
    // The database is local, so it is gone before the caller spoils the file. A failed ASSERT
    // leaves only this function, not the test that called it.
    AppDatabase database(path);
    ASSERT_TRUE(database_test::await(database.open()));
}

// The tests declare it after the AppFixture, so the window is destroyed before the locator that
// its widgets were started with.
struct Started {
    QMainWindow window;
    int quits = 0;

    void start(AppFixture &app) { start(app, app.environment()); }
    void start(AppFixture &app, BootstrapEnvironment environment) {
        window.setAttribute(Qt::WA_DontShowOnScreen);
        // The coroutine reaches its captures through this lambda object, which must therefore
        // outlive the task. Its result is true whichever way the start ended, so it says nothing
        // about success.
        auto run = [&]() -> QCoro::Task<bool> {
            auto started = startApp(&window, app.locator, *app.platform.services(), std::move(environment),
                                    [this] { ++quits; });
            co_await started;
            co_return true;
        };
        AppFixture::run(run());
        test_support::processPendingEvents();
    }
    // Searches all descendants, because the page sits inside the central widget and is not that
    // widget itself. Null means that the start did not end in the page.
    StartFailurePage *page() const { return window.findChild<StartFailurePage *>(); }
};

// Before, each of these started to an empty grey window.
TEST(AppStartTest, AFileThatCannotBeOpenedEndsInThePageThatSaysWhyAndIsLeftAsItWas) {
    struct Case {
        const char *name;
        std::function<void(const QString &path)> spoil;
        DbOpenProblem problem;
        bool aboutPermissions = false;
    };
    const QList<Case> cases{
        {"truncated",
         [](const QString &path) {
             // Multiplies before it divides: 4096 bytes become 12288 / 5 = 2457. The header at the
             // front stays whole, which keeps this case apart from the damaged ones.
             QFile file(path);
             ASSERT_TRUE(file.resize(file.size() * 3 / 5));
         },
         DbOpenProblem::truncated},
        {"damaged header",
         [](const QString &path) {
             QFile file(path);
             // ReadWrite does not truncate, so the 16 characters replace just the 16-byte
             // signature that opens an SQLite file, and its length stays the same.
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.write("not a database!!");
         },
         DbOpenProblem::damaged},
        {"random bytes",
         [](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             QByteArray noise(16 * 1024, Qt::Uninitialized);
             // The noise is the same at every run, so a failure can be repeated: it begins 13,
             // 151, 38 and stays within 0 to 250.
             for (qsizetype i = 0; i < noise.size(); ++i)
                 noise[i] = char((i * 7919 + 13) % 251);
             file.write(noise);
         },
         DbOpenProblem::damaged},
        {"read-only folder",
         [](const QString &path) {
             // Mode 0555 lets the folder be listed and entered, but no file be created in it, and
             // SQLite creates its journal beside the database. The file's own mode is not touched.
             ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), 0555), 0);
         },
         DbOpenProblem::folderNotWritable, true},
        {"newer version",
         [](const QString &path) {
             // Only the number changes and the tables stay as they were, so the refusal has to
             // come from the number.
             ASSERT_TRUE(database_test::RawFile(path).execute("PRAGMA user_version = 10"));
         },
         DbOpenProblem::newerVersion},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppFixture app;
        makeFile(app.databasePath());
        c.spoil(app.databasePath());
        // Read after the spoiling, so the last check compares with the spoiled file, not the sound
        // one: a start that repaired it would fail too.
        const QByteArray before = bytesOf(app.databasePath());
        Started started;
        {
            // Permission bits do not bind root, so the case about them starts under
            // AsOrdinaryUser; the optional stays empty for the others. The block ends that state
            // before the folder gets its mode back and the file is read again.
            std::optional<AsOrdinaryUser> user;
            if (c.aboutPermissions) user.emplace(QStringList{app.m_folder.path(), app.databasePath()});
            started.start(app);
        }
        ::chmod(QFile::encodeName(app.m_folder.path()).constData(), 0700);

        EXPECT_EQ(app.linesOf(QStringLiteral("Bootstrap")).value(0),
                  QStringLiteral("❌ [Bootstrap] Failed to initialize dependencies"));
        StartFailurePage *page = started.page();
        // The checks below dereference the page. A failure here ends the whole test, so the cases
        // after this one do not run.
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(started.window.centralWidget(), page->parentWidget());
        EXPECT_TRUE(started.window.isVisible());
        EXPECT_EQ(page->failure().problem, c.problem);
        EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("startFailurePath"))->text(), app.databasePath());
        EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("startFailureMessage"))->text(), page->message());
        // No settings to read: the language is the system's.
        EXPECT_EQ(page->locale(), TarnelApp::systemFallbackLocale());
        EXPECT_EQ(started.window.focusWidget(), page->quitButton());
        page->quitButton()->click();
        EXPECT_EQ(started.quits, 1);
        EXPECT_EQ(bytesOf(app.databasePath()), before);
    }
}

TEST(AppStartTest, AnyOtherFailureOfTheDependencyStepEndsInThePageToo) {
    AppFixture app;
    app.failDatabase = true;
    Started started;
    started.start(app);
    StartFailurePage *page = started.page();
    ASSERT_NE(page, nullptr);
    // A failure that is not about opening the file leaves the problem empty and carries its reason
    // in the detail.
    EXPECT_FALSE(page->failure().problem);
    EXPECT_EQ(page->failure().detail, QStringLiteral("the database could not be made"));
}

// Before, a second start on the file of a running program opened it too, and each window then
// showed and wrote its own stale copy of the rows.
TEST(AppStartTest, TheDataFileIsClaimedBeforeAnythingMovesOrOpensIt) {
    using Claim = SingleInstance::Claim;
    const QString silence = QStringLiteral("Tarnel (process 7 on vm) holds the lock and did not answer");
    struct Case {
        const char *name;
        PlatformResult<Claim> answer;
        bool startsUp;
        bool showsTheWindow;
    };
    const QList<Case> cases{
        {"held", Claim::held, true, true},
        {"handed over", Claim::handedOver, false, false},
        {"holder silent", std::unexpected(silence), false, true},
    };
    // The default locale belongs to the whole process, so it is saved here and put back after the
    // loop for the tests that follow.
    const QLocale defaultLocale;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppFixture app;
        app.platform.singleInstance.answer = c.answer;
        int located = 0;
        BootstrapEnvironment environment = app.environment();
        environment.dataFile = app.databasePath();
        // The capture copies the old function before the assignment replaces it, so the wrapper
        // counts the call and then runs the original, not itself.
        environment.locateDatabase = [&located, locate = environment.locateDatabase] {
            ++located;
            return locate();
        };
        Started started;
        started.start(app, std::move(environment));

        EXPECT_EQ(app.platform.singleInstance.claimed, QStringList{app.databasePath()});
        EXPECT_EQ(located, c.startsUp ? 1 : 0);
        // No file is made beforehand in this test, so one that exists was made by the start
        // itself.
        EXPECT_EQ(QFileInfo::exists(app.databasePath()), c.startsUp);
        EXPECT_EQ(started.window.isVisible(), c.showsTheWindow);
        EXPECT_EQ(qobject_cast<TarnelApp *>(started.window.centralWidget()) != nullptr, c.startsUp);
        // An answer that holds an error is equal to no claim, so the silent holder expects no quit
        // until the button is pressed.
        EXPECT_EQ(started.quits, c.answer == Claim::handedOver ? 1 : 0);
        if (!c.answer) {
            // The file is named and said to be untouched; the quit button ends this start.
            StartFailurePage *page = started.page();
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->failure().problem, DbOpenProblem::inUse);
            EXPECT_EQ(page->failure().filePath, app.databasePath());
            EXPECT_EQ(page->failure().detail, silence);
        }
        // takeCentralWidget passes ownership to the caller. It gives null where there is no
        // central widget, which delete accepts.
        delete started.window.takeCentralWidget();
    }
    QLocale::setDefault(defaultLocale);
}

TEST(AppStartTest, ASoundFileStartsTheRootWidget) {
    const QLocale defaultLocale;
    {
        // The block destroys the window and the fixture before the default locale is put back.
        AppFixture app;
        Started started;
        started.start(app);
        EXPECT_EQ(started.page(), nullptr);
        EXPECT_NE(qobject_cast<TarnelApp *>(started.window.centralWidget()), nullptr);
        delete started.window.takeCentralWidget();
    }
    QLocale::setDefault(defaultLocale);
}

} // namespace
