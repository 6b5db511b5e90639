/*
 * Checks the edits that change a document's list of blocks: insertion, the split made by Enter or
 * a paste, the merge made by Backspace, conversion to a divider, and deletion. Each test builds a
 * small document with known ids, calls BlockMutations on it and compares the ids, texts, marks and
 * focus that come back. Several tests pass one document to more than one call, so the calls must
 * return a new document and leave their input as it was. Two questions run through the cases:
 * which piece of a line keeps the block's id, and where the caret goes next.
 */
#include "features/knowledge_base/domain/document/block_mutations.h"

#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/divider_block.h"
#include "features/knowledge_base/domain/document/document_builders.h"
#include "features/knowledge_base/domain/document/image_block.h"
#include "features/knowledge_base/domain/document/table_block.h"

#include <gtest/gtest.h>

using namespace doc_test;

namespace {

// Sets the kind, the check and the marks explicitly, for the cases where what a block passes on in
// a split or merge depends on them.
BlockPtr typed(const QString &id, const QString &text, TextBlockType type, bool checked = false,
               TextMarks marks = {}) {
    return TextBlock::create(text, {.id = id, .type = type, .checked = checked, .marks = std::move(marks)});
}

// The end is exclusive, so boldMark(0, 2) covers both letters of "ab". Offsets count from the
// start of the text the mark is passed with.
TextMark boldMark(int start, int end) {
    return {start, end, TextMarkType::bold, std::nullopt};
}

TEST(BlockMutationsTest, EnsureTrailingTextBlockLooksAtTheTopLevelOnly) {
    // A table is not a text block, so one with empty text has to be added after it, which takes
    // the count from 2 to 3.
    const auto withTable = document({para(u"a"_qs), TableBlock::empty()});
    const auto fixed = BlockMutations::ensureTrailingTextBlock(withTable);
    ASSERT_EQ(fixed->blocks().size(), 3);
    EXPECT_EQ(textAt(fixed, 2).text(), QString());
    const auto heading = document({typed(u"h"_qs, QString(), TextBlockType::heading1)});
    // An empty heading already counts as a trailing text block. The same document pointer comes
    // back when nothing has to be added, so a caller can tell that there was no change.
    EXPECT_EQ(BlockMutations::ensureTrailingTextBlock(heading), heading);
    // The toggle does end in a paragraph, but a nested one does not count, so a second top-level
    // block is still added.
    const auto toggleLast = document({toggle(u"t"_qs, {para(u"x"_qs)})});
    EXPECT_EQ(BlockMutations::ensureTrailingTextBlock(toggleLast)->blocks().size(), 2);
}

TEST(BlockMutationsTest, InsertBlockWithoutCaretGoesBelowOrAtTheEnd) {
    const auto doc = document({para(u"a"_qs), para(u"b"_qs), para(u"c"_qs)});
    // The index names the block to insert below: 2 is "c", so the divider lands at 3.
    const auto below = BlockMutations::insertBlock(doc, 2, DividerBlock::create(u"n"_qs));
    // A paragraph follows the divider at the end, and its id is not known beforehand. The first
    // seven characters, "a b c n", leave it out of the comparison.
    EXPECT_EQ(shape(below.document).left(7), u"a b c n"_qs);
    EXPECT_EQ(below.focusIndex, 3);
    // An index past the last block is not an error. The block goes to the end, so 5 in a list of
    // three gives position 3.
    const auto appended = BlockMutations::insertBlock(doc, 5, DividerBlock::create(u"n"_qs));
    EXPECT_EQ(appended.focusIndex, 3);
}

TEST(BlockMutationsTest, InsertBlockAtACaretCutsTheParagraph) {
    const auto doc = document({para(u"p"_qs, u"hello world"_qs)});
    // The last argument is a caret offset in the paragraph at the given index. Offset 5 cuts after
    // "hello", and the space stays with the second piece.
    const auto middle = BlockMutations::insertBlock(doc, 0, DividerBlock::create(u"n"_qs), 5);
    ASSERT_EQ(middle.document->blocks().size(), 3);
    EXPECT_EQ(textAt(middle.document, 0).text(), u"hello"_qs);
    EXPECT_EQ(textAt(middle.document, 0).id(), u"p"_qs) << "the start of the text keeps the block's id";
    EXPECT_EQ(middle.document->blocks()[1]->id(), u"n"_qs);
    EXPECT_EQ(textAt(middle.document, 2).text(), u" world"_qs);
    EXPECT_NE(textAt(middle.document, 2).id(), u"p"_qs);
    EXPECT_EQ(middle.focusIndex, 1);

    // With nothing before the caret there is no first piece, so no empty paragraph is left above.
    // The inserted block takes index 0 and the whole text moves down with its id.
    const auto start = BlockMutations::insertBlock(doc, 0, DividerBlock::create(u"n"_qs), 0);
    EXPECT_EQ(start.document->blocks()[0]->id(), u"n"_qs);
    EXPECT_EQ(textAt(start.document, 1).text(), u"hello world"_qs);
    EXPECT_EQ(textAt(start.document, 1).id(), u"p"_qs);

    const auto empty =
        BlockMutations::insertBlock(document({para(u"p"_qs)}), 0, DividerBlock::create(u"n"_qs), 0);
    EXPECT_EQ(empty.document->blocks()[0]->id(), u"n"_qs);
    EXPECT_EQ(empty.document->blocks().size(), 2); // the trailing paragraph
}

TEST(BlockMutationsTest, EnterAtTheEndOfAHeadingContinuesWithAParagraph) {
    const auto doc = document({typed(u"h"_qs, u"Title"_qs, TextBlockType::heading2)});
    // The text arrives as two strings, before and after the break, and these are used in place of
    // the text stored in the document. That is how a paste can bring in words the block did not
    // have yet.
    const auto edit = BlockMutations::splitText(doc, BlockPath(0), u"Title"_qs, QString(), {});
    ASSERT_EQ(edit.document->blocks().size(), 2);
    EXPECT_EQ(textAt(edit.document, 0).type(), TextBlockType::heading2);
    EXPECT_EQ(textAt(edit.document, 0).text(), u"Title"_qs);
    EXPECT_EQ(textAt(edit.document, 0).id(), u"h"_qs);
    EXPECT_NE(textAt(edit.document, 1).id(), u"h"_qs);
    // The kind is not carried over when a heading is left at its end, unlike a list item, which is
    // followed by another of its kind.
    EXPECT_EQ(textAt(edit.document, 1).type(), TextBlockType::paragraph);
    EXPECT_EQ(edit.caretOffset, 0);
    EXPECT_EQ(edit.focusIndex, 1);
    EXPECT_EQ(edit.focusBlockId, textAt(edit.document, 1).id());
}

TEST(BlockMutationsTest, EnterAtTheStartOfAnItemPushesAnEmptyItemAbove) {
    const auto doc = document({typed(u"b"_qs, u"item"_qs, TextBlockType::bulletList)});
    // The last argument gives the caret explicitly. Without it the caret goes to the end of the
    // last line, here after "item" instead of before it.
    const auto edit = BlockMutations::splitText(doc, BlockPath(0), QString(), u"item"_qs, {}, 0);
    ASSERT_EQ(edit.document->blocks().size(), 2);
    EXPECT_EQ(textAt(edit.document, 0).type(), TextBlockType::bulletList);
    EXPECT_EQ(textAt(edit.document, 0).text(), QString());
    EXPECT_EQ(textAt(edit.document, 1).id(), u"b"_qs);
    EXPECT_EQ(textAt(edit.document, 1).text(), u"item"_qs);
    EXPECT_EQ(edit.caretOffset, 0);
}

TEST(BlockMutationsTest, EnterAtTheStartOfACheckedToDoKeepsTheCheckWithTheText) {
    const auto doc = document({typed(u"t"_qs, u"done"_qs, TextBlockType::checkbox, true)});
    const auto edit = BlockMutations::splitText(doc, BlockPath(0), QString(), u"done"_qs, {}, 0);
    // The empty item pushed in above is new, so it starts unchecked, while the done item moves
    // down with its check.
    EXPECT_FALSE(textAt(edit.document, 0).checked());
    EXPECT_EQ(textAt(edit.document, 1).text(), u"done"_qs);
    EXPECT_TRUE(textAt(edit.document, 1).checked());

    // Cut in the middle, the first piece "do" is the one that holds the start of the text, so the
    // check stays there.
    const auto middle = BlockMutations::splitText(doc, BlockPath(0), u"do"_qs, u"ne"_qs, {}, 2);
    EXPECT_TRUE(textAt(middle.document, 0).checked());
    EXPECT_FALSE(textAt(middle.document, 1).checked()); // the continuation starts unchecked
}

TEST(BlockMutationsTest, EnterOnEmptyBlocks) {
    const auto bullet = document({typed(u"b"_qs, QString(), TextBlockType::bulletList)});
    // Enter on an empty list item ends the list: the block turns into a paragraph in place, with
    // no second block and the same id.
    const auto ended = BlockMutations::splitText(bullet, BlockPath(0), QString(), QString(), {});
    ASSERT_EQ(ended.document->blocks().size(), 1);
    EXPECT_EQ(textAt(ended.document, 0).type(), TextBlockType::paragraph);
    EXPECT_EQ(textAt(ended.document, 0).id(), u"b"_qs);
    EXPECT_EQ(ended.marks, TextMarks());

    const auto paragraph = document({para(u"p"_qs)});
    // An empty paragraph has no kind to drop, so a new one is put above it. The old id moves down
    // to index 1, and the focus goes with it.
    const auto added = BlockMutations::splitText(paragraph, BlockPath(0), QString(), QString(), {});
    ASSERT_EQ(added.document->blocks().size(), 2);
    EXPECT_EQ(textAt(added.document, 1).id(), u"p"_qs);
    EXPECT_EQ(added.focusIndex, 1);
}

TEST(BlockMutationsTest, PastedLinesBecomeBlocksAndMarksAreCutAtBreaks) {
    // "ab" + break + "cd\nef\ngh", bold over "b\ncd" (1..5)
    const auto doc = document({para(u"p"_qs, u"ab"_qs)});
    // Mark offsets count the break between the two strings as one character: "b" is at 1, the
    // break at 2 and "cd" at 3 and 4. Bold over 1..5 therefore becomes 1..2 on the first line, and
    // 3..5 less the line's start of 3 becomes 0..2 on the second.
    const auto edit =
        BlockMutations::splitText(doc, BlockPath(0), u"ab"_qs, u"cd\nef\ngh"_qs, {boldMark(1, 5)});
    ASSERT_EQ(edit.document->blocks().size(), 4);
    EXPECT_EQ(shape(edit.document).split(u' ').first(), u"p"_qs);
    EXPECT_EQ(textAt(edit.document, 0).marks(), (TextMarks{boldMark(1, 2)}));
    EXPECT_EQ(textAt(edit.document, 1).text(), u"cd"_qs);
    EXPECT_EQ(textAt(edit.document, 1).marks(), (TextMarks{boldMark(0, 2)}));
    EXPECT_EQ(textAt(edit.document, 3).text(), u"gh"_qs);
    // No caret was passed, so it goes to the end of the last line, "gh".
    EXPECT_EQ(edit.caretOffset, 2);
    EXPECT_EQ(edit.focusPath, BlockPath(3));

    // The caret is counted in the joined text, breaks included. The four lines start at 0, 3, 6
    // and 9, so 10 is one character into "gh".
    const auto withCaret = BlockMutations::splitText(doc, BlockPath(0), u"ab"_qs, u"cd\nef\ngh"_qs, {}, 10);
    EXPECT_EQ(withCaret.caretOffset, 1);
}

TEST(BlockMutationsTest, SplitInsideAToggleKeepsThePathNested) {
    const auto doc = document({toggle(u"t"_qs, {para(u"p"_qs, u"abc"_qs)})});
    // The path names top-level block 0 and then a step down to its child 0. The split adds the
    // second line among the toggle's children, so only the last number of the path moves, from 0
    // to 1.
    const auto edit = BlockMutations::splitText(doc, BlockPath(0, {{0, 0}}), u"a"_qs, u"bc"_qs, {});
    const auto &children = edit.document->blocks()[0]->as<ToggleBlock>()->children();
    ASSERT_EQ(children.size(), 2);
    EXPECT_EQ(children[0]->as<TextBlock>()->text(), u"a"_qs);
    EXPECT_EQ(children[0]->id(), u"p"_qs);
    EXPECT_EQ(edit.focusPath, BlockPath(0, {{0, 1}}));
    // A focus index counts top-level blocks, so a nested line has none and callers must use the
    // path or the id.
    EXPECT_EQ(edit.focusIndex, std::nullopt);
}

TEST(BlockMutationsTest, BackspaceMergesIntoTheTextBlockBefore) {
    const auto doc = document(
        {typed(u"a"_qs, u"ab"_qs, TextBlockType::checkbox, true, {boldMark(0, 2)}), para(u"b"_qs, u"cd"_qs)});
    // The marks passed are those of the line being merged, counted from its own start. Bold 0..1
    // on "cd" moves by the 2 characters of "ab" to 2..3 and joins the bold 0..2 before it into one
    // mark, 0..3.
    const auto edit = BlockMutations::mergeWithPrevious(doc, BlockPath(1), {boldMark(0, 1)});
    ASSERT_TRUE(edit);
    ASSERT_EQ(edit->document->blocks().size(), 1);
    const auto &merged = textAt(edit->document, 0);
    EXPECT_EQ(merged.id(), u"a"_qs);
    EXPECT_EQ(merged.text(), u"abcd"_qs);
    EXPECT_EQ(merged.type(), TextBlockType::checkbox);
    EXPECT_TRUE(merged.checked());
    EXPECT_EQ(merged.marks(), (TextMarks{boldMark(0, 3)}));
    // The caret stays at the seam, which is the length of the earlier text.
    EXPECT_EQ(edit->caretOffset, 2);
    EXPECT_EQ(edit->removedBlockId, u"b"_qs);
    EXPECT_EQ(edit->focusBlockId, u"a"_qs);
    EXPECT_EQ(edit->focusPath, BlockPath(0));
}

// A line keeps its id, and with it its card and lines on the canvas, through a break typed or
// pasted into it and a merge into it: the line that holds its text from the start keeps it.
TEST(BlockMutationsTest, TheLineHoldingTheBlocksOwnTextKeepsItsId) {
    struct Case {
        const char *name;
        QString text;
        QString before;
        QString after;
        // The lines the block became, "/" between them, the one with the block's id in brackets.
        QString lines;
    };
    // The id follows the block's own text. "Beta" pasted over as "1" and "2Beta" leaves it on the
    // second line, while "Beta1" keeps it on the first. An empty block has no text to follow:
    // Enter moves the id down, but a paste that fills the first line leaves it there.
    const Case splits[] = {
        {"Enter at the end", u"Beta"_qs, u"Beta"_qs, QString(), u"[Beta]/"_qs},
        {"Enter in the middle", u"Beta"_qs, u"Be"_qs, u"ta"_qs, u"[Be]/ta"_qs},
        {"Enter at the start", u"Beta"_qs, QString(), u"Beta"_qs, u"/[Beta]"_qs},
        {"Enter on an empty line", QString(), QString(), QString(), u"/[]"_qs},
        {"lines pasted at the end", u"Beta"_qs, u"Beta1"_qs, u"2\n3"_qs, u"[Beta1]/2/3"_qs},
        {"lines pasted at the start", u"Beta"_qs, u"1"_qs, u"2Beta"_qs, u"1/[2Beta]"_qs},
        {"lines pasted into an empty line", QString(), u"1"_qs, u"2"_qs, u"[1]/2"_qs},
    };
    for (const Case &c : splits) {
        SCOPED_TRACE(c.name);
        const auto doc =
            document({para(u"a"_qs, u"Alpha"_qs), para(u"b"_qs, c.text), para(u"g"_qs, u"Gamma"_qs)});
        const auto edit = BlockMutations::splitText(doc, BlockPath(1), c.before, c.after, {});
        const BlockList &blocks = edit.document->blocks();
        QStringList lines;
        // The neighbours "a" and "g" are cut off both ends, so what remains is what block "b"
        // turned into.
        for (const auto &block : blocks.mid(1, blocks.size() - 2)) {
            const QString &text = block->as<TextBlock>()->text();
            lines.append(block->id() == u"b" ? u'[' + text + u']' : text);
        }
        EXPECT_EQ(lines.join(u'/'), c.lines);
        EXPECT_EQ(blocks.first()->id(), u"a"_qs);
        EXPECT_EQ(blocks.last()->id(), u"g"_qs);
        // The caret goes on in the last line, whichever id it has.
        ASSERT_TRUE(edit.focusIndex);
        // "g" is at size - 1, so the last new line is just before it. Pasting "2\n3" after "Beta1"
        // gives five blocks and a focus index of 3.
        EXPECT_EQ(*edit.focusIndex, blocks.size() - 2);
        EXPECT_EQ(edit.focusBlockId, blocks.at(*edit.focusIndex)->id());
    }

    struct Merge {
        const char *name;
        QString previous;
        QString text;
        QString kept;
        QString removed;
    };
    // The id of the line above wins unless that line is empty and the one below is not. Then the
    // lower line's id is kept and the empty line's is the one reported as removed.
    const Merge merges[] = {
        {"into a line", u"Alpha"_qs, u"Beta"_qs, u"a"_qs, u"b"_qs},
        {"an empty line into a line", u"Alpha"_qs, QString(), u"a"_qs, u"b"_qs},
        {"into an empty line", QString(), u"Beta"_qs, u"b"_qs, u"a"_qs},
        {"an empty line into an empty line", QString(), QString(), u"a"_qs, u"b"_qs},
    };
    for (const Merge &m : merges) {
        SCOPED_TRACE(m.name);
        const auto doc = document({para(u"a"_qs, m.previous), para(u"b"_qs, m.text), para(u"g"_qs)});
        const auto edit = BlockMutations::mergeWithPrevious(doc, BlockPath(1), {});
        ASSERT_TRUE(edit);
        // The following paragraph "g" must still be there, untouched, after the kept line.
        EXPECT_EQ(shape(edit->document), m.kept + u" g"_qs);
        EXPECT_EQ(textAt(edit->document, 0).text(), m.previous + m.text);
        EXPECT_EQ(edit->focusBlockId, m.kept);
        EXPECT_EQ(edit->removedBlockId, m.removed);
    }
}

TEST(BlockMutationsTest, BackspaceAfterOtherBlocks) {
    const auto afterImage = document({ImageBlock::create(u"i"_qs, QString()), para(u"p"_qs)});
    // An image before the line is not deleted by Backspace: no edit is returned and the document
    // stays as it is.
    EXPECT_FALSE(BlockMutations::mergeWithPrevious(afterImage, BlockPath(1), {}));

    const auto afterDivider = document({DividerBlock::create(u"d"_qs), para(u"p"_qs)});
    // A divider before the line is removed instead, and the line itself keeps its id with the
    // caret at its start.
    const auto removed = BlockMutations::mergeWithPrevious(afterDivider, BlockPath(1), {});
    ASSERT_TRUE(removed);
    EXPECT_EQ(shape(removed->document), u"p"_qs);
    EXPECT_EQ(removed->caretOffset, 0);

    const auto quote = document({typed(u"q"_qs, u"x"_qs, TextBlockType::quote)});
    // There is nothing above the first block, so a quote there first loses its kind and becomes a
    // paragraph. A first block that is already a paragraph gives no edit.
    const auto plain = BlockMutations::mergeWithPrevious(quote, BlockPath(0), {});
    ASSERT_TRUE(plain);
    EXPECT_EQ(textAt(plain->document, 0).type(), TextBlockType::paragraph);
    EXPECT_EQ(plain->focusIndex, 0);
    EXPECT_FALSE(BlockMutations::mergeWithPrevious(document({para(u"p"_qs)}), BlockPath(0), {}));
}

TEST(BlockMutationsTest, ConvertToDividerFocusesTheFollowingTextBlock) {
    const auto doc = document({para(u"p"_qs, u"---"_qs), ImageBlock::create(u"i"_qs, QString())});
    const auto edit = BlockMutations::convertToDivider(doc, BlockPath(0));
    // The block below is an image, so a new block is put between it and the divider to take the
    // focus, which makes three out of two.
    ASSERT_EQ(edit.document->blocks().size(), 3);
    EXPECT_NE(edit.document->blocks()[0]->as<DividerBlock>(), nullptr);
    EXPECT_EQ(edit.focusBlockId, edit.document->blocks()[1]->id());
    EXPECT_EQ(edit.removedBlockId, u"p"_qs);

    const auto followed = document({para(u"p"_qs, u"---"_qs), para(u"n"_qs)});
    // A text block that already follows is used as it is and takes the focus under its own id.
    EXPECT_EQ(BlockMutations::convertToDivider(followed, BlockPath(0)).focusBlockId, u"n"_qs);
}

TEST(BlockMutationsTest, DeleteByIdOnlyLooksAtTheTopLevel) {
    const auto doc = document({toggle(u"t"_qs, {para(u"x"_qs)}), para(u"p"_qs)});
    // The id "x" does exist, but inside the toggle, so nothing is deleted. Deleting "t" takes the
    // nested paragraph away with it.
    EXPECT_EQ(shape(BlockMutations::deleteById(doc, u"x"_qs)), u"t[x] p"_qs);
    EXPECT_EQ(shape(BlockMutations::deleteById(doc, u"t"_qs)), u"p"_qs);
}

} // namespace
