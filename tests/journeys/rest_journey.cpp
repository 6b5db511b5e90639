// What the program costs while the user only looks: the process's CPU time (every thread) over a
// few seconds in which nothing is touched.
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

#include <QDate>

#include <algorithm>

namespace {

// A screen at rest costs at most this share of one core: 2 % as it ships; the debug build that CI
// runs beside the other tests is given half as much again (the pulse benchmark holds the release
// figure to its frames).
#ifdef NDEBUG
constexpr double kRestLimit = 0.02;
#else
constexpr double kRestLimit = 0.03;
#endif
constexpr auto kSettle = std::chrono::seconds(5);
constexpr auto kMeasured = std::chrono::seconds(3);
// The least of a few windows: other work on a busy machine only ever adds to a window's share.
constexpr int kWindows = 3;

class RestScene : public JourneyScene {
protected:
    void SetUp() override {
        JourneyScene::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The pointer rests in a corner of the window, away from anything that reacts to it.
        QTest::mouseMove(windowHandle(), QPoint(2, 2));
    }

    // Measured after the screen had time to settle; printed, so that runs can be compared.
    double restingCost(const char *screen) {
        idle(kSettle);
        double share = 1;
        for (int window = 0; window < kWindows; ++window)
            share = std::min(share, cpuShareAtRest(kMeasured));
        std::printf("journey: %s at rest costs %.2f %% of a core\n", screen, share * 100);
        return share;
    }
};

TEST(Journeys, ScreensAtRestCostAlmostNothing) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "under the sanitizers the CPU time tells nothing of the program's own";
#endif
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
    // The list first: it shows that the measure itself costs nothing.
    EXPECT_LE(restingCost("the list"), kRestLimit);

    ModeSwitcher *tabs = shell->modeBar()->modeSwitcher();
    click(tabs, tabs->tabRect(DesktopDisplayMode::timeline).center());
    QTest::mouseMove(windowHandle(), QPoint(2, 2));
    ASSERT_TRUE(eventually([&] {
        return shell->timelineMode() && shell->timelineMode()->isVisible() &&
               shell->timelineMode()->initialScrollDone() && !shell->isScalingIn();
    }));
    EXPECT_LE(restingCost("the timeline"), kRestLimit);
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
    EXPECT_LE(restingCost("an editor page with the caret in its text"), kRestLimit);
}

} // namespace
