/*
 * Feeds a real tab bar made-up mouse and wheel events and checks the outcome in two places: the
 * geometry, pixels and tooltips the bar reports, and the tab order and active id held by the
 * cubit. The bar and the tests share one cubit, so a test can change tabs directly and then read
 * the bar, or act on the bar and then read the cubit. Fades and slides run on a manual clock, so
 * they move only when a test advances it; a check made straight after an event sees the first
 * instant of the animation.
 */
#include "app/shell/tabs/desktop_tab_bar.h"

#include "app/shell/tabs/tabs_cubit.h"
#include "core/clock/manual_clock.h"
#include "core/database/database_test_support.h"
#include "core/services/desktop/desktop_session_store.h"
#include "shared/animations/animation_clock.h"

#include <gtest/gtest.h>

#include <functional>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>

using namespace std::chrono_literals;

namespace {

class DesktopTabBarTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the cubit and the bar already exist when the
    // clock is installed and the store is loaded.
    DesktopTabBarTest() {
        AnimationClock::set(&m_clock);
        EXPECT_TRUE(database_test::await(m_store.load()));
    }
    // The clock pointer is global and must be cleared while m_clock still exists. The members are
    // destroyed after this body, so the database is still there to settle.
    ~DesktopTabBarTest() override {
        AnimationClock::set(nullptr);
        database_test::settle(m_database);
    }

    // Takes a point in the bar's own coordinates. sendEvent delivers at once, so the bar has
    // handled the event when this returns. `buttons` holds what is still down afterwards: left for
    // a press or a drag, none for a release or a plain hover.
    void send(QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        // In Qt a move has no button of its own; only the set of held buttons tells a drag from a
        // hover.
        QMouseEvent event(type, at, m_bar.mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&m_bar, &event);
    }

    // Three tabs, the first active, on a bar wide enough for all.
    void threeTabs() {
        // The cubit starts with one tab, so two more make three. A new tab becomes active, which
        // is why the first has to be chosen again.
        m_tabs.addTab(TabDestination::knowledge);
        m_tabs.addTab(TabDestination::tags);
        m_tabs.switchTab(m_tabs.state().tabs[0].id());
        m_bar.resize(1000, 36);
        // Lets whatever the additions set in motion finish, so the rectangles and colours read
        // next are those at rest.
        m_clock.advance(1s);
    }
    QStringList order() const {
        QStringList ids;
        for (const AppTab &tab : m_tabs.state().tabs)
            ids << tab.id();
        return ids;
    }
    // grab() paints the bar into a picture without a window on screen. The point serves as a pixel
    // index, which holds while the picture has one pixel per logical unit.
    QRgb colorAt(QPointF point) { return m_bar.grab().toImage().pixel(point.toPoint()); }
    // One step of slack per channel absorbs the rounding of a blended colour.
    static bool closeTo(QRgb pixel, QColor color) {
        return std::abs(qRed(pixel) - color.red()) <= 1 && std::abs(qGreen(pixel) - color.green()) <= 1 &&
               std::abs(qBlue(pixel) - color.blue()) <= 1;
    }
    // Pixels in a box within `tolerance` of a colour in every channel.
    int pixelsNear(QRectF box, QColor color, int tolerance = 24) {
        // Takes one picture for the whole box; calling colorAt() for each pixel would paint the
        // bar again every time.
        const QImage image = m_bar.grab().toImage();
        int count = 0;
        for (int y = int(box.top()); y < int(box.bottom()); ++y)
            for (int x = int(box.left()); x < int(box.right()); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (std::abs(pixel.red() - color.red()) <= tolerance &&
                    std::abs(pixel.green() - color.green()) <= tolerance &&
                    std::abs(pixel.blue() - color.blue()) <= tolerance)
                    ++count;
            }
        return count;
    }

    // The order of these members matters: the folder gives the database its path, the store takes
    // the database, the cubit the store and the bar the cubit. They are destroyed in reverse, so
    // each goes before the one it was built on.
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
    // A move of 2 px stays below the distance that starts a drag, and the later one of 30 px is
    // beyond it.
    send(QEvent::MouseMove, start + QPointF(2, 0), Qt::LeftButton);
    EXPECT_FALSE(m_bar.isDragging()) << "a small wobble is still a click";
    send(QEvent::MouseMove, start + QPointF(30, 0), Qt::LeftButton);
    ASSERT_TRUE(m_bar.isDragging());
    // The clock has not moved since the drag began, so the lift is still 0; 100 of its 200 ms then
    // give 0.5.
    EXPECT_DOUBLE_EQ(m_bar.dragLift(), 0.0);
    m_clock.advance(100ms);
    EXPECT_NEAR(m_bar.dragLift(), 0.5, 1e-6);
    m_clock.advance(100ms);
    EXPECT_DOUBLE_EQ(m_bar.dragLift(), 1.0);

