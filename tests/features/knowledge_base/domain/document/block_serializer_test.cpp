/*
 * Checks how a knowledge base document is read from stored text and written back. Text that is
 * valid JSON becomes blocks and, if present, a canvas scene; text that is not JSON is read as the
 * older plain form with embedded table markers. JSON of the wrong shape, or nested too deeply
 * outside blocks, gives an error instead of a document. Blocks that are too deep or hold too long
 * a string are kept as raw text, so that writing returns them unchanged. The last tests hold the
 * hand-written output to the exact form the JSON library produces.
 */
#include "features/knowledge_base/domain/document/block_serializer.h"

#include "features/knowledge_base/domain/canvas/block_node.h"
#include "features/knowledge_base/domain/canvas/canvas_scene.h"
#include "features/knowledge_base/domain/canvas/ink_node.h"
#include "features/knowledge_base/domain/document/content_json_parser.h"
#include "features/knowledge_base/domain/document/database_block.h"
#include "features/knowledge_base/domain/document/knowledge_content_utils.h"
#include "features/knowledge_base/domain/document/table_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/document/toggle_block.h"
#include "features/knowledge_base/domain/document/unknown_block.h"

#include <gtest/gtest.h>

namespace {

// A failed read is reported with its reason, and the test goes on with a document made from no
// blocks. A fatal ASSERT cannot be used here, because it returns without a value.
DocumentPtr read(const QString &text) {
    auto result = BlockSerializer::deserialize(text);
    EXPECT_TRUE(result.has_value()) << (result ? std::string() : result.error().reason.toStdString());
    return result ? *result : EditorDocument::create({});
}

// Builds the older form's table marker: the table's JSON in Base64 between a fixed prefix and
// closing brackets.
QString legacyMarker(const QByteArray &json) {
    return u"[[tarnel_table:"_qs + QString::fromLatin1(json.toBase64()) + u"]]"_qs;
}

// The block at the index must be a text block, since the result of the cast is dereferenced
// unchecked. The reference points into the document, so the caller has to keep that document
// alive.
const TextBlock &textAt(const DocumentPtr &document, int index) {
    return *document->blocks().at(index)->as<TextBlock>();
}

// The mark offsets count UTF-16 units: the six letters take 0..6, the space is at 6, and the emoji
// takes two units, so the link over it is 7..9.
TEST(BlockSerializerTest, EveryKindRoundTripsToTheSameText) {
    // Key order, integers apart from reals (160.0), and non-ASCII text written as itself.
    const QString text = QStringLiteral(
        R"({"version":2,"mode":"canvas","showTitle":false,"blocks":[)"
        R"({"type":"text","id":"t1","text":"Привет 😀","blockType":"checkbox","checked":true,)"
        R"("marks":[{"start":0,"end":6,"type":"bold"},{"start":7,"end":9,"type":"link","href":"https://x.test"}]},)"
        R"({"type":"callout","id":"c1","variant":"warning","text":"careful"},)"
        R"({"type":"code","id":"k1","code":"int x;","language":"cpp"},)"
        R"({"type":"table","id":"tb","cells":[["a","b"],["c","d"]],"columnWidths":[160.0,90.5],"hasHeaderRow":true,"hasHeaderColumn":false},)"
        R"({"type":"divider","id":"d1"},)"
        R"({"type":"image","id":"i1","data":"aGVsbG8="},)"
        R"({"type":"database","id":"db","title":"Tasks","pageOpenMode":"popup","showPropertiesInPage":false,)"
        R"("views":[{"id":"v1","type":"board","name":"Board","showCardPreview":false},{"id":"v2","type":"table"}],)"
        R"("activeView":"v2","columns":[{"id":"c0","name":"Name","type":"text","width":240.0},)"
        R"({"id":"c1","name":"Status","type":"select","width":180.0,"options":[{"id":"o1","label":"Done","colorIndex":2}]}],)"
        R"("rows":[{"id":"r1","pageId":"p1","cachedTitle":"First","values":{"c1":"o1","n":1.5,"m":["a"]}},{"id":"r2","cachedTitle":""}]},)"
        R"({"type":"page_ref","id":"pr","pageId":"p9","cachedTitle":"Other","cachedIconName":"star"},)"
        R"({"type":"toggle","id":"tg","title":"More","expanded":false,"children":[{"type":"text","id":"t2","text":"in","blockType":"quote"}]},)"
        R"({"type":"column_container","id":"cc","columns":[{"id":"l","widthRatio":1.0,"blocks":[{"type":"divider","id":"d2"}]},)"
        R"({"id":"r","widthRatio":2.5,"blocks":[]}]},)"
        R"({"weird":[1,2.0,{"b":null}],"id":"u1","type":"future"}],)"
        R"("canvas":{"zoom":1.5,"offset":[10.0,-4.25],"nodes":[)"
        R"({"id":"n1","x":0.0,"y":164.0,"w":400.0,"h":140.0,"z":1,"color":4294901760,"kind":"block","block":{"type":"divider","id":"d3"}},)"
        R"({"id":"n2","x":5.0,"y":6.0,"w":7.0,"h":8.0,"z":-2,"kind":"shape","shape":"sticky","text":"note","fill":4278190335},)"
        R"({"id":"n3","x":1.0,"y":2.0,"w":3.0,"h":4.0,"z":0,"kind":"ink","strokeWidth":3.0,"points":[0.0,1.0,2.0,3.0]}],)"
        R"("edges":[{"id":"e1","from":"n1","to":"n2","fromAnchor":"auto","toAnchor":"left","label":"goes","dashed":true,"arrow":"none","color":255},)"
        R"({"id":"e2","from":"n2","to":"n3","fromAnchor":"top","toAnchor":"auto","arrow":"both"}]}})");
    const auto document = read(text);
    // Comparing the whole string catches a reordered key, a dropped fraction or a default written
    // out where it was not stored. A new field or block kind should be added to this text as well.
    EXPECT_EQ(BlockSerializer::serialize(*document), text);
    // Only top-level blocks are counted. The text in the toggle, the divider in the column and the
    // one on the canvas are not among the eleven.
    EXPECT_EQ(document->blocks().size(), 11);
    EXPECT_EQ(textAt(document, 0).marks().size(), 2);
    ASSERT_TRUE(document->canvas());
    EXPECT_EQ(document->canvas()->nodes().size(), 3);
}

TEST(BlockSerializerTest, EmptyAndMinimalDocuments) {
    // An empty string is not an error: it reads as a version 1 document with one empty text block,
    // so there is a line to type in.
    const auto empty = read(QString());
    ASSERT_EQ(empty->blocks().size(), 1);
    EXPECT_EQ(textAt(empty, 0).text(), QString());
    EXPECT_EQ(empty->version(), 1);
    EXPECT_EQ(empty->mode(), EditorMode::document);
    EXPECT_TRUE(empty->showTitle());
    EXPECT_FALSE(empty->canvas());

    const auto written =
        BlockSerializer::serialize(*EditorDocument::create({TextBlock::create(u"x"_qs, {.id = u"a"_qs})}));
    // Values equal to their defaults are left out, here the mode, the title flag, the check and
    // the marks. The version and the block's kind are written even so.
    EXPECT_EQ(written,
              uR"({"version":1,"blocks":[{"type":"text","id":"a","text":"x","blockType":"paragraph"}]})"_qs);

    // A stored empty list gets the same single block as an empty string does.
    EXPECT_EQ(read(uR"({"blocks":[]})"_qs)->blocks().size(), 1);
    // A fractional version is truncated, not rounded, so 3.9 reads as 3.
    EXPECT_EQ(read(uR"({"version":3.9,"blocks":[]})"_qs)->version(), 3);
}

TEST(BlockSerializerTest, ReadersDefaultsAndFallbacks) {
    // Missing or unfamiliar values fall back here instead of failing the read. Values of the wrong
    // JSON type are mostly errors, which a later test covers.
    const auto document = read(QStringLiteral(
        R"({"blocks":[{"type":"text","text":"b","blockType":"bulletList","checked":true},)"
        R"({"type":"toggle","id":"t"},{"type":"kanban","id":"k"},{"type":"text","blockType":"nope",)"
        R"("marks":[{"start":3,"end":3},{"start":1.9,"end":4,"type":"sparkle"},7]},{"type":"callout","variant":"x"}]})"));
    const auto &bullet = textAt(document, 0);
    EXPECT_TRUE(bullet.checked());
    // The check is kept in memory on a bullet, but it is not written for that kind, so it is lost
    // with the next save and load.
    EXPECT_FALSE(
        BlockSerializer::serialize(*EditorDocument::create({document->blocks()[0]})).contains(u"checked"_qs));
    EXPECT_TRUE(document->blocks()[1]->as<ToggleBlock>()->expanded());
    // A "kanban" block is not kept as an unknown one. It is replaced by an empty text block that
    // takes over its id.
    EXPECT_EQ(textAt(document, 2).id(), u"k"_qs);
    EXPECT_EQ(textAt(document, 2).text(), QString());
    EXPECT_EQ(textAt(document, 3).type(), TextBlockType::paragraph);
    // Three marks are stored and one survives. 3..3 covers nothing, 7 is not an object, and in the
    // last one 1.9 is truncated to 1 and the unfamiliar type falls back to bold.
    EXPECT_EQ(textAt(document, 3).marks(), (TextMarks{{1, 4, TextMarkType::bold, std::nullopt}}));
}

TEST(BlockSerializerTest, UnknownBlocksKeepTheirObject) {
    const QString stored = uR"({"blocks":[{"b":1,"a":[true,null],"type":"later","id":"u"},{"x":2.0}]})"_qs;
    const auto once = read(stored);
    EXPECT_EQ(once->blocks()[0]->id(), u"u"_qs);
    const QString written = BlockSerializer::serialize(*once);
    // The object comes back with its keys in stored order and 2.0 still a real. The second one has
    // no id, and the one it gets in memory is not written into it.
    EXPECT_TRUE(written.contains(uR"({"b":1,"a":[true,null],"type":"later","id":"u"},{"x":2.0})"_qs));
    EXPECT_NE(read(stored)->blocks()[1]->id(), once->blocks()[1]->id()); // no stored id: a new one per read
}

TEST(BlockSerializerTest, TableWidthsFollowTheColumnsAndRaggedRowsArePadded) {
    // Each case holds the table's fields as JSON, then the cells and the column widths expected
    // after reading.
    struct Case {
        const char *name;
        const char *table;
        TableCells cells;
        QList<double> widths;
    };
    // The longest row sets the number of columns. Shorter rows are padded with empty cells,
    // missing widths become 160 and surplus widths are dropped, so [100,200] for three columns
    // reads as 100, 200, 160. With no rows there are no columns, and the stored width goes too.
    // Numbers, booleans and null in a cell become their JSON text.
    const Case cases[] = {
        {"missing widths",
         R"("cells":[["a","b","c"]],"columnWidths":[100,200])",
         {{"a", "b", "c"}},
         {100, 200, 160}},
        {"extra widths", R"("cells":[["a","b","c"]],"columnWidths":[1,2,3,4])", {{"a", "b", "c"}}, {1, 2, 3}},
        {"no rows", R"("cells":[],"columnWidths":[1])", {}, {}},
        {"ragged rows",
         R"("cells":[["a"],["b","c","d"],[]])",
         {{"a", "", ""}, {"b", "c", "d"}, {"", "", ""}},
         {160, 160, 160}},
        {"cells of other types",
         R"("cells":[[12,1.5,true,null]])",
         {{"12", "1.5", "true", "null"}},
         {160, 160, 160, 160}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto document =
            read(uR"({"blocks":[{"type":"table",)"_qs + QString::fromUtf8(c.table) + u"}]}"_qs);
        const auto *table = document->blocks()[0]->as<TableBlock>();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->cells(), c.cells);
        EXPECT_EQ(table->columnWidths(), c.widths);
    }
}

// The first database has an empty view list and no columns; the second has a view and a column
// with most of their fields missing.
TEST(BlockSerializerTest, DatabaseObjectDefaults) {
    const auto document = read(
        uR"({"blocks":[{"type":"database","id":"d","views":[],"view":"board","rows":[{"cachedTitle":"x"}]},)"
        R"({"type":"database","views":[{"id":"v","type":"gallery"}],"activeView":"gone",)"
        R"("columns":[{"type":"select","options":[{"colorIndex":2.9},{"label":"b","colorIndex":-1.5}]}]}]})"_qs);
    const auto *board = document->blocks()[0]->as<DatabaseBlock>();
    // A database without stored columns is given one, unnamed and 240 wide.
    ASSERT_EQ(board->columns().size(), 1);
    EXPECT_EQ(board->columns()[0].name(), QString());
    EXPECT_EQ(board->columns()[0].width(), 240.0);
    // With the view list empty, the single "view" value decides the kind of the one view that is
    // made, and that view becomes the active one.
    EXPECT_EQ(board->activeView().type(), DbViewType::board);
    EXPECT_EQ(board->activeViewId(), board->views()[0].id());
    const QString written = BlockSerializer::serialize(*EditorDocument::create({document->blocks()[0]}));
    // Fields that were not stored are not added by writing: the card preview, the view's name, and
    // the row's page id and values.
    EXPECT_FALSE(written.contains(u"showCardPreview"_qs));
    EXPECT_TRUE(written.contains(uR"("type":"board"}])"_qs)); // no empty "name"
    EXPECT_FALSE(written.contains(u"pageId"_qs));
    EXPECT_FALSE(written.contains(u"values"_qs));

    const auto *gallery = document->blocks()[1]->as<DatabaseBlock>();
    // The stored active view id is kept even though no view has it. Code that needs a real view
    // has to ask activeView(), which falls back to "v".
    EXPECT_EQ(gallery->activeViewId(), u"gone"_qs);
    EXPECT_EQ(gallery->activeView().id(), u"v"_qs);
    // An option's colour index is truncated toward zero; a missing id and label read as new and empty.
    const auto &options = gallery->columns()[0].options();
    ASSERT_EQ(options.size(), 2);
    EXPECT_EQ(options[0].colorIndex(), 2);
    EXPECT_EQ(options[1].colorIndex(), -1);
    EXPECT_EQ(options[0].label(), QString());
    EXPECT_FALSE(options[0].id().isEmpty());
    // A stored column without a width gets 180, not the 240 of the column supplied when none are
    // stored.
    EXPECT_EQ(gallery->columns()[0].width(), 180.0);
}

TEST(BlockSerializerTest, CanvasReadingAndWriting) {
    const auto document =
        read(uR"({"blocks":[],"canvas":{"offset":[1],"nodes":[)"
             R"({"kind":"ink","points":[1,2,3,4,5]},{"kind":"blob"},{"kind":"shape","shape":"star"}],)"
             R"("edges":[{"from":"a","to":"b"}]}})"_qs);
    const auto &scene = *document->canvas();
    EXPECT_EQ(scene.zoom(), 1.0);
    // An offset needs two numbers, so [1] is ignored as a whole and the origin is used.
    EXPECT_EQ(scene.offset(), QPointF(0, 0));
    // The node of kind "blob" is dropped, while the shape with the unfamiliar name stays, which
    // leaves two of three.
    ASSERT_EQ(scene.nodes().size(), 2);
    const auto *ink = scene.nodes()[0]->as<InkNode>();
    ASSERT_NE(ink, nullptr);
    // Points are stored as one flat list of x and y. Five numbers make two points, and the last
    // one, which has no partner, is dropped.
    EXPECT_EQ(ink->points(), (QList<QPointF>{{1, 2}, {3, 4}}));
    EXPECT_EQ(ink->strokeWidth(), 3.0);
    EXPECT_EQ(ink->width(), 320.0);
    EXPECT_EQ(ink->height(), 120.0);
    EXPECT_EQ(scene.edges()[0].arrow(), EdgeArrow::end);
    EXPECT_EQ(scene.edges()[0].fromAnchor(), EdgeAnchor::automatic);

    // A scene without nodes or edges is not written at all, so its zoom of 3.0 is not stored. The
    // canvas mode is written even so.
    const auto emptyScene =
        EditorDocument::create({TextBlock::create(u""_qs, {.id = u"a"_qs})},
                               {.mode = EditorMode::canvas, .canvas = CanvasScene::create({}, {}, 3.0)});
    EXPECT_EQ(
        BlockSerializer::serialize(*emptyScene),
        uR"({"version":1,"mode":"canvas","blocks":[{"type":"text","id":"a","text":"","blockType":"paragraph"}]})"_qs);
}

TEST(BlockSerializerTest, TextThatIsNotJsonIsReadAsTheLegacyForm) {
    // Blank text is not the same as empty text: the spaces are kept as the text of the block.
    const auto spaces = read(u"   "_qs);
    EXPECT_EQ(textAt(spaces, 0).text(), u"   "_qs);
    const auto broken = read(u"  {not json"_qs);
    ASSERT_EQ(broken->blocks().size(), 1);
    EXPECT_EQ(textAt(broken, 0).text(), u"  {not json"_qs);

    // The marker splits the text into three blocks, and the line breaks beside it stay with the
    // text on either side. The table follows the same rules as one from JSON, so its missing
    // second width becomes 160.
    const QString table = legacyMarker(R"({"cells":[["a","b"]],"columnWidths":[50],"hasHeaderRow":true})");
    const auto mixed = read(u"first\n"_qs + table + u"\nlast"_qs);
    ASSERT_EQ(mixed->blocks().size(), 3);
    EXPECT_EQ(textAt(mixed, 0).text(), u"first\n"_qs);
    // From here to the end of the test this name is the table pointer and hides the helper, so the
    // lines below have to call the serializer directly.
    const auto *read = mixed->blocks()[1]->as<TableBlock>();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->columnWidths(), (QList<double>{50, 160}));
    EXPECT_TRUE(read->hasHeaderRow());
    EXPECT_EQ(textAt(mixed, 2).text(), u"\nlast"_qs);

