#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/scroll/smooth_scroll_behavior.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace std::chrono_literals;

TEST(SmoothScrollBehaviorTest, ThinBarsShowTheirThumbOnlyWhileScrollingAndMouseDragsDoNotScroll) {
    ManualClock clock;
    AnimationClock::set(&clock);
    {
        QScrollArea area;
        area.resize(200, 200);
        auto *content = new QWidget;
        content->resize(200, 2000);
        area.setWidget(content);
        auto *behavior = SmoothScrollBehavior::install(&area);
        area.show();
        EXPECT_EQ(area.verticalScrollBar()->sizeHint().width(), SmoothScrollBehavior::kThickness);
        EXPECT_FALSE(behavior->isThumbShown());

        QTest::mousePress(area.viewport(), Qt::LeftButton, {}, QPoint(100, 150));
        QTest::mouseMove(area.viewport(), QPoint(100, 20));
        QTest::mouseRelease(area.viewport(), Qt::LeftButton, {}, QPoint(100, 20));
        EXPECT_EQ(area.verticalScrollBar()->value(), 0);

        area.verticalScrollBar()->setValue(300);
        EXPECT_TRUE(behavior->isThumbShown());
        clock.advance(799ms);
        EXPECT_TRUE(behavior->isThumbShown());
        clock.advance(1ms);
        EXPECT_FALSE(behavior->isThumbShown());
    }
    AnimationClock::set(nullptr);
}
