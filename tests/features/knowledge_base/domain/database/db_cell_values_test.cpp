/*
 * Covers the conversions between cell text and stored values for numbers and dates. For numbers it
 * checks what typed text is accepted and how stored JSON is shown. For dates it checks that the
 * calendar day is taken as written, how a date becomes ISO text and how a picker's start day is
 * bounded.
 */
#include "features/knowledge_base/domain/database/db_date_value.h"
#include "features/knowledge_base/domain/database/db_number_value.h"

#include <gtest/gtest.h>

namespace {

TEST(DbNumberValueTest, ParsesOnlyWhatANumberCellAccepts) {
    using DbNumberValue::ParseKind;
    struct Case {
        const char *text;
        ParseKind kind;
        // Compared only for accepted numbers; blank and invalid cases leave it empty.
        Json expected;
    };
    // Whole decimal and hex input stays an integer, so 0x1F gives 31, while a point or exponent
    // makes a real. Twenty nines exceed 64 bits and become the real 1e20, but 1e999 exceeds a
    // double too and is rejected rather than stored as infinity.
    const Case cases[] = {
        {"12", ParseKind::number, Json(12)},
        {"  -7 ", ParseKind::number, Json(-7)},
        {"+3", ParseKind::number, Json(3)},
        {"2.50", ParseKind::number, Json(2.5)},
        {"0x1F", ParseKind::number, Json(31)},
        {"-0x10", ParseKind::number, Json(-16)},
        {"1e3", ParseKind::number, Json(1000.0)},
        {".5", ParseKind::number, Json(0.5)},
        {"1.", ParseKind::number, Json(1.0)},
        {"99999999999999999999", ParseKind::number, Json(1e20)},
        {"", ParseKind::blank, {}},
        {"   ", ParseKind::blank, {}},
        {"abc", ParseKind::invalid, {}},
        {"inf", ParseKind::invalid, {}},
        {"nan", ParseKind::invalid, {}},
        {"Infinity", ParseKind::invalid, {}},
        {"1e999", ParseKind::invalid, {}},
        {"0x1p3", ParseKind::invalid, {}},
        {"2,5", ParseKind::invalid, {}},
        {"-", ParseKind::invalid, {}},
        {"1 2", ParseKind::invalid, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = DbNumberValue::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed.kind, c.kind);
        if (c.kind == ParseKind::number) {
            EXPECT_EQ(parsed.number, c.expected);
            // JSON equality treats 1000 and 1000.0 as the same number, so the kind is compared
            // separately; otherwise "1e3" could turn into an integer unnoticed.
            EXPECT_EQ(parsed.number.is_number_integer(), c.expected.is_number_integer());
        }
    }
}

TEST(DbNumberValueTest, DisplaysIntegersPlainAndRealsWithAPoint) {
    struct Case {
        Json value;
        const char *expected;
    };
    // A real keeps its point even when whole, so 3.0 stays distinct from 3. Text appears without
    // quotes, and other values appear as JSON.
    const Case cases[] = {
        {Json(12), "12"},     {Json(2.5), "2.5"},   {Json(3.0), "3.0"},        {Json(-0.25), "-0.25"},
        {Json("abc"), "abc"}, {Json(true), "true"}, {Json::array({1}), "[1]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(DbNumberValue::display(&c.value), QString::fromUtf8(c.expected));
    }
    // A null pointer stands for a cell without a value.
    EXPECT_TRUE(DbNumberValue::display(nullptr).isEmpty());
}

TEST(DbDateValueTest, TheDayIsTheOneWritten) {
    struct Case {
        const char *text;
        std::optional<QDate> expected;
    };
    // The offset or Z is not used to convert: 23:59Z on the 13th is already the 14th in Berlin,
    // yet the 13th is expected.
    const Case cases[] = {
        {"2026-12-13T00:00:00.000", QDate(2026, 12, 13)},
        {"2026-12-13", QDate(2026, 12, 13)},
        {"2026-12-13T23:59:00Z", QDate(2026, 12, 13)},
        {"2026-12-13T23:30:00+05:00", QDate(2026, 12, 13)},
        {"2026-12-13 08:00:00", QDate(2026, 12, 13)},
        // Europe/Berlin skips 02:00-03:00 on this day; the value still names it.
        {"2026-03-29T02:30:00.000", QDate(2026, 3, 29)},
        {"yesterday", std::nullopt},
        {"2026-13-01T00:00:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DbDateValue::calendarDate(QString::fromUtf8(c.text)), c.expected);
    }
    const Json number(20261213);
    // A number is no date, even when its digits read like one.
    EXPECT_EQ(DbDateValue::calendarDate(&number), std::nullopt);
    EXPECT_EQ(DbDateValue::calendarDate(static_cast<const Json *>(nullptr)), std::nullopt);
}

TEST(DbDateValueTest, WritesLocalMidnightAndClampsThePickerStart) {
    // A plain date is written as midnight, without a zone suffix. Milliseconds are padded to three
    // digits, so 7 becomes 007.
    EXPECT_EQ(DbDateValue::toIsoText(QDate(2026, 12, 13)), QStringLiteral("2026-12-13T00:00:00.000"));
    EXPECT_EQ(DbDateValue::toIsoText(QDateTime(QDate(2026, 12, 16), QTime(14, 45, 5, 7))),
              QStringLiteral("2026-12-16T14:45:05.007"));
    const QDate today(2026, 12, 13);
    // Dates outside 1900-01-01 to 2200-01-01 move to the nearer limit; no date starts at today.
    EXPECT_EQ(DbDateValue::pickerStart(QDate(1850, 5, 1), today), QDate(1900, 1, 1));
    EXPECT_EQ(DbDateValue::pickerStart(QDate(2500, 5, 1), today), QDate(2200, 1, 1));
    EXPECT_EQ(DbDateValue::pickerStart(std::nullopt, today), today);
    EXPECT_EQ(DbDateValue::pickerStart(QDate(2001, 2, 3), today), QDate(2001, 2, 3));
}

} // namespace
