/*
 * Holds the fast reading of stored page content to the slower full reader. One pass over the raw
 * UTF-8 bytes gives a page's preview and its search text or gives up, and then the full reader
 * decides. Each table row pairs some content with the reader that has to settle it;
 * expectSameAsFullReader runs both and compares, while the last two tests also spell out the
 * expected text. Small JSON helpers build the contents, so that a row can vary one string, number
 * or nesting level.
 */
#include "features/knowledge_base/domain/document/content_preview.h"

#include "features/knowledge_base/domain/document/block_helpers.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/content_json_parser.h"
#include "features/knowledge_base/domain/document/image_block.h"
#include "features/knowledge_base/domain/document/knowledge_content_utils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using KnowledgeContentUtils::listedTextsOfStoredContent;
using KnowledgeContentUtils::listedTextsOfStoredContentInOnePass;
using KnowledgeContentUtils::previewOfStoredContent;
using KnowledgeContentUtils::previewOfStoredContentInOnePass;

// Which reader decides: the single pass, or getContentPreview behind it.
enum class Path { onePass, fullReader };

// One row of a table. The content is a std::string and not a C string because several rows hold
// NUL bytes.
struct Case {
    // Borrowed, not copied: a name put together at run time has to outlive the Case.
    const char *name;
    std::string content;
    Path path;
};

// The length is passed along, so a NUL does not cut the content short. Qt's decoding does not fail
// on broken UTF-8 but puts in replacement characters, so that is what the full reader gets to see.
ContentResult<QString> fullReaderPreview(const std::string &content) {
    return KnowledgeContentUtils::getContentPreview(
        QString::fromUtf8(content.data(), qsizetype(content.size())));
}

std::string describe(const ContentResult<QString> &preview) {
    const QString text =
        preview ? u"text \""_qs + *preview + u'"' : u"unreadable: "_qs + preview.error().reason;
    // Some rows carry 100,000 characters and more, so a failure message is cut to 120.
    return text.left(120).toStdString();
}

// Gives a plain QString and no result type: content that is no document still has a text for
// search. Broken JSON, for one, reads as its own source.
QString fullReaderText(const std::string &content) {
    return KnowledgeContentUtils::getSearchText(QString::fromUtf8(content.data(), qsizetype(content.size())));
}

// The preview as `c.path` says, and the page's text for search as the full reader reads it, in
// the single pass or behind it; content the preview's pass leaves to the reader, the text's does too.
void expectSameAsFullReader(const Case &c) {
    SCOPED_TRACE(c.name);
    const auto expected = fullReaderPreview(c.content);
    const auto preview = previewOfStoredContent(c.content);
    EXPECT_TRUE(preview == expected) << "got " << describe(preview) << ", full reader " << describe(expected);
    // There are two layers here. An empty optional means the pass gave up; a filled one means it
    // decided, whatever the result inside says, an error included.
    EXPECT_EQ(previewOfStoredContentInOnePass(c.content).has_value(), c.path == Path::onePass);
    const auto listed = listedTextsOfStoredContent(c.content);
    EXPECT_TRUE(listed.preview == expected) << describe(listed.preview);
    EXPECT_EQ(listed.searchText, fullReaderText(c.content));
    // Checked one way round. The other way does not hold: {"text":"first","type":"text"} gets its
    // preview in one pass, but its search text needs the reader.
    if (c.path == Path::fullReader) {
        EXPECT_FALSE(listedTextsOfStoredContentInOnePass(c.content).searchText);
    }
}

// The result starts with a single brace, so a caller can cut that off with substr(1) and put
// members of its own in front of the version.
std::string page(const std::string &blocks) {
    return R"({"version":1,"blocks":[)" + blocks + "]}";
}

// Takes raw JSON, quotes included, so a row can put a number, a list or a broken string where the
// text belongs.
std::string textBlock(const std::string &textJson) {
    return R"({"type":"text","id":"t","text":)" + textJson + R"(,"blockType":"paragraph"})";
}

// nested(3) is [[[]]]: the depth counts the lists, the empty innermost one included.
std::string nested(int depth) {
    return std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
}

// nestedObjects(2) is {"a":{"a":1}}: two levels, with the number inside adding none.
std::string nestedObjects(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += R"({"a":)";
    text += "1";
    return text + std::string(size_t(depth), '}');
}

