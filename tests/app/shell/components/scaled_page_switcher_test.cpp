#include "app/shell/components/scaled_page_switcher.h"

#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>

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
