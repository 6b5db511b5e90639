#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/animations/page_navigator.h"
#include "shared/animations/page_transitions.h"
#include "shared/widgets/overlays/overlay_host.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

using namespace std::chrono_literals;

TEST(PageTransitionsTest, FadeScaleValues) {
    EXPECT_NEAR(PageTransitions::fadeScaleOpacity(0.15), 0.685, 0.002);
    EXPECT_DOUBLE_EQ(PageTransitions::fadeScaleOpacity(0.3), 1.0);
    EXPECT_DOUBLE_EQ(PageTransitions::fadeScaleOpacity(0.8), 1.0);
    EXPECT_DOUBLE_EQ(PageTransitions::fadeScaleScale(0), 0.88);
    EXPECT_DOUBLE_EQ(PageTransitions::fadeScaleScale(1), 1.0);
    EXPECT_NEAR(PageTransitions::fadeScaleScale(0.5), 1.008, 0.002);
    EXPECT_NEAR(PageTransitions::fadeScaleScale(0.63), 1.010, 0.002);
    EXPECT_DOUBLE_EQ(PageTransitions::dialogScale(0), 0.7);
    EXPECT_NEAR(PageTransitions::dialogOpacity(0.5), 0.517, 0.001);
}

namespace {

class NavigatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnimationClock::set(&clock);
        navigator.resize(400, 300);
        navigator.setRoot(new QLabel("root"), {"root", {}});
        navigator.show();
    }
    void TearDown() override { AnimationClock::set(nullptr); }

    ManualClock clock;
    PageNavigator navigator;
};

} // namespace

TEST_F(NavigatorTest, SwipeBackRouteTakesItsTimesAndAnswersTheResult) {
    QList<RouteSettings> pushes, pops;
    QObject::connect(&navigator, &PageNavigator::pushed, &navigator,
                     [&](const RouteSettings &s) { pushes.append(s); });
    QObject::connect(&navigator, &PageNavigator::popped, &navigator,
                     [&](const RouteSettings &s) { pops.append(s); });
    auto *root = navigator.currentPage();
    auto *page = new QLabel("editor");
    auto *child = new QLabel("inside", page);
    std::optional<QVariant> result;
    NavigatorTransitions::pushFadeScale(child == nullptr ? nullptr : root, page,
                                        {"knowledgeEditor", "item-7"},
                                        [&](QVariant value) { result = value; });
    ASSERT_EQ(pushes.size(), 1);
    EXPECT_EQ(pushes[0], (RouteSettings{"knowledgeEditor", "item-7"}));
    EXPECT_TRUE(navigator.isTransitioning());
    clock.advance(190ms);
    EXPECT_NEAR(navigator.transitionValue(), 0.5, 1e-6);
    clock.advance(190ms);
    EXPECT_FALSE(navigator.isTransitioning());
    EXPECT_EQ(navigator.currentPage(), page);
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(root->isVisible()); // alive below, not drawn

    QPointer<QWidget> guard(page);
    EXPECT_TRUE(navigator.pop(QVariant(42)));
    EXPECT_EQ(result, QVariant(42));
    EXPECT_EQ(pops, (QList<RouteSettings>{{"knowledgeEditor", "item-7"}}));
    EXPECT_TRUE(root->isVisible());
    clock.advance(279ms);
    EXPECT_TRUE(navigator.isTransitioning());
    clock.advance(1ms);
    EXPECT_FALSE(navigator.isTransitioning());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guard);
    EXPECT_FALSE(navigator.pop()) << "the root stays";
}

TEST_F(NavigatorTest, PushDuringATransitionFinishesTheFirstAtOnce) {
    auto *first = new QLabel("first");
    auto *second = new QLabel("second");
    navigator.push(first, {"a", {}});
    clock.advance(100ms);
    navigator.push(second, {"b", {}});
    EXPECT_EQ(navigator.depth(), 3);
    clock.advance(300ms);
    EXPECT_EQ(navigator.currentPage(), second);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(navigator.routes().last().name, "b");
}

TEST(FadeScaleDialogTest, BarrierTapClosesWithoutAValue) {
    ManualClock clock;
    AnimationClock::set(&clock);
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        auto *content = new QLabel("Delete?");
        content->setFixedSize(200, 100);
        std::optional<std::optional<QVariant>> answer;
        QPointer<FadeScaleDialog> dialog = NavigatorTransitions::showFadeScaleDialog(
            &window, content, [&](std::optional<QVariant> value) { answer = value; });
        clock.advance(100ms);
        EXPECT_FALSE(content->isVisible()) << "drawn from a snapshot while it grows";
        EXPECT_EQ(dialog->dialogRect(), QRect(300, 250, 200, 100));
        clock.advance(150ms);
        EXPECT_TRUE(content->isVisible());
        QTest::mouseClick(dialog, Qt::LeftButton, {}, dialog->dialogRect().center());
        EXPECT_FALSE(answer) << "a tap on the dialog is not a tap on the barrier";
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_TRUE(answer);
        EXPECT_FALSE(*answer);
        dialog->close(QVariant(1)); // answered once only
        clock.advance(250ms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(dialog);
    }
    AnimationClock::set(nullptr);
}
