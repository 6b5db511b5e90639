// Pages open in two tabs outlast a move of the navigation to the side panel and back and a change
// of the interface scale: a form with typed, unsaved input in the tab behind, and a long page
// scrolled down in the tab in front, each still open with what it held.
#include "journey_app.h"
#include "journey_backup.h"
#include "journey_home.h"
#include "journey_text_recorder.h"

#include "app/shell/main_page.h"
#include "app/shell/tabs/desktop_tab_bar.h"
#include "app/shell/tabs/tabs_cubit.h"
#include "features/activities/presentation/pages/activities_page.h"
#include "features/activities/presentation/widgets/activities_page/desktop_list_panel.h"
#include "features/activities/presentation/widgets/activities_page/desktop_shell.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_fields.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_host.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"
#include "features/knowledge_base/presentation/widgets/knowledge_card_grid.h"
#include "features/settings/presentation/widgets/settings_page/components/slider_tile.h"
#include "features/settings/presentation/widgets/settings_page/dialogs/settings_choice_menu.h"
#include "features/settings/presentation/widgets/settings_page/shell/desktop_settings_shell.h"
#include "features/settings/presentation/widgets/settings_page/shell/settings_nav_item.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/app_slider.h"
#include "shared/widgets/navigation/desktop_bottom_nav_bar.h"
#include "shared/widgets/navigation/nav_bar_icon_button.h"
#include "shared/widgets/navigation/side_nav_bar.h"
#include "shared/widgets/overlays/anchored_menu.h"
#include "shared/widgets/reorderable_grid_card.h"
#include "shared/widgets/ui_scope.h"

#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

using Section = DesktopSettingsShell::Section;

// Each public step starts at the main page and ends with the settings closed, so the test can
// compare the pages with nothing lying over them. The void helpers use ASSERT, which leaves just
// the helper itself; a caller has to wrap the call in ASSERT_NO_FATAL_FAILURE, or the test runs on
// after a failed step.
class TabsLayoutScene : public JourneyScene {
protected:
    // Opens the settings with the button the layout shows: the circle of the bottom row, or the
    // side panel's own.
    DesktopSettingsShell *openSettings(MainPage *page) {
        // The circle is matched by its metaobject class name, so renaming that class breaks this
        // lookup at run time and not at compile time.
        QWidget *button = page->sideNav() ? page->sideNav()->settingsButton()
                                          : findVisible<QWidget>(page, [](QWidget *widget) {
                                                return QByteArray(widget->metaObject()->className()) ==
                                                       "DesktopSettingsCircle";
                                            });
        // ASSERT needs a void function, so here a failure is recorded with EXPECT and handed on as
        // a null pointer, which the callers assert on.
        EXPECT_TRUE(button) << "no settings button";
        if (!button) return nullptr;
        // The result is not checked on purpose of the next test: if a dialog from an earlier step
        // stays, the button is unreachable and the message below names what covers it.
        eventually([&] { return findVisible<FadeScaleDialog>(&window()) == nullptr; });
        EXPECT_TRUE(reachable(button, QRectF(button->rect()).center()))
            << "something covers the settings button: "
            << describe(window().childAt(button->mapTo(&window(), button->rect().center())));
        click(button);
        DesktopSettingsShell *shell = nullptr;
        // The shell is looked up again on each poll, and one that still loads does not count,
        // since its tiles may not be there yet.
        EXPECT_TRUE(eventually([&] {
            shell = findVisible<DesktopSettingsShell>(&window());
            return shell && !shell->isLoading();
        })) << "the settings button opened no settings";
        // The dialog takes input once it has grown in.
        EXPECT_TRUE(eventually([&] { return cameIn(shell); })) << "the settings never grew in";
        return shell;
    }

    // Reaches a section by trial: it clicks the entries in order and asks the shell after each
    // click what it shows. With the first entry selected and the third wanted, it skips the first,
    // clicks the second, sees the wrong section, clicks the third and stops.
    void showSection(DesktopSettingsShell *shell, Section section) {
        for (SettingsNavItem *item : shell->navItems()) {
            if (shell->selectedSection() == section) break;
            // The section shown answers no click of its own: only another one changes anything.
            if (item->isSelected()) continue;
            // Waiting for any change, not for the wanted section, lets a wrong entry pass quickly
            // to the next one. A click that changes nothing ends in the assert after the loop.
            const Section before = shell->selectedSection();
            click(item);
            eventually([&] { return shell->selectedSection() != before; });
        }
        ASSERT_EQ(shell->selectedSection(), section);
        idle(std::chrono::milliseconds(300));
    }

