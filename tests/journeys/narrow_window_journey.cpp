// A narrow window under the floating bar: the activity form opened as a page scrolls its last row
// clear of the bar, where a click reaches it, and its prompt writes in the app's type at the
// interface scale; the list and the knowledge header read whole.
#include "journey_app.h"
#include "journey_backup.h"
#include "journey_home.h"
#include "journey_text_recorder.h"

#include "app/bloc_providers.h"
#include "app/shell/main_page.h"
#include "app/tarnel_app.h"
#include "app/theme/app_theme.h"
#include "features/activities/presentation/pages/activities_page.h"
#include "features/activities/presentation/widgets/activities_page/desktop_list_panel.h"
#include "features/activities/presentation/widgets/activities_page/desktop_shell.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_host.h"
#include "features/knowledge_base/presentation/widgets/desktop_knowledge_header.h"
#include "features/settings/presentation/utils/settings_helper.h"
#include "shared/animations/fade_scale_dialog.h"

#include <QDate>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

class NarrowWindowScene : public JourneyScene {
protected:
    // The language and scale a user chose, stored before the window is narrowed.
    void choose(const QString &language, double scale) {
        SettingsHelper settings(app()->providers().settings());
        settings.setLanguage(language);
        ASSERT_TRUE(eventually([&] {
            return readValue(databasePath(), QStringLiteral("SELECT language FROM settings")).toString() ==
                   language;
        }));
        settings.setUiScale(scale);
        ASSERT_TRUE(eventually([&] {
            return qFuzzyCompare(
                readValue(databasePath(), QStringLiteral("SELECT ui_scale FROM settings")).toDouble(), scale);
        }));
        idle(std::chrono::milliseconds(500));
    }

    void narrowTo(int width) {
        window().resize(width, 960);
        ASSERT_TRUE(eventually([&] { return window().width() == width; }))
            << "the window manager kept the window " << window().width() << " px wide";
        idle(std::chrono::milliseconds(600));
    }

    DesktopListPanel *list(MainPage *page) {
        DesktopListPanel *found = nullptr;
        EXPECT_TRUE(eventually([&] {
            auto *activities = findVisible<ActivitiesPage>(page);
            found =
                activities && activities->desktopShell() ? activities->desktopShell()->listPanel() : nullptr;
            return found && found->isVisible() && !found->isPreparing() && found->rowCount() >= 2;
        }));
        return found;
    }

    // The floating bar's top in the window.
    int barTop() {
        auto *bar = window().findChild<QWidget *>(QStringLiteral("bottomRow"));
        EXPECT_TRUE(bar && bar->isVisible()) << "no floating bar";
        return bar ? bar->mapTo(&window(), QPoint(0, 0)).y() : 0;
    }

    // Opens the row's form from the list, scrolls it to its end with the wheel and clicks its last
    // row, "Delete activity", as a user does; answers the prompt that row opens.
    FadeScaleDialog *deleteFromTheFormsEnd(MainPage *page, const QString &title) {
        DesktopListPanel *panel = list(page);
        if (!panel) return nullptr;
        std::optional<int> row;
        for (int index = 0; index < panel->rowCount(); ++index)
            if (panel->row(index).title == title) row = index;
        EXPECT_TRUE(row) << title.toStdString() << " is not listed";
        if (!row) return nullptr;
        panel->revealActivity(panel->row(*row).activity.id());
        click(panel, panel->cellRect(*row, DesktopListRow::Cell::title).center());
        ActivityDetailFormHost *form = nullptr;
        EXPECT_TRUE(eventually([&] {
            return (form = findVisible<ActivityDetailFormHost>(&window())) != nullptr;
        })) << "the row opened no form";
        if (!form) return nullptr;
        EXPECT_EQ(findVisible<FadeScaleDialog>(&window()), nullptr)
            << "a narrow window opens the form as a page";
        EXPECT_TRUE(eventually([&] { return cameIn(form); })) << "the form's page never came in";

        auto *scroll = form->findChild<QScrollArea *>(QStringLiteral("formScroll"));
        QScrollBar *bar = scroll->verticalScrollBar();
        for (int turn = 0; turn < 40 && bar->value() < bar->maximum(); ++turn)
            wheel(scroll->viewport(), QRectF(scroll->viewport()->rect()).center(), -360);
        EXPECT_TRUE(eventually([&] { return bar->value() == bar->maximum(); }))
            << "the wheel did not bring the form to its end";
        idle(std::chrono::milliseconds(400));

        auto *remove = form->findChild<QWidget *>(QStringLiteral("deleteActivity"));
        EXPECT_TRUE(remove && remove->isVisible());
        if (!remove) return nullptr;
        const QRect shown(remove->mapTo(&window(), QPoint(0, 0)), remove->size());
        EXPECT_EQ(roomInWindow(remove), shown) << "the last row is cut:" << describe(remove);
        EXPECT_LE(shown.bottom(), barTop()) << "the last row lies under the floating bar";
        EXPECT_TRUE(reachable(remove, QRectF(remove->rect()).center()))
            << "a click on the last row reaches "
            << describe(window().childAt(remove->mapTo(&window(), remove->rect().center())));
        click(remove);
        FadeScaleDialog *prompt = nullptr;
        EXPECT_TRUE(eventually([&] { return (prompt = findVisible<FadeScaleDialog>(&window())) != nullptr; }))
            << "the last row's click asked nothing";
        // Its buttons take a click once it stands; while it opens, a picture of it shows.
        EXPECT_TRUE(prompt && eventually([&] { return prompt->dialog() && prompt->dialog()->isVisible(); }))
            << "the prompt did not finish opening";
        return prompt;
    }

