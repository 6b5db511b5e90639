/*
 * Drives the activities page through its blocs over in-memory repositories and checks which shell
 * a width mounts, which mode opens first, how failures become plates and how the desktop shell
 * swaps its mode views. Each test builds a PageRig, asks it for a page of a given width, then acts
 * on it by resizing, clicking, calling shell methods or adding bloc events. Bloc events are
 * delivered later, so the event loop is pumped before the result is read. Tests that depend on
 * animation time install a ManualClock in the shared AnimationClock and keep it there for as long
 * as the page lives.
 */
#include "core/clock/manual_clock.h"
#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/domain/reminder_reconciler.h"
#include "core/settings/domain/usecases/get_settings.h"
#include "core/settings/domain/usecases/update_settings.h"
#include "core/settings/domain/usecases/watch_settings.h"
#include "core/tags/bloc/tags_bloc.h"
#include "core/tags/domain/usecases/add_tag.h"
#include "core/tags/domain/usecases/delete_tag.h"
#include "core/tags/domain/usecases/get_tags.h"
#include "core/tags/domain/usecases/reorder_tags.h"
#include "core/tags/domain/usecases/update_tag.h"
#include "core/tags/domain/usecases/watch_tags.h"
#include "features/activities/presentation/activities_bloc_fixture.h"
#include "features/activities/presentation/pages/activities_page.h"
#include "features/activities/presentation/widgets/activities_page/calendar_picker_pill.h"
#include "features/activities/presentation/widgets/activities_page/day_navigation.h"
#include "features/activities/presentation/widgets/activities_page/days/desktop_days_mode.h"
#include "features/activities/presentation/widgets/activities_page/desktop_calendar_mode.h"
#include "features/activities/presentation/widgets/activities_page/desktop_list_panel.h"
#include "features/activities/presentation/widgets/activities_page/desktop_mode_bar.h"
#include "features/activities/presentation/widgets/activities_page/mode_switcher.h"
#include "features/activities/presentation/widgets/activities_page/nav_icon_button.h"
#include "features/activities/presentation/widgets/activities_page/timeline/desktop_timeline_mode.h"
#include "features/knowledge_base/domain/usecases/add_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/delete_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/reorder_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/update_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/watch_knowledge_items.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/notification_plate.h"
#include "support/activity_builder.h"
#include "support/fake_knowledge_repository.h"
#include "support/fake_settings_repository.h"
#include "support/fake_tags_repository.h"

#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using test_support::processEventsUntil;
using test_support::processPendingEvents;
using namespace std::chrono_literals;

namespace {

// SettingsBloc takes a reconciler by reference. This one does nothing, so loading or changing
// settings here has no effect beyond the settings themselves.
class NoPageReminders final : public ReminderReconciler {
public:
    void reconcile() override {}
};

// The page over real state holders on in-memory stores.
struct PageRig {
    // With no order given, the settings bloc is never started and the page meets settings that are
    // not loaded. With an order, the record goes into the repository first and the bloc is started
    // after it, so the first record it loads already carries that order.
    explicit PageRig(std::optional<QStringList> modeOrder) {
        if (modeOrder) {
            settingsRepository.replace(Settings::defaultRecord(FakeSettingsRepository::kDefaultCreatedAt)
                                           .copyWith({.activityModeOrder = *modeOrder}));
            settings.add(WatchSettingsStarted{});
            // Waiting here means a page built afterwards finds the settings loaded. Without it the
            // opening mode could be chosen from the unloaded state and the ordered cases would
            // depend on timing.
            processEventsUntil([&] { return std::holds_alternative<SettingsLoaded>(settings.state()); });
        }
        activities.start();
    }
    // Builds the page as a child of the window and returns it once pending events have run. The
    // reference holds until the next call, which replaces the page, or until the rig goes.
    ActivitiesPage &page(int width) {
        window.resize(width, 700);
        built = std::make_unique<ActivitiesPage>(
            ActivitiesPage::Dependencies{activities.bloc, settings, tags, knowledge},
            [this] { ++settingsOpened; }, &window);
        // The window has no layout, so the page has to be given the window's size by hand.
        built->resize(window.size());
        // Must be set before show(): the widgets then count as visible and get their layout and
        // events, but no window appears on the screen.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        processPendingEvents();
        return *built;
    }
    // The window's width decides, as it does under the main page.
    void resizeTo(int width) {
        // Window and page are resized together because nothing links their sizes. page() must have
        // been called before, since there is no page to resize until then.
        window.resize(width, 700);
        built->resize(width, 700);
        processPendingEvents();
    }
    // Searches the whole tree under the window, so a plate is counted even when it is not parented
    // to the page itself.
    int plates() const { return int(window.findChildren<NotificationPlate *>().size()); }

