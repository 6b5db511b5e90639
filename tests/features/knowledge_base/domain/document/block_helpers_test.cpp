/*
 * Checks the helpers that flatten document blocks to plain text, pick a first text for a document
 * and create blocks from an insert choice. Container blocks are the main concern, since their text
 * comes from nested blocks, titles or rows, and blank parts must leave no empty lines.
 */
#include "features/knowledge_base/domain/document/block_helpers.h"

#include "features/knowledge_base/domain/document/code_block.h"
#include "features/knowledge_base/domain/document/database_block.h"
#include "features/knowledge_base/domain/document/divider_block.h"
#include "features/knowledge_base/domain/document/document_builders.h"
#include "features/knowledge_base/domain/document/image_block.h"
#include "features/knowledge_base/domain/document/table_block.h"

#include <gtest/gtest.h>

using namespace doc_test;

namespace {

TEST(BlockHelpersTest, PlainTextByKind) {
    struct Case {
        const char *name;
        BlockPtr block;
        QString text;
    };
    // Text blocks get a marker for their type, and table cells are joined by tabs within lines.
    // Columns are flattened in order and the empty text is skipped, giving "l" and "r" with no
    // gap. The toggle's expected text here is not used; its branch below has its own.
    const Case cases[] = {
        {"unchecked to-do", TextBlock::create(u"x"_qs, {.type = TextBlockType::checkbox}), u"☐ x"_qs},
        {"checked to-do", TextBlock::create(u"x"_qs, {.type = TextBlockType::checkbox, .checked = true}),
         u"☑ x"_qs},
        {"bullet", TextBlock::create(u"x"_qs, {.type = TextBlockType::bulletList}), u"• x"_qs},
        {"numbered", TextBlock::create(u"x"_qs, {.type = TextBlockType::numberedList}), u"- x"_qs},
        {"quote", TextBlock::create(u"x"_qs, {.type = TextBlockType::quote}), u"> x"_qs},
        {"divider", DividerBlock::create(), u"———"_qs},
        {"image", ImageBlock::create(std::nullopt, u"AAAA"_qs), QString()},
        {"table", TableBlock::create({{u"a"_qs, u"b"_qs}, {u"c"_qs, u"d"_qs}}, {1, 1}), u"a\tb\nc\td"_qs},
        {"toggle", toggle(u"t"_qs, {para(u"p"_qs), TextBlock::create(u"b"_qs)}), QString()},
        {"columns",
         columns(u"c"_qs,
                 {{TextBlock::create(u"l"_qs)}, {TextBlock::create(QString()), TextBlock::create(u"r"_qs)}}),
         u"l\nr"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.block->as<ToggleBlock>()) {
            // The title comes first, then the children; the first child adds no line, so "a" is
            // followed directly by "b".
            const auto titled = c.block->as<ToggleBlock>()->copyWith({.title = u"a"_qs});
            EXPECT_EQ(plainTextForBlock(*titled), u"a\nb"_qs);
        } else {
            EXPECT_EQ(plainTextForBlock(*c.block), c.text);
        }
    }
    // The untitled middle row is skipped, and neither the block's title T nor the column name
    // reaches the text.
    DbRow first(std::nullopt, std::nullopt, u"one"_qs);
    DbRow blank;
    DbRow third(std::nullopt, std::nullopt, u"three"_qs);
    const auto database = DatabaseBlock::create(QString(), {DbColumn(u"N"_qs)}, {},
                                                {.title = u"T"_qs, .rows = {first, blank, third}});
    EXPECT_EQ(plainTextForBlock(*database), u"one\nthree"_qs);
}

TEST(BlockHelpersTest, FirstLineOfText) {
    // The divider and the whitespace-only text are passed over, although a divider does have plain
    // text of its own. The toggle's title is trimmed and wins over its child.
    const BlockList blocks{
        DividerBlock::create(), TextBlock::create(u"   "_qs),
        ToggleBlock::create({TextBlock::create(u"child"_qs)}, true, std::nullopt, u" word "_qs)};
    EXPECT_EQ(firstLineOfText(blocks), u"word"_qs);
    // With no text anywhere the result is no value, not an empty string.
    EXPECT_EQ(firstLineOfText({TableBlock::empty(), ImageBlock::create(std::nullopt, QString())}),
              std::nullopt);
    // The search goes into columns and past the empty code block. Only outer whitespace is
    // trimmed: the text found is returned whole, inner line break included.
    EXPECT_EQ(
        firstLineOfText({columns(u"c"_qs, {{CodeBlock::create()}, {TextBlock::create(u" right\nmore"_qs)}})}),
        u"right\nmore"_qs);
}

TEST(BlockHelpersTest, CreateBlockStoresTheCataloguesPresetNames) {
    // The names are written into the new block's columns and options, so they are part of its data
    // from creation on.
    const auto board = createBlock(InsertBlockType::databaseBoard, DatabasePresetNames::russian());
    const auto *database = board->as<DatabaseBlock>();
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(database->columns()[0].name(), u"Название"_qs);
    EXPECT_EQ(database->columns()[1].name(), u"Статус"_qs);
    QStringList labels;
    for (const auto &option : database->columns()[1].options())
        labels.append(option.label());
    EXPECT_EQ(labels, (QStringList{u"К выполнению"_qs, u"В процессе"_qs, u"Готово"_qs}));

    const auto timeline = createBlock(InsertBlockType::databaseTimeline, DatabasePresetNames::english());
    EXPECT_EQ(timeline->as<DatabaseBlock>()->firstDateColumn()->name(), u"Date"_qs);
    // Two calls with equal arguments must give different ids, or inserted blocks could not be told
    // apart.
    EXPECT_NE(createBlock(InsertBlockType::table, {})->id(), createBlock(InsertBlockType::table, {})->id());
}

} // namespace