    // The shell and the dialog around it are awaited one after the other, because a dialog still
    // fading out could get in the way of the next step.
    void closeSettings() {
        key(Qt::Key_Escape);
        ASSERT_TRUE(eventually([&] { return findVisible<DesktopSettingsShell>(&window()) == nullptr; }))
            << "Escape did not close the settings";
        ASSERT_TRUE(eventually([&] { return findVisible<FadeScaleDialog>(&window()) == nullptr; }));
        idle(std::chrono::milliseconds(400));
    }

    // The placement's choice in the general section: its rows are the side panel, then the bottom.
    void choosePlacement(MainPage *page, bool side) {
        DesktopSettingsShell *shell = openSettings(page);
        ASSERT_TRUE(shell);
        ASSERT_NO_FATAL_FAILURE(showSection(shell, Section::general));
        // Found by object name, so the tile must keep that name; the assert catches a rename.
        auto *tile = shell->findChild<QWidget *>(QStringLiteral("placementTile"));
        ASSERT_TRUE(tile);
        click(tile);
        // A menu at the press on wide windows, else a sheet of cards, in the same order.
        AnchoredMenu *menu = nullptr;
        SettingsChoiceSheet *sheet = nullptr;
        // Both forms are looked up on each poll, because the window's width decides which one
        // comes. The menu counts as ready at full opacity, the sheet once it holds its two cards.
        ASSERT_TRUE(eventually([&] {
            menu = findVisible<AnchoredMenu>(&window());
            sheet = findVisible<SettingsChoiceSheet>(&window());
            return (menu && menu->opacity() >= 1) || (sheet && sheet->cards().size() == 2);
        })) << "the placement tile offered no choice";
        if (menu) {
            // Moving to the side takes row 0, moving to the bottom takes row 1; the sheet's cards
            // use the same indexes.
            click(menu, menu->rowRect(side ? 0 : 1).center());
        } else {
            // The sheet takes input once it has come up.
            ASSERT_TRUE(eventually([&] { return cameIn(sheet); })) << "the sheet never came up";
            click(sheet->cards().at(side ? 0 : 1));
        }
        // The side panel must exist exactly when it was asked for. The tab bar has to be there as
        // well, since later steps read the scale and the tab positions from it.
        ASSERT_TRUE(eventually([&] { return (page->sideNav() != nullptr) == side && page->tabBar(); }))
            << "the navigation did not move " << (side ? "to the side" : "to the bottom");
        ASSERT_NO_FATAL_FAILURE(closeSettings());
    }

    // The scale slider, a step (5 %) a key, as a user at the keyboard moves it.
    void changeScale(MainPage *page, int steps) {
        DesktopSettingsShell *shell = openSettings(page);
        ASSERT_TRUE(shell);
        ASSERT_NO_FATAL_FAILURE(showSection(shell, Section::interface));
        auto *tile = shell->findChild<SliderTile *>(QStringLiteral("scaleTile"));
        ASSERT_TRUE(tile && tile->slider());
        // The target is counted from the scale in force, not from 100 %: 4 steps from 1.0 lead to
        // 1.2, and -4 steps from there lead back to 1.0.
        const double wanted = UiScope::scaleFor(page->tabBar()) + 0.05 * steps;
        tile->slider()->setFocus(Qt::TabFocusReason);
        // The sign picks the key and the size the number of presses, so 0 steps would press
        // nothing and the wait below would pass at once.
        for (int step = 0; step < std::abs(steps); ++step)
            key(steps > 0 ? Qt::Key_Right : Qt::Key_Left);
        // Steps of 0.05 have no exact binary form, so the scales are compared within a small
        // tolerance. The bar is fetched on each poll instead of being held across the change.
        ASSERT_TRUE(eventually([&] { return qAbs(UiScope::scaleFor(page->tabBar()) - wanted) < 1e-6; }))
            << "the page is at scale " << UiScope::scaleFor(page->tabBar()) << ", not " << wanted;
        ASSERT_NO_FATAL_FAILURE(closeSettings());
    }
};

// Puts the long page into a fresh home and then starts the scene in it by name. The string has to
// match the name of the TEST_F below.
TEST(Journeys, PagesOpenInTabsOutlastAMoveOfTheNavigationAndAScaleChange) {
    JourneyHome home;
    ASSERT_TRUE(home.importBackup(journey_backup::longPageBackup(QDate::currentDate())));
    EXPECT_TRUE(home.start(QStringLiteral("MoveTheNavigationToTheSideAndBackThenScaleWithTwoTabsOpen")));
}

