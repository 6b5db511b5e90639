/*
 * Checks the texts in which dates and lists are stored, in both directions. Dates go through toSql
 * and fromSql: local times are written as a bare wall clock, others as UTC with a Z, and reading
 * accepts some further ISO forms. The daylight saving cases expect Berlin as the process's local
 * zone and fail elsewhere. The list converters store JSON arrays, and the one for dates reads its
 * elements by the same clock rules. Unreadable text gives an empty result, never a default value.
 */
#include "core/database/converters/date_time_list_converter.h"
#include "core/database/converters/int_list_converter.h"
#include "core/database/converters/iso_date_time_converter.h"
#include "core/database/converters/string_list_converter.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

// Has a fraction of 120 ms, so that a lost or unpadded fraction is noticed.
const QDateTime kLocal(QDate(2024, 3, 5), QTime(14, 7, 9, 120));

} // namespace

// Years from 0 to 9999 take four padded digits, negative ones a sign before them, and 12345
// becomes "+012345". A value with an offset is moved first: 14:00 at 7200 seconds east is 12:00
// UTC.
TEST(IsoDateTimeConverterTest, WritesLocalTimesWithoutSuffixAndUtcWithZ) {
    struct Case {
        const char *name;
        QDateTime value;
        const char *text;
    };
    const Case cases[] = {
        {"local", kLocal, "2024-03-05T14:07:09.120"},
        {"utc", QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 120), Qt::UTC), "2024-03-05T14:07:09.120Z"},
        {"offset_written_as_utc", QDateTime(QDate(2024, 3, 5), QTime(14, 0), QTimeZone(7200)),
         "2024-03-05T12:00:00.000Z"},
        {"small_year", QDateTime(QDate(33, 1, 2), QTime(3, 4, 5)), "0033-01-02T03:04:05.000"},
        {"negative_year", QDateTime(QDate(-44, 3, 15), QTime(0, 0)), "-0044-03-15T00:00:00.000"},
        {"six_digit_year", QDateTime(QDate(12345, 1, 1), QTime(0, 0), Qt::UTC),
         "+012345-01-01T00:00:00.000Z"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsoDateTimeConverter::toSql(c.value), QByteArray(c.text));
        const auto back = IsoDateTimeConverter::fromSql(c.text);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, c.value);
        // QDateTime compares moments, so equality alone would accept a local time that came back
        // as UTC. An offset is not kept: such a value returns as plain UTC.
        EXPECT_EQ(back->timeSpec(), c.value.timeSpec() == Qt::LocalTime ? Qt::LocalTime : Qt::UTC);
    }
}

// Offsets are taken off to reach UTC: 14:07 at +02:00 is 12:07, and 14:07 at -0130 is 15:37.
// Digits past the milliseconds are cut, so .120456 reads as 120 ms.
TEST(IsoDateTimeConverterTest, ReadsOtherFormsAndRefusesGarbage) {
    struct Case {
        const char *name;
        const char *text;
        std::optional<QDateTime> expected;
    };
    const Case cases[] = {
        {"date_only_is_local_midnight", "2024-03-31", QDateTime(QDate(2024, 3, 31), QTime(0, 0))},
        {"no_fraction", "2024-03-05T14:07:09", QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))},
        {"microseconds_truncated", "2024-03-05T14:07:09.120456", kLocal},
        {"numeric_offset", "2024-03-05T14:07:09.120+02:00",
         QDateTime(QDate(2024, 3, 5), QTime(12, 7, 9, 120), Qt::UTC)},
        {"compact_offset", "2024-03-05T14:07:09.120-0130",
         QDateTime(QDate(2024, 3, 5), QTime(15, 37, 9, 120), Qt::UTC)},
        {"space_separator", "2024-03-05 14:07:09.120", kLocal},
        {"empty", "", std::nullopt},
        {"words", "yesterday", std::nullopt},
        {"bad_month", "2024-13-05T00:00:00", std::nullopt},
        {"trailing", "2024-03-05T14:07:09.120Zx", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = IsoDateTimeConverter::fromSql(c.text);
        ASSERT_EQ(read.has_value(), c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(*read, *c.expected);
        }
    }
}

// The stored text has no offset, so times right next to the change must find their way back by the
// wall clock alone.
TEST(IsoDateTimeConverterTest, LocalTimesSurviveTheDaylightSavingChange) {
    // 02:30 does not exist on 2026-03-29 in Berlin; 02:30 on 2026-10-25 exists twice.
    for (const QDateTime &value :
         {QDateTime(QDate(2026, 3, 29), QTime(3, 30)), QDateTime(QDate(2026, 10, 25), QTime(1, 59)),
          QDateTime(QDate(2026, 10, 25), QTime(3, 0))}) {
        const auto back = IsoDateTimeConverter::fromSql(IsoDateTimeConverter::toSql(value).toStdString());
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, value);
    }
}

