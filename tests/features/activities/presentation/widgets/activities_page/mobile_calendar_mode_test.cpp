/*
 * Checks the month calendar through a real window: which month each index stands for, where the
 * squares lie, what clicks and keys pick, and which days carry dots. The fixture builds the
 * calendar under a scope, waits until the window is exposed and then hands it a list of activities
 * with a fixed now. Picked days come back through the callback into a list that the tests compare.
 * One test swaps the activities midway to see that the day cache empties while the scroll stays.
 */
#include "features/activities/presentation/widgets/activities_page/mobile_calendar_mode.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_builder.h"
#include "support/hang_guard.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QDate kAnchor(2026, 3, 15);

class MobileCalendarModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        scope.setLocale(QLocale(QStringLiteral("en")));
        // The width divides evenly by seven, so each square is 392 / 7 = 56 px wide.
        scope.resize(392, 700);
        calendar = new MobileCalendarMode(kAnchor, [this](QDate day) { taps << day; });
        scope.setContent(calendar);
        scope.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&scope, test_support::kHangGuardMs));
        calendar->setInputs(store, QDateTime(QDate(2026, 3, 18), QTime(9, 0)));
    }
    void show(const QList<Activity> &activities) {
        store = activities;
        calendar->setInputs(store, QDateTime(QDate(2026, 3, 18), QTime(9, 0)));
    }

    UiScope scope;
    MobileCalendarMode *calendar = nullptr;
    QList<Activity> store;
    QList<QDate> taps;
};

TEST_F(MobileCalendarModeTest, OpensOnTheAnchorMonthWithTheOthersAboveAndBelow) {
    // Index 240 is the anchor's month, given by its first day although the anchor is the 15th.
    // Index 0 lies 240 months, or 20 years, earlier.
    EXPECT_EQ(calendar->monthForIndex(240), QDate(2026, 3, 1));
    EXPECT_EQ(calendar->monthForIndex(239), QDate(2026, 2, 1));
    EXPECT_EQ(calendar->monthForIndex(241), QDate(2026, 4, 1));
    EXPECT_EQ(calendar->monthForIndex(0), QDate(2006, 3, 1));
    EXPECT_EQ(calendar->topMonth(), QDate(2026, 3, 1));
    // The calendar opens exactly at the top of March, so a single pixel up already makes February
    // the top month.
    calendar->scrollBy(-1);
    EXPECT_EQ(calendar->topMonth(), QDate(2026, 2, 1));
    calendar->scrollBy(-1e9);
    EXPECT_EQ(calendar->topMonth(), QDate(2006, 3, 1)) << "240 months up at most";
    EXPECT_EQ(calendar->monthTitle(QDate(2026, 3, 1)), QStringLiteral("March 2026"));
    scope.setLocale(QLocale(QStringLiteral("ru")));
    EXPECT_EQ(calendar->monthTitle(QDate(2026, 3, 1)), QStringLiteral("Март 2026"));
}

TEST_F(MobileCalendarModeTest, AMonthStartingOnSundayHasSixBlanksAndClicksPickTheDay) {
    const QRectF first = calendar->dayRect(QDate(2026, 3, 1));
    const double cell = 392 / 7.0;
    // 1 March 2026 is a Sunday and weeks start on Monday, so it sits in the seventh column, at 6 *
    // 56 = 336 px. The 2nd opens the next row.
    EXPECT_NEAR(first.left(), 6 * cell, 0.01);
    EXPECT_NEAR(calendar->dayRect(QDate(2026, 3, 2)).left(), 0, 0.01);
    EXPECT_NEAR(calendar->dayRect(QDate(2026, 3, 2)).top(), first.bottom(), 0.01);
    EXPECT_EQ(calendar->dayAt(first.center()), QDate(2026, 3, 1));
    EXPECT_FALSE(calendar->dayAt(QPointF(cell / 2, first.center().y())).has_value()) << "a blank square";
    QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->dayRect(QDate(2026, 3, 20)).center().toPoint());
    calendar->setFocus();
    // The arrow starts from the day just clicked, so Right and Return pick the 21st.
    QTest::keyClick(calendar, Qt::Key_Right);
    QTest::keyClick(calendar, Qt::Key_Return);
    EXPECT_EQ(taps, QList<QDate>({QDate(2026, 3, 20), QDate(2026, 3, 21)}));

    // A mouse's drag neither scrolls the months nor picks the day it ends on.
    const double offset = calendar->scrollOffset();
    const QPoint from = calendar->dayRect(QDate(2026, 3, 10)).center().toPoint();
    const QPoint to = calendar->dayRect(QDate(2026, 3, 24)).center().toPoint();
    QTest::mousePress(calendar, Qt::LeftButton, {}, from);
    // Built by hand so that the left button counts as held; a move event itself names no button.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), calendar->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(calendar, &move);
    QTest::mouseRelease(calendar, Qt::LeftButton, {}, to);
    EXPECT_EQ(calendar->scrollOffset(), offset);
    EXPECT_EQ(taps.size(), 2);
}

TEST_F(MobileCalendarModeTest, DotsFollowTheRulesAndANewListKeepsTheScroll) {
    // The trip dots both its ends and the days between. The gym repeats on weekday 3, Wednesday,
    // from 4 March, so Wednesday 25 February stays empty.
    show({anActivity().id("trip").on(QDate(2026, 3, 30)).endingOn(QDate(2026, 4, 2)),
          anActivity().id("gym").weekly({3}).startingOn(QDate(2026, 3, 4))});
    for (const QDate day : {QDate(2026, 3, 30), QDate(2026, 3, 31), QDate(2026, 4, 1), QDate(2026, 4, 2),
                            QDate(2026, 3, 4), QDate(2026, 3, 11), QDate(2026, 4, 8)})
        EXPECT_TRUE(calendar->hasActivities(day)) << day.toString().toStdString();
    for (const QDate day : {QDate(2026, 3, 29), QDate(2026, 4, 3), QDate(2026, 3, 3), QDate(2026, 2, 25)})
        EXPECT_FALSE(calendar->hasActivities(day)) << day.toString().toStdString();

    calendar->scrollBy(250);
    const double offset = calendar->scrollOffset();
    QList<Activity> edited = store;
    edited.append(anActivity().id("new").on(QDate(2026, 3, 29)));
    show(edited);
    // Read before the next query or repaint can put days back into the cache.
    EXPECT_EQ(calendar->cachedDays(), 0) << "a new list empties the cache";
    EXPECT_TRUE(calendar->hasActivities(QDate(2026, 3, 29)));
    EXPECT_EQ(calendar->scrollOffset(), offset);
    // A repaint runs at once, so the cache is filled when the next line reads it. The bound is 31
    // * 4 = 124 days.
    calendar->repaint();
    EXPECT_LT(calendar->cachedDays(), 31 * 4) << "only the months in view are worked out";
}

} // namespace
