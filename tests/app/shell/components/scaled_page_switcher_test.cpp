#include "app/shell/components/scaled_page_switcher.h"

#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace {

TEST(ScaledPageSwitcherTest, KeepsEveryPageAndScalesTheNewlyShownOneIn) {
    ManualClock clock;
    AnimationClock::set(&clock);
    {
        ScaledPageSwitcher switcher;
        switcher.setAttribute(Qt::WA_DontShowOnScreen);
        switcher.resize(400, 300);
        QList<QWidget *> pages{new QWidget, new QWidget, new QWidget};
        switcher.setPages(pages);
        switcher.show();
        EXPECT_TRUE(pages[0]->isVisible());
        EXPECT_FALSE(switcher.isAnimating());

        switcher.setIndex(2);
        EXPECT_TRUE(pages[2]->isVisible());
        EXPECT_FALSE(pages[0]->isVisible());
        EXPECT_EQ(pages[0]->parent(), &switcher) << "hidden pages stay built";
        ASSERT_TRUE(switcher.isAnimating());
        EXPECT_NEAR(switcher.currentScale(), 0.96, 1e-9);
        clock.advance(std::chrono::milliseconds(225));
        EXPECT_GT(switcher.currentScale(), 0.96);
        clock.advance(std::chrono::milliseconds(225));
        QApplication::processEvents();
        EXPECT_FALSE(switcher.isAnimating());
        EXPECT_NEAR(switcher.currentScale(), 1.0, 1e-9);

        // The page already shown plays nothing.
        switcher.setIndex(2);
        EXPECT_FALSE(switcher.isAnimating());
    }
    AnimationClock::set(nullptr);
}

} // namespace