    // Ten pixels to the right of the new-tab button is past every tab, so the drop must end at the
    // last place, index 2, and not be lost.
    const QPointF beyondNewTab(m_bar.newTabRect().right() + 10, start.y());
    send(QEvent::MouseMove, beyondNewTab, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, beyondNewTab, Qt::NoButton);
    EXPECT_FALSE(m_bar.isDragging());
    ASSERT_EQ(m_tabs.state().tabs.size(), 3);
    EXPECT_EQ(m_tabs.state().tabs[2].id(), first);
    EXPECT_EQ(m_tabs.state().activeTabId, first);
}

TEST_F(DesktopTabBarTest, TheLiftedTabKeepsItsLookWhileTheOthersSlideAsideAndItLandsInTheGap) {
    threeTabs();
    const QStringList before = order();
    // The layout at rest, kept from before the drag as the measure for every later position.
    // shownTabRects() gives instead where the tabs are drawn at the moment, slides included.
    const auto resting = m_bar.tabRects();
    const QRectF plus = m_bar.newTabRect();
    const AppColors &c = AppColors::light();

    const QPointF start = resting[0].center();
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPointF(20, 0), Qt::LeftButton);
    ASSERT_TRUE(m_bar.isDragging());
    EXPECT_EQ(m_bar.dropSlot(), 0) << "no neighbour passed yet: the gap is still its own place";
    m_clock.advance(200ms);

    // Its right edge past the middle of the second tab: the second slides over into its place.
    const QPointF past(resting[1].center().x() + 4 - resting[0].width() / 2, start.y());
    // The tab is held by its centre, so its right edge is half a width right of the pointer and
    // ends 4 px past the second tab's middle. With tabs 200 px wide from x = 0, that middle is
    // 300, the pointer goes to 204 and the edge to 304.
    send(QEvent::MouseMove, past, Qt::LeftButton);
    EXPECT_EQ(m_bar.dropSlot(), 1);
    // The indices still follow the cubit's order, which does not change until the release, so [1]
    // is the second tab even while it slides into the first place.
    EXPECT_DOUBLE_EQ(m_bar.shownTabRects()[1].left(), resting[1].left()) << "it starts where it was";
    m_clock.advance(100ms);
    const double halfway = m_bar.shownTabRects()[1].left();
    // Only asks for a position clearly between the two ends, at least 1 px from either, so the
    // test does not depend on the curve of the slide.
    EXPECT_GT(halfway, resting[0].left() + 1);
    EXPECT_LT(halfway, resting[1].left() - 1);
    m_clock.advance(100ms);
    EXPECT_DOUBLE_EQ(m_bar.shownTabRects()[1].left(), resting[0].left());
    // The gap is as wide as the lifted tab, so the third tab and the "+" stay where they were.
    EXPECT_DOUBLE_EQ(m_bar.shownTabRects()[2].left(), resting[2].left());
    EXPECT_EQ(m_bar.newTabRect(), plus);

    // Lifted, the tab still shows its icon in its accent and its close button.
    const QRectF lifted = m_bar.shownTabRects()[0];
    // The tab keeps the offset at which it was gripped: pointer, less the distance from the tab's
    // left edge to the press, plus half a width gives its centre. Gripped in the middle, that
    // comes to the pointer itself.
    EXPECT_NEAR(lifted.center().x(), past.x() - (start.x() - resting[0].left()) + resting[0].width() / 2, 1);
    // Both boxes sit 12 px inside the tab: the icon's starts at left + 12, and the close button's
    // runs from right - 30 for 18 px, ending at right - 12.
    const QRectF icon(lifted.left() + 12, lifted.center().y() - 7, 14, 14);
    EXPECT_GT(pixelsNear(icon, c.accentOrange), 10) << "the lifted tab lost its icon";
    const QRectF close(lifted.right() - 30, lifted.center().y() - 9, 18, 18);
    // The grey is 102 in each channel, so a tolerance of 60 counts values from 42 to 162, enough
    // to take in the soft edges of thin strokes.
    EXPECT_GT(pixelsNear(close, QColor(0x66, 0x66, 0x66), 60), 4) << "the lifted tab lost its close button";

    send(QEvent::MouseButtonRelease, past, Qt::NoButton);
    EXPECT_FALSE(m_bar.isDragging());
    // Slot 1 was open at the release, so the first two tabs change places and the third keeps its
    // own.
    EXPECT_EQ(order(), (QStringList{before[1], before[0], before[2]}));
    EXPECT_EQ(m_tabs.state().activeTabId, before[0]) << "a drag is not a click";
    // It settles from under the pointer into the gap.
    EXPECT_NEAR(m_bar.shownTabRects()[1].left(), lifted.left(), 1);
    m_clock.advance(200ms);
    EXPECT_EQ(m_bar.shownTabRects(), m_bar.tabRects());
    // The moved tab now begins where the former second tab ends, so its left edge is the strip's
    // start plus that tab's width, not its own.
    EXPECT_DOUBLE_EQ(m_bar.tabRects()[1].left(), resting[0].left() + resting[1].width());
}

