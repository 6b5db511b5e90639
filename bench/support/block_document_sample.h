/*
 * Builds a large editor document from a generator with a fixed seed. The main loop draws a block
 * kind, fills the block with random words or fixed values and appends it until the size is
 * reached, then hands the list over to the document. The helpers for words and text blocks take
 * the same generator by reference, so each draw shifts all later content. Changing a helper
 * therefore changes the whole page, not just its own blocks.
 */
#pragma once

// The 10,000-block page every knowledge benchmark measures: a fixed mix of every block kind.
#include "features/knowledge_base/domain/document/callout_block.h"
#include "features/knowledge_base/domain/document/code_block.h"
#include "features/knowledge_base/domain/document/column_container_block.h"
#include "features/knowledge_base/domain/document/database_block.h"
#include "features/knowledge_base/domain/document/divider_block.h"
#include "features/knowledge_base/domain/document/image_block.h"
#include "features/knowledge_base/domain/document/page_ref_block.h"
#include "features/knowledge_base/domain/document/table_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/document/toggle_block.h"
#include "features/knowledge_base/domain/document/unknown_block.h"

#include <random>

namespace bench_support {

// Counts top-level blocks; those nested in toggles and columns come on top.
inline constexpr int kBlocks = 10'000;

inline QString words(std::mt19937 &random, int count) {
    // Mixes Latin, Cyrillic and an emoji, which takes two UTF-16 units, so the text is not plain
    // ASCII and characters and units differ in number.
    static const QStringList vocabulary{u"plan"_qs,    u"заметка"_qs, u"review"_qs, u"the"_qs, u"release"_qs,
                                        u"встреча"_qs, u"draft"_qs,   u"notes"_qs,  u"😀"_qs,   u"budget"_qs};
    QStringList result;
    for (int i = 0; i < count; ++i)
        result.append(vocabulary[int(random() % vocabulary.size())]);
    return result.join(u' ');
}

inline BlockPtr textBlock(std::mt19937 &random) {
    // Twelve words of at least two units and eleven spaces make at least 35 units, so the mark
    // positions used below always lie inside the text.
    const QString text = words(random, 12);
    const auto type = static_cast<TextBlockType>(random() % 8);
    TextMarks marks;
    // The two marks are drawn separately, so a block can have both, one or neither; about half are
    // bold and a quarter have a link.
    if (random() % 2) marks.append({0, 4, TextMarkType::bold, std::nullopt});
    if (random() % 4 == 0) marks.append({5, 9, TextMarkType::link, u"https://example.test/a"_qs});
    return TextBlock::create(text,
                             {.type = type, .checked = type == TextBlockType::checkbox, .marks = marks});
}

// A fixed mix of every block kind, the same for every run.
inline DocumentPtr sampleDocument() {
    std::mt19937 random(20261214);
    BlockList blocks;
    // Every case appends exactly one block, so the loop ends at exactly kBlocks.
    while (blocks.size() < kBlocks) {
        // Cases 0 to 9 take one value each and 10 to 13 fall to the default. Plain text thus gets
        // 4 of 14, about 2,860 blocks, and each other kind about 714.
        switch (random() % 14) {
        case 0:
            blocks.append(CalloutBlock::create(CalloutVariant::warning, std::nullopt, words(random, 8)));
            break;
        case 1:
            blocks.append(
                CodeBlock::create(std::nullopt, u"for (int i = 0; i < n; ++i) sum += i;"_qs, u"cpp"_qs));
            break;
        case 2:
            blocks.append(DividerBlock::create());
            break;
        case 3:
            blocks.append(ImageBlock::create(std::nullopt, QString(256, u'A')));
            break;
        case 4:
            blocks.append(PageRefBlock::create(std::nullopt, newBlockId(), words(random, 3), u"star"_qs));
            break;
        case 5:
            // C++ leaves the order in which function arguments are evaluated open, so another
            // compiler may draw the children and the title in a different order and get other
            // text.
            blocks.append(ToggleBlock::create({textBlock(random), textBlock(random)}, true, std::nullopt,
                                              words(random, 3)));
            break;
        case 6:
            blocks.append(ColumnContainerBlock::fromTwoBlocks(textBlock(random), textBlock(random)));
            break;
        case 7:
            // Two rows of three cells, matching the three column widths.
            blocks.append(TableBlock::create({{words(random, 1), words(random, 1), words(random, 1)},
                                              {words(random, 2), words(random, 2), words(random, 2)}},
                                             {160, 120.5, 90}));
            break;
        case 8: {
            auto database =
                DatabaseBlock::empty(u"Name"_qs, {.view = DbViewType::board,
                                                  .statusColumnName = u"Status"_qs,
                                                  .boardOptionLabels = {u"To do"_qs, u"Done"_qs}});
            // The ids of the status column and its first option are read back from the created
            // block, because the rows must refer to exactly these. This relies on the status
            // column being at index 1.
            const QString status = database->columns()[1].id();
            const QString option = database->columns()[1].options()[0].id();
            QList<DbRow> rows;
            for (int i = 0; i < 3; ++i)
                rows.append(DbRow(std::nullopt, newBlockId(), words(random, 2))
                                .withValue(status, Json(json_text::toUtf8(option))));
            // The rows are not set on the first block; the block that copyWith returns is the one
            // appended.
            blocks.append(database->copyWith({.rows = rows}));
            break;
        }
        case 9:
            // The JSON library turns a list of pairs that begin with strings into an object, and
            // the three mixed values into an array, so the payload is an array inside an object.
            blocks.append(
                UnknownBlock::create(newBlockId(), Json{{"type", "future"}, {"payload", {1, 2.5, "x"}}}));
            break;
        default:
            blocks.append(textBlock(random));
            break;
        }
    }
    return EditorDocument::create(std::move(blocks));
}

} // namespace bench_support
