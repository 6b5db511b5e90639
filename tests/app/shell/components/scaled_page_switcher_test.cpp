#include "app/shell/components/scaled_page_switcher.h"

#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"
#include "support/hang_guard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>

namespace {

// A page that builds its content once it learns its size, as the destinations do.
class BuiltOnItsSize final : public QWidget {
protected:
    void resizeEvent(QResizeEvent *) override {
        if (m_content) return;
        m_content = new Filled(this);
        m_content->setGeometry(rect());
        m_content->show();
    }

private:
    class Filled final : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::red); }
    };
    QWidget *m_content = nullptr;
};

// A page in one colour that can change.
class PlainPage final : public QWidget {
public:
    explicit PlainPage(QColor colour) : m_colour(colour) {}
    void setColour(QColor colour) {
        m_colour = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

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

// What changes on the entering page while it scales in shows at once, at the scale of the moment.
TEST(ScaledPageSwitcherTest, TheScaleInDrawsThePageAsItIsNow) {
    ManualClock clock;
    AnimationClock::set(&clock);
    {
        ScaledPageSwitcher switcher;
        switcher.setAttribute(Qt::WA_DontShowOnScreen);
        switcher.resize(400, 300);
        auto *entering = new PlainPage(Qt::red);
        switcher.setPages({new QWidget, entering});
        switcher.show();
        switcher.setIndex(1);
        clock.advance(std::chrono::milliseconds(40));
        ASSERT_TRUE(switcher.isAnimating());
        ASSERT_LT(switcher.currentScale(), 0.99);
        entering->setColour(Qt::blue);
        const QImage picture = switcher.grab().toImage();
        EXPECT_EQ(picture.pixelColor(200, 150), QColor(Qt::blue)) << "a picture of the page as it was";
        // The page is drawn smaller: its corner is the background's.
        EXPECT_NE(picture.pixelColor(1, 1), QColor(Qt::blue));
    }
    AnimationClock::set(nullptr);
}

// In a window on screen, each frame of the scale-in reaches the screen at the scale of that
// moment, and so does a change of the page meanwhile; a picture made by rendering the switcher
// would show this even if the frames never did.
TEST(ScaledPageSwitcherTest, EachFrameOfTheScaleInReachesTheScreen) {
    ManualClock clock;
    AnimationClock::set(&clock);
    {
        QWidget window;
        window.resize(400, 300);
        auto *switcher = new ScaledPageSwitcher(&window);
        switcher->setGeometry(window.rect());
        auto *entering = new PlainPage(Qt::red);
        switcher->setPages({new PlainPage(Qt::green), entering});
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, test_support::kHangGuardMs));
        const auto onScreen = [&](QPoint at) {
            return window.screen()->grabWindow(window.winId()).toImage().pixelColor(at);
        };
        // At 0.96 the page leaves 8 px bare at each side; past 0.98 it covers x = 5.
        const QPoint nearTheEdge(5, 150);
        switcher->setIndex(1);
        ASSERT_LT(switcher->currentScale(), 0.97);
        EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen(QPoint(200, 150)) == QColor(Qt::red); },
                                    test_support::kHangGuardMs));
        EXPECT_NE(onScreen(nearTheEdge), QColor(Qt::red));

        // The clock stands still from here: what the screen shows next comes from the frames.
        clock.advance(std::chrono::milliseconds(90));
        ASSERT_GT(switcher->currentScale(), 0.98);
        ASSERT_LT(switcher->currentScale(), 0.99) << "the scale overshoots 1 later on";
        EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen(nearTheEdge) == QColor(Qt::red); },
                                    test_support::kHangGuardMs));
        entering->setColour(Qt::blue);
        EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen(QPoint(200, 150)) == QColor(Qt::blue); },
                                    test_support::kHangGuardMs));
        EXPECT_NE(onScreen(QPoint(0, 0)), QColor(Qt::blue)) << "the page drawn at full size before its end";

        clock.advance(std::chrono::milliseconds(360));
        ASSERT_FALSE(switcher->isAnimating());
        EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen(QPoint(0, 0)) == QColor(Qt::blue); },
                                    test_support::kHangGuardMs));
    }
    AnimationClock::set(nullptr);
}

// Rendering the window (a grab, a drop shadow) hands a hidden page its size with its updates held
// off for the moment; what it builds then must still paint once it is shown.
TEST(ScaledPageSwitcherTest, APageBuiltWhileTheWindowWasRenderedPaintsOnceShown) {
    ManualClock clock;
    AnimationClock::set(&clock);
    {
        ScaledPageSwitcher switcher;
        switcher.setAttribute(Qt::WA_DontShowOnScreen);
        switcher.resize(400, 300);
        auto *page = new BuiltOnItsSize;
        switcher.setPages({new QWidget, page});
        switcher.show();
        (void)switcher.grab();

        switcher.setIndex(1);
        clock.advance(ScaledPageSwitcher::kDuration);
        QApplication::processEvents();
        ASSERT_FALSE(switcher.isAnimating());
        EXPECT_EQ(switcher.grab().toImage().pixelColor(200, 150), QColor(Qt::red));
    }
    AnimationClock::set(nullptr);
}

} // namespace