TEST_F(DesktopTabBarTest, DraggingBackToItsOwnPlaceChangesNothing) {
    threeTabs();
    const QStringList before = order();
    const QPointF start = m_bar.tabRects()[1].center();
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    // Pulling the pointer to x = 0 takes the second tab over the first one's place, which opens
    // slot 0 and sends the first tab sliding right.
    send(QEvent::MouseMove, QPointF(0, start.y()), Qt::LeftButton);
    EXPECT_EQ(m_bar.dropSlot(), 0);
    m_clock.advance(100ms);
    // Back, a little past where it started: the first tab slides back from mid-way.
    const double firstMidway = m_bar.shownTabRects()[0].left();
    send(QEvent::MouseMove, start + QPointF(30, 0), Qt::LeftButton);
    EXPECT_EQ(m_bar.dropSlot(), 1);
    // A slide that is turned round starts from where the tab is drawn now. Starting from either
    // end would make the tab jump.
    EXPECT_DOUBLE_EQ(m_bar.shownTabRects()[0].left(), firstMidway);
    send(QEvent::MouseButtonRelease, start + QPointF(30, 0), Qt::NoButton);
    // The slot went from 1 to 0 and back to 1, and only the slot at the release counts.
    EXPECT_EQ(order(), before);
}

TEST_F(DesktopTabBarTest, HoverFillsAndTheCloseButtonFadeOver100Ms) {
    threeTabs();
    const AppColors &c = AppColors::light();
    const QRectF second = m_bar.tabRects()[1];
    // This spot, 3 px inside the tab's corner, lies on the plain fill, clear of the icon that
    // starts 12 px in.
    const QPointF fill(second.left() + 3, 3);
    EXPECT_EQ(colorAt(fill), c.tabBarBackground.rgb());
    const QPointF closeMiddle = m_bar.closeRect(1).center();
    // Taken while the button is hidden, as the colour to compare with once it shows and again
    // after it has faded out.
    const QRgb closeHidden = colorAt(closeMiddle);

    send(QEvent::MouseMove, second.center(), Qt::NoButton);
    EXPECT_EQ(colorAt(fill), c.tabBarBackground.rgb()) << "the fade starts where it was";
    m_clock.advance(50ms);
    // 50 of 100 ms is half the fade, so the fill is an even mix of the two colours.
    EXPECT_TRUE(closeTo(colorAt(fill), blendColors(c.tabBarBackground, c.tabHover, 0.5)));
    m_clock.advance(50ms);
    EXPECT_EQ(colorAt(fill), c.tabHover.rgb());
    // A lower grey value is darker: the cross must darken the middle by more than 40 steps, which
    // the change of fill alone should not be taken for.
    EXPECT_LT(qGray(colorAt(closeMiddle)), qGray(closeHidden) - 40) << "the close button shows";

    // The "+" and the pointer leaving fade the same way.
    send(QEvent::MouseMove, m_bar.newTabRect().topLeft() + QPointF(2, 2), Qt::NoButton);
    m_clock.advance(50ms);
    EXPECT_TRUE(closeTo(colorAt(fill), blendColors(c.tabBarBackground, c.tabHover, 0.5)));
    m_clock.advance(50ms);
    EXPECT_EQ(colorAt(fill), c.tabBarBackground.rgb());
    EXPECT_EQ(colorAt(closeMiddle), closeHidden);
    EXPECT_NE(colorAt(m_bar.newTabRect().topLeft() + QPointF(2, 2)), c.tabBarBackground.rgb());
}

} // namespace