    // Declaration order matters from here down: each use case is built from the repository above
    // it, and each bloc from the use cases above it. Destruction runs the other way, so the page
    // goes first and the repositories go after the blocs that use them.
    FakeSettingsRepository settingsRepository;
    GetSettings getSettings{settingsRepository};
    WatchSettings watchSettings{settingsRepository};
    UpdateSettings updateSettings{settingsRepository};
    NoPageReminders reminders;
    SettingsBloc settings{getSettings, watchSettings, updateSettings, reminders};
    FakeTagsRepository tagsRepository;
    GetTags getTags{tagsRepository};
    WatchTags watchTags{tagsRepository};
    AddTag addTag{tagsRepository};
    UpdateTag updateTag{tagsRepository};
    DeleteTag deleteTag{tagsRepository};
    ReorderTags reorderTags{tagsRepository};
    TagsBloc tags{getTags, watchTags, addTag, updateTag, deleteTag, reorderTags};
    FakeKnowledgeRepository knowledgeRepository;
    AddKnowledgeItem addItem{knowledgeRepository};
    DeleteKnowledgeItem deleteItem{knowledgeRepository};
    GetKnowledgeItems getItems{knowledgeRepository};
    ReorderKnowledgeItems reorderItems{knowledgeRepository};
    UpdateKnowledgeItem updateItem{knowledgeRepository};
    WatchKnowledgeItems watchItems{knowledgeRepository};
    GetKnowledgeItem getItem{knowledgeRepository};
    KnowledgeBloc knowledge{{addItem, deleteItem, getItems, reorderItems, updateItem, watchItems, getItem}};
    // The store starts with one activity, which is where the expected list size of 1 in the width
    // test comes from.
    test_support::ActivitiesBlocRig activities{{anActivity().id("a").title("Walk")}};
    QWidget window;
    // Declared after the window so that it is destroyed first. A page deleted this way leaves its
    // parent's child list; in the reverse order the window would delete the page and the pointer
    // would then delete it again.
    std::unique_ptr<ActivitiesPage> built;
    int settingsOpened = 0;
};

} // namespace

// The compact shell takes its opening view from the first mode name that it knows. The list is a
// flag of its own, so a case with the list first expects that flag together with the timeline as
// display mode.
TEST(ActivitiesPageTest, TheCompactPageOpensOnTheFirstModeOfTheCleanedOrder) {
    struct Case {
        const char *name;
        std::optional<QStringList> order;
        bool list;
        TimelineDisplayMode mode;
    };
    // An order may be partial or hold unknown names. With only "days" the page opens on days; with
    // "agenda" and "board" nothing usable is left and the result equals that of settings that
    // never loaded.
    const Case cases[] = {
        {"settings not loaded", std::nullopt, true, TimelineDisplayMode::timeline},
        {"calendar first", QStringList{"calendar", "list", "days", "timeline"}, false,
         TimelineDisplayMode::calendar},
        {"days first", QStringList{"days"}, false, TimelineDisplayMode::days},
        {"nothing known", QStringList{"agenda", "board"}, true, TimelineDisplayMode::timeline},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PageRig rig(c.order);
        // 400 is well below the width of 600 at which the desktop shell takes over.
        ActivitiesPage &page = rig.page(400);
        ASSERT_NE(page.mobileShell(), nullptr);
        EXPECT_EQ(page.mobileShell()->options().initialViewIsList, c.list);
        EXPECT_EQ(page.mobileShell()->options().initialDisplayMode, c.mode);
    }
}

