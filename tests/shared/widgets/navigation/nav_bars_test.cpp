/*
 * Tests the floating, bottom and side navigation bars and their icon button the way a host uses
 * them: destinations are handed in, taps come back through callbacks, and the host sets selection,
 * width and hiding itself. The fixture installs a manual clock for animations, so bounces and
 * delayed resets move only when a test advances it. Scale and language are set on the shared scope
 * and must reach bars that already exist. The keyboard tests make the scope the active window
 * before they move the focus, since the application's focus widget depends on it.
 */
#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/navigation/desktop_bottom_nav_bar.h"
#include "shared/widgets/navigation/floating_nav_bar.h"
#include "shared/widgets/navigation/nav_bar_action_icon.h"
#include "shared/widgets/navigation/nav_bar_icon_button.h"
#include "shared/widgets/navigation/side_nav_bar.h"
#include "shared/widgets/navigation/side_nav_row.h"
#include "shared/widgets/ui_scope.h"

#include <gtest/gtest.h>

#include "core/l10n/app_localizations.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace std::chrono_literals;

namespace {

class NavBarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnimationClock::set(&clock);
        scope.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        scope.resize(800, 600);
    }
    // The clock dies with the fixture, so the global pointer to it is cleared first.
    void TearDown() override { AnimationClock::set(nullptr); }

    // The last field marks a destination whose icon is filled: true gives a fill of 1.0, false
    // gives none.
    QList<FloatingNavItem> floatingItems() const {
        return {{AppIcons::kDefaultActivity, "A", true},
                {AppIcons::kSchool, "K", false},
                {AppIcons::kStacks, "T", true}};
    }
    QList<SideNavItem> sideItems() const {
        return {{AppIcons::kDefaultActivity, "Activities", true},
                {AppIcons::kSchool, "Knowledge Base", false},
                {AppIcons::kStacks, "Tags", true}};
    }

    // Declared before the scope, so it is destroyed after it: the widgets the scope owns never
    // outlive the clock that drives them.
    ManualClock clock;
    UiScope scope;
};

} // namespace

TEST_F(NavBarsTest, BarsWithThreeDestinationsHaveTheirSizesAtEachScale) {
    auto *floating = new FloatingNavBar(&scope);
    floating->setItems(floatingItems());
    auto *bottom = new DesktopBottomNavBar(&scope);
    bottom->setItems(
        {{AppIcons::kDefaultActivity, true}, {AppIcons::kSchool, false}, {AppIcons::kStacks, true}});
    EXPECT_EQ(floating->size(), QSize(226, 62));
    EXPECT_EQ(bottom->size(), QSize(188, 54));

    // Both bars exist already and must resize themselves: 226 x 62 becomes 339 x 93, and 188 x 54
    // becomes 282 x 81.
    scope.setScale(1.5);
    EXPECT_EQ(floating->size(), QSize(339, 93));
    EXPECT_EQ(bottom->size(), QSize(282, 81));
}

TEST_F(NavBarsTest, TapReachesTheHostAtOnceAndBouncesTheIcon) {
    auto *bar = new FloatingNavBar(&scope);
    bar->setItems(floatingItems());
    bar->setSelectedColor(Qt::red);
    scope.show();
    QList<int> taps;
    bar->setOnTap([&](int index) { taps.append(index); });

    QTest::mouseClick(bar->button(2), Qt::LeftButton);
    // Checked before the clock moves, so the callback cannot have waited for the bounce.
    EXPECT_EQ(taps, QList<int>{2});
    auto *icon = bar->button(2)->icon();
    clock.advance(250ms);
    // The bounce peaks at 1.2 after 250 ms and is back at exactly 1 by 500 ms.
    EXPECT_NEAR(icon->currentScale(), 1.2, 1e-6);
    clock.advance(250ms);
    EXPECT_DOUBLE_EQ(icon->currentScale(), 1.0);

    // Selection is the host's: the colour changes only when it says so.
    EXPECT_NE(icon->color(), QColor(Qt::red));
    bar->setCurrentIndex(2);
    EXPECT_EQ(icon->color(), QColor(Qt::red));
    // A filled destination is filled whether or not it is selected.
    EXPECT_EQ(bar->button(0)->icon()->fill(), 1.0);
    EXPECT_EQ(bar->button(1)->icon()->fill(), std::nullopt);
}

