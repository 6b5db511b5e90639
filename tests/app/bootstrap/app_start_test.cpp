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

QByteArray bytesOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A sound file of the current version, made by the program itself.
void makeFile(const QString &path) {
    AppDatabase database(path);
    ASSERT_TRUE(database_test::await(database.open()));
}

struct Started {
    QMainWindow window;
    int quits = 0;

    void start(AppFixture &app) {
        window.setAttribute(Qt::WA_DontShowOnScreen);
        auto run = [&]() -> QCoro::Task<bool> {
            auto started = startApp(&window, app.locator, *app.platform.services(), app.environment(),
                                    [this] { ++quits; });
            co_await started;
            co_return true;
        };
        AppFixture::run(run());
        test_support::processPendingEvents();
    }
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
             QFile file(path);
             ASSERT_TRUE(file.resize(file.size() * 3 / 5));
         },
         DbOpenProblem::truncated},
        {"damaged header",
         [](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.write("not a database!!");
         },
         DbOpenProblem::damaged},
        {"random bytes",
         [](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             QByteArray noise(16 * 1024, Qt::Uninitialized);
             for (qsizetype i = 0; i < noise.size(); ++i)
                 noise[i] = char((i * 7919 + 13) % 251);
             file.write(noise);
         },
         DbOpenProblem::damaged},
        {"read-only folder",
         [](const QString &path) {
             ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), 0555), 0);
         },
         DbOpenProblem::folderNotWritable, true},
        {"newer version",
         [](const QString &path) {
             ASSERT_TRUE(database_test::RawFile(path).execute("PRAGMA user_version = 10"));
         },
         DbOpenProblem::newerVersion},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppFixture app;
        makeFile(app.databasePath());
        c.spoil(app.databasePath());
        const QByteArray before = bytesOf(app.databasePath());
        Started started;
        {
            std::optional<AsOrdinaryUser> user;
            if (c.aboutPermissions) user.emplace(QStringList{app.m_folder.path(), app.databasePath()});
            started.start(app);
        }
        ::chmod(QFile::encodeName(app.m_folder.path()).constData(), 0700);

        EXPECT_EQ(app.linesOf(QStringLiteral("Bootstrap")).value(0),
                  QStringLiteral("❌ [Bootstrap] Failed to initialize dependencies"));
        StartFailurePage *page = started.page();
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
    EXPECT_FALSE(page->failure().problem);
    EXPECT_EQ(page->failure().detail, QStringLiteral("the database could not be made"));
}

TEST(AppStartTest, ASoundFileStartsTheRootWidget) {
    const QLocale defaultLocale;
    {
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