// Builds up state in two tabs, then makes four changes, each followed by the same check against
// what was recorded before the first. The order matters: the later changes start from the layout
// and scale the earlier ones left.
TEST_F(TabsLayoutScene, MoveTheNavigationToTheSideAndBackThenScaleWithTwoTabsOpen) {
    MainPage *page = continueAsGuest();
    ASSERT_TRUE(page);
    // Wide enough for the tabs, narrow enough for the form to open as a page in its tab.
    window().resize(900, 800);
    // A window manager may refuse or delay a resize, and at another width the form could open in
    // another way.
    ASSERT_TRUE(eventually([&] { return window().width() == 900; }))
        << "the window manager kept the window " << window().width() << " px wide";
    idle(std::chrono::milliseconds(600));
    // Kept before the second tab exists, because later this id is the way to reach the form while
    // its tab is behind.
    const QString formTabId = page->tabs().state().activeTabId;

    // The first tab: a row of the list opens its form as a page, and the user types into it.
    DesktopListPanel *list = nullptr;
    // The list is used once it has finished preparing and holds at least two rows; rows read
    // earlier could still change.
    ASSERT_TRUE(eventually([&] {
        auto *activities = findVisible<ActivitiesPage>(page);
        list = activities && activities->desktopShell() ? activities->desktopShell()->listPanel() : nullptr;
        return list && list->isVisible() && !list->isPreparing() && list->rowCount() >= 2;
    }));
    // The row is searched by title, so the test does not depend on how the list is sorted.
    std::optional<int> row;
    for (int index = 0; index < list->rowCount(); ++index)
        if (list->row(index).title == u"Write report") row = index;
    ASSERT_TRUE(row) << "\"Write report\" is not listed";
    // Revealing comes before the cell's rectangle is read, since a scroll would move the row away
    // from a position taken earlier.
    list->revealActivity(list->row(*row).activity.id());
    click(list, list->cellRect(*row, DesktopListRow::Cell::title).center());
    // A QPointer turns null when its widget is destroyed. That is how the later checks tell a form
    // that was kept from one that was built anew with the same text.
    QPointer<ActivityDetailFormHost> form;
    ASSERT_TRUE(eventually([&] {
        return (form = findVisible<ActivityDetailFormHost>(&window())) != nullptr;
    })) << "the row opened no form";
    ASSERT_EQ(findVisible<FadeScaleDialog>(&window()), nullptr) << "the form opened as a dialog, not a page";
    ASSERT_TRUE(eventually([&] { return cameIn(form); })) << "the form's page never came in";
    QPointer<QLineEdit> title = form->titleField()->editor();
    click(title);
    ASSERT_TRUE(eventually([&] { return title->hasFocus(); }));
    // Selecting everything first makes the typed text replace the loaded title instead of being
    // added to it.
    key(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("Buy milk"));
    QPointer<QPlainTextEdit> description = form->descriptionField()->editor();
    click(description);
    ASSERT_TRUE(eventually([&] { return description->hasFocus(); }));
    type(QStringLiteral("Two litres"));

    // A second tab, on the knowledge base, opens the long page and scrolls down it.
    DesktopTabBar *bar = page->tabBar();
    click(bar, bar->newTabRect().center());
    ASSERT_TRUE(eventually([&] { return page->tabs().state().tabs.size() == 2; }));
    const QString pageTabId = page->tabs().state().activeTabId;
    // The new tab must have become the active one, or the knowledge base would open over the form.
    ASSERT_NE(pageTabId, formTabId);
    auto *nav = findVisible<DesktopBottomNavBar>(page);
    ASSERT_TRUE(nav);
    click(nav->button(1));
    ReorderableGridCard *card = nullptr;
    ASSERT_TRUE(eventually([&] {
        auto *grid = findVisible<KnowledgeCardGrid>(page);
        card = grid ? grid->cardFor(QString::fromLatin1(journey_backup::kLongPageId)) : nullptr;
        return card && card->isVisible();
    })) << "the knowledge base shows no card of the long page";
    idle(std::chrono::milliseconds(500));
    ASSERT_TRUE(reachable(card, QRectF(card->rect()).center()));
    click(card);
    QPointer<KnowledgeEditorPage> editorPage;
    // The editor is ready when its layout holds all 150 rows; with fewer, the scrolling below
    // could stop at a shorter end.
    ASSERT_TRUE(eventually([&] {
        editorPage = findVisible<KnowledgeEditorPage>(page);
        return editorPage && editorPage->editor() && editorPage->editor()->documentLayout().rowCount() == 150;
    })) << "the card opened no page of 150 lines";
    idle(std::chrono::milliseconds(500));
    KnowledgeBlockEditorView *editor = editorPage->editor();
    // One wheel notch is 120 in Qt and a negative value scrolls down, so this is eight notches
    // towards the end of the page.
    for (int notch = 0; notch < 8; ++notch)
        wheel(editor, QRectF(editor->rect()).center(), -120);
    ASSERT_TRUE(eventually([&] { return editor->scrollOffset() > 400; }))
        << "the wheel scrolled the page to " << editor->scrollOffset();
    idle(std::chrono::milliseconds(300));
    // Read after the pause, so that a scroll still running does not make the reference value too
    // small.
    const double scrolled = editor->scrollOffset();
    const auto storedSession = [] {
        return readValue(databasePath(),
                         QStringLiteral("SELECT value FROM app_meta WHERE key = 'desktop_tabs'"))
            .toString();
    };
    // The stored session is awaited here, before anything changes. The later checks read it once
    // without waiting and rely on it having been written.
    ASSERT_TRUE(eventually([&] {
        return storedSession().contains(QLatin1String(journey_backup::kLongPageId));
    })) << "the open page is not in the stored tabs: "
        << storedSession().toStdString();

    // Both tabs, each page where it was with what it held; the scroll to the pixel while the
    // page's lines stay as tall.
    const auto everythingKept = [&](const char *after, bool sameScale) {
        // The check runs four times, and the trace tells in a failure which change came before it.
        SCOPED_TRACE(after);
        const auto &tabs = page->tabs().state().tabs;
        ASSERT_EQ(tabs.size(), 2);
        EXPECT_EQ(page->tabs().state().activeTabId, pageTabId);
        ASSERT_TRUE(form) << "the form in the other tab was closed";
        ASSERT_TRUE(title && description);
        // The tab behind is not visible, so its form is reached through the navigator of its tab
        // id and not through findVisible.
        DesktopTabNavigator *formTab = page->navigatorOf(formTabId);
        ASSERT_TRUE(formTab);
        // The form may be the page itself or sit inside one, and either is accepted.
        EXPECT_TRUE(formTab->navigator()->currentPage()->isAncestorOf(form) ||
                    formTab->navigator()->currentPage() == form)
            << "the form is not the page on top of its tab";
        EXPECT_EQ(title->text(), QStringLiteral("Buy milk"));
        EXPECT_EQ(description->toPlainText(), QStringLiteral("Two litres"));
        ASSERT_TRUE(editorPage) << "the long page was closed";
        // Comparing the pointers also catches a second editor page shown in place of the first.
        EXPECT_EQ(findVisible<KnowledgeEditorPage>(page), editorPage.data()) << "the long page is not shown";
        for (const AppTab &tab : tabs)
            EXPECT_EQ(tab.handles().depth(), 1) << "a page over the root of tab " << tab.id().toStdString();
        // Another scale changes the height of the lines, so the same place in the text has another
        // pixel offset. There the offset has to stay above half: from 800 it may not fall to 400
        // or lower.
        if (sameScale)
            EXPECT_NEAR(editor->scrollOffset(), scrolled, 1.0);
        else
            EXPECT_GT(editor->scrollOffset(), scrolled / 2) << "the page went back to its top";
        EXPECT_TRUE(storedSession().contains(QLatin1String(journey_backup::kLongPageId)))
            << "the open page left the stored tabs: " << storedSession().toStdString();
    };

    // The last check asks for the exact offset again, so scaling up by 4 steps and down by 4 must
    // not add up to a drift.
    ASSERT_NO_FATAL_FAILURE(choosePlacement(page, true));
    ASSERT_NO_FATAL_FAILURE(everythingKept("the navigation moved to the side", true));
    ASSERT_NO_FATAL_FAILURE(choosePlacement(page, false));
    ASSERT_NO_FATAL_FAILURE(everythingKept("the navigation moved back to the bottom", true));
    ASSERT_NO_FATAL_FAILURE(changeScale(page, 4));
    ASSERT_NO_FATAL_FAILURE(everythingKept("the scale grew to 120 %", false));
    ASSERT_NO_FATAL_FAILURE(changeScale(page, -4));
    ASSERT_NO_FATAL_FAILURE(everythingKept("the scale came back to 100 %", true));

    // Back in the first tab, the form shows what was typed.
    bar = page->tabBar();
    // The bar was fetched again above, as the one held before the moves may be gone. The form's
    // tab was opened first, so it has the first rectangle.
    click(bar, bar->tabRects().first().center());
    ASSERT_TRUE(eventually([&] { return findVisible<ActivityDetailFormHost>(&window()) == form.data(); }))
        << "the first tab does not show its form";
    // The fields' text was checked before; this looks at what the form really draws. Both strings
    // must appear in the same recording.
    EXPECT_TRUE(eventually([&] {
        QStringList painted;
        for (const TextRecorder::Text &text : TextRecorder::record(&window(), form))
            painted.append(text.text.trimmed());
        return painted.contains(QStringLiteral("Buy milk")) && painted.contains(QStringLiteral("Two litres"));
    })) << "what was typed is not painted";
}

} // namespace