TEST_F(NavBarsTest, SecondTapRestartsTheBounceOnlyAfterTheResetAndARemovedButtonIsSafe) {
    auto *button = new NavBarIconButton(&scope);
    scope.show();
    button->tap();
    clock.advance(30ms);
    button->tap(); // still animating: no restart
    clock.advance(220ms);
    // Had the second tap restarted the bounce, it would be only 220 ms old here and short of its
    // peak.
    EXPECT_NEAR(button->icon()->currentScale(), 1.2, 1e-6); // 250 ms into the first bounce
    clock.advance(100ms);
    // 350 ms after the first tap the button accepts taps again, so the next one starts over from
    // 1.
    EXPECT_FALSE(button->isAnimating());
    button->tap();
    EXPECT_DOUBLE_EQ(button->icon()->currentScale(), 1.0); // a fresh bounce starts at 1
    // Deleted while the reset of the last tap is still waiting. The scope is the button's parent,
    // and Qt takes a deleted child off its parent's list, so the scope does not delete it again.
    delete button;
    clock.advance(100ms); // the delayed reset finds no button and does nothing
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(NavBarsTest, SidePanelSwitchesWidthControlsAndTexts) {
    auto *panel = new SideNavBar(&scope);
    panel->setItems(sideItems());
    panel->setFixedHeight(500);
    int toggledWidth = 0;
    QList<int> selected;
    // Only two callbacks are given; the others stay unset, and this test does not tap their
    // controls.
    panel->setCallbacks({.onDestinationSelected = [&](int i) { selected.append(i); },
                         .onToggleWidth = [&] { ++toggledWidth; }});
    scope.show();
    EXPECT_EQ(panel->width(), 155);
    EXPECT_EQ(panel->widthControl()->toolTip(), "Collapse");
    EXPECT_EQ(panel->hideControl()->toolTip(), "Hide panel");
    EXPECT_TRUE(panel->destinationRow(0)->isVisible());

    QTest::mouseClick(panel->destinationRow(1), Qt::LeftButton);
    QTest::mouseClick(panel->widthControl(), Qt::LeftButton);
    EXPECT_EQ(selected, QList<int>{1});
    EXPECT_EQ(toggledWidth, 1);

    // The test now plays the host: it sets the narrow and hidden states itself after hearing of
    // the taps.
    panel->setWide(false);
    panel->setPanelHidden(true);
    EXPECT_EQ(panel->width(), 54);
    // Rows and icon buttons stand in for each other: the narrow panel hides the rows and shows a
    // button for the same destination.
    EXPECT_FALSE(panel->destinationRow(0)->isVisible());
    EXPECT_TRUE(panel->destinationButton(0)->isVisible());
    EXPECT_EQ(panel->widthControl()->toolTip(), "Expand");
    EXPECT_EQ(panel->widthControl()->icon(), AppIcons::kChevronRight);
    EXPECT_EQ(panel->hideControl()->toolTip(), "Pin panel");
    EXPECT_EQ(panel->hideControl()->icon(), AppIcons::kDoubleArrowRight);
    // Narrow: the width control stands above the hide control.
    EXPECT_LT(panel->widthControl()->y(), panel->hideControl()->y());

    // A language change must rewrite the tooltip of a panel already on screen.
    scope.setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(panel->hideControl()->toolTip(), QString::fromUtf8("Закрепить панель"));
}

TEST_F(NavBarsTest, EveryNameInTheWidePanelFitsInBothLanguagesAtBothScales) {
    scope.show();
    for (const char16_t *language : {u"en", u"ru"}) {
        for (const double scale : {1.0, 1.25}) {
            const auto texts = lookupAppLocalizations(language);
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(QStringView(language)).arg(scale).toStdString());
            scope.setLocale(QLocale(QString::fromUtf16(language)));
            scope.setScale(scale);
            // Built after the language and scale are set, and destroyed at the end of each round,
            // so four separate panels are measured.
            auto panel = std::make_unique<SideNavBar>(&scope);
            panel->setItems({{AppIcons::kDefaultActivity, texts->navActivities(), true},
                             {AppIcons::kSchool, texts->navKnowledgeBase(), false},
                             {AppIcons::kStacks, texts->navTags(), true}});
            panel->setFixedHeight(qRound(600 * scale));
            // A child made after its parent was shown stays hidden until it is shown itself.
            panel->show();
            // At 1.25 the width is 193.75, rounded to 194. The names have to fit this width, so
            // another one would make the check below pointless.
            ASSERT_EQ(panel->width(), qRound(155 * scale));
            // A selected name is set bolder, so each must fit selected too.
            for (int selected = 0; selected < 3; ++selected) {
                panel->setSelectedIndex(selected);
                const auto rows = panel->findChildren<SideNavRow *>();
                // The count makes sure that the loop below really looks at all the rows, including
                // those that are not destinations.
                ASSERT_EQ(rows.size(), 6) << "three destinations, settings, add and search";
                for (const SideNavRow *row : rows)
                    EXPECT_EQ(row->elidedLabel(), row->label());
            }
        }
    }
}

