/*
 * Checks the wire JSON codec against the JSON library itself: both must accept the same texts,
 * give equal values and write the same output. A shared table of texts feeds both tests; texts the
 * library rejects count in the reading test and are skipped in the writing test. Most texts hold
 * strings padded to at least kLongString, the length from which the codec reads in runs.
 */
#include "core/api/wire_json_codec.h"

#include <gtest/gtest.h>

namespace {

// Long enough to be read in runs.
std::string pad(const std::string &core) {
    // The core stands at both ends, so an escape or a bad byte is met both before and after the
    // long run.
    return core + std::string(WireJsonCodec::kLongString, 'A') + core;
}

struct Case {
    const char *name;
    std::string text;
};

// Each text is read both ways; the library's reading is the reference.
std::vector<Case> cases() {
    // A document stored as a string inside JSON: its own quotes reach the text as \", so they do
    // not end the outer string.
    const std::string picture =
        "{\\\"version\\\":1,\\\"blocks\\\":[{\\\"type\\\":\\\"image\\\",\\\"data\\\":\\\"" +
        std::string(3 * WireJsonCodec::kLongString, 'Q') + "==\\\"}]}";
    // Two cases sit on either side of the threshold, at kLongString - 1 and kLongString. The
    // numbers are the largest unsigned and the smallest signed 64-bit integers. Several texts go
    // wrong only after a long string, so reading that string quickly must not hide the later
    // fault.
    return {
        {"page_with_a_picture",
         R"({"knowledge":[{"id":"p","title":"Trip","content":")" + picture + R"(","version":3}]})"},
        {"one_byte_escapes", R"(["x)" + pad(R"(\"\\\/\b\f\n\r\t)") + R"("])"},
        {"unicode_escapes", R"(["x)" + pad(R"(\u00e9\ud83d\ude00\u0000)") + R"("])"},
        {"lone_surrogate_escape", R"([")" + pad(R"(\ud83d)") + R"("])"},
        {"raw_utf8", "[\"" + pad("\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xD0\x9F\xD1\x80\xD0\xB8") + "\"]"},
        {"overlong_utf8", "[\"" + pad("\xC0\xAF") + "\"]"},
        {"utf8_surrogate", "[\"" + pad("\xED\xA0\x80") + "\"]"},
        {"beyond_unicode", "[\"" + pad("\xF4\x90\x80\x80") + "\"]"},
        {"truncated_utf8", "[\"" + pad("x") + "\xE2\x82\"]"},
        {"raw_control_byte", "[\"" + pad("\x01") + "\"]"},
        {"wrong_escape", R"([")" + pad(R"(\x)") + R"("])"},
        {"long_key", R"({")" + pad("k") + R"(":1,"b":")" + pad("v") + R"("})"},
        {"key_with_space_before_colon", R"({")" + pad("k") + R"(" : ")" + pad("v") + R"(" })"},
        {"top_level_string", R"(")" + pad("s") + R"(")"},
        {"adjacent_strings", R"([")" + pad("1") + R"(",")" + pad("2") + R"(","",")" + pad("3") + R"("])"},
        {"duplicate_keys", R"({"a":")" + pad("first") + R"(","b":2,"a":")" + pad("second") + R"("})"},
        {"shorter_than_long", R"([")" + std::string(WireJsonCodec::kLongString - 1, 'x') + R"("])"},
        {"exactly_long", R"([")" + std::string(WireJsonCodec::kLongString, 'x') + R"("])"},
        {"numbers",
         R"({"big":18446744073709551615,"low":-9223372036854775808,"half":1.5,"s":")" + pad("n") + R"("})"},
        {"broken_after", R"({"a":")" + pad("v") + R"(",})"},
        {"number_overflow_after", R"([")" + pad("v") + R"(",1e400])"},
        {"unterminated", R"({"a":")" + pad("v")},
        {"trailing_text", R"([")" + pad("v") + R"("] x)"},
        {"empty", ""},
    };
}

TEST(WireJsonCodecTest, ReadsWhatTheLibraryReadsAndFailsWhereItFails) {
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        const WireJson expected = WireJson::parse(c.text, nullptr, false);
        const WireJson read = WireJsonCodec::decode(c.text);
        // Failure is compared first, since a discarded result has no value to compare.
        ASSERT_EQ(read.is_discarded(), expected.is_discarded());
        if (expected.is_discarded()) continue;
        EXPECT_EQ(read, expected);
        // Key order too.
        EXPECT_EQ(read.dump(), expected.dump());
    }
}

TEST(WireJsonCodecTest, WritesWhatTheLibraryWrites) {
    for (const Case &c : cases()) {
        const WireJson value = WireJson::parse(c.text, nullptr, false);
        if (value.is_discarded()) continue;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WireJsonCodec::encode(value).toStdString(), value.dump());
    }
    // Built as a value because a parser would reject raw control bytes. The length 11 counts three
    // hex escapes, quote, backslash, slash and five named escapes.
    const WireJson controls = {{"c", pad(std::string("\x01\x1f\x7f\"\\/\b\f\n\r\t", 11))}, {"n", nullptr}};
    EXPECT_EQ(WireJsonCodec::encode(controls).toStdString(), controls.dump());
    // Text that is not UTF-8 fails as the library fails.
    const WireJson broken = {{"s", pad("\xC3")}};
    // \xC3 opens a two-byte sequence, but an 'A' follows the first one and the string ends after
    // the second.
    EXPECT_THROW(WireJsonCodec::encode(broken), WireJson::type_error);
}

} // namespace
