/*
 * Checks how a time format and a locale together decide the text of a clock time and of an hour
 * label. The h24 and h12 formats fix the pattern whatever the locale is, while the system format
 * leaves the choice between 12 and 24 hours to the locale. Tables of cases cover the combinations,
 * and SCOPED_TRACE names the case that failed.
 */
#include "core/settings/time_format_x.h"

#include <gtest/gtest.h>

namespace {

// The locale data puts a narrow no-break space between the time and AM/PM in en_US's own
// pattern; the fixed "h:mm a" and "h a" patterns keep a plain space.
const QString kNarrowNoBreakSpace(QChar(0x202F));

// Holds local time, so the formatter has no zone to convert and the given hour is the hour shown.
QDateTime at(int hour, int minute) {
    return QDateTime(QDate(2026, 3, 14), QTime(hour, minute));
}

} // namespace

TEST(TimeFormatTest, FormatterPatternsPerFormatAndLocale) {
    struct Case {
        const char *name;
        TimeFormat format;
        const char16_t *locale;
        QString pattern;
        QString evening; // 18:05
        QString morning; // 00:30
    };
    // Half past midnight is the telling case for the 12-hour clock: hour 0 must be written as 12,
    // giving "12:30 AM".
    const Case kCases[] = {
        {"h24_en", TimeFormat::h24, u"en_US", "HH:mm", "18:05", "00:30"},
        {"h24_ru", TimeFormat::h24, u"ru_RU", "HH:mm", "18:05", "00:30"},
        {"h12_en", TimeFormat::h12, u"en_US", "h:mm a", "6:05 PM", "12:30 AM"},
        {"h12_ru", TimeFormat::h12, u"ru_RU", "h:mm a", "6:05 PM", "12:30 AM"},
        {"system_en", TimeFormat::system, u"en_US", "h:mm" + kNarrowNoBreakSpace + "a",
         "6:05" + kNarrowNoBreakSpace + "PM", "12:30" + kNarrowNoBreakSpace + "AM"},
        {"system_ru", TimeFormat::system, u"ru_RU", "HH:mm", "18:05", "00:30"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        const DateFormatter formatter = timeFormatFor(c.format, c.locale);
        EXPECT_EQ(formatter.pattern(), c.pattern);
        EXPECT_EQ(formatter.format(at(18, 5)), c.evening);
        EXPECT_EQ(formatter.format(at(0, 30)), c.morning);
    }
}

// The expected texts assume that the tests run in a zone like Berlin's, where 16:05 UTC on 1 July
// is 18:05.
TEST(TimeFormatTest, WritesTheLocalWallClockTime) {
    const DateFormatter formatter = timeFormatFor(TimeFormat::h24, u"ru_RU");
    // The first hour after clocks went forward in Berlin.
    EXPECT_EQ(formatter.format(QDateTime(QDate(2026, 3, 29), QTime(3, 30))), "03:30");
    // A value held in UTC is shown in the user's zone (summer time, UTC+2).
    EXPECT_EQ(formatter.format(QDateTime(QDate(2026, 7, 1), QTime(16, 5), Qt::UTC)), "18:05");
    // An invalid time gives empty text, not a placeholder.
    EXPECT_EQ(formatter.format(QDateTime()), "");
}

// The language alone does not decide: en_US uses the 12-hour clock and en_GB does not.
TEST(TimeFormatTest, TwelveHourClockFollowsTheLocalesPattern) {
    EXPECT_TRUE(usesTwelveHourClock(u"en_US"));
    EXPECT_FALSE(usesTwelveHourClock(u"ru_RU"));
    EXPECT_FALSE(usesTwelveHourClock(u"en_GB"));
    EXPECT_FALSE(usesTwelveHourClock(u"de_DE"));
}

TEST(TimeFormatTest, HourAxisLabels) {
    struct Case {
        const char *name;
        TimeFormat format;
        int hour;
        const char16_t *locale;
        QString label;
    };
    // 24-hour labels keep their minutes, 12-hour labels drop them. Hour 0 becomes 12 AM, 12 stays
    // 12 PM, and 23 becomes 11 PM. An hour past the day's end is accepted in the h12 case: 25 is
    // one hour into the next day, so "1 AM".
    const Case kCases[] = {
        {"h24_morning", TimeFormat::h24, 7, u"en_US", "07:00"},
        {"h24_evening", TimeFormat::h24, 18, u"ru_RU", "18:00"},
        {"h24_midnight", TimeFormat::h24, 0, u"en_US", "00:00"},
        {"h12_morning_en", TimeFormat::h12, 7, u"en_US", "7 AM"},
        {"h12_midnight_en", TimeFormat::h12, 0, u"en_US", "12 AM"},
        {"h12_noon_en", TimeFormat::h12, 12, u"en_US", "12 PM"},
        {"h12_evening_en", TimeFormat::h12, 23, u"en_US", "11 PM"},
        {"h12_morning_ru", TimeFormat::h12, 7, u"ru_RU", "7 AM"},
        {"system_ru_is_24_hour", TimeFormat::system, 7, u"ru_RU", "07:00"},
        {"system_en_is_12_hour", TimeFormat::system, 7, u"en_US", "7 AM"},
        {"system_en_evening", TimeFormat::system, 18, u"en_US", "6 PM"},
        {"h12_past_the_day_wraps", TimeFormat::h12, 25, u"en_US", "1 AM"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hourAxisLabel(c.format, c.hour, c.locale), c.label);
    }
}