// Berlin skips 02:00-03:00 on 29 March 2026. A stored text naming such a time (written in another
// zone, or by hand) reads as the wall clock moved past the change, never as an invalid value.
TEST(IsoDateTimeConverterTest, LocalTimesThatTheClockSkipsReadPastTheChange) {
    const QDate day(2026, 3, 29);
    struct Case {
        const char *text;
        QDateTime expected;
    };
    // Times in the gap move on by the hour that was skipped, 02:30 to 03:30, while 01:59:59.999
    // stays put. The text with a Z is no wall clock: 02:30 UTC is simply 04:30 in summer time.
    const Case cases[] = {
        {"2026-03-29T02:00:00.000", QDateTime(day, QTime(3, 0))},
        {"2026-03-29T02:30:00.000", QDateTime(day, QTime(3, 30))},
        {"2026-03-29T02:59:59.999", QDateTime(day, QTime(3, 59, 59, 999))},
        {"2026-03-29 02:30", QDateTime(day, QTime(3, 30))},
        {"2026-03-29T01:59:59.999", QDateTime(day, QTime(1, 59, 59, 999))},
        {"2026-03-29T02:30:00Z", QDateTime(day, QTime(4, 30))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = IsoDateTimeConverter::fromSql(c.text);
        ASSERT_TRUE(read);
        ASSERT_TRUE(read->isValid());
        EXPECT_EQ(*read, c.expected);
        EXPECT_EQ(read->toMSecsSinceEpoch(), c.expected.toMSecsSinceEpoch());
    }
    // Dates inside a list follow the same rule as single ones.
    const auto list = DateTimeListConverter::fromSql(R"(["2026-03-29T02:30:00.000"])");
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, QList<QDateTime>{QDateTime(day, QTime(3, 30))});
}

