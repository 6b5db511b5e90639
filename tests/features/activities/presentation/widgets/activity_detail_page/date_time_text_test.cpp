/*
 * Covers the conversion between the date and time entry fields' text and real values. Parsing is
 * lenient about missing leading zeros, the live functions report a value only for a fully typed
 * text, and the done functions say why a text was not accepted. Where a first date is given, it
 * acts as an inclusive lower bound.
 */
#include "core/settings/date_format_helper.h"
#include "features/activities/presentation/widgets/activity_detail_page/date_time_text.h"

#include <gtest/gtest.h>

using namespace DateTimeText;

TEST(DateTimeTextTest, DatesAreParsedOnlyWhenRealAndInRange) {
    struct Case {
        const char *text;
        std::optional<QDate> firstDate;
        std::optional<QDate> expected;
    };
    // 2024 is a leap year and 2023 is not, so only the first 29 February exists. The years 1900 to
    // 2100 are accepted with both ends included, and a first date of 10 May admits that day but
    // not the 9th.
    const Case cases[] = {
        {"29.02.2024", {}, QDate(2024, 2, 29)},
        {"29.02.2023", {}, {}},
        {"31.04.2025", {}, {}},
        {"00.01.2025", {}, {}},
        {"01.13.2025", {}, {}},
        {"01.01.1899", {}, {}},
        {"01.01.2101", {}, {}},
        {"01.01.1900", {}, QDate(1900, 1, 1)},
        {"31.12.2100", {}, QDate(2100, 12, 31)},
        {"09.05.2025", QDate(2025, 5, 10), {}},
        {"10.05.2025", QDate(2025, 5, 10), QDate(2025, 5, 10)},
        {"12.05", {}, {}},
        {"1.2.2025", {}, QDate(2025, 2, 1)},
        {"aa.02.2025", {}, {}},
        {"", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tryParseDate(QString::fromLatin1(c.text), c.firstDate), c.expected);
    }
}

TEST(DateTimeTextTest, TypingReportsOnlyCompleteTexts) {
    // Parsable but short: nothing live, and "Done" calls it invalid.
    EXPECT_EQ(liveDate(QStringLiteral("1.2.2025")), std::nullopt);
    // The same text parses in tryParseDate() as 1 February 2025; here the short form is refused,
    // so both checks must agree on what is complete.
    EXPECT_EQ(doneDate(QStringLiteral("1.2.2025")), std::unexpected(EntryError::invalid));
    EXPECT_EQ(liveDate(QStringLiteral("15.08.2026")), QDate(2026, 8, 15));
    EXPECT_EQ(liveTime(QStringLiteral("7:05")), std::nullopt);
    EXPECT_EQ(liveTime(QStringLiteral("07:05")), QTime(7, 5));
}

TEST(DateTimeTextTest, DoneTellsEmptyFromInvalid) {
    // Blanks alone count as empty, while a partial date such as 12.05 is invalid.
    EXPECT_EQ(doneDate(QStringLiteral("  ")), std::unexpected(EntryError::empty));
    EXPECT_EQ(doneDate(QStringLiteral("12.05")), std::unexpected(EntryError::invalid));
    // A real date before the first date gives the same error as a malformed one.
    EXPECT_EQ(doneDate(QStringLiteral("09.05.2025"), QDate(2025, 5, 10)),
              std::unexpected(EntryError::invalid));
    EXPECT_EQ(doneDate(QStringLiteral("10.05.2025"), QDate(2025, 5, 10)), QDate(2025, 5, 10));

    struct Case {
        const char *text;
        std::expected<QTime, EntryError> expected;
    };
    // 00:00 and 23:59 are the ends of the accepted range; 24:00 is not taken as midnight.
    const Case times[] = {
        {"", std::unexpected(EntryError::empty)},
        {"7", std::unexpected(EntryError::invalid)},
        {"24:00", std::unexpected(EntryError::invalid)},
        {"12:60", std::unexpected(EntryError::invalid)},
        {"00:00", QTime(0, 0)},
        {"23:59", QTime(23, 59)},
    };
    for (const Case &c : times) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(doneTime(QString::fromLatin1(c.text)), c.expected);
    }
}

TEST(DateTimeTextTest, InitialTextsPadDayMonthHourAndMinute) {
    EXPECT_EQ(dateText(QDate(2025, 3, 5)), QStringLiteral("05.03.2025"));
    // No value gives an empty text, which the done functions would report as empty rather than
    // invalid.
    EXPECT_EQ(dateText(std::nullopt), QString());
    EXPECT_EQ(timeText(QTime(7, 5)), QStringLiteral("07:05"));
    EXPECT_EQ(timeText(std::nullopt), QString());
    // What the initial text shows parses back to the same day.
    EXPECT_EQ(liveDate(dateText(QDate(2100, 12, 31))), QDate(2100, 12, 31));
}