// Every button of the bars is reached by Tab in the order the bar reads and tapped by Enter or
// Space, while a click leaves the keyboard where the user types.
TEST_F(NavBarsTest, TheKeyboardReachesAndTapsEveryButtonAndAClickLeavesItWhereItWas) {
    auto *field = new QLineEdit(&scope);
    field->setGeometry(600, 10, 150, 30);
    auto *panel = new SideNavBar(&scope);
    panel->setItems(sideItems());
    panel->setGeometry(0, 0, 155, 500);
    QStringList told;
    panel->setCallbacks(
        {.onDestinationSelected = [&](int i) { told.append(QStringLiteral("destination %1").arg(i)); },
         .onToggleWidth = [&] { told.append(QStringLiteral("width")); },
         .onToggleHidden = [&] { told.append(QStringLiteral("hide")); },
         .onSettingsTap = [&] { told.append(QStringLiteral("settings")); },
         .onSearchTap = [&] { told.append(QStringLiteral("search")); },
         .onAddTap = [&] { told.append(QStringLiteral("add")); }});
    auto *floating = new FloatingNavBar(&scope);
    floating->setItems(floatingItems());
    floating->move(300, 400);
    QList<int> floatingTaps;
    floating->setOnTap([&](int index) { floatingTaps.append(index); });
    scope.show();
    // Without an active window QApplication::focusWidget returns null, and the walk below would
    // have nothing to press.
    QApplication::setActiveWindow(&scope);

    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "wide" : "narrow");
        panel->setWide(wide);
        // The callbacks write into the same list in both rounds, so the wide round's entries must
        // go before the narrow one.
        told.clear();
        // The header controls swap order with the width: hide comes first when wide, width first
        // when narrow.
        QWidget *first = wide ? static_cast<QWidget *>(panel->hideControl()) : panel->widthControl();
        first->setFocus(Qt::TabFocusReason);
        // Eight stops are the two header controls, three destinations, settings, add and search.
        // Return and Space alternate, and as the header order swaps between rounds, hide and width
        // each get both keys.
        for (int stop = 0; stop < 8; ++stop) {
            QWidget *focused = QApplication::focusWidget();
            // Fails at once if Tab leaves the panel early, before a key is sent to some other
            // widget or to null.
            ASSERT_TRUE(focused && panel->isAncestorOf(focused)) << stop;
            QTest::keyClick(focused, stop % 2 ? Qt::Key_Space : Qt::Key_Return);
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        const QStringList header =
            wide ? QStringList{u"hide"_qs, u"width"_qs} : QStringList{u"width"_qs, u"hide"_qs};
        const QStringList rest{u"destination 0"_qs, u"destination 1"_qs, u"destination 2"_qs,
                               u"settings"_qs,      u"add"_qs,           u"search"_qs};
        // The callbacks were told in the order Tab walked, so one comparison checks both the order
        // and the keys.
        EXPECT_EQ(told, header + rest);
    }

    floating->button(0)->setFocus(Qt::TabFocusReason);
    for (int stop = 0; stop < 3; ++stop) {
        QWidget *focused = QApplication::focusWidget();
        QTest::keyClick(focused, Qt::Key_Space);
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_EQ(floatingTaps, (QList<int>{0, 1, 2}));

    // The field takes the focus back from the bars first; the two clicks, one on each bar, must
    // then leave it there.
    field->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(floating->button(1), Qt::LeftButton);
    QTest::mouseClick(panel->widthControl(), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), field);
}

// A bar given its destinations after the controls beside it were made is still walked where it
// stands: Tab goes from what is before it through its buttons to what is after it.
TEST_F(NavBarsTest, TabWalksTheBarsButtonsWhereTheBarStands) {
    auto *before = new QLineEdit(&scope);
    auto *bar = new DesktopBottomNavBar(&scope);
    auto *after = new QLineEdit(&scope);
    // The buttons are made here, after the second field, and Qt appends new widgets to the end of
    // the focus chain. Unless the bar puts them in its own place, the first Tab would skip to that
    // field.
    bar->setItems(
        {{AppIcons::kDefaultActivity, true}, {AppIcons::kSchool, false}, {AppIcons::kStacks, true}});
    scope.show();
    QApplication::setActiveWindow(&scope);
    before->setFocus(Qt::TabFocusReason);
    QList<QWidget *> walked;
    // Three steps for the buttons and a fourth that must leave the bar for the field after it.
    for (int step = 0; step < 4; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked.append(QApplication::focusWidget());
    }
    EXPECT_EQ(walked, (QList<QWidget *>{bar->button(0), bar->button(1), bar->button(2), after}));
}