    // A marker that cannot be decoded is dropped, and the texts around it remain as two blocks.
    const auto undecodable = BlockSerializer::deserialize(u"first\n[[tarnel_table:AAAA]]\nlast"_qs);
    ASSERT_TRUE(undecodable);
    EXPECT_EQ((*undecodable)->blocks().size(), 2);
    // If the whole text is one such marker, dropping it would leave nothing, so it is kept as
    // plain text.
    const QString onlyMarker = u"[[tarnel_table:=]]"_qs;
    const auto kept = BlockSerializer::deserialize(onlyMarker);
    ASSERT_TRUE(kept);
    EXPECT_EQ((*kept)->blocks()[0]->as<TextBlock>()->text(), onlyMarker);
}

TEST(BlockSerializerTest, JsonOfTheWrongShapeIsUnreadable) {
    // These are valid JSON, so they must not be taken for the older plain form, which would show
    // the user raw JSON as text. Missing "blocks" or table "cells" is an error too, although a
    // missing toggle "children" is not. A mark whose start is a string also fails the read, while
    // a mark that is no object at all is skipped.
    const char *const cases[] = {
        R"({"version":1})",
        R"({"blocks":{}})",
        R"({"blocks":[3]})",
        R"({"blocks":[{"type":"text","text":5}]})",
        R"({"blocks":[{"type":"toggle","children":["x"]}]})",
        R"({"blocks":[{"type":"column_container","columns":[[]]}]})",
        R"({"blocks":[{"type":"table","cells":["a"]}]})",
        R"({"blocks":[{"type":"table"}]})",
        R"({"blocks":[{"type":"text","marks":[{"start":"0","end":2}]}]})",
        R"({"blocks":[{"type":"database","rows":[{"values":[]}]}]})",
        R"({"blocks":[{"type":"database","columns":[{"width":"wide"}]}]})",
        R"({"blocks":[],"canvas":{"nodes":[{"kind":"block","block":"x"}]}})",
        R"({"blocks":[],"canvas":{"nodes":[1]}})",
        R"({"showTitle":"no","blocks":[]})",
    };
    for (const char *text : cases) {
        SCOPED_TRACE(text);
        const auto result = BlockSerializer::deserialize(QString::fromUtf8(text));
        ASSERT_FALSE(result.has_value());
        EXPECT_FALSE(result.error().reason.isEmpty());
    }
    // This marker decodes to valid JSON, but to an array instead of a table object. That fails the
    // whole read, unlike a marker that cannot be decoded.
    const QString badMarker = legacyMarker(R"([1,2])");
    EXPECT_FALSE(BlockSerializer::deserialize(u"x"_qs + badMarker).has_value());
}

