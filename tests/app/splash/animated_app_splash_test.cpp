/*
 * Checks the launch splash in two ways: as a pure function of progress from 0 to 1, and as a
 * widget laid over a page and driven by a manual clock. The fixture hands its clock to the
 * animations before a test body runs, so the splash moves on through clock.advance. The widget
 * tests then read hit testing, overlay state and grabbed pixels at chosen moments of a 2200 ms
 * run.
 */
#include "app/splash/animated_app_splash.h"
#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QTest>

using namespace std::chrono_literals;

TEST(AnimatedAppSplashValuesTest, EachValueFollowsItsInterval) {
    using V = AnimatedAppSplash;
    EXPECT_DOUBLE_EQ(V::valuesAt(0).logoOpacity, 0);
    EXPECT_DOUBLE_EQ(V::valuesAt(0.12).logoOpacity, 1);
    EXPECT_DOUBLE_EQ(V::valuesAt(0).entryScale, 0);
    EXPECT_GT(V::valuesAt(0.1).entryScale, 1.0); // the elastic overshoot
    EXPECT_DOUBLE_EQ(V::valuesAt(0.5).entryScale, 1);
    EXPECT_DOUBLE_EQ(V::valuesAt(0.44).wiggle, 0);
    EXPECT_DOUBLE_EQ(V::valuesAt(0.7).wiggle, 0);
    // The first step peaks at 0.1 where the eased interval reaches 1/6.
    double peak = 0;
    for (double t = 0.44; t <= 0.66; t += 0.0005)
        peak = std::max(peak, V::valuesAt(t).wiggle);
    EXPECT_NEAR(peak, 0.1, 0.002);
    EXPECT_DOUBLE_EQ(V::valuesAt(0.8).exitScale, 1);
    EXPECT_LT(V::valuesAt(0.85).exitScale, 1.0); // ease-in-back first dips
    EXPECT_DOUBLE_EQ(V::valuesAt(1).exitScale, 1.25);
    EXPECT_DOUBLE_EQ(V::valuesAt(0.82).overlayOpacity, 1);
    EXPECT_DOUBLE_EQ(V::valuesAt(1).overlayOpacity, 0);
}

namespace {

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override { AnimationClock::set(&clock); }
    // The clock is a member of the fixture, so the animations must let go of it before it is
    // destroyed.
    void TearDown() override { AnimationClock::set(nullptr); }
    ManualClock clock;
};

} // namespace

TEST_F(SplashTest, ClicksReachThePageOnlyAfterEightyPercent) {
    UiScope scope;
    scope.resize(600, 400);
    auto *splash = new AnimatedAppSplash;
    scope.setContent(splash);
    auto *page = new QPushButton("Sign in");
    int clicks = 0;
    QObject::connect(page, &QPushButton::clicked, page, [&] { ++clicks; });
    splash->setChild(page);
    scope.show();
    EXPECT_TRUE(page->isVisible()) << "the first screen is built and shown underneath from the start";

    const QPoint centre(300, 200);
    // 1760 ms is exactly 80% of 2200 ms, and the limit itself still blocks input: the page becomes
    // reachable one millisecond later.
    clock.advance(1760ms);
    EXPECT_FALSE(splash->passesInput());
    EXPECT_NE(scope.childAt(centre), page);
    clock.advance(1ms);
    EXPECT_TRUE(splash->passesInput());
    EXPECT_EQ(scope.childAt(centre), page);
    // The click is sent straight to the button, so it is childAt above that shows the splash no
    // longer lies in the way.
    QTest::mouseClick(page, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(splash->isOverlayShown());
    // 1760 + 1 + 439 makes 2200 ms, the end of the run.
    clock.advance(439ms);
    EXPECT_FALSE(splash->isOverlayShown());

    // A later change of look does not bring it back.
    scope.setTheme(AppThemeBuilder::darkTheme());
    EXPECT_FALSE(splash->isOverlayShown());
}

TEST_F(SplashTest, OverlayTakesThePageColourOfTheLook) {
    for (const auto &[theme, expected] : {std::pair{AppThemeBuilder::blackTheme(), QColor(Qt::black)},
                                          std::pair{AppThemeBuilder::lightTheme(), QColor(Qt::white)}}) {
        UiScope scope;
        scope.setTheme(theme);
        scope.resize(300, 300);
        auto *splash = new AnimatedAppSplash;
        scope.setContent(splash);
        splash->setChild(new QWidget);
        scope.show();
        // 100 ms is about 0.045 of the run, well before the overlay starts to fade, so a corner
        // shows the plain page colour.
        clock.advance(100ms);
        const QImage image = scope.grab().toImage();
        EXPECT_EQ(QColor(image.pixel(5, 5)), expected);
        // The logo's purple shows beside its white mark.
        const QColor logo(image.pixel(120, 180));
        EXPECT_GT(logo.blue(), logo.green() + 40);
    }
}