// The switch lies between 599 and 600. A resize across it replaces one shell with the other, so
// the shell is asked for again after each step and the accessor of the other one is expected to
// return null.
TEST(ActivitiesPageTest, TheWidthChoosesTheShellAndTheForwardsReachOnlyTheMountedOne) {
    PageRig rig(std::nullopt);
    ActivitiesPage &page = rig.page(599);
    ASSERT_NE(page.mobileShell(), nullptr);
    EXPECT_EQ(page.desktopShell(), nullptr);
    EXPECT_EQ(page.mobileShell()->activities().size(), 1);
    EXPECT_EQ(page.getInitialDueDateForNewActivity(true), std::nullopt);

    rig.resizeTo(600);
    ASSERT_NE(page.desktopShell(), nullptr);
    EXPECT_EQ(page.mobileShell(), nullptr);
    EXPECT_EQ(page.desktopShell()->activities().size(), 1);
    // There is no result to compare: the call only has to get through while the desktop shell is
    // the mounted one.
    page.scrollToActivity(anActivity().id("a"));

    rig.resizeTo(500);
    ASSERT_NE(page.mobileShell(), nullptr);
    // The callback is called directly, without looking for a button. By now the compact shell has
    // been mounted a second time, so this also shows that a rebuilt shell still reaches the page's
    // settings callback.
    page.mobileShell()->options().onOpenSettings();
    EXPECT_EQ(rig.settingsOpened, 1);
}