// A block whose JSON nests `depth` levels, the block object being the first.
QString nestedBlock(int depth) {
    // The object itself is level one, so only depth - 1 arrays follow: a depth of 3 gives two
    // nested arrays as the value of "v".
    return uR"({"type":"deep","id":"n","v":)"_qs + QString(depth - 1, u'[') + QString(depth - 1, u']') +
           u"}"_qs;
}

TEST(BlockSerializerTest, BlocksBeyondTheBoundsAreKeptAsTheirRawText) {
    struct Case {
        const char *name;
        QString block;
        bool raw;
    };
    // The filler is plain ASCII, so the number of characters equals the number of bytes that the
    // bound counts.
    const QString atLimit(qsizetype(kMaxBlockStringBytes), u'A');
    // The bounds are inclusive: a block exactly at one is parsed. The extra space in the larger
    // image's JSON shows that the stored text is kept and not rebuilt. In the toggle case the
    // object and its "children" array add two levels to a block of depth bound - 1, which is one
    // too many, so the outer toggle becomes raw as a whole.
    const Case cases[] = {
        {"depth at the bound", nestedBlock(kMaxBlockDepth), false},
        {"one level deeper", nestedBlock(kMaxBlockDepth + 1), true},
        {"image at the bound", uR"({"type":"image","id":"n","data":")"_qs + atLimit + u"\"}"_qs, false},
        {"image one byte larger", uR"({"type":"image","id":"n", "data":")"_qs + atLimit + u"A\"}"_qs, true},
        {"deep inside a toggle",
         uR"({"type":"toggle","id":"n","children":[)"_qs + nestedBlock(kMaxBlockDepth - 1) + u"]}"_qs, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The same block is tried in the list and in a canvas node. Depth is counted from the
        // block's own object, so the extra levels around a canvas node must not change the
        // outcome.
        for (const bool onCanvas : {false, true}) {
            const QString text =
                onCanvas ? uR"({"blocks":[],"canvas":{"zoom":1.0,"offset":[0.0,0.0],"nodes":[)"
                           R"({"id":"x","x":0.0,"y":0.0,"w":1.0,"h":1.0,"z":0,"kind":"block","block":)"_qs +
                               c.block + u"}],\"edges\":[]}}"_qs
                         : uR"({"version":1,"blocks":[)"_qs + c.block + u"]}"_qs;
            const auto document = read(text);
            const BlockPtr block =
                onCanvas ? document->canvas()->nodes()[0]->as<BlockNode>()->block() : document->blocks()[0];
            EXPECT_EQ(block->id(), u"n"_qs);
            const auto *unknown = block->as<UnknownBlock>();
            // An unfamiliar kind within the bounds is an UnknownBlock too, so the raw flag has to
            // be checked as well. For the image within the bound the pointer is null, which counts
            // as not raw.
            EXPECT_EQ(unknown && unknown->isRawText(), c.raw);
            if (c.raw) {
                EXPECT_EQ(unknown->rawText(), json_text::toUtf8(c.block));
            }
            const QString written = BlockSerializer::serialize(*document);
            // In the canvas case the empty block list gains a text block with a new id on reading,
            // so the full output cannot be predicted and only the block's own text is looked for.
            if (onCanvas) {
                EXPECT_TRUE(written.contains(c.block));
            } else {
                EXPECT_EQ(written, text);
            }
        }
    }
}