// What the pass takes on is a root object. If the first byte after JSON white space is no brace,
// the content goes to the reader. JSON white space is space, tab, line feed and carriage return,
// so a form feed or a byte order mark in front counts as something else.
TEST(ContentPreviewTest, DocumentShapes) {
    // Several rows repeat a member, and the last one counts. A wrong text may be followed by a
    // good one, so a block is not settled before its closing brace, nor the blocks before the
    // root's. In the row on byte order marks the literal is split after \xBF, as a b right behind
    // it would be read as another hex digit of the escape.
    const Case cases[] = {
        {"white space before the brace", " \r\n\t" + page(textBlock(R"("a")")), Path::onePass},
        {"texts joined, markdown stripped",
         page(textBlock(R"("## Plan")") + "," + textBlock(R"("**Buy** `milk`\n\nnow")")), Path::onePass},
        {"empty and missing texts add nothing",
         page(textBlock(R"("")") + R"(,{"type":"text"},)" + textBlock(R"("a")")), Path::onePass},
        {"only top-level text blocks count",
         page(R"({"type":"callout","text":"c"},{"type":"code","code":"x","text":"k"},)"
              R"({"type":"toggle","title":"t","children":[{"type":"text","text":"inner"}]},)" +
              textBlock(R"("outer")")),
         Path::onePass},
        {"elements that are not objects",
         page(R"(1,"x",null,true,[{"type":"text","text":"no"}],{},)" + textBlock(R"("c")")), Path::onePass},
        {"a NUL in a text", page(textBlock(R"("a\u0000b")")), Path::onePass},
        // Each text becomes UTF-16 on its own, which drops a byte order mark at its start.
        {"byte order marks starting texts",
         page(textBlock(R"("x")") + "," +
              textBlock("\"\xEF\xBB\xBF"
                        "b\"") +
              "," + textBlock(R"("\ufeff")") + "," + textBlock(R"("\uFEFF\uFEFFc")") + "," +
              textBlock(R"("d\ufeff")")),
         Path::onePass},
        {"a byte order mark twice at the start", page(textBlock(R"("\ufeff\ufeffa")")), Path::onePass},
        {"no blocks", R"({"version":1})", Path::onePass},
        {"empty object", "{}", Path::onePass},
        {"blocks below the root do not count", R"({"x":{"blocks":"no"},"y":[{"blocks":5}]})", Path::onePass},
        {"blocks a string", R"({"blocks":"x"})", Path::onePass},
        {"blocks an object", R"({"blocks":{"type":"text","text":"a"}})", Path::onePass},
        {"blocks null", R"({"blocks":null})", Path::onePass},
        {"blocks a number", R"({"blocks":0})", Path::onePass},
        {"text a number", page(textBlock("3")), Path::onePass},
        {"text an object", page(textBlock(R"({"text":"a"})")), Path::onePass},
        {"text a list", page(textBlock(R"(["a"])")), Path::onePass},
        {"text null", page(textBlock("null")), Path::onePass},
        {"text false", page(textBlock("false")), Path::onePass},
        {"wrong text after good ones", page(textBlock(R"("a")") + "," + textBlock("1")), Path::onePass},
        {"any text in another type", page(R"({"type":"code","text":3})"), Path::onePass},
        {"type not a string", page(R"({"type":["text"],"text":3},{"type":null,"text":3})"), Path::onePass},
        {"type in other case", page(R"({"type":"Text","text":3},{"type":"text ","text":3})"), Path::onePass},
        {"the last type counts",
         page(R"({"type":"text","type":"image","text":"no"},{"type":"image","type":"text","text":"yes"})"),
         Path::onePass},
        {"the last text counts, a string", page(R"({"type":"text","text":3,"text":"a"})"), Path::onePass},
        {"the last text counts, a number", page(R"({"type":"text","text":"a","text":3})"), Path::onePass},
        {"text before type", page(R"({"text":"first","type":"text"})"), Path::onePass},
        {"the last blocks count",
         R"({"blocks":[{"type":"text","text":"a"}],"v":1,"blocks":[{"type":"text","text":"b"}]})",
         Path::onePass},
        {"a list, then blocks a string", R"({"blocks":[{"type":"text","text":"a"}],"blocks":"x"})",
         Path::onePass},
        {"a string, then a list", R"({"blocks":"x","blocks":[{"type":"text","text":"a"}]})", Path::onePass},
        {"a wrong text, then a good list",
         R"({"blocks":[{"type":"text","text":1}],"blocks":[{"type":"text","text":"a"}]})", Path::onePass},
        {"names written with escapes",
         R"({"bl\u006fcks":[{"\u0074ype":"te\u0078t","t\u0065xt":"a"},{"type":"t\u0065xt","text":"b"}]})",
         Path::onePass},
        {"an escaped name that differs", R"({"blocks\u0000":"x","blocks":[{"type":"text\u0000","text":3}]})",
         Path::onePass},
        {"texts on the canvas add nothing",
         R"({"version":1,"mode":"canvas","blocks":[{"type":"text","text":"a"}],"canvas":{"zoom":1.0,"nodes":[)"
         R"({"id":"n","kind":"block","block":{"type":"text","text":"canvas"}}],"edges":[]}})",
         Path::onePass},
        {"empty", "", Path::fullReader},
        {"only white space", " \n\t\r", Path::fullReader},
        {"older plain text", "# Title\n\nSome `code` here", Path::fullReader},
        {"a list at the root", R"([{"type":"text","text":"a"}])", Path::fullReader},
        {"a byte order mark before the brace", "\xEF\xBB\xBF" + page(textBlock(R"("a")")), Path::fullReader},
        {"a form feed before the brace", "\f" + page(textBlock(R"("a")")), Path::fullReader},
    };
    for (const auto &c : cases)
        expectSameAsFullReader(c);
}

// A syntax error hands the content to the reader wherever it stands. In {"blocks":[]} x the blocks
// are complete before the stray x, so the pass may not answer until it has seen the last byte.
TEST(ContentPreviewTest, SyntaxAsTheLibraryReadsIt) {
    // The rows with a NUL pass the length 3 to std::string. Built from the literal alone, "{}\0"
    // would end at the NUL and be the valid document {}.
    const Case cases[] = {
        {"white space everywhere",
         " {\n \"blocks\" :\t[ { \"type\" : \"text\" , \"text\" : \"a\" } ] } \r\n ", Path::onePass},
        {"unclosed", R"({"blocks":[])", Path::fullReader},
        {"cut in a string", R"({"blocks":[{"type":"te)", Path::fullReader},
        {"only a brace", "{", Path::fullReader},
        {"wrong bracket", R"({"blocks":[}})", Path::fullReader},
        {"comma before a brace", R"({"blocks":[],})", Path::fullReader},
        {"comma before a bracket", R"({"blocks":[1,]})", Path::fullReader},
        {"comma first", R"({,"blocks":[]})", Path::fullReader},
        {"comma first in a list", R"({"blocks":[,1]})", Path::fullReader},
        {"missing colon", R"({"blocks" []})", Path::fullReader},
        {"missing comma", R"({"blocks":[] "x":1})", Path::fullReader},
        {"missing comma in a list", R"({"blocks":[1 2]})", Path::fullReader},
        {"key without value", R"({"a"})", Path::fullReader},
        {"single quotes", R"({'blocks':[]})", Path::fullReader},
        {"bare key", R"({blocks:[]})", Path::fullReader},
        {"a number as key", R"({1:[]})", Path::fullReader},
        {"an extra brace", R"({"blocks":[]}})", Path::fullReader},
        {"text after the document", R"({"blocks":[]} x)", Path::fullReader},
        {"two documents", "{}{}", Path::fullReader},
        {"a NUL after the document", std::string("{}\0", 3), Path::fullReader},
        {"a NUL in white space", std::string("{\0}", 3), Path::fullReader},
        {"a block comment", R"({/*c*/"blocks":[]})", Path::fullReader},
        {"a line comment", "{\"blocks\":[] // c\n}", Path::fullReader},
        {"a letter after the brace", R"({x})", Path::fullReader},
        {"a form feed as white space", "{\f}", Path::fullReader},
    };
    for (const auto &c : cases)
        expectSameAsFullReader(c);
}

// Strings are checked even where their text is not used: a bad escape in a key or a broken byte in
// an ignored member still sends the content to the reader.
TEST(ContentPreviewTest, StringsAndEscapes) {
    const Case cases[] = {
        {"every short escape", page(textBlock(R"("q\" s\\ sl\/ b\b f\f n\n r\r t\t.")")), Path::onePass},
        {"unicode escapes", page(textBlock(R"("\u00e9 \u20AC \ud83d\ude00 \uD83D\uDE00 \u0041")")),
         Path::onePass},
        {"UTF-8 as it is", page(textBlock("\"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xD0\xB7\"")),
         Path::onePass},
        {"noncharacters and the last code point",
         page(textBlock("\"\xEF\xBF\xBE \xF4\x8F\xBF\xBF \xEF\xBB\xBF\"")), Path::onePass},
        {"a DEL character", page(textBlock("\"a\x7F\"")), Path::onePass},
        {"UTF-8 in a key", "{\"\xC3\xA9\":1," + page(textBlock(R"("a")")).substr(1), Path::onePass},
        {"an unknown escape", page(textBlock(R"("\x41")")), Path::fullReader},
        {"an escaped single quote", page(textBlock(R"("\'")")), Path::fullReader},
        {"a short unicode escape", page(textBlock(R"("\u12")")), Path::fullReader},
        {"a unicode escape of no hex", page(textBlock(R"("\uZZZZ")")), Path::fullReader},
        {"a lone high surrogate", page(textBlock(R"("\ud83d")")), Path::fullReader},
        {"a high surrogate and a letter", page(textBlock(R"("\ud83dx")")), Path::fullReader},
        {"a high surrogate and an escaped letter", page(textBlock(R"("\ud83d\u0041")")), Path::fullReader},
        {"two high surrogates", page(textBlock(R"("\ud83d\ud83d")")), Path::fullReader},
        {"a lone low surrogate", page(textBlock(R"("\ude00")")), Path::fullReader},
        {"a bad escape in a key", R"({"\q":1,"blocks":[]})", Path::fullReader},
        {"a backslash at the end", R"({"blocks":["\)", Path::fullReader},
        {"a control character", page(textBlock("\"a\x01\"")), Path::fullReader},
        {"a raw tab", page(textBlock("\"a\tb\"")), Path::fullReader},
        {"a raw line feed", page(textBlock("\"a\nb\"")), Path::fullReader},
        {"a raw NUL", page(textBlock(std::string("\"a\0b\"", 5))), Path::fullReader},
        {"an overlong two-byte form", page(textBlock("\"\xC0\xAF\"")), Path::fullReader},
        {"an overlong C1 form", page(textBlock("\"\xC1\xBF\"")), Path::fullReader},
        {"an overlong three-byte form", page(textBlock("\"\xE0\x80\xAF\"")), Path::fullReader},
        {"an overlong four-byte form", page(textBlock("\"\xF0\x80\x80\xAF\"")), Path::fullReader},
        {"an encoded surrogate", page(textBlock("\"\xED\xA0\x80\"")), Path::fullReader},
        {"past the last code point", page(textBlock("\"\xF4\x90\x80\x80\"")), Path::fullReader},
        {"a lead byte past F4", page(textBlock("\"\xF5\x80\x80\x80\"")), Path::fullReader},
        {"a byte FF", page(textBlock("\"\xFF\"")), Path::fullReader},
        {"a stray continuation byte", page(textBlock("\"a\x80\"")), Path::fullReader},
        {"a character cut by the quote", page(textBlock("\"\xE2\x82\"")), Path::fullReader},
        {"a character cut by the end",
         R"({"blocks":[")"
         "\xF0\x9F\x98",
         Path::fullReader},
        {"a two-byte lead before ASCII", page(textBlock("\"\xC3x\"")), Path::fullReader},
        {"non-ASCII outside strings", "{\"blocks\":[]\xC2\xA0}", Path::fullReader},
        {"broken UTF-8 in a key", "{\"\xC3\":1}", Path::fullReader},
        {"broken UTF-8 in an ignored string",
         R"({"x":")"
         "\xFF"
         R"(","blocks":[]})",
         Path::fullReader},
    };
    for (const auto &c : cases)
        expectSameAsFullReader(c);
}

// The single pass looks at a string's bytes 16 at a time: what ends a string or breaks it is found
// wherever it falls, in a whole block of 16 or in the bytes after the last one.
TEST(ContentPreviewTest, WhatEndsOrBreaksAStringIsFoundAtAnyOffset) {
    // What follows the run of plain bytes, closing quote included. 1F is the last control
    // character JSON forbids raw in a string and 7F is allowed, so a limit that is off shows here.
    // C3 A9 would be refused by a test that takes bytes from 80 up as negative numbers.
    const std::pair<const char *, Path> endings[] = {
        {"\"", Path::onePass},        {"\\n\"", Path::onePass},     {"\xC3\xA9\"", Path::onePass},
        {"\x7F\"", Path::onePass},    {"\x01\"", Path::fullReader}, {"\x1F\"", Path::fullReader},
        {"\xFF\"", Path::fullReader}, {"\\x\"", Path::fullReader},
    };
    // The bad byte comes after 100,000 good ones, so a pass that stopped looking part of the way
    // through a long string would be caught.
    expectSameAsFullReader({"a control character after a long string",
                            page(textBlock("\"" + std::string(100'000, 'A') + "\x01\"")), Path::fullReader});
    // C3 opens a two-byte character and the quote is no continuation byte, so the string is broken
    // although it seems to be closed.
    expectSameAsFullReader({"broken UTF-8 after a long string",
                            page(textBlock("\"" + std::string(100'000, 'A') + "\xC3\"")), Path::fullReader});
    // Lengths 0 to 48 carry each ending through three blocks of 16, counted from the string's
    // first byte. At 15 the ending begins on the last byte of the first block, at 16 on the first
    // byte of the second, and C3 A9 at 15 is split between the two.
    for (int length = 0; length <= 48; ++length) {
        for (const auto &[ending, path] : endings) {
            // Kept in a named string because Case holds a bare pointer to it; it lives until the
            // call below is over.
            const std::string name = std::to_string(length) + " bytes, then " + ending;
            expectSameAsFullReader(
                {name.c_str(), page(textBlock("\"" + std::string(size_t(length), 'A') + ending)), path});
        }
    }
}

TEST(ContentPreviewTest, NumbersAndLiterals) {
    // Puts the value in twice, once inside a text block and once beside the blocks, as the same
    // number rules have to hold in both places. It goes in unquoted, so a row can pass something
    // that is no JSON.
    const auto inBlock = [](const std::string &value) {
        return R"({"version":1,"blocks":[{"type":"text","text":"a","v":)" + value + R"(}],"w":)" + value +
               "}";
    };
    // A 1 and 309 zeros is 10^309, past the largest double of about 1.8 * 10^308; the 10^307 below
    // still fits.
    const std::string digits310 = "1" + std::string(309, '0');
    const std::string digits308 = "1" + std::string(307, '0');
    // Too large and too small are treated differently. 1.8e308 has no finite double and goes to
    // the reader, while 2e-324 is less than half the smallest subnormal, rounds to zero and
    // passes. A huge exponent alone decides nothing, since zero times any power is zero. Whole
    // numbers beyond 64 bits, such as 18446744073709551616, which is 2^64, still fit a double and
    // pass. Forms that JSON's grammar lacks, such as 01, 1., .5 and +1, go to the reader.
    const Case cases[] = {
        {"zero", inBlock("0"), Path::onePass},
        {"minus zero", inBlock("-0"), Path::onePass},
        {"a real", inBlock("-1.25e-3"), Path::onePass},
        {"exponent forms", inBlock("[1e5,1E+5,2e-5,0.5E0,-0.0]"), Path::onePass},
        {"the largest unsigned", inBlock("18446744073709551615"), Path::onePass},
        {"one past the largest unsigned", inBlock("18446744073709551616"), Path::onePass},
        {"one below the smallest integer", inBlock("-9223372036854775809"), Path::onePass},
        {"the largest double", inBlock("1.7976931348623157e308"), Path::onePass},
        {"a whole number of 308 digits", inBlock(digits308), Path::onePass},
        {"the smallest subnormal", inBlock("4.9406564584124654e-324"), Path::onePass},
        {"below the smallest double", inBlock("2e-324"), Path::onePass},
        {"far below", inBlock("-1e-400"), Path::onePass},
        {"an endless negative exponent", inBlock("0.1e-99999999999999999999999"), Path::onePass},
        {"zero with a huge exponent", inBlock("0e99999999999999999999999"), Path::onePass},
        {"a whole number of 310 digits", inBlock(digits310), Path::fullReader},
        {"past the largest double", inBlock("1.8e308"), Path::fullReader},
        {"far past", inBlock("-1e400"), Path::fullReader},
        {"an endless exponent", inBlock("1e99999999999999999999999"), Path::fullReader},
        {"a leading zero", inBlock("01"), Path::fullReader},
        {"a negative leading zero", inBlock("-01"), Path::fullReader},
        {"no digit after the point", inBlock("1."), Path::fullReader},
        {"no digit before the point", inBlock(".5"), Path::fullReader},
        {"a plus sign", inBlock("+1"), Path::fullReader},
        {"a lone minus", inBlock("-"), Path::fullReader},
        {"a minus and a letter", inBlock("-a"), Path::fullReader},
        {"no exponent digits", inBlock("1e"), Path::fullReader},
        {"a signed empty exponent", inBlock("1e+"), Path::fullReader},
        {"a point before the exponent", inBlock("1.e5"), Path::fullReader},
        {"hex", inBlock("0x10"), Path::fullReader},
        {"not a number", inBlock("NaN"), Path::fullReader},
        {"infinity", inBlock("Infinity"), Path::fullReader},
        {"literals", inBlock("[true,false,null]"), Path::onePass},
        {"a cut true", inBlock("tru"), Path::fullReader},
        {"a cut null", inBlock("nul"), Path::fullReader},
        {"a capital True", inBlock("True"), Path::fullReader},
        {"a longer word", inBlock("truex"), Path::fullReader},
        {"a literal cut by the end", R"({"v":fals)", Path::fullReader},
    };
    for (const auto &c : cases)
        expectSameAsFullReader(c);
}

// Depth has two separate counts: one from the root for what lies outside blocks, and one that
// starts afresh at a block. Content past a bound can still be settled by the pass, so those rows
// are onePass; a syntax error before or after the deep part sends the content to the reader all
// the same.
TEST(ContentPreviewTest, NestingBounds) {
    const int outside = kMaxOutsideBlockDepth;
    const int inside = kMaxBlockDepth;
    const std::string text = R"({"type":"text","text":"a","v":)";
    // A canvas stands at level 2, so outside - 2 lists in it just fit. A node stands at level 4,
    // after the root, the canvas and the list of nodes, so outside - 4 fit there. A node's block
    // leaves this count if it is an object, but not if it is a list. In the toggle row the toggle
    // is level 1, its children 2 and the child 3, so inside - 2 more lists reach inside + 1, one
    // too many for the outer block.
    const Case cases[] = {
        // The root is level 1 and each list under "x" one more.
        {"outside at the bound", R"({"x":)" + nested(outside - 1) + "}", Path::onePass},
        {"outside one deeper", R"({"x":)" + nested(outside) + "," + page(textBlock(R"("a")")).substr(1),
         Path::onePass},
        {"objects outside one deeper", "{\"x\":" + nestedObjects(outside) + "}", Path::onePass},
        {"far too deep outside", R"({"x":)" + nested(100'000) + "}", Path::onePass},
        {"too deep, then broken", R"({"x":)" + nested(outside) + R"(,"y":})", Path::fullReader},
        {"broken, then too deep", R"({"y":,"x":)" + nested(outside) + "}", Path::fullReader},
        {"too deep under blocks that are no list", R"({"blocks":{"a":)" + nested(outside - 1) + "}}",
         Path::onePass},
        {"too deep under blocks that are later a list",
         R"({"blocks":{"a":)" + nested(outside - 1) + R"(},"blocks":[]})", Path::onePass},
        {"a canvas at the bound", R"({"blocks":[],"canvas":{"x":)" + nested(outside - 2) + "}}",
         Path::onePass},
        {"a canvas one deeper", R"({"blocks":[],"canvas":{"x":)" + nested(outside - 1) + "}}", Path::onePass},
        {"a canvas node at the bound", R"({"canvas":{"nodes":[{"x":)" + nested(outside - 4) + "}]}}",
         Path::onePass},
        {"a canvas node one deeper", R"({"canvas":{"nodes":[{"x":)" + nested(outside - 3) + "}]}}",
         Path::onePass},
        {"a canvas that is a list", R"({"canvas":[)" + nested(outside - 1) + "]}", Path::onePass},
        {"a node block is not bound", R"({"canvas":{"nodes":[{"block":{"v":)" + nested(1000) + "}}]}}",
         Path::onePass},
        {"a node block that is a list", R"({"canvas":{"nodes":[{"block":)" + nested(outside - 3) + "}]}}",
         Path::onePass},
        {"nodes that are an object", R"({"canvas":{"nodes":{"n":{"block":)" + nested(outside - 3) + "}}}}",
         Path::onePass},
        // The block is level 1 and each list under "v" one more.
        {"a block at the bound", page(text + nested(inside - 1) + "}"), Path::onePass},
        {"a block one deeper", page(text + nested(inside) + "}," + textBlock(R"("b")")), Path::onePass},
        {"a block of objects one deeper", page(text + nestedObjects(inside) + "}"), Path::onePass},
        {"a block far deeper", page(text + nested(100'000) + "}"), Path::onePass},
        {"a block one deeper with a wrong text",
         page(R"({"type":"text","text":3,"v":)" + nested(inside) + "}"), Path::onePass},
        {"deep inside a toggle's child",
         page(R"({"type":"toggle","children":[{"type":"text","text":"b","v":)" + nested(inside - 2) + "}]}," +
              textBlock(R"("a")")),
         Path::onePass},
        {"lists in the list at any depth", page(nested(100'000) + "," + textBlock(R"("a")")), Path::onePass},
        {"deep lists in a list replaced later",
         R"({"blocks":[)" + nested(100'000) + R"(],"blocks":[{"type":"text","text":"a"}]})", Path::onePass},
    };
    // Taken by reference, since contents here reach 200,000 bytes: 100,000 opening brackets and as
    // many closing ones.
    for (const auto &c : cases)
        expectSameAsFullReader(c);
}

// A string over the bound in a block (a picture's data) keeps the block as its text, which the
// preview passes over. Strings this long and plain are left out of the full reader's parse.
TEST(ContentPreviewTest, LongStrings) {
    // One byte more than the bound, all plain letters, so the length in the source is also the
    // length once read.
    const std::string overBound(kMaxBlockStringBytes + 1, 'A');
    // The row with the text 3 brings two rules together: the wrong type sits in a text block, but
    // the long string beside it has the whole block kept as stored text. The last two rows put the
    // long string where no block holds it, beside the blocks and in a list that is itself an
    // element of the blocks.
    const Case cases[] = {
        {"a picture over the bound beside a text",
         page(R"({"type":"image","id":"p","data":")" + overBound + "\"}," + textBlock(R"("a")")),
         Path::onePass},
        {"a text over the bound", page(textBlock("\"" + overBound + "\"")), Path::onePass},
        {"a wrong text beside a long string", page(R"({"type":"text","text":3,"data":")" + overBound + "\"}"),
         Path::onePass},
        {"a long string outside blocks",
         R"({"x":")" + overBound + "\"," + page(textBlock(R"("a")")).substr(1), Path::onePass},
        {"a long string in a list in the list", page("[\"" + overBound + "\"]," + textBlock(R"("a")")),
         Path::onePass},
    };
    for (const auto &c : cases)
        expectSameAsFullReader(c);
}

// At the bound, what counts is the string's length once its escapes are read; a key never counts.
TEST(ContentPreviewTest, LongStringsAtTheBound) {
    const size_t bound = kMaxBlockStringBytes;
    // The member under test comes before the text, so the pass has already met it when it reads a.
    // The preview shows a if the block is within the bound and leaves it out if not.
    const auto beside = [](const std::string &member) {
        return page(R"({"type":"text","id":"t",)" + member + R"(,"text":"a"})");
    };
    const Case cases[] = {
        {"a string at the bound", beside(R"("v":")" + std::string(bound, 'A') + "\""), Path::onePass},
        {"an escape brings a string to the bound",
         beside(R"("v":")" + std::string(bound - 1, 'A') + R"(\n")"), Path::onePass},
        {"a surrogate pair takes a string over the bound",
         beside(R"("v":")" + std::string(bound - 3, 'A') + R"(\ud83d\ude00")"), Path::onePass},
        {"a key over the bound", beside("\"" + std::string(bound + 1, 'A') + "\":1"), Path::onePass},
    };
    for (const auto &c : cases)
        expectSameAsFullReader(c);
}

// Pages as the program writes them, every kind of block and pictures among them, are previewed in
// the single pass.
TEST(ContentPreviewTest, PagesAsTheProgramWritesThem) {
    // The u on the first piece makes the whole joined literal UTF-16. Next to the known kinds it
    // holds a type named future, which adds no line to the search text expected below.
    const QString everyKind =
        uR"({"version":1,"blocks":[)"
        R"({"type":"text","id":"h","text":"## Plan \"A\" \\ \u0001 é 😀","blockType":"heading1"},)"
        R"({"type":"toggle","id":"t","title":"T","expanded":true,"children":[)"
        R"({"type":"column_container","id":"c","columns":[{"id":"l","widthRatio":1.5,"blocks":[)"
        R"({"type":"code","id":"k","code":"x","language":"c"}]},{"id":"r","widthRatio":0.5,)"
        R"("blocks":[{"type":"callout","id":"o","variant":"error","text":"!"}]}]}]},)"
        R"({"type":"divider","id":"d"},{"type":"page_ref","id":"p","pageId":"q","cachedTitle":"Q"},)"
        R"({"type":"table","id":"tb","cells":[["a"],["b","c"]],"columnWidths":[160.0,1e-300]},)"
        R"({"type":"database","id":"db","title":"Herd","views":[],"view":"timeline",)"
        R"("rows":[{"id":"r","values":{"x":[1,{"y":2.5e300}]}},{"id":"r2","cachedTitle":"Zebra"}]},)"
        R"({"type":"database","id":"db2","title":"Flock","columns":[{"id":"n","name":"Name"},)"
        R"({"id":"k","name":"Kind","type":"text"},{"id":"w","name":"Weight","type":"number"},)"
        R"({"id":"s","name":"Stage","type":"select"}],"rows":[{"id":"q","cachedTitle":"Dolly",)"
        R"("values":{"k":"Merino","w":2.50,"s":"o"}}]},)"
        R"({"type":"future","id":"u","payload":[null,true,-0.0]},)"
        R"({"type":"text","id":"b","text":"**Buy** `milk`\n\nnow","blockType":"checkbox",)"
        R"("checked":true,"marks":[{"start":0,"end":3,"type":"bold"}]}],)"
        R"("canvas":{"zoom":0.5,"offset":[1.0,2.0],"nodes":[{"id":"n","kind":"block",)"
        R"("block":{"type":"text","id":"cb","text":"on canvas"}},{"id":"s","kind":"shape","shape":"sticky",)"
        R"("text":"sticky"}],"edges":[{"id":"e","from":"n","to":"s","label":"leads to"}]}})"_qs;
    // Reading this text and writing it again below gives the serializer's own member order, and it
    // is that order that lets the pass collect the search text by itself.
    const auto read = BlockSerializer::deserialize(everyKind);
    ASSERT_TRUE(read.has_value());
    // 256 KiB become 349,528 base64 characters, so the pictures dwarf the texts that the pass has
    // to find around them.
    QByteArray file(256 * 1024, Qt::Uninitialized);
    // A fixed formula gives the same bytes in each run; the shifted term varies the pattern every
    // 512 bytes.
    for (qsizetype i = 0; i < file.size(); ++i)
        file[i] = char((i * 131) ^ (i >> 9));
    const QString data = QString::fromLatin1(file.toBase64());
    BlockList blocks = (*read)->blocks();
    // One picture goes between the heading and the toggle and the other to the end, so there is
    // text to find both before and after a long string.
    blocks.insert(1, ImageBlock::create(u"i1"_qs, data));
    blocks.append(ImageBlock::create(u"i2"_qs, data + data));
    // The changed list of blocks needs a new document, and the canvas has to be handed over, or
    // its texts would be missing from the lines expected below.
    const DocumentPtr document = EditorDocument::create(blocks, {.canvas = (*read)->canvas()});
    const std::string content = BlockSerializer::serializeUtf8(*document);

    const auto preview = previewOfStoredContentInOnePass(content);
    ASSERT_TRUE(preview.has_value());
    EXPECT_TRUE(*preview == fullReaderPreview(content)) << describe(*preview);
    // Made from the two top-level text blocks, h and b, alone. Markdown is stripped and the blank
    // line in b becomes a space; titles, cells and canvas texts do not appear.
    EXPECT_EQ(preview->value_or(QString()), u"Plan \"A\" \\ \u0001 é 😀 Buy milk now"_qs);

    const auto text = listedTextsOfStoredContentInOnePass(content).searchText;
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, textLinesOf(*document).join(u'\n'));
    EXPECT_EQ(*text, fullReaderText(content));
    // Lines come in document order, a title before what it heads and the blocks before the canvas.
    // Markdown stays, unlike in the preview, and the blank line in b is an entry of its own.
    // Dolly's weight is written 2.50 and shows as 2.5, while the select cell with the value o adds
    // no line.
    EXPECT_EQ(text->split(u'\n'), QStringList({u"## Plan \"A\" \\ \u0001 é 😀"_qs,
                                               "T",
                                               "x",
                                               "!",
                                               "Q",
                                               "a",
                                               "b",
                                               "c",
                                               "Herd",
                                               "Zebra",
                                               "Flock",
                                               "Dolly",
                                               "Merino",
                                               "2.5",
                                               "**Buy** `milk`",
                                               "",
                                               "now",
                                               "on canvas",
                                               "sticky",
                                               "leads to"}));
}

// A page's text for search, read in the single pass where the order of the bytes tells it, else
// by the reader behind it; either way the text of what the document reader reads, and nothing of
// what the reader keeps as stored text.
TEST(ContentPreviewTest, ThePagesTextAsTheReaderReadsIt) {
    // Hides the outer Case and adds the expected text, so here the full reader is itself checked
    // against a written-out answer.
    struct Case {
        const char *name;
        std::string content;
        // Tells who settles the search text; the preview of the same content may be settled by the
        // other.
        Path path;
        // Lines joined by line feeds. A database gives its title, then for each row the title and
        // the cells shown, in the order the row stores them: r2 has its weight before its notes,
        // hence S, 100.0, true. Null and empty cells add no line, and neither do cells whose
        // column is the first, is a select, has a null type or does not exist.
        QString text;
    };
    const std::string overBound(kMaxBlockStringBytes + 1, 'A');
    // Left open inside the children, for a row to close with ]}. The toggle is level 1, its
    // children 2 and a child 3, so nested(kMaxBlockDepth - 3) in a child just fits. With
    // kMaxBlockDepth - 2 it is one level too deep, which keeps all of the toggle's text out, title
    // included.
    const std::string toggle = R"({"type":"toggle","id":"g","title":"T","expanded":true,"children":[)";
    const std::string table = R"({"type":"table","id":"tb","cells":)";
    // The first column shows the rows' titles; a type this version does not know reads as text.
    const std::string herd =
        R"({"type":"database","id":"db","title":"D","columns":[{"id":"n","name":"Name"},)"
        R"({"id":"t","name":"Notes","type":"text"},{"id":"m","name":"Weight","type":"number"},)"
        R"({"id":"s","name":"Stage","type":"select"},{"id":"u","name":"Later","type":"rollup"},)"
        R"({"id":"v","name":"Untyped"},{"id":"x","name":"Broken","type":null},{"name":"No id"}],)";
    const auto canvas = [](const std::string &scene) {
        return R"({"version":1,"blocks":[],"canvas":)" + scene + "}";
    };
    // The fullReader rows show where reading in byte order is not enough. A title after the
    // children belongs before their text, a text before its type may turn out not to count, and a
    // second text replaces one already met. Repeating the whole list of blocks or the whole canvas
    // is no such case: the pass can drop the earlier one. Edges written before the nodes are none
    // either, and their labels still come last.
    const Case cases[] = {
        {"members the program writes first", page(toggle + textBlock(R"("a")") + "]}"), Path::onePass,
         "T\na"},
        {"type after the text", page(R"({"text":"a","type":"text"})"), Path::fullReader, "a"},
        {"the text twice", page(R"({"type":"text","text":"a","text":"b"})"), Path::fullReader, "b"},
        {"the type twice", page(R"({"type":"code","code":"x","type":"text","text":"a"})"), Path::fullReader,
         "a"},
        {"a title after the children",
         page(R"({"type":"toggle","children":[{"type":"text","text":"a"}],"title":"T"})"), Path::fullReader,
         "T\na"},
        {"a database's name after its rows",
         page(R"({"type":"database","rows":[{"cachedTitle":"r"}],"title":"D"})"), Path::fullReader, "D\nr"},
        {"a number in a cell", page(table + R"([["a",3,2.5,true,null]]})"), Path::fullReader,
         "a\n3\n2.5\ntrue\nnull"},
        {"a list in a cell", page(table + R"([[["a"]]]})"), Path::fullReader, R"(["a"])"},
        {"rows that are no lists", page(table + R"(["a",{"b":"c"},["d"]]})"), Path::onePass, "d"},
        {"children that are no list", page(R"({"type":"toggle","title":"T","children":{"a":"b"}})"),
         Path::onePass, "T"},
        {"children that are no blocks", page(toggle + R"("a",1,["b"],)" + textBlock(R"("c")") + "]}"),
         Path::onePass, "T\nc"},
        {"texts in the wrong kind of block",
         page(R"({"type":"code","text":"a","title":"b"},{"type":"text","code":"c","cachedTitle":"d"})"),
         Path::onePass, ""},
        {"texts of the wrong type", page(R"({"type":"text","text":1},{"type":"toggle","title":["a"]})"),
         Path::onePass, ""},
        {"a type of the wrong type", page(R"({"type":["text"],"text":"a"},{"type":null,"text":"b"})"),
         Path::onePass, ""},
        {"blocks this version does not know",
         page(
             R"({"type":"future","text":"a","children":[{"type":"text","text":"b"}]},{"type":"kanban","text":"c"})"),
         Path::onePass, ""},
        {"what a database shows and what it does not",
         page(R"({"type":"database","id":"db","title":"D","columns":[{"id":"n","name":"Name","options":)"
              R"([{"id":"o","label":"Done"}]}],"rows":[{"id":"r","pageId":"p","cachedTitle":"R",)"
              R"("values":{"n":"value"}},{"id":"s"}]})"),
         Path::onePass, "D\nR"},
        {"a database's text and number cells as the table shows them",
         page(herd + R"("rows":[{"id":"r","cachedTitle":"R","values":{"n":"title","t":"wool","m":2.50,)"
                     R"("s":"o","u":"x","v":7,"x":"broken","z":"no column","q\u0074":1}},)"
                     R"({"id":"r2","cachedTitle":"S","values":{"m":1e2,"t":true,"v":null,"u":""}}]})"),
         Path::onePass, "D\nR\nwool\n2.5\nx\n7\nS\n100.0\ntrue"},
        {"a list in a text cell",
         page(herd + R"("rows":[{"cachedTitle":"R","values":{"t":["a",1.0,{"b":null}]}}]})"), Path::onePass,
         "D\nR\n[\"a\",1.0,{\"b\":null}]"},
        {"a row's cells before its title", page(herd + R"("rows":[{"values":{"t":"a"},"cachedTitle":"R"}]})"),
         Path::fullReader, "D\nR\na"},
        {"a database's columns after its rows",
         page(R"({"type":"database","title":"D","rows":[{"cachedTitle":"R","values":{"t":"a"}}],)"
              R"("columns":[{"id":"n"},{"id":"t"}]})"),
         Path::fullReader, "D\nR\na"},
        {"a cell named twice",
         page(herd + R"("rows":[{"cachedTitle":"R","values":{"t":"a","m":1,"t":"b"}}]})"), Path::fullReader,
         "D\nR\nb\n1"},
        {"marks and their targets",
         page(
             R"({"type":"text","text":"a","marks":[{"start":0,"end":1,"type":"link","href":"https://x.example"}]})"),
         Path::onePass, "a"},
        {"escapes in names and texts", page(R"({"t\u0079pe":"t\u0065xt","text":"\u00e9\n\ud83d\ude00"})"),
         Path::onePass, u"é\n😀"_qs},
        {"a byte order mark starting a text",
         page(textBlock(R"("\ufeff")") + "," + textBlock(R"("\ufeffa")")), Path::onePass, "a"},
        {"the last blocks count",
         R"({"blocks":[{"type":"text","text":"a"}],"blocks":[{"type":"text","text":"b"}]})", Path::onePass,
         "b"},
        {"a picture over the bound keeps its toggle's text out",
         page(toggle + textBlock(R"("a")") + R"(,{"type":"image","data":")" + overBound + "\"}]}," +
              textBlock(R"("b")")),
         Path::onePass, "b"},
        {"a toggle past the nesting bound keeps its text out",
         page(toggle + R"({"type":"text","text":"a","v":)" + nested(kMaxBlockDepth - 2) + "}]}," +
              textBlock(R"("b")")),
         Path::onePass, "b"},
        {"a toggle at the nesting bound",
         page(toggle + R"({"type":"text","text":"a","v":)" + nested(kMaxBlockDepth - 3) + "}]}"),
         Path::onePass, "T\na"},
        {"too deep outside blocks",
         R"({"x":)" + nested(kMaxOutsideBlockDepth) + "," + page(textBlock(R"("a")")).substr(1),
         Path::onePass, ""},
        {"the canvas after the blocks, edges after nodes",
         R"({"canvas":{"edges":[{"label":"e"}],"nodes":[{"kind":"shape","text":"s"}]},"blocks":[)" +
             textBlock(R"("a")") + "]}",
         Path::onePass, "a\ns\ne"},
        {"cards, shapes and labels",
         canvas(R"({"nodes":[{"kind":"block","block":{"type":"toggle","title":"T","children":[)" +
                textBlock(R"("a")") +
                R"(]}},{"kind":"ink","text":"no"},{"kind":"shape","text":"s",)"
                R"("block":{"type":"text","text":"no"}},"x",{"kind":"block","text":"no"}],)"
                R"("edges":[{"label":""},{"from":"a","label":"e"},1]})"),
         Path::onePass, "T\na\ns\ne"},
        {"a label after a card over the bound",
         canvas(R"({"nodes":[{"kind":"block","block":{"type":"text","text":"a","v":")" + overBound +
                R"("}},{"kind":"shape","text":"s"}],"edges":[{"label":"e"}]})"),
         Path::onePass, "s\ne"},
        {"a node's kind after its text", canvas(R"({"nodes":[{"text":"s","kind":"shape"}]})"),
         Path::fullReader, "s"},
        {"a node's kind twice", canvas(R"({"nodes":[{"kind":"block","kind":"shape","text":"s"}]})"),
         Path::fullReader, "s"},
        {"nodes twice", canvas(R"({"nodes":[{"kind":"shape","text":"a"}],"nodes":[]})"), Path::fullReader,
         ""},
        {"the last canvas counts",
         R"({"blocks":[],"canvas":{"nodes":[{"kind":"shape","text":"a"}]},"canvas":{"edges":[{"label":"b"}]}})",
         Path::onePass, "b"},
        {"a canvas that is no object", R"({"blocks":[],"canvas":[{"nodes":[{"kind":"shape","text":"a"}]}]})",
         Path::onePass, ""},
        {"broken JSON reads as its text", R"({"blocks":[{"type":"text","text":"a"})", Path::fullReader,
         R"({"blocks":[{"type":"text","text":"a"})"},
        {"older plain text", "# Notes\n\nA [[tarnel_table:eyJjZWxscyI6W1sieCJdXX0=]] zebra", Path::fullReader,
         "# Notes\n\nA \nx\n zebra"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto onePass = listedTextsOfStoredContentInOnePass(c.content).searchText;
        EXPECT_EQ(onePass.has_value(), c.path == Path::onePass);
        // If the pass gave up there is no text to compare; the check above has already made sure
        // that it gave up where it should.
        if (onePass) {
            EXPECT_EQ(*onePass, c.text);
        }
        // With the reader behind the pass, a text must come back for every row, and the same one
        // that the reader gives when it works alone.
        EXPECT_EQ(listedTextsOfStoredContent(c.content).searchText, c.text);
        EXPECT_EQ(fullReaderText(c.content), c.text);
    }
}

} // namespace