// Stands after the unnamed namespace but can still use its fixture, since those names are visible
// in the rest of the same source file.
TEST_F(DesktopTabBarTest, ItsButtonsNameWhatTheyDoAndTheirKeysInBothLanguages) {
    m_tabs.addTab(TabDestination::knowledge);
    m_bar.resize(1000, 36);
    m_clock.advance(1s);
    struct Case {
        const char *name;
        // A function and not a point, so the place is worked out anew at each check, after the
        // locale has been set.
        std::function<QPointF()> at;
        QString english;
        QString russian;
    };
    const Case cases[] = {
        {"back", [&] { return m_bar.backRect().center(); }, u"Back (Alt+Left)"_qs, u"Назад (Alt+Left)"_qs},
        {"forward", [&] { return m_bar.forwardRect().center(); }, u"Forward (Alt+Right)"_qs,
         u"Вперёд (Alt+Right)"_qs},
        {"new tab", [&] { return m_bar.newTabRect().center(); }, u"New tab (Ctrl+T)"_qs,
         u"Новая вкладка (Ctrl+T)"_qs},
        {"close", [&] { return m_bar.closeRect(0).center(); }, u"Close tab (Ctrl+W)"_qs,
         u"Закрыть вкладку (Ctrl+W)"_qs},
        {"a title read whole", [&] { return m_bar.tabRects().value(0).center(); }, QString(), QString()},
    };
    // Both languages are tried on the same bar, so the second check also shows that a change of
    // locale takes effect without building the bar again. A title that fits gives an empty tip in
    // either language.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_bar.setLocale(QLocale(QLocale::English));
        EXPECT_EQ(m_bar.toolTipAt(c.at()), c.english);
        m_bar.setLocale(QLocale(QLocale::Russian));
        EXPECT_EQ(m_bar.toolTipAt(c.at()), c.russian);
    }
    const QString longTitle = u"Notes on the spring planting of the north garden beds"_qs;
    // Set straight on the tab's handles; the title no longer fits its tab, so the tip must give it
    // in full.
    m_tabs.state().tabs[0].handles().setTitle(longTitle);
    EXPECT_EQ(m_bar.toolTipAt(m_bar.tabRects().value(0).center()), longTitle) << "a title cut short";
}

// A button or tab acts on a click: the button goes down and comes up on it. A quick second click
// counts as a click of its own.
TEST_F(DesktopTabBarTest, AButtonOrTabActsOnlyWhenPressedAndReleasedOnIt) {
    threeTabs();
    // Sends no move between the two points, so no drag can start and only the places of the press
    // and the release decide.
    const auto click = [this](QPointF down, QPointF up) {
        send(QEvent::MouseButtonPress, down, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, up, Qt::NoButton);
    };
    const QPointF emptyStrip(m_bar.newTabRect().right() + 40, 18);

    click(emptyStrip, m_bar.newTabRect().center());
    EXPECT_EQ(m_tabs.state().tabs.size(), 3) << "pressed on the empty strip";
    click(m_bar.newTabRect().center(), emptyStrip);
    EXPECT_EQ(m_tabs.state().tabs.size(), 3) << "released off the button";

    const QString first = m_tabs.state().tabs[0].id();
    const QString second = m_tabs.state().tabs[1].id();
    // 30 px from the left edge is past the icon, which covers 12 to 26, and well short of the
    // close button.
    const QPointF secondsTitle = m_bar.tabRects()[1].topLeft() + QPointF(30, 18);
    click(secondsTitle, m_bar.closeRect(1).center());
    EXPECT_EQ(m_tabs.state().tabs.size(), 3) << "pressed on the title, released on the close button";
    // The first tab is still active, so the mismatched click neither closed the second tab nor
    // chose it.
    EXPECT_EQ(m_tabs.state().activeTabId, first);
    click(m_bar.closeRect(1).center(), secondsTitle);
    EXPECT_EQ(m_tabs.state().tabs.size(), 3) << "pressed on the close button, released on the title";
    EXPECT_EQ(m_tabs.state().activeTabId, first);
    click(secondsTitle, secondsTitle);
    EXPECT_EQ(m_tabs.state().activeTabId, second);

    // The second tab is active now and began on knowledge, so these two choices leave it on tags
    // with knowledge and activities behind it.
    m_tabs.setActiveTabDestination(TabDestination::activities);
    m_tabs.setActiveTabDestination(TabDestination::tags);
    ASSERT_TRUE(m_bar.isBackEnabled());
    const QPointF back = m_bar.backRect().center();
    click(back, m_bar.forwardRect().center());
    // Going back would have given the tab something to go forward to, so a disabled forward arrow
    // shows that neither arrow acted.
    EXPECT_FALSE(m_bar.isForwardEnabled()) << "released on the other arrow";
    click(back, back);
    EXPECT_EQ(m_tabs.state().activeTab().destination(), TabDestination::activities);
    // Qt reports the second press of a double click as this event in place of a press, so a bar
    // that listened for presses alone would lose every other quick click.
    send(QEvent::MouseButtonDblClick, back, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, back, Qt::NoButton);
    EXPECT_EQ(m_tabs.state().activeTab().destination(), TabDestination::knowledge)
        << "the quick second click went back as well";
    EXPECT_TRUE(m_bar.isForwardEnabled());

    click(m_bar.closeRect(1).center(), m_bar.closeRect(1).center());
    ASSERT_EQ(m_tabs.state().tabs.size(), 2);
    // The tab that was third has moved up to index 1, so a different id there shows that the right
    // tab was closed.
    EXPECT_NE(m_tabs.state().tabs[1].id(), second);
    click(m_bar.newTabRect().center(), m_bar.newTabRect().center());
    EXPECT_EQ(m_tabs.state().tabs.size(), 3);
}