// Strings over the bound are left out of the parse when nothing in them needs reading; what is
// read must be what reading them whole gives.
TEST(BlockSerializerTest, LongStringsLeftOutOfTheParseReadAsIfReadWhole) {
    // Ten bytes over the bound is enough to have the block that holds it kept raw.
    const std::string picture(kMaxBlockStringBytes + 10, 'A');
    const std::string first = R"({"type":"image","id":"p1","data":")" + picture + R"("})";
    // An escaped quote: read whole, as before.
    const std::string second = R"({"type":"image","id":"p2","data": ")" + picture + R"(\"B"})";
    const std::string text = R"({"version":1,"extra":")" + picture + R"(","blocks":[)" + first +
                             R"(,{"type":"text","id":"t","text":"between"},)" + second +
                             R"(,{"type":"text","id":"u","text":"after"}]})";
    const auto json = parseContentJson(text);
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ(json->root["extra"].get<std::string>(), picture) << "outside blocks the value is kept";
    // Only the blocks over the bound are listed, in document order, with their exact source text.
    // That includes the space before the second picture and its escaped quote.
    ASSERT_EQ(json->rawBlocks.size(), 2u);
    EXPECT_EQ(*json->rawBlocks[0].text, first);
    EXPECT_EQ(*json->rawBlocks[1].text, second);
    // The id is read from the oversized block as well, because the document needs it without
    // parsing the rest.
    EXPECT_EQ(json->rawBlocks[1].id, std::optional<std::string>("p2"));
    // The oversized blocks still take up places 0 and 2 in the parsed list, so the short ones stay
    // at 1 and 3. Anything that matches raw blocks to their positions depends on this.
    EXPECT_EQ(json->root["blocks"][1]["text"], "between");
    EXPECT_EQ(json->root["blocks"][3]["text"], "after");

    const auto document = read(
        json_text::fromUtf8(R"({"version":1,"blocks":[)" + first + R"(,{"type":"text","text":"after"}]})"));
    ASSERT_EQ(document->blocks().size(), 2);
    EXPECT_EQ(document->blocks()[0]->id(), u"p1"_qs);
    EXPECT_EQ(document->blocks()[0]->as<UnknownBlock>()->rawText(), first);
    EXPECT_EQ(document->blocks()[1]->as<TextBlock>()->text(), u"after"_qs);

    // A long string that would not have read as JSON still makes the text not JSON.
    std::string broken = first;
    // A bare line break is not allowed inside a JSON string. Putting it among the filler shows
    // that the skipped part is still checked for syntax.
    broken[first.find("AAAA") + 2] = '\n';
    EXPECT_EQ(parseContentJson(R"({"blocks":[)" + broken + "]}").error(), ContentJsonError::syntax);
    // Here the long string is fine but the closing brace of the root is missing, so the error must
    // also be found after a skipped string.
    EXPECT_EQ(parseContentJson(R"({"blocks":[)" + first + "]").error(), ContentJsonError::syntax);
}

