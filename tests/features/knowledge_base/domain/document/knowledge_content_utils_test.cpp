/*
 * Pins down the plain text drawn from stored page content, which is either JSON with a list of
 * blocks or older Markdown text. Table cases feed content to the preview and compare the result,
 * while a separate test covers the Markdown stripping by itself. A preview that is present but
 * empty means readable content with nothing to show; a missing value means the content has the
 * wrong shape.
 */
#include "features/knowledge_base/domain/document/knowledge_content_utils.h"

#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/content_json_parser.h"

#include <gtest/gtest.h>

namespace {

// Every case here must yield a value, including empty content and JSON without blocks. A leading
// brace alone does not make content JSON: "{ oops" fails to parse, so it is previewed as text,
// with its line break turned into a space.
TEST(KnowledgeContentUtilsTest, Previews) {
    struct Case {
        const char *name;
        QString content;
        QString preview;
    };
    const Case cases[] = {
        {"empty", QString(), QString()},
        {"heading and bold paragraph",
         uR"({"blocks":[{"type":"text","text":"Plan","blockType":"heading1"},{"type":"text","text":"**Buy** milk"}]})"_qs,
         u"Plan Buy milk"_qs},
        {"only a callout", uR"({"blocks":[{"type":"callout","text":"hidden"}]})"_qs, QString()},
        {"no blocks key", uR"({"version":1})"_qs, QString()},
        {"empty texts are skipped",
         uR"({"blocks":[{"type":"text","text":""},{"type":"text"},{"type":"text","text":"a"}]})"_qs, u"a"_qs},
        {"legacy heading", u"# Title\n\nSome `code` here"_qs, u"Title Some code here"_qs},
        {"brace but not json", u"{ oops\nnext"_qs, u"{ oops next"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto preview = KnowledgeContentUtils::getContentPreview(c.content);
        ASSERT_TRUE(preview.has_value());
        EXPECT_EQ(*preview, c.preview);
    }
}

// Elements of the blocks list that are not objects are passed over however deep they nest: the
// depth bound guards only what a reader would build.
TEST(KnowledgeContentUtilsTest, NonObjectBlocksAreSkippedAtAnyDepth) {
    const auto nested = [](int depth) { return QString(depth, u'[') + QString(depth, u']'); };
    // Ten levels past the bound, so a reader that counted depth inside skipped elements would fail
    // these cases. The helper makes balanced brackets: a depth of 2 gives "[[]]".
    const QString deep = nested(kMaxOutsideBlockDepth + 10);
    struct Case {
        const char *name;
        QString content;
        QString preview;
    };
    // Only objects directly in the blocks list count, so the text "no" inside a nested array stays
    // out of the preview while "c" after it is found.
    const Case cases[] = {
        {"only a deep array", uR"({"blocks":[)"_qs + deep + u"]}"_qs, QString()},
        {"deep array before a text", uR"({"blocks":[)"_qs + deep + uR"(,{"type":"text","text":"a"}]})"_qs,
         u"a"_qs},
        {"deep arrays around texts",
         uR"({"blocks":[{"type":"text","text":"a"},)"_qs + deep + uR"(,{"type":"text","text":"b"},)"_qs +
             deep + u"]}"_qs,
         u"a b"_qs},
        {"scalars and a shallow array",
         uR"({"blocks":[1,"x",null,[{"type":"text","text":"no"}],{"type":"text","text":"c"}]})"_qs, u"c"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto preview = KnowledgeContentUtils::getContentPreview(c.content);
        ASSERT_TRUE(preview.has_value());
        EXPECT_EQ(*preview, c.preview);
        // The page itself still cannot be opened as blocks, and is not taken for plain text.
        EXPECT_FALSE(BlockSerializer::deserialize(c.content).has_value());
    }
}

// Valid JSON with a wrongly typed field gives no value and does not fall back to plain text,
// unlike input that fails to parse.
TEST(KnowledgeContentUtilsTest, WrongShapeIsUnreadableContent) {
    for (const QString &content : {uR"({"blocks":"x"})"_qs, uR"({"blocks":[{"type":"text","text":3}]})"_qs}) {
        SCOPED_TRACE(content.toStdString());
        const auto preview = KnowledgeContentUtils::getContentPreview(content);
        ASSERT_FALSE(preview.has_value());
        // With a default filled in, unreadable content looks the same as an empty page; only the
        // check above tells them apart.
        EXPECT_EQ(preview.value_or(QString()), QString());
    }
}

TEST(KnowledgeContentUtilsTest, StripMarkdown) {
    // The heading mark, the bold marks and the backticks go, the three line breaks shrink to one
    // space, and the trailing spaces are trimmed.
    EXPECT_EQ(KnowledgeContentUtils::stripMarkdown(u"## a **b** `c`\n\n\nd  "_qs), u"a b c d"_qs);
    // A hash inside a word is kept, while bold marks with nothing between them vanish along with
    // the spaces around them.
    EXPECT_EQ(KnowledgeContentUtils::stripMarkdown(u"x#y ** **"_qs), u"x#y"_qs);
}

} // namespace
