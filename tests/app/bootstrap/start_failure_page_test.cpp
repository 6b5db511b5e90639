/*
 * Shows the failure page by itself, with no start behind it, and checks its words, which labels it
 * shows and the ways to quit. Each ShownPage puts one StartFailure into a UiScope with a fixed
 * theme and language; the tests then find labels by object name and count the calls of the quit
 * callback. The first test takes every listed problem through both languages, and the second sends
 * keys and a click to one page, whose count keeps growing.
 */
#include "app/bootstrap/start_failure_page.h"

#include "shared/widgets/ui_scope.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Only shown and compared as text; no test here makes a file at this path.
const QString kPath = QStringLiteral("/home/someone/.local/share/Tarnel/tarnel.sqlite");

// The page in a window of its own, in one language.
struct ShownPage {
    // The theme and the language are set on the scope before the page is built and put into it.
    // The callback keeps this, so the object has to stay at one address.
    ShownPage(StartFailure failure, QLocale::Language language) {
        scope.setAttribute(Qt::WA_DontShowOnScreen);
        scope.setTheme(AppThemeBuilder::lightTheme());
        scope.setLocale(QLocale(language));
        page = new StartFailurePage(std::move(failure), [this] { ++quits; });
        scope.setContent(page);
        scope.resize(900, 600);
        scope.show();
        test_support::processPendingEvents();
    }
    // The name must be that of a label the page has, since the found pointer is used unchecked.
    QString text(const char *name) const {
        return page->findChild<QLabel *>(QLatin1StringView(name))->text();
    }
    // Asks whether the label would show if the page did, so the answer does not depend on the
    // window's own state.
    bool shows(const char *name) const {
        return page->findChild<QLabel *>(QLatin1StringView(name))->isVisibleTo(page);
    }

    UiScope scope;
    StartFailurePage *page;
    int quits = 0;
};

TEST(StartFailurePageTest, SaysWhatWentWrongInPlainWordsInBothLanguages) {
    struct Case {
        const char *name;
        std::optional<DbOpenProblem> problem;
        // A fragment of the message, not the whole of it: the rest may be reworded without
        // breaking the test.
        QString english;
        QString russian;
    };
    const QList<Case> cases{
        {"damaged", DbOpenProblem::damaged, QStringLiteral("damaged or is not a Tarnel database"),
         QStringLiteral("повреждён или не является базой данных Tarnel")},
        {"truncated", DbOpenProblem::truncated, QStringLiteral("shorter than it should be"),
         QStringLiteral("короче, чем должен быть")},
        {"folder", DbOpenProblem::folderNotWritable, QStringLiteral("The folder must be writable"),
         QStringLiteral("Папка должна быть доступна для записи")},
        {"file", DbOpenProblem::fileNotWritable, QStringLiteral("The file must be writable"),
         QStringLiteral("Файл должен быть доступен для записи")},
        {"newer", DbOpenProblem::newerVersion, QStringLiteral("made by a newer version of Tarnel"),
         QStringLiteral("создан более новой версией Tarnel")},
        {"unreadable", DbOpenProblem::unreadable, QStringLiteral("could not be opened"),
         QStringLiteral("Не удалось открыть файл данных")},
        {"in use", DbOpenProblem::inUse, QStringLiteral("Another Tarnel window is using this data file"),
         QStringLiteral("использует другое окно Tarnel")},
        {"not about the file", std::nullopt, QStringLiteral("could not read its data"),
         QStringLiteral("не смог прочитать свои данные")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The path is empty exactly when there is no problem with a file, which the visibility
        // checks below rely on.
        const StartFailure failure{.problem = c.problem,
                                   .filePath = c.problem ? kPath : QString(),
                                   .detail = QStringLiteral("file is not a database")};
        // Each case gets a new window per language, so the 8 cases make 16 pages.
        for (const auto &[language, words, quit] :
             {std::tuple{QLocale::English, c.english, QStringLiteral("Quit")},
              std::tuple{QLocale::Russian, c.russian, QStringLiteral("Выйти")}}) {
            ShownPage shown(failure, language);
            EXPECT_TRUE(shown.text("startFailureMessage").contains(words))
                << shown.text("startFailureMessage").toStdString();
            EXPECT_EQ(shown.page->quitButton()->text(), quit);
            // The label has words of its own before the colon, so only the end, the technical
            // detail, is compared.
            EXPECT_TRUE(
                shown.text("startFailureDetails").endsWith(QStringLiteral(": file is not a database")));
            // A file that was looked at is named, and said to be untouched.
            EXPECT_EQ(shown.shows("startFailurePath"), c.problem.has_value());
            EXPECT_EQ(shown.shows("startFailureFileUnchanged"), c.problem.has_value());
            if (c.problem) {
                EXPECT_EQ(shown.text("startFailurePath"), kPath);
            }
        }
    }
}

TEST(StartFailurePageTest, QuitHasTheFocusAndEnterEscapeOrAClickQuit) {
    ShownPage shown(StartFailure{.problem = DbOpenProblem::damaged, .filePath = kPath}, QLocale::English);
    QPushButton *quit = shown.page->quitButton();
    EXPECT_EQ(shown.scope.focusWidget(), quit);

    // Qt has two codes for this key, Key_Return on the main keyboard and Key_Enter on the keypad,
    // so both are tried. The callback only counts and the page stays, so each input must add
    // exactly one; a key handled twice would give 2 here.
    QTest::keyClick(quit, Qt::Key_Return);
    EXPECT_EQ(shown.quits, 1);
    QTest::keyClick(quit, Qt::Key_Enter);
    EXPECT_EQ(shown.quits, 2);
    QTest::keyClick(quit, Qt::Key_Escape);
    EXPECT_EQ(shown.quits, 3);
    // Escape quits from anywhere on the page.
    QTest::keyClick(shown.page, Qt::Key_Escape);
    EXPECT_EQ(shown.quits, 4);
    QTest::mouseClick(quit, Qt::LeftButton);
    EXPECT_EQ(shown.quits, 5);
}

} // namespace
