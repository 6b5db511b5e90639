#include "app/shell/tabs/desktop_tab_bar.h"

#include "app/shell/tabs/tabs_cubit.h"
#include "core/clock/manual_clock.h"
#include "core/database/database_test_support.h"
#include "core/services/desktop/desktop_session_store.h"
#include "shared/animations/animation_clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

class DesktopTabBarTest : public ::testing::Test {
protected:
    DesktopTabBarTest() {
        AnimationClock::set(&m_clock);
        EXPECT_TRUE(database_test::await(m_store.load()));
    }
    ~DesktopTabBarTest() override {
        AnimationClock::set(nullptr);
        database_test::settle(m_database);
    }

    void send(QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, m_bar.mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&m_bar, &event);
    }

    ManualClock m_clock;
    QTemporaryDir m_folder;
    AppDatabase m_database{m_folder.filePath(QStringLiteral("tarnel.sqlite"))};
    DesktopSessionStore m_store{m_database};
    TabsCubit m_tabs{m_store};
    DesktopTabBar m_bar{m_tabs, nullptr};
};

TEST_F(DesktopTabBarTest, ADraggedTabIsLiftedOver200MsAndDroppedAfterTheNewTabButtonBecomesLast) {
    m_tabs.addTab(TabDestination::knowledge);
    m_tabs.addTab(TabDestination::tags);
    m_tabs.switchTab(m_tabs.state().tabs[0].id());
    const QString first = m_tabs.state().tabs[0].id();
    m_bar.resize(1000, 36);

    const QPointF start = m_bar.tabRects()[0].center();
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPointF(2, 0), Qt::LeftButton);
    EXPECT_FALSE(m_bar.isDragging()) << "a small wobble is still a click";
    send(QEvent::MouseMove, start + QPointF(30, 0), Qt::LeftButton);
    ASSERT_TRUE(m_bar.isDragging());
    EXPECT_DOUBLE_EQ(m_bar.dragLift(), 0.0);
    m_clock.advance(100ms);
    EXPECT_NEAR(m_bar.dragLift(), 0.5, 1e-6);
    m_clock.advance(100ms);
    EXPECT_DOUBLE_EQ(m_bar.dragLift(), 1.0);

    const QPointF beyondNewTab(m_bar.newTabRect().right() + 10, start.y());
    send(QEvent::MouseMove, beyondNewTab, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, beyondNewTab, Qt::NoButton);
    EXPECT_FALSE(m_bar.isDragging());
    ASSERT_EQ(m_tabs.state().tabs.size(), 3);
    EXPECT_EQ(m_tabs.state().tabs[2].id(), first);
    EXPECT_EQ(m_tabs.state().activeTabId, first);
}

} // namespace
