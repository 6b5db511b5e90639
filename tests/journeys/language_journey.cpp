// A change of language in the settings reaches a form left open as a page in its tab: the form
// speaks the new language when the user comes back to it, with what was typed still there.
#include "journey_app.h"
#include "journey_backup.h"
#include "journey_home.h"
#include "journey_text_recorder.h"

#include "app/bloc_providers.h"
#include "app/shell/main_page.h"
#include "app/tarnel_app.h"
#include "features/activities/presentation/pages/activities_page.h"
#include "features/activities/presentation/widgets/activities_page/desktop_list_panel.h"
#include "features/activities/presentation/widgets/activities_page/desktop_shell.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_fields.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_host.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_texts.h"
#include "features/settings/presentation/utils/settings_helper.h"
#include "features/settings/presentation/widgets/settings_page/dialogs/settings_choice_menu.h"
#include "features/settings/presentation/widgets/settings_page/shell/desktop_settings_shell.h"
#include "features/settings/presentation/widgets/settings_page/shell/settings_nav_item.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/overlays/anchored_menu.h"
#include "shared/widgets/overlays/modal_bottom_sheet.h"

#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

class LanguageScene : public JourneyScene {
protected:
    QString storedLanguage() {
        return readValue(databasePath(), QStringLiteral("SELECT language FROM settings")).toString();
    }

    // The texts the form paints, each once.
    QStringList paintedTexts(ActivityDetailFormHost *form) {
        QStringList texts;
        for (const TextRecorder::Text &text : TextRecorder::record(&window(), form))
            texts.append(text.text.trimmed());
        texts.removeDuplicates();
        return texts;
    }

    // Opens the settings with their circle, as a dialog over the page.
    DesktopSettingsShell *openSettings(MainPage *page) {
        auto *circle = findVisible<QWidget>(page, [](QWidget *widget) {
            return QByteArray(widget->metaObject()->className()) == "DesktopSettingsCircle";
        });
        EXPECT_TRUE(circle) << "no settings circle";
        if (!circle) return nullptr;
        EXPECT_TRUE(reachable(circle, QRectF(circle->rect()).center()))
            << "something covers the settings circle: "
            << describe(window().childAt(circle->mapTo(&window(), circle->rect().center())));
        click(circle);
        DesktopSettingsShell *shell = nullptr;
        EXPECT_TRUE(eventually([&] {
            shell = findVisible<DesktopSettingsShell>(&window());
            return shell && !shell->isLoading();
        })) << "the settings circle opened no settings";
        // The dialog takes input once it has grown in.
        EXPECT_TRUE(eventually([&] { return cameIn(shell); })) << "the settings never grew in";
        return shell;
    }

    // In the general section, the language's choice, then its row for Russian.
    void chooseRussian(DesktopSettingsShell *shell) {
        for (SettingsNavItem *item : shell->navItems()) {
            if (shell->selectedSection() == DesktopSettingsShell::Section::general) break;
            // The section shown answers no click of its own: only another one changes anything.
            if (item->isSelected()) continue;
            const auto before = shell->selectedSection();
            click(item);
            eventually([&] { return shell->selectedSection() != before; });
        }
        ASSERT_EQ(shell->selectedSection(), DesktopSettingsShell::Section::general);
        QWidget *tile = nullptr;
        ASSERT_TRUE(eventually([&] {
            tile = shell->findChild<QWidget *>(QStringLiteral("languageTile"));
            return tile && tile->isVisible();
        })) << "the general section shows no language tile";
        click(tile);
        // A menu at the press on wide windows, else a sheet of cards; their first row is Русский.
        AnchoredMenu *menu = nullptr;
        SettingsChoiceSheet *sheet = nullptr;
        ASSERT_TRUE(eventually([&] {
            menu = findVisible<AnchoredMenu>(&window());
            sheet = findVisible<SettingsChoiceSheet>(&window());
            return (menu && menu->opacity() >= 1) || (sheet && !sheet->cards().isEmpty());
        })) << "the language tile offered no choice";
        if (menu) {
            click(menu, menu->rowRect(0).center());
        } else {
            // The sheet takes input once it has come up.
            ASSERT_TRUE(eventually([&] { return cameIn(sheet); })) << "the sheet never came up";
            click(sheet->cards().first());
        }
        eventually([&] {
            return findVisible<AnchoredMenu>(&window()) == nullptr &&
                   findVisible<SettingsChoiceSheet>(&window()) == nullptr;
        });
    }
};

TEST(Journeys, AnOpenFormTakesTheNewLanguage) {
    JourneyHome home;
    ASSERT_TRUE(home.importBackup(journey_backup::smallBackup(QDate::currentDate())));
    EXPECT_TRUE(home.start(QStringLiteral("SwitchToRussianWhileTheFormIsOpenAsAPage")));
}