TEST(BlockSerializerTest, DeepNestingOutsideBlocksIsUnreadable) {
    // The root object counts as one level. With as many arrays as the bound allows, the text is
    // one level too deep, and with one array fewer it just fits.
    const QString deep = uR"({"blocks":[],"extra":)"_qs + QString(kMaxOutsideBlockDepth, u'[') +
                         QString(kMaxOutsideBlockDepth, u']') + u"}"_qs;
    const auto result = BlockSerializer::deserialize(deep);
    EXPECT_FALSE(result.has_value());
    const QString fits = uR"({"blocks":[],"extra":)"_qs + QString(kMaxOutsideBlockDepth - 1, u'[') +
                         QString(kMaxOutsideBlockDepth - 1, u']') + u"}"_qs;
    EXPECT_TRUE(BlockSerializer::deserialize(fits).has_value());
}

// Only valid JSON can be too deep: text that breaks after the bound is the older plain form.
TEST(BlockSerializerTest, InvalidTextThatNestsDeeplyIsTheLegacyForm) {
    const QString open = QString(kMaxOutsideBlockDepth, u'[');
    const QString close = QString(kMaxOutsideBlockDepth, u']');
    // In each case the nesting passes the bound before the syntax breaks: brackets left open, the
    // root left open, words after the end, or a comma with no value after it. Stopping at the
    // bound would report these as too deep, so the check has to go on to the end of the text.
    const QString cases[] = {
        uR"({"version":1,"blocks":)"_qs + open,
        uR"({"version":1,"blocks":)"_qs + open + close,
        uR"({"blocks":[],"extra":)"_qs + open + close + u"} trailing"_qs,
        uR"({"blocks":[],"extra":)"_qs + open + u"1,]"_qs + close + u"}"_qs,
    };
    for (const QString &text : cases) {
        SCOPED_TRACE(text.toStdString());
        const auto document = read(text);
        ASSERT_EQ(document->blocks().size(), 1);
        // The whole text must survive unchanged in a single block, and the preview must agree with
        // the reader that it is readable.
        EXPECT_EQ(textAt(document, 0).text(), text);
        EXPECT_TRUE(KnowledgeContentUtils::getContentPreview(text).has_value());
    }

    const QString valid = uR"({"blocks":[],"extra":)"_qs + open + close + u"}"_qs;
    // Once the same nesting is closed correctly, the text is valid JSON that is too deep, so there
    // is no preview and a caller's fallback is used.
    const auto preview = KnowledgeContentUtils::getContentPreview(valid);
    EXPECT_FALSE(preview.has_value());
    EXPECT_EQ(preview.value_or(QString()), QString());
}

