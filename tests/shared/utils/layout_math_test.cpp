#include "core/settings/domain/entities/settings.h"
#include "shared/utils/easing.h"
#include "shared/utils/hairline.h"
#include "shared/utils/ui_scale.h"
#include "shared/utils/window_size_class.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ResponsiveUtils;

TEST(WindowSizeClassTest, ThresholdsAreInclusiveFromBelow) {
    struct Case {
        double width;
        WindowSizeClass expected;
        bool desktopOverlay;
    };
    const Case kCases[] = {
        {0, WindowSizeClass::compact, false},    {599.9, WindowSizeClass::compact, false},
        {600, WindowSizeClass::medium, false},   {839.99, WindowSizeClass::medium, false},
        {840, WindowSizeClass::expanded, false}, {1023.9, WindowSizeClass::expanded, false},
        {1024, WindowSizeClass::expanded, true},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(sizeClassFor(c.width), c.expected);
        EXPECT_EQ(isDesktopOverlay(c.width), c.desktopOverlay);
    }
    EXPECT_EQ(responsive(sizeClassFor(599.9), 1, 2), 1);
    EXPECT_EQ(responsive(WindowSizeClass::medium, 1, 2), 2);
    EXPECT_EQ(responsive(WindowSizeClass::expanded, 1, 2), 2);
    EXPECT_EQ(toString(WindowSizeClass::medium), "WindowSizeClass.medium");
}

TEST(UiScaleTest, StoredScaleIsMadeSafeBeforeAnyoneDividesByIt) {
    struct Case {
        double stored;
        double expected;
    };
    const Case kCases[] = {
        {1.25, 1.25},
        {0, 1},
        {-2, 1},
        {std::numeric_limits<double>::quiet_NaN(), 1},
        {0.01, UiScale::kMinimum},
        {40, UiScale::kMaximum},
        {std::numeric_limits<double>::infinity(), UiScale::kMaximum},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.stored);
        EXPECT_DOUBLE_EQ(UiScale::sanitize(c.stored), c.expected);
    }
}

TEST(UiScaleTest, OnlyLoadedSettingsGiveAScale) {
    const Settings settings =
        Settings::defaultRecord(QDateTime(QDate(2026, 3, 1), QTime(8, 0))).copyWith({.uiScale = 1.5});
    EXPECT_DOUBLE_EQ(UiScale::fromState(SettingsLoaded{settings}), 1.5);
    EXPECT_DOUBLE_EQ(UiScale::fromState(SettingsInitial{}), 1.0);
    EXPECT_DOUBLE_EQ(UiScale::fromState(SettingsLoading{}), 1.0);
    EXPECT_DOUBLE_EQ(UiScale::fromState(SettingsError{"x"}), 1.0);
    EXPECT_DOUBLE_EQ(UiScale::fromState(SettingsLoaded{settings.copyWith({.uiScale = 0.0})}), 1.0);
}

TEST(HairlineTest, WidthAndSnappingAtAFractionalRatio) {
    EXPECT_DOUBLE_EQ(Hairline::width(2.5), 0.4);
    EXPECT_NEAR(Hairline::snapToPixel(10.3, 2.5), 10.4, 1e-12);
    EXPECT_NEAR(Hairline::snapToPixel(-0.2, 2.5), -0.4, 1e-12); // -0.5 rounds away from zero
}

TEST(HairlineTest, BoxLinesSitInsideTheBoxInDrawingOrder) {
    const QSizeF size(100, 50);
    EXPECT_TRUE(Hairline::boxLines(size, 2.5, {}, false).isEmpty());

    const auto frame = Hairline::boxLines(size, 2.5, {true, true, true, true}, false);
    ASSERT_EQ(frame.size(), 4);
    EXPECT_EQ(frame[0], QRectF(0, 0, 100, 0.4));   // top
    EXPECT_EQ(frame[1], QRectF(0, 0, 0.4, 50));    // left
    EXPECT_EQ(frame[2], QRectF(99.6, 0, 0.4, 50)); // right
    EXPECT_EQ(frame[3].top(), 49.6);               // bottom
    EXPECT_EQ(frame[3].bottom(), 50);
}

TEST(HairlineTest, SnappedTopLineRoundsItsFarEdgeDown) {
    const auto lines = Hairline::boxLines({100, 50}, 2.5, {.top = true}, true, {0, 3.3});
    ASSERT_EQ(lines.size(), 1);
    EXPECT_NEAR(lines[0].bottom(), 0.3, 1e-9);
    EXPECT_NEAR(lines[0].height(), 0.4, 1e-9);
    // On the grid the far edge lands on a physical pixel boundary.
    EXPECT_NEAR(std::fmod((lines[0].bottom() + 3.3) * 2.5, 1.0), 0.0, 1e-9);
}

TEST(EasingTest, NamedCurvesMatchTheirKnownValues) {
    EXPECT_NEAR(Easing::kEaseOut(0.5), 0.685, 0.001);
    EXPECT_DOUBLE_EQ(Easing::kEaseOut(0), 0);
    EXPECT_DOUBLE_EQ(Easing::kEaseOut(1), 1);
    // Ease-out-back overshoots 1 before settling.
    EXPECT_GT(Easing::kEaseOutBack(0.6), 1.0);
    EXPECT_LT(Easing::kEaseInBack(0.2), 0.0);
    EXPECT_NEAR(Easing::elasticOut(0.5), 1.0 + std::pow(2.0, -5) * std::sin(0.4 * 2 * M_PI / 0.4), 1e-12);
    EXPECT_DOUBLE_EQ(Easing::interval(0.1, 0.2, 0.4), 0);
    EXPECT_DOUBLE_EQ(Easing::interval(0.3, 0.2, 0.4), 0.5);
    EXPECT_DOUBLE_EQ(Easing::interval(0.9, 0.2, 0.4), 1);
}
