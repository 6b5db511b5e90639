// What the program does while the user only looks: every event its main thread handles, per
// second of rest on each screen once it has settled: the timer events that wake it, the repaints
// of its window, and everything else (calls posted to it, notifiers, anything). Counts, not CPU
// time: a busy machine only makes them fewer, so the limits hold however loaded it is. What the
// rest costs in CPU time is measured in bench/app_cpu_at_rest_bench.cpp.
#include "journey_app.h"
#include "journey_backup.h"
#include "journey_home.h"

#include "app/shell/components/nav_pills.h"
#include "app/shell/main_page.h"
#include "features/activities/presentation/pages/activities_page.h"
#include "features/activities/presentation/widgets/activities_page/desktop_list_panel.h"
#include "features/activities/presentation/widgets/activities_page/desktop_mode_bar.h"
#include "features/activities/presentation/widgets/activities_page/desktop_shell.h"
#include "features/activities/presentation/widgets/activities_page/mode_switcher.h"
#include "features/activities/presentation/widgets/activities_page/timeline/desktop_timeline_mode.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "features/knowledge_base/presentation/pages/knowledge_base_page.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"
#include "shared/widgets/navigation/desktop_bottom_nav_bar.h"
#include "shared/widgets/navigation/nav_bar_action_icon.h"
#include "shared/widgets/navigation/nav_bar_icon_button.h"
#include "support/rest_activity.h"

#include <QDate>

#include <cstdio>

namespace {

constexpr auto kSettle = std::chrono::seconds(5);
constexpr auto kCounted = std::chrono::seconds(10);

// What breathes on a screen at rest, in frames a second: the now line's glow (16 steps a way over
// 2 s: 8 frames a second) and the caret's squeeze (6 steps a way over 600 ms: 10 a second). Each
// frame is one timer event and one repaint; besides them at most one of each a second (a tooltip's
// end, a cache's sweep), and as many other events as timer events, so that a second thing
// breathing, an animation left running at the display's rate, or a loop of posted calls shows at once.
struct AtRest {
    const char *screen;
    double framesPerSecond;
};
constexpr double kOthersPerSecond = 1;

class RestScene : public JourneyScene {
protected:
    void SetUp() override {
        JourneyScene::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The pointer rests in a corner of the window, away from anything that reacts to it.
        QTest::mouseMove(windowHandle(), QPoint(2, 2));
    }

    // Counted after the screen had time to settle; printed, so that runs can be compared.
    void expectQuiet(const AtRest &limit) {
        idle(kSettle);
        const RestActivity::Tally tally = RestActivity::over(kCounted);
        std::printf("journey: %s at rest: %s\n", limit.screen, tally.describe().c_str());
        const double allowed = limit.framesPerSecond + kOthersPerSecond;
        EXPECT_TRUE(RestActivity::keepsTo(tally, allowed))
            << limit.screen << " at rest: " << tally.describe();
    }
};

TEST(Journeys, ScreensAtRestCostAlmostNothing) {
    JourneyHome home;
    ASSERT_TRUE(home.importBackup(journey_backup::smallBackup(QDate::currentDate())));
    EXPECT_TRUE(home.start(QStringLiteral("TheListAndTheTimelineAtRest")));
    EXPECT_TRUE(home.start(QStringLiteral("AnEditorPageWithTheCaretInItsTextAtRest")));
}

TEST_F(RestScene, TheListAndTheTimelineAtRest) {
    MainPage *page = continueAsGuest();
    ASSERT_TRUE(page);
    DesktopShell *shell = nullptr;
    ASSERT_TRUE(eventually([&] {
        auto *activities = findVisible<ActivitiesPage>(page);
        shell = activities ? activities->desktopShell() : nullptr;
        return shell && shell->listPanel() && shell->listPanel()->isVisible();
    }));
    // The list first: nothing on it moves, so it shows that the count itself adds nothing.
    expectQuiet({"the list", 0});

    ModeSwitcher *tabs = shell->modeBar()->modeSwitcher();
    click(tabs, tabs->tabRect(DesktopDisplayMode::timeline).center());
    QTest::mouseMove(windowHandle(), QPoint(2, 2));
    ASSERT_TRUE(eventually([&] {
        return shell->timelineMode() && shell->timelineMode()->isVisible() &&
               shell->timelineMode()->initialScrollDone() && !shell->isScalingIn();
    }));
    expectQuiet({"the timeline", 8});
}

TEST_F(RestScene, AnEditorPageWithTheCaretInItsTextAtRest) {
    MainPage *page = mainPage();
    ASSERT_TRUE(page);
    auto *nav = findVisible<DesktopBottomNavBar>(page);
    ASSERT_TRUE(nav);
    click(nav->button(1));
    ASSERT_TRUE(eventually([&] { return findVisible<KnowledgeBasePage>(page) != nullptr; }));
    click(findVisible<ActionsPill>(page)->addButton());
    KnowledgeEditorPage *editor = nullptr;
    ASSERT_TRUE(eventually([&] {
        editor = findVisible<KnowledgeEditorPage>(page);
        return editor && editor->editor()->isTitleLive();
    }));
    type(QStringLiteral("Resting page"));
    key(Qt::Key_Return);
    type(QStringLiteral("The caret blinks after these words"));
    QTest::mouseMove(windowHandle(), QPoint(2, 2));
    ASSERT_TRUE(editor->editor()->caretRect().has_value()) << "no caret in the text";
    expectQuiet({"an editor page with the caret in its text", 10});
}

} // namespace