// Tabs wider than the bar scroll sideways under the arrows: a new tab comes into view together
// with the new-tab button, the wheel reaches the first tab again, and a switch brings its tab in.
TEST_F(DesktopTabBarTest, TabsWiderThanTheBarScrollSoEveryTabAndTheNewTabButtonCanBeReached) {
    // The clock is never advanced in this test, so the scroll offsets checked here must be in
    // force at once, without an animation.
    m_bar.resize(600, 36);
    const QString first = m_tabs.state().tabs[0].id();
    for (int i = 0; i < 9; ++i)
        m_tabs.addTab();
    ASSERT_EQ(m_tabs.state().tabs.size(), 10);
    // The tabs' visible strip starts at the right edge of the forward arrow; a tab left of this
    // line is hidden under the arrows.
    const double stripLeft = m_bar.forwardRect().right();
    EXPECT_GT(m_bar.scrollOffset(), 0.0);
    EXPECT_NEAR(m_bar.newTabRect().right(), 600.0, 1e-6) << "the new tab and the button in view";
    EXPECT_GE(m_bar.tabRects().last().left(), stripLeft);

    const QPointF plus = m_bar.newTabRect().center();
    send(QEvent::MouseButtonPress, plus, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, plus, Qt::NoButton);
    ASSERT_EQ(m_tabs.state().tabs.size(), 11);
    EXPECT_NEAR(m_bar.newTabRect().right(), 600.0, 1e-6);

    const auto wheel = [this](int notches) {
        const QPointF at(300, 18);
        // Qt counts 120 units of angle for one notch of a usual wheel. A positive turn goes back
        // towards the first tab.
        QWheelEvent event(at, m_bar.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&m_bar, &event);
    };
    // At 48 px a notch, 100 notches ask for 4800 px, far more than there is, so the offset must
    // stop at its limit.
    wheel(100);
    EXPECT_EQ(m_bar.scrollOffset(), 0.0) << "not past the first tab";
    EXPECT_GE(m_bar.tabRects()[0].left(), stripLeft);
    wheel(-1);
    EXPECT_NEAR(m_bar.scrollOffset(), 48.0, 1e-6) << "a notch moves the tabs 48 px";
    wheel(-100);
    EXPECT_NEAR(m_bar.newTabRect().right(), 600.0, 1e-6) << "not past the new-tab button";

    // Without this the next check could pass with no scrolling at all.
    ASSERT_LT(m_bar.tabRects()[0].right(), stripLeft) << "the first tab has passed under the arrows";
    m_tabs.switchTab(first);
    EXPECT_GE(m_bar.tabRects()[0].left(), stripLeft) << "the chosen tab comes into view";
    // Clicks where the second tab is drawn after the scroll, which shows that finding the tab
    // under the pointer takes the offset into account.
    const QPointF second = m_bar.tabRects()[1].center();
    ASSERT_LT(second.x(), 600.0);
    send(QEvent::MouseButtonPress, second, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, second, Qt::NoButton);
    EXPECT_EQ(m_tabs.state().activeTabId, m_tabs.state().tabs[1].id());
}