// Each failure is shown once; the lists stay while it is shown.
TEST(ActivitiesPageTest, FailuresShowOnceEachAndNeverEmptyTheShell) {
    // Plates leave after 3 s; a still animation clock keeps them countable on a slow machine.
    ManualClock still(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    AnimationClock::set(&still);
    // Runs however the scope is left. It is declared before the rig and after the clock, so the
    // page is gone when the clock is taken out, and the clock object is still alive at that
    // moment.
    const auto restore = qScopeGuard([] { AnimationClock::set(nullptr); });
    PageRig rig(std::nullopt);
    ActivitiesPage &page = rig.page(400);

    // The same watch failure twice in a row makes one plate, not two.
    rig.activities.bloc.add(ActivitiesWatchFailedEvent{"Watch broke"});
    rig.activities.bloc.add(ActivitiesWatchFailedEvent{"Watch broke"});
    processPendingEvents();
    EXPECT_EQ(rig.plates(), 1);

    // A successful update lies between the failures here, so the same text counts as a new failure
    // and the total goes from 1 to 2. The update also brings the list to two activities.
    rig.activities.bloc.add(ActivitiesUpdatedEvent{{anActivity().id("a"), anActivity().id("b")}});
    rig.activities.bloc.add(ActivitiesWatchFailedEvent{"Watch broke"});
    processPendingEvents();
    EXPECT_EQ(rig.plates(), 2);

    // Failed changes are counted one by one even when their text is equal: two passes take the
    // total from 2 to 4. The repository failure is armed again in each pass.
    for (int i = 0; i < 2; ++i) {
        rig.activities.repository.failNext(DatabaseFailure("Failed to update activity"), "changeActivity");
        rig.activities.bloc.add(
            UpdateActivityEvent{{.before = anActivity().id("a"), .after = anActivity().id("a")}});
        processPendingEvents();
    }
    EXPECT_EQ(rig.plates(), 4);
    // Both activities of the last good update are still listed after all the failures.
    EXPECT_EQ(page.mobileShell()->activities().size(), 2);
}

// The desktop shell: the first mode comes from the settings once, later orders move only the tabs.
TEST(ActivitiesPageTest, TheDesktopShellStartsOnTheSettingsModeAndFollowsTheOrderInItsTabs) {
    struct Case {
        const char *name;
        std::optional<QStringList> order;
        DesktopDisplayMode mode;
    };
    const Case cases[] = {
        {"settings not loaded", std::nullopt, DesktopDisplayMode::list},
        {"calendar first", QStringList{"calendar", "list", "days", "timeline"}, DesktopDisplayMode::calendar},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PageRig rig(c.order);
        ActivitiesPage &page = rig.page(1200);
        ASSERT_NE(page.desktopShell(), nullptr);
        EXPECT_EQ(page.desktopShell()->viewState().mode, c.mode);
    }

    PageRig rig(QStringList{"calendar", "list", "days", "timeline"});
    // The shell pointer is kept across the settings change on purpose: the same shell has to move
    // its tabs without being built again.
    DesktopShell *shell = rig.page(1200).desktopShell();
    rig.settings.add(
        UpdateSettingsEvent{{.activityModeOrder = QStringList{"timeline", "days", "list", "calendar"}}});
    // The update reaches the tabs through the event loop, so the test waits for the first tab to
    // change. value(0) also copes with an empty list, where indexing would not.
    processEventsUntil([&] {
        return shell->modeBar()->modeSwitcher()->tabModes().value(0) == DesktopDisplayMode::timeline;
    });
    EXPECT_EQ(shell->modeBar()->modeSwitcher()->tabModes(),
              (QList<DesktopDisplayMode>{DesktopDisplayMode::timeline, DesktopDisplayMode::days,
                                         DesktopDisplayMode::list, DesktopDisplayMode::calendar}));
    // Timeline is now the first tab, yet the shell stays on the calendar it opened with.
    EXPECT_EQ(shell->viewState().mode, DesktopDisplayMode::calendar);
}

// Walks one shell through list, timeline, calendar and back to the timeline. The clock moves only
// when the test advances it, so whether the scale-in is running depends on the steps here and not
// on the speed of the machine.
TEST(ActivitiesPageTest, TheDesktopShellHostsEachModesViewAndScalesInOnModeChangesOnly) {
    ManualClock clock(QDateTime(QDate(2026, 3, 4), QTime(9, 0)));
    AnimationClock::set(&clock);
    {
        // The rig lives in an inner block so that the page and its animations are gone before the
        // clock is taken out below.
        PageRig rig(std::nullopt);
        DesktopShell *shell = rig.page(1200).desktopShell();
        ASSERT_NE(shell->listPanel(), nullptr);
        EXPECT_TRUE(shell->scrollArea()->isVisible()) << "chrome and list scroll as one";
        EXPECT_TRUE(shell->scrollArea()->widget()->isAncestorOf(shell->modeBar()));

        // The tabs are areas inside one switcher widget, so the click is aimed at the centre of
        // the tab's rectangle.
        QTest::mouseClick(
            shell->modeBar()->modeSwitcher(), Qt::LeftButton, {},
            shell->modeBar()->modeSwitcher()->tabRect(DesktopDisplayMode::timeline).center().toPoint());
        ASSERT_NE(shell->timelineMode(), nullptr);
        EXPECT_FALSE(shell->scrollArea()->isVisible()) << "the chrome stays fixed over the timeline";
        EXPECT_FALSE(shell->scrollArea()->isAncestorOf(shell->modeBar()));
        EXPECT_TRUE(shell->isScalingIn());
        clock.advance(450ms);
        EXPECT_FALSE(shell->isScalingIn());

        // One step forward from the clock's day, 4 March, selects 5 March while the timeline stays
        // mounted.
        QTest::mouseClick(shell->modeBar()->dayNavigation()->nextButton(), Qt::LeftButton, {},
                          shell->modeBar()->dayNavigation()->nextButton()->rect().center());
        EXPECT_EQ(shell->viewState().selectedDate.date(), QDate(2026, 3, 5));
        EXPECT_FALSE(shell->isScalingIn()) << "a new day in the same mode does not replay the scale-in";
        // The due date is the selected day at exactly 09:00, although the clock has already moved
        // 450 ms past it.
        EXPECT_EQ(shell->getInitialDueDateForNewActivity(), QDateTime(QDate(2026, 3, 5), QTime(9, 0)));

        // In the calendar the pill goes to today instead of opening the card.
        shell->changeMode(DesktopDisplayMode::calendar);
        ASSERT_NE(shell->calendarMode(), nullptr);
        EXPECT_EQ(shell->progress(), 0);
        // In the calendar a step is a whole year, so the pill goes from 2026 to 2027. The click on
        // it then returns to the clock's year.
        shell->next();
        CalendarPickerPill *pill = shell->modeBar()->dayNavigation()->pill();
        EXPECT_EQ(pill->options().label, "2027");
        QTest::mouseClick(pill, Qt::LeftButton);
        EXPECT_EQ(pill->card(), nullptr);
        EXPECT_EQ(shell->viewState().calendarYear, 2026);
        EXPECT_EQ(shell->viewState().mode, DesktopDisplayMode::calendar);

        // A day of the year opens the timeline on it.
        shell->calendarMode()->params().onDaySelected(QDate(2026, 3, 14));
        EXPECT_EQ(shell->viewState().mode, DesktopDisplayMode::timeline);
        ASSERT_NE(shell->timelineMode(), nullptr);
        EXPECT_EQ(shell->timelineMode()->inputs().selectedDate.date(), QDate(2026, 3, 14));
    }
    AnimationClock::set(nullptr);
}
