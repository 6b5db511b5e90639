/*
 * Shows one tab's root page inside a UI scope, changes the tab's destination through the cubit and
 * follows the switch between pages. Each destination's page is a flat colour, so single pixels of
 * a grabbed picture tell which page is drawn and how far it reaches. The manual clock stops the
 * transition at its start, middle and end.
 */
#include "app/shell/tabs/tab_navigator.h"

#include "app/shell/components/scaled_page_switcher.h"
#include "app/shell/tabs/tabs_cubit.h"
#include "core/clock/manual_clock.h"
#include "core/database/database_test_support.h"
#include "core/services/desktop/desktop_session_store.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

// A destination page of one colour, so a picture of the tab shows where it is drawn.
class FilledPage final : public QWidget {
public:
    explicit FilledPage(QColor color) : m_color(color) {}

protected:
    // The painter is a temporary, so it finishes at the end of this statement, before the paint
    // event returns.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_color); }

private:
    QColor m_color;
};

QColor colorOf(TabDestination destination) {
    switch (destination) {
    case TabDestination::activities:
        return QColor(200, 40, 40);
    case TabDestination::knowledge:
        return QColor(40, 160, 40);
    case TabDestination::tags:
        return QColor(40, 40, 200);
    }
    // Reached only by a value with no case above. Leaving out a default lets a compiler that
    // checks switches report a destination without a colour.
    return Qt::black;
}

class TabRootPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnimationClock::set(&m_clock);
        ASSERT_TRUE(database_test::await(m_store.load()));
    }
    // Runs when the test's own cubit and widgets are gone but m_clock still exists.
    void TearDown() override { AnimationClock::set(nullptr); }
    ~TabRootPageTest() override { database_test::settle(m_database); }

    ManualClock m_clock;
    QTemporaryDir m_folder;
    AppDatabase m_database{m_folder.filePath(QStringLiteral("tarnel.sqlite"))};
    DesktopSessionStore m_store{m_database};
    // Builds a new page on each call and colours it by destination alone; the tab passed in plays
    // no part.
    TabPages m_pages{.destination = [](TabDestination destination, const AppTab &) -> QWidget * {
                         return new FilledPage(colorOf(destination));
                     },
                     .named = {}};
};

TEST_F(TabRootPageTest, ANewDestinationScalesInWithinTheTabAndSettles) {
    TabsCubit tabs(m_store);
    // Chosen before the root page is built, so knowledge is its first destination and needs no
    // transition.
    tabs.setActiveTabDestination(TabDestination::knowledge);
    UiScope scope;
    // The scope counts as shown, so isVisible() and grab() work, but no window appears.
    scope.setAttribute(Qt::WA_DontShowOnScreen);
    scope.resize(400, 300);
    auto *root = new TabRootPage(tabs.state().activeTab(), tabs, m_pages);
    scope.setContent(root);
    scope.show();
    QApplication::processEvents();
    // At scale 0.96 a 400 × 300 page shrinks to 384 × 288 about the centre, leaving 8 px at the
    // sides and 6 px above and below. The pixel at (2, 2) then shows the background, and at scale
    // 1 or more it shows the page.
    const auto corner = [&] { return scope.grab().toImage().pixelColor(2, 2); };
    ScaledPageSwitcher *switcher = root->switcher();
    EXPECT_FALSE(switcher->isAnimating()) << "the first destination stands at once";
    EXPECT_EQ(corner(), colorOf(TabDestination::knowledge));

    tabs.setActiveTabDestination(TabDestination::tags);
    EXPECT_TRUE(root->page(TabDestination::tags)->isVisible());
    EXPECT_FALSE(root->page(TabDestination::knowledge)->isVisible());
    ASSERT_TRUE(switcher->isAnimating());
    EXPECT_NEAR(switcher->currentScale(), 0.96, 1e-9);
    EXPECT_EQ(corner(), UiScope::themeFor(&scope).colors.background) << "drawn smaller about the centre";
    EXPECT_EQ(scope.grab().toImage().pixelColor(200, 150), colorOf(TabDestination::tags));

    // Ease-out-back: past 1 half way (0.96 + 0.04 × 1.0676), back to 1 at the end.
    m_clock.advance(225ms);
    EXPECT_NEAR(switcher->currentScale(), 1.0027, 1e-4);
    EXPECT_EQ(corner(), colorOf(TabDestination::tags));
    m_clock.advance(225ms);
    QApplication::processEvents();
    EXPECT_FALSE(switcher->isAnimating());
    EXPECT_DOUBLE_EQ(switcher->currentScale(), 1.0);
    EXPECT_EQ(corner(), colorOf(TabDestination::tags));

    // Other changes of the tabs leave a tab at rest.
    const QString id = tabs.state().activeTabId;
    // The new tab becomes active and the old one is chosen again. Both change the cubit's state,
    // but this tab's destination stays tags, so its page must not animate.
    tabs.addTab(TabDestination::activities);
    tabs.switchTab(id);
    EXPECT_FALSE(switcher->isAnimating());
}

} // namespace