// Berlin goes back from 03:00 to 02:00 on 25 October 2026, so its clocks show 02:00 to 02:59 twice.
// A stored text naming such a time reads as the second of the two, in winter time, whatever was
// read before it (the C library's answer depends on its previous one).
TEST(IsoDateTimeConverterTest, LocalTimesThatTheClockRepeatsReadAsTheSecondOfTheTwo) {
    struct Case {
        const char *readBefore;
        const char *text;
        const char *instant;
    };
    // Winter time is one hour ahead of UTC, so 02:30 must give 01:30Z; the first 02:30, in summer
    // time, would be 00:30Z. At 01:59:59.999 summer time still holds, which leads to 23:59:59.999Z
    // on the day before.
    const Case cases[] = {
        {"2026-10-25T01:59:00.000", "2026-10-25T02:30:00.000", "2026-10-25T01:30:00.000Z"},
        {"2026-10-25T03:30:00.000", "2026-10-25T02:15:00.000", "2026-10-25T01:15:00.000Z"},
        {"2026-07-01T12:00:00.000", "2026-10-25 02:45", "2026-10-25T01:45:00.000Z"},
        {"2026-12-01T12:00:00.000", "2026-10-25T02:00:00.000", "2026-10-25T01:00:00.000Z"},
        {"2026-10-25T02:59:00.000", "2026-10-25T02:59:59.999", "2026-10-25T01:59:59.999Z"},
        // Either side of the repeated hour, one reading only.
        {"2026-10-25T02:20:00.000", "2026-10-25T01:59:59.999", "2026-10-24T23:59:59.999Z"},
        {"2026-10-25T02:40:00.000", "2026-10-25T03:00:00.000", "2026-10-25T02:00:00.000Z"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Read for its side effect on the C library, which could sway the next answer; the value
        // itself is not used.
        ASSERT_TRUE(IsoDateTimeConverter::fromSql(c.readBefore));
        const auto read = IsoDateTimeConverter::fromSql(c.text);
        ASSERT_TRUE(read);
        // The moment has to be compared in UTC, because both readings of a repeated hour show the
        // same wall clock.
        EXPECT_EQ(IsoDateTimeConverter::toText(read->toUTC()).toStdString(), c.instant);
        EXPECT_EQ(read->toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                  QString::fromLatin1(c.text).left(16).replace(u'T', u' '))
            << "the wall-clock time as written";
    }
}

// The text holds a year in at most six digits: a year past them is refused by writers, is
// never written cut short, and a text whose offset carries it past them is not read.
TEST(IsoDateTimeConverterTest, YearsPastSixDigitsAreNeitherWrittenNorRead) {
    const QTime nine(9, 0);
    struct Case {
        const char *name;
        QDateTime value;
        bool writable;
    };
    // With the offset, 23:00 at -05:00 on the last day is 04:00 UTC on 1 January 1,000,000, one
    // year too far. An invalid date cannot be written either.
    const Case cases[] = {
        {"last_year", QDateTime(QDate(999'999, 12, 31), nine), true},
        {"first_year", QDateTime(QDate(-999'999, 1, 1), nine, Qt::UTC), true},
        {"a_million", QDateTime(QDate(1'000'000, 1, 1), nine), false},
        {"minus_a_million", QDateTime(QDate(-1'000'000, 1, 1), nine, Qt::UTC), false},
        {"offset_written_past_the_last_year",
         QDateTime(QDate(999'999, 12, 31), QTime(23, 0), QTimeZone(-5 * 3600)), false},
        {"invalid", QDateTime(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsoDateTimeConverter::canWrite(c.value), c.writable);
        if (!c.writable) continue;
        const auto back = IsoDateTimeConverter::fromSql(IsoDateTimeConverter::toSql(c.value).toStdString());
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, c.value);
    }
    // toSql does not refuse by itself: it writes seven digits that fromSql then rejects. Writers
    // therefore have to ask canWrite first.
    EXPECT_EQ(IsoDateTimeConverter::toSql(QDateTime(QDate(1'234'567, 1, 2), QTime(3, 4, 5), Qt::UTC)),
              QByteArray("+1234567-01-02T03:04:05.000Z"))
        << "all the digits, never a year cut short";
    EXPECT_FALSE(IsoDateTimeConverter::fromSql("+1234567-01-02T03:04:05.000Z"));
    // The limit applies after conversion: 23:00 at -05:00 falls in the next year, while at +05:00
    // it is 18:00 UTC on the same day.
    EXPECT_FALSE(IsoDateTimeConverter::fromSql("+999999-12-31T23:00:00.000-05:00"));
    EXPECT_TRUE(IsoDateTimeConverter::fromSql("+999999-12-31T23:00:00.000+05:00"));
    EXPECT_TRUE(IsoDateTimeConverter::fromSql("+999999-12-31T23:59:59.999Z"));
}

TEST(ListConvertersTest, WriteCompactJsonAndReadEmptyTextsAsEmptyLists) {
    EXPECT_EQ(StringListConverter::toSql({}), "[]");
    EXPECT_EQ(StringListConverter::toSql({"a", "say \"hi\"", "ж"}), R"(["a","say \"hi\"","ж"])");
    EXPECT_EQ(IntListConverter::toSql({1, 7}), "[1,7]");
    EXPECT_EQ(DateTimeListConverter::toSql({kLocal}), R"(["2024-03-05T14:07:09.120"])");
    // Invalid dates are left out of the stored list, so two entries go in and one comes back.
    EXPECT_EQ(DateTimeListConverter::toSql({QDateTime(), kLocal}), R"(["2024-03-05T14:07:09.120"])");

    // Empty text counts as an empty list, not as an error, although it is not valid JSON.
    for (const char *empty : {"", "[]", " [ ] "}) {
        SCOPED_TRACE(empty);
        EXPECT_EQ(StringListConverter::fromSql(empty), QStringList());
        EXPECT_EQ(IntListConverter::fromSql(empty), QList<qint64>());
        EXPECT_EQ(DateTimeListConverter::fromSql(empty), QList<QDateTime>());
    }
    EXPECT_EQ(StringListConverter::fromSql(R"(["a","say \"hi\"","ж"])"),
              QStringList({"a", "say \"hi\"", "ж"}));
    EXPECT_EQ(IntListConverter::fromSql("[1,7]"), QList<qint64>({1, 7}));
    // Whole numbers keep all 64 bits.
    const QList<qint64> extremes{2147483648, std::numeric_limits<qint64>::min(),
                                 std::numeric_limits<qint64>::max()};
    // A double holds whole numbers exactly up to 2^53, so reading through one would spoil the
    // largest value here.
    EXPECT_EQ(IntListConverter::fromSql(IntListConverter::toSql(extremes).toStdString()), extremes);
    EXPECT_EQ(DateTimeListConverter::fromSql(R"(["2024-03-05T14:07:09.120"])"), QList<QDateTime>({kLocal}));
}

// Covers an object, a bare string, an array cut short and plain words, and below them arrays whose
// elements have the wrong type.
TEST(ListConvertersTest, RefuseTextsThatAreNotArraysOfTheRightKind) {
    for (const char *text : {"{}", "\"a\"", "[1", "not json"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(StringListConverter::fromSql(text));
        EXPECT_FALSE(IntListConverter::fromSql(text));
        EXPECT_FALSE(DateTimeListConverter::fromSql(text));
    }
    EXPECT_FALSE(StringListConverter::fromSql("[1]"));
    EXPECT_FALSE(IntListConverter::fromSql(R"(["1"])"));
    EXPECT_FALSE(IntListConverter::fromSql("[1.5]"));
    // This is 2^63, one more than a signed 64-bit number can hold; it is refused, not wrapped or
    // clamped. Likewise 1.5 is not rounded.
    EXPECT_FALSE(IntListConverter::fromSql("[9223372036854775808]"));
    EXPECT_FALSE(DateTimeListConverter::fromSql(R"(["soon"])"));
}