// Whole reals keep their fraction up to the library's 15 digits and switch to exponent form
// where it does.
TEST(BlockSerializerTest, RealsAreWrittenAsTheLibraryWritesThem) {
    // The values lie on both sides of the points where the notation changes, together with the
    // smallest positive double, negative zero and numbers with and without a fraction.
    const double cases[] = {1e5, 1e14, 1e15, 1e16, 1e21, 0.0001, 0.00001, 5e-324, -0.0, 160.0, 90.5, -1e5};
    for (const double value : cases) {
        SCOPED_TRACE(value);
        // A table with one cell has one column, so its width is the only number in the list and is
        // easy to find in the output.
        const auto document = EditorDocument::create({TableBlock::create({{u"a"_qs}}, {value})});
        const std::string written = BlockSerializer::serializeUtf8(*document);
        const std::string expected = Json(value).dump();
        // The brackets are part of the search, so a number that merely begins or ends with the
        // expected digits does not match.
        EXPECT_NE(written.find("\"columnWidths\":[" + expected + "]"), std::string::npos) << written;
    }
}

} // namespace

namespace {

// The model writes its text itself; it must be exactly what the library writes for the same JSON.
TEST(BlockSerializerTest, WrittenTextIsTheLibrarysCompactForm) {
    // Mixes characters that must be escaped, control characters with and without a short escape,
    // others written as themselves, and half of a surrogate pair, which has no valid UTF-8 form.
    const QString tricky = u"q\"b\\s/\n\r\t\b\f\x01\x1f\x7f é 😀 "_qs + QChar(0xD800) + u"end"_qs;
    const auto document = EditorDocument::create(
        {TextBlock::create(tricky),
         TableBlock::create({{tricky}, {u"x"_qs}},
                            {0.1, 1e20, -0.0, 160, 1e-7, 123456.789, 5e-324, 1.7976931348623157e308})});
    const std::string written = BlockSerializer::serializeUtf8(*document);
    // Parsing and dumping again gives the library's own text, with no indentation and non-ASCII
    // left as it is. The two can be equal only if the order of keys, the escapes and the digits of
    // each number agree.
    EXPECT_EQ(written, Json::parse(written).dump(-1, ' ', false));
    const auto back = read(QString::fromStdString(written));
    // The lone surrogate cannot survive UTF-8 and comes back as the replacement character U+FFFD.
    // The rest of the string must return unchanged.
    EXPECT_EQ(back->blocks()[0]->as<TextBlock>()->text(),
              QString(tricky).replace(QChar(0xD800), QChar(0xFFFD)));
}

} // namespace