TEST_F(LanguageScene, SwitchToRussianWhileTheFormIsOpenAsAPage) {
    MainPage *page = continueAsGuest();
    ASSERT_TRUE(page);
    // A fresh install speaks Russian; this user had chosen English.
    SettingsHelper(app()->providers().settings()).setLanguage(QStringLiteral("en"));
    ASSERT_TRUE(eventually([&] { return storedLanguage() == u"en"; }));
    // Narrow enough for the form to open as a page in the tab.
    window().resize(780, 960);
    ASSERT_TRUE(eventually([&] { return window().width() == 780; }))
        << "the window manager kept the window " << window().width() << " px wide";

    // A row of the list opens its form as a page in the tab.
    DesktopListPanel *list = nullptr;
    ASSERT_TRUE(eventually([&] {
        auto *activities = findVisible<ActivitiesPage>(page);
        DesktopShell *shell = activities ? activities->desktopShell() : nullptr;
        list = shell ? shell->listPanel() : nullptr;
        return list && list->isVisible() && !list->isPreparing() && list->rowCount() >= 2 &&
               !shell->isScalingIn() && cameIn(list);
    }));
    std::optional<int> row;
    for (int index = 0; index < list->rowCount(); ++index)
        if (list->row(index).title == u"Write report") row = index;
    ASSERT_TRUE(row) << "\"Write report\" is not listed";
    list->revealActivity(list->row(*row).activity.id());
    click(list, list->cellRect(*row, DesktopListRow::Cell::title).center());
    ActivityDetailFormHost *form = nullptr;
    ASSERT_TRUE(eventually([&] {
        return (form = findVisible<ActivityDetailFormHost>(&window())) != nullptr;
    })) << "the row opened no form";
    EXPECT_EQ(findVisible<FadeScaleDialog>(&window()), nullptr) << "the form opened as a dialog, not a page";
    ASSERT_TRUE(eventually([&] { return cameIn(form); })) << "the form's page never came in";
    QLineEdit *title = form->titleField()->editor();
    click(title);
    ASSERT_TRUE(eventually([&] { return title->hasFocus(); }));
    key(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("Buy milk"));
    QPlainTextEdit *description = form->descriptionField()->editor();
    click(description);
    ASSERT_TRUE(eventually([&] { return description->hasFocus(); }));
    key(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("Two litres"));

    // The form's own texts in both languages, as its catalogue has them.
    const ActivityDetailTexts &english = ActivityDetailTexts::forLocale(u"en_US");
    const ActivityDetailTexts &russian = ActivityDetailTexts::forLocale(u"ru_RU");
    const QList<std::pair<QString, QString>> pairs{
        {english.done, russian.done},
        {english.sectionMain.toUpper(), russian.sectionMain.toUpper()},
        {english.sectionWhen.toUpper(), russian.sectionWhen.toUpper()},
        {english.clear, russian.clear},
        {english.start, russian.start},
        {english.noNotification, russian.noNotification},
    };
    const QStringList before = paintedTexts(form);
    QList<std::pair<QString, QString>> shown;
    for (const auto &pair : pairs)
        if (before.contains(pair.first)) shown.append(pair);
    ASSERT_TRUE(before.contains(english.done)) << "the English form shows no \"Done\"";
    ASSERT_GE(shown.size(), 3) << "the English form shows few of its texts";

    DesktopSettingsShell *settings = openSettings(page);
    ASSERT_TRUE(settings);
    ASSERT_NO_FATAL_FAILURE(chooseRussian(settings));
    ASSERT_TRUE(eventually([&] { return storedLanguage() == u"ru"; })) << "Russian was not stored";
    key(Qt::Key_Escape);
    ASSERT_TRUE(eventually([&] { return findVisible<DesktopSettingsShell>(&window()) == nullptr; }))
        << "Escape did not close the settings";
    ASSERT_TRUE(eventually([&] { return findVisible<FadeScaleDialog>(&window()) == nullptr; }));

    ASSERT_EQ(findVisible<ActivityDetailFormHost>(&window()), form) << "the form is not where it was";
    // The form speaks the new language once it has repainted; what it shows then is checked below.
    QStringList after;
    eventually([&] {
        after = paintedTexts(form);
        for (const auto &[inEnglish, inRussian] : shown)
            if (!after.contains(inRussian) || after.contains(inEnglish)) return false;
        return true;
    });
    for (const auto &[inEnglish, inRussian] : shown) {
        EXPECT_TRUE(after.contains(inRussian)) << "\"" << inRussian.toStdString() << "\" is not shown";
        EXPECT_FALSE(after.contains(inEnglish)) << "\"" << inEnglish.toStdString() << "\" is still shown";
    }
    EXPECT_EQ(title->text(), QStringLiteral("Buy milk"));
    EXPECT_EQ(description->toPlainText(), QStringLiteral("Two litres"));
    EXPECT_TRUE(after.contains(QStringLiteral("Buy milk")) && after.contains(QStringLiteral("Two litres")))
        << "what was typed is not painted";
    // Its description emptied, the form asks for one in Russian.
    click(description);
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Backspace);
    ASSERT_TRUE(eventually([&] { return description->toPlainText().isEmpty(); }));
    EXPECT_TRUE(eventually([&] { return paintedTexts(form).contains(russian.enterDescription); }))
        << "\"" << russian.enterDescription.toStdString() << "\" is not shown";
}

} // namespace