    // The prompt writes as the window does: every text in the app's type, its line at the body
    // size of the interface scale.
    void expectInTheAppsType(FadeScaleDialog *prompt, double scale) {
        const auto texts = TextRecorder::record(&window(), prompt);
        EXPECT_FALSE(texts.isEmpty());
        const QLabel *line = prompt->findChild<QLabel *>(QStringLiteral("prompt"));
        EXPECT_TRUE(line) << "the prompt has no line";
        const double body = AppThemeBuilder::lightTheme().text.bodyMedium.size;
        for (const TextRecorder::Text &text : texts) {
            const QFontInfo font(text.font);
            EXPECT_EQ(font.family(), AppTypography::kTextFamily) << text.text.toStdString();
            if (line && text.widget == line) {
                EXPECT_EQ(font.pixelSize(), qRound(body * scale)) << text.text.toStdString();
            }
        }
    }

    // No text of the subtree runs past its box or its widget, and none is shortened.
    void expectWhole(QWidget *subtree, bool shortenedAllowed) {
        const auto texts = TextRecorder::record(&window(), subtree);
        EXPECT_FALSE(texts.isEmpty());
        const auto cut = TextRecorder::cut(texts, true);
        EXPECT_TRUE(cut.isEmpty()) << "cut:" << TextRecorder::describe(cut);
        if (shortenedAllowed) return;
        const auto elided = TextRecorder::elided(texts);
        EXPECT_TRUE(elided.isEmpty()) << "shortened:" << TextRecorder::describe(elided);
    }
};

TEST(Journeys, TheFormsEndAtNarrowWidths) {
    JourneyHome home;
    ASSERT_TRUE(home.importBackup(journey_backup::smallBackup(QDate::currentDate())));
    ASSERT_TRUE(home.start(QStringLiteral("DeleteFromTheFormsEndUnderTheBar")));
}

TEST_F(NarrowWindowScene, DeleteFromTheFormsEndUnderTheBar) {
    MainPage *page = continueAsGuest();
    ASSERT_TRUE(page);
    const QString title = QStringLiteral("Write report");

    // At the minimum width, in Russian at 1.2: the prompt comes, and Escape leaves the row stored.
    choose(QStringLiteral("ru"), 1.2);
    narrowTo(720);
    {
        SCOPED_TRACE("720 px, Russian at 1.2");
        expectWhole(list(page), true);
        FadeScaleDialog *prompt = deleteFromTheFormsEnd(page, title);
        ASSERT_TRUE(prompt);
        expectInTheAppsType(prompt, 1.2);
        key(Qt::Key_Escape);
        EXPECT_TRUE(eventually([&] { return findVisible<FadeScaleDialog>(&window()) == nullptr; }));
        auto *form = findVisible<ActivityDetailFormHost>(&window());
        ASSERT_TRUE(form) << "the form closed with the prompt";
        click(form->closeButton());
        EXPECT_TRUE(eventually([&] { return findVisible<ActivityDetailFormHost>(&window()) == nullptr; }));
        page->navigateToDesktop(1);
        DesktopKnowledgeHeader *header = nullptr;
        ASSERT_TRUE(
            eventually([&] { return (header = findVisible<DesktopKnowledgeHeader>(page)) != nullptr; }));
        idle(std::chrono::milliseconds(600));
        expectWhole(header, false);
        page->navigateToDesktop(0);
    }
    EXPECT_EQ(readValue(databasePath(),
                        QStringLiteral("SELECT is_deleted FROM activities WHERE title = '%1'").arg(title))
                  .toInt(),
              0);

    // A little wider, in English at 1: "Delete" in the prompt deletes the stored row.
    choose(QStringLiteral("en"), 1.0);
    narrowTo(780);
    {
        SCOPED_TRACE("780 px, English at 1");
        expectWhole(list(page), true);
        FadeScaleDialog *prompt = deleteFromTheFormsEnd(page, title);
        ASSERT_TRUE(prompt);
        expectInTheAppsType(prompt, 1.0);
        const auto buttons = prompt->findChildren<QPushButton *>();
        ASSERT_FALSE(buttons.isEmpty());
        click(buttons.last());
    }
    EXPECT_TRUE(eventually([&] {
        return readValue(databasePath(),
                         QStringLiteral("SELECT is_deleted FROM activities WHERE title = '%1'").arg(title))
                   .toInt() == 1;
    })) << "the activity is not deleted";
}

} // namespace
