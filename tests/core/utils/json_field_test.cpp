/*
 * Checks the readers that turn JSON values into typed fields. An integer read takes a rule for
 * which numbers count and one for values outside the range, which are clamped or refused. For the
 * other kinds, find looks up the key and its result goes to a reader. A reader has three outcomes:
 * a value, nothing because the field is missing, or a fault.
 */
#include "core/utils/json_field.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using json_field::Fault;
using json_field::Numbers;

// An empty fault, meaning that the table row expects the read to succeed.
constexpr std::optional<Fault> kOk = std::nullopt;

// The value of a read that must not be refused.
template <typename T>
std::optional<T> taken(const json_field::Read<T> &read) {
    // The outer level says whether the read was accepted, the inner one whether the field was
    // there. A refused read fails the test here and then counts as nothing, so the caller can go
    // on.
    EXPECT_TRUE(read.has_value());
    return read.value_or(std::nullopt);
}

// Every reader clamps to the field's range; they differ only in which numbers they take.
TEST(JsonFieldTest, IntegerRules) {
    struct Case {
        const char *json;
        Numbers numbers;
        std::optional<Fault> fault;
        int value;
    };
    // The kind of number is judged first: 7.0 is refused where only integers count, though it is
    // whole. Truncation goes towards zero, so -7.9 gives -7 and not -8. Numbers beyond int are
    // clamped to its nearest end. Strings, booleans and null are the wrong type even under the
    // loosest rule. The smallest int is written as a subtraction because 2147483648 does not fit
    // an int.
    const Case cases[] = {
        {"7", Numbers::integersOnly, kOk, 7},
        {"7.0", Numbers::integersOnly, Fault::wrongType, 0},
        {"7.0", Numbers::whole, kOk, 7},
        {"7.5", Numbers::whole, Fault::notWhole, 0},
        {"7.9", Numbers::truncated, kOk, 7},
        {"-7.9", Numbers::truncated, kOk, -7},
        {"2147483648", Numbers::whole, kOk, 2147483647},
        {"-2147483649", Numbers::integersOnly, kOk, -2147483647 - 1},
        {"18446744073709551615", Numbers::integersOnly, kOk, 2147483647},
        {"1e300", Numbers::whole, kOk, 2147483647},
        {"-1e300", Numbers::truncated, kOk, -2147483647 - 1},
        {"\"7\"", Numbers::truncated, Fault::wrongType, 0},
        {"true", Numbers::whole, Fault::wrongType, 0},
        {"null", Numbers::truncated, Fault::wrongType, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        const auto sorted = json_field::toInteger<int>(nlohmann::json::parse(c.json), c.numbers);
        // The two JSON types differ in how they keep object keys, and the readers must treat both
        // alike.
        const auto ordered = json_field::toInteger<int>(nlohmann::ordered_json::parse(c.json), c.numbers);
        for (const auto &read : {sorted, ordered}) {
            if (c.fault) {
                ASSERT_FALSE(read.has_value());
                EXPECT_EQ(read.error(), *c.fault);
            } else {
                ASSERT_TRUE(read.has_value());
                EXPECT_EQ(*read, c.value);
            }
        }
    }
    // Clamping is the default for 64-bit fields too. The first number is the largest unsigned
    // 64-bit value, the second a floating-point one just above the signed maximum of about
    // 9.22e18.
    EXPECT_EQ(json_field::toInteger<qint64>(nlohmann::json::parse("18446744073709551615"), Numbers::whole),
              std::numeric_limits<qint64>::max());
    EXPECT_EQ(json_field::toInteger<qint64>(nlohmann::json::parse("9.3e18"), Numbers::whole),
              std::numeric_limits<qint64>::max());
}

// Fields that keep 64 bits exactly take every value that fits and refuse the rest.
TEST(JsonFieldTest, SixtyFourBitsExactlyOrRefused) {
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    struct Case {
        const char *json;
        Numbers numbers;
        std::optional<Fault> fault;
        qint64 value;
    };
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through floating point
    // would return a number one lower. The range is lopsided: -2^63 fits, while 2^63 is one too
    // many in both spellings. In the last row the kind is checked before the size, so 1e30 is the
    // wrong type and not out of range.
    const Case cases[] = {
        {"2147483648", Numbers::whole, kOk, 2147483648},
        {"9007199254740993", Numbers::whole, kOk, 9007199254740993},
        {"9223372036854775807", Numbers::integersOnly, kOk, kMax},
        {"-9223372036854775808", Numbers::integersOnly, kOk, kMin},
        {"-9.223372036854775808e18", Numbers::whole, kOk, kMin},
        {"9223372036854775808", Numbers::whole, Fault::outOfRange, 0},
        {"18446744073709551615", Numbers::integersOnly, Fault::outOfRange, 0},
        {"9.223372036854775808e18", Numbers::truncated, Fault::outOfRange, 0},
        {"1e30", Numbers::whole, Fault::outOfRange, 0},
        {"-1e30", Numbers::truncated, Fault::outOfRange, 0},
        {"1e30", Numbers::integersOnly, Fault::wrongType, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        const auto read = json_field::toInteger<qint64>(nlohmann::json::parse(c.json), c.numbers,
                                                        json_field::Beyond::refused);
        if (c.fault) {
            ASSERT_FALSE(read.has_value());
            EXPECT_EQ(read.error(), *c.fault);
        } else {
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ(*read, c.value);
        }
    }
    // A narrower field refuses what it cannot hold too.
    EXPECT_EQ(json_field::toInteger<int>(nlohmann::json::parse("2147483648"), Numbers::whole,
                                         json_field::Beyond::refused)
                  .error(),
              Fault::outOfRange);
}

TEST(JsonFieldTest, MissingNullAndWrongKinds) {
    const auto object = nlohmann::ordered_json::parse(R"({"t":"é","b":false,"n":null,"a":[1],"r":2})");
    using json_field::find;
    using json_field::Null;

    // By default a null is treated as a missing key. With Null::value the caller gets the null
    // itself, and text then refuses it as the wrong type.
    EXPECT_EQ(find(object, "n"), nullptr);
    ASSERT_NE(find(object, "n", Null::value), nullptr);
    EXPECT_EQ(json_field::text(find(object, "n", Null::value)).error(), Fault::wrongType);
    // A missing key is no fault: the reader takes the null pointer and answers with nothing.
    EXPECT_EQ(taken(json_field::text(find(object, "missing", Null::value))), std::nullopt);

    EXPECT_EQ(taken(json_field::text(find(object, "t"))), u"é"_qs);
    EXPECT_EQ(json_field::text(find(object, "b")).error(), Fault::wrongType);
    EXPECT_EQ(taken(json_field::boolean(find(object, "b"))), false);
    EXPECT_EQ(json_field::boolean(find(object, "r")).error(), Fault::wrongType);
    // An integer is accepted as a real number, though 2 is refused as a boolean just above.
    EXPECT_EQ(taken(json_field::real(find(object, "r"))), 2.0);
    EXPECT_EQ(json_field::real(find(object, "t")).error(), Fault::wrongType);
    // The result points into the object and is not a copy, so the object has to outlive it.
    EXPECT_EQ(taken(json_field::array(find(object, "a"))), &object["a"]);
    EXPECT_EQ(json_field::array(find(object, "t")).error(), Fault::wrongType);
    EXPECT_EQ(taken(json_field::array(find(object, "missing"))), std::nullopt);
}

} // namespace
