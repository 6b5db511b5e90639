#include "core/settings/date_format_helper.h"

#include <gtest/gtest.h>

TEST(DateFormatHelperTest, ShortDateInBothLocales) {
    const QDateTime date(QDate(2024, 3, 7), QTime(23, 59));
    EXPECT_EQ(DateFormatHelper::shortDate(date, u"en_US"), "07 Mar 2024");
    EXPECT_EQ(DateFormatHelper::shortDate(date, u"ru_RU"), QString::fromUtf8("07 мар. 2024"));
}

TEST(DateFormatHelperTest, NamesFollowTheLocale) {
    const QDateTime date(QDate(2026, 3, 14), QTime(9, 0));
    EXPECT_EQ(DateFormatHelper::format(date, u"EEEE, d MMMM", u"en_US"), "Saturday, 14 March");
    EXPECT_EQ(DateFormatHelper::format(date, u"EEEE, d MMMM", u"ru_RU"),
              QString::fromUtf8("суббота, 14 марта"));
    EXPECT_EQ(DateFormatHelper::format(date, u"LLLL yyyy", u"ru_RU"), QString::fromUtf8("март 2026"));
}

TEST(DateFormatHelperTest, DayIsTheOneTheUserSees) {
    // 23:30 UTC on 6 March is already 7 March in Berlin.
    EXPECT_EQ(DateFormatHelper::shortDate(QDateTime(QDate(2024, 3, 6), QTime(23, 30), Qt::UTC), u"en_US"),
              "07 Mar 2024");
    // Midnight does not exist on a spring-forward day in some zones; the date never slips back a day.
    EXPECT_EQ(DateFormatHelper::format(QDate(2026, 3, 29).startOfDay(), u"yyyy-MM-dd", u"en_US"),
              "2026-03-29");
}

TEST(DateFormatHelperTest, OldDatesUseTheSameCalendarAsQDate) {
    // Before 1582 a Julian calendar would shift the day by ten days.
    EXPECT_EQ(DateFormatHelper::format(QDateTime(QDate(1500, 3, 1), QTime()), u"dd.MM.yyyy", u"en_US"),
              "01.03.1500");
}

TEST(DateFormatHelperTest, InvalidDateGivesAnEmptyText) {
    EXPECT_TRUE(DateFormatHelper::shortDate(QDateTime(), u"ru_RU").isEmpty());
}
