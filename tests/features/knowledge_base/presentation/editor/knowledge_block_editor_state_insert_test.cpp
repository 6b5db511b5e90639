/*
 * Drives the editor state through insertions, replacements and removals, and compares the
 * resulting page as a list of short strings. A test opens a page, makes a block live where the
 * caret matters, acts, and then looks at the page and, where they count, at the undo steps, the
 * notices and the live block. Expected pages often end in an empty paragraph that the test did not
 * put there: the editor keeps a line to type on after blocks such as a divider, a toggle or a
 * database. Paths and indices go stale with each change, so blocks are mostly found again by id.
 */
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_state.h"

#include "core/clock/manual_clock.h"
#include "core/utils/enum_names.h"
#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/column_container_block.h"
#include "features/knowledge_base/domain/document/page_ref_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/document/toggle_block.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The id is chosen by the test, so the block can be found again after an edit has moved it.
BlockPtr para(const QString &id, const QString &content) {
    return TextBlock::create(content, {.id = id});
}

// Containers are written out recursively, with a comma between blocks and a bar between columns:
// columns[divider,paragraph:|paragraph:Y,code] has two blocks in each column. Nothing after the
// colon means an empty line. A toggle's title is left out, so a change to it does not show here.
QString describeBlock(const EditorBlock &block) {
    if (const auto *t = block.as<TextBlock>()) return enumName(t->type()) + u":"_qs + t->text();
    if (const auto *toggle = block.as<ToggleBlock>()) {
        QStringList children;
        for (const auto &child : toggle->children())
            children << describeBlock(*child);
        return u"toggle["_qs + children.join(u',') + u"]"_qs;
    }
    if (const auto *columns = block.as<ColumnContainerBlock>()) {
        QStringList parts;
        for (const auto &column : columns->columns()) {
            QStringList inColumn;
            for (const auto &child : column.blocks())
                inColumn << describeBlock(*child);
            parts << inColumn.join(u',');
        }
        return u"columns["_qs + parts.join(u'|') + u"]"_qs;
    }
    // These blocks are named by kind alone, so a change to their content goes unseen in the
    // comparisons.
    switch (block.kind()) {
    case BlockKind::divider:
        return u"divider"_qs;
    case BlockKind::table:
        return u"table"_qs;
    case BlockKind::code:
        return u"code"_qs;
    case BlockKind::image:
        return u"image"_qs;
    case BlockKind::pageRef:
        return u"pageRef"_qs;
    case BlockKind::database:
        return u"database"_qs;
    default:
        return u"other"_qs;
    }
}

// One entry for each top-level block, with a container's children folded into its own entry, so
// the size of the list is the number of top-level blocks.
QStringList shape(const DocumentPtr &document) {
    QStringList lines;
    for (const auto &block : document->blocks())
        lines << describeBlock(*block);
    return lines;
}

class KnowledgeBlockEditorStateInsertTest : public ::testing::Test {
protected:
    void open(BlockList blocks) { editor.open(EditorDocument::create(std::move(blocks)), u"Title"_qs); }

    // No test here moves the clock, so a change that waits for the typing pause stays pending.
    ManualClock clock;
    KnowledgeBlockEditorState editor{clock, [](const QUrl &) { return true; }};
    // Declared after the editor because it connects to it when built. It is not cleared within a
    // test, so its size counts every notice since the start.
    QSignalSpy notices{&editor, &KnowledgeBlockEditorState::notice};
};

} // namespace

TEST_F(KnowledgeBlockEditorStateInsertTest, InsertingAtTheFocusedBlockCutsItAtItsLastCaret) {
    struct Case {
        const char *name;
        QString text;
        // The caret the block had when last live; none: it never was.
        std::optional<int> caret;
        InsertBlockType type;
        QStringList expected;
        // The block that gets the caret afterwards, as "index:offset".
        QString caretAfter;
    };
    // The remembered caret decides the cut: offset 2 in Hello leaves He above and llo below, while
    // offset 5 leaves an empty line below. Without a caret nothing is cut and the new block goes
    // above the whole line. In these cases the caret ends at the start of the line after the new
    // block.
    const QList<Case> cases = {
        // The slash menu erased its text first: the empty line gives way to the new block.
        {"emptied line", u""_qs, 0, InsertBlockType::divider, {u"divider"_qs, u"paragraph:"_qs}, u"1:0"_qs},
        {"middle of a line",
         u"Hello"_qs,
         2,
         InsertBlockType::divider,
         {u"paragraph:He"_qs, u"divider"_qs, u"paragraph:llo"_qs},
         u"2:0"_qs},
        {"never had a caret",
         u"Hello"_qs,
         std::nullopt,
         InsertBlockType::table,
         {u"table"_qs, u"paragraph:Hello"_qs},
         u"1:0"_qs},
        {"end of a line",
         u"Hello"_qs,
         5,
         InsertBlockType::divider,
         {u"paragraph:Hello"_qs, u"divider"_qs, u"paragraph:"_qs},
         u"2:0"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh block each time: carets are kept per block id.
        const QString id = QString::fromLatin1(c.name);
        open({para(id, c.text)});
        if (c.caret) {
            editor.activateBlock(id, *c.caret);
        } else {
            // Gets the block a controller without making it live, so there is no earlier caret to
            // cut at.
            editor.textControllerFor(id);
        }
        // With no block live any more, the insertion has to rely on the caret remembered from
        // before.
        editor.deactivate();
        // Counted just before the insertion, so that cutting the line and adding the block must
        // together make one step.
        const auto steps = editor.history().undoStack().size();
        editor.insertBlockAtEnd(c.type);
        EXPECT_EQ(shape(editor.document()), c.expected);
        EXPECT_EQ(editor.history().undoStack().size(), steps + 1);
        // Asserted rather than expected, since the next line dereferences the id.
        ASSERT_TRUE(editor.liveBlockId());
        const int live = editor.indexOfBlock(*editor.liveBlockId());
        EXPECT_EQ(QString::number(live) + u":"_qs + QString::number(editor.liveController()->logicalCaret()),
                  c.caretAfter);
    }
}

TEST_F(KnowledgeBlockEditorStateInsertTest, ANewToggleTakesTheCaretInItsTitle) {
    open({para(u"a"_qs, u""_qs)});
    editor.activateBlock(u"a"_qs, 0);
    editor.insertBlockAtEnd(InsertBlockType::toggle);
    EXPECT_EQ(shape(editor.document()), (QStringList{u"toggle[]"_qs, u"paragraph:"_qs}));
    // The caret stays in the new block here, while after a divider it goes to the line below.
    EXPECT_TRUE(editor.isLiveToggleTitle());
    EXPECT_EQ(editor.liveBlockId(), editor.document()->blocks().at(0)->id());
}

TEST_F(KnowledgeBlockEditorStateInsertTest, InsideAColumnAnEmptyLineIsReplacedAndToggleDoNotNest) {
    const auto columns =
        ColumnContainerBlock::create(u"c"_qs, {LayoutColumn(std::nullopt, {para(u"x"_qs, u""_qs)}),
                                               LayoutColumn(std::nullopt, {para(u"y"_qs, u"Y"_qs)})});
    open({columns});
    // Looks the path up in the document of the moment, because an insertion can shift the blocks.
    // The id must be on the page, as the result is dereferenced unchecked.
    const auto pathOf = [&](const QString &id) { return *BlockTree::pathOf(*editor.document(), id); };

    // The empty x gives way to the divider, while y has text and keeps its place with the code
    // block below it.
    editor.insertContainerChild(pathOf(u"x"_qs), InsertBlockType::divider);
    editor.insertContainerChild(pathOf(u"y"_qs), InsertBlockType::code);
    // The divider gets a line after it in its column, to type on.
    EXPECT_EQ(shape(editor.document()),
              (QStringList{u"columns[divider,paragraph:|paragraph:Y,code]"_qs, u"paragraph:"_qs}));

    const auto before = editor.document();
    editor.insertContainerChild(pathOf(u"y"_qs), InsertBlockType::toggle);
    // Compares the documents themselves, not their shapes, so that a change the short strings
    // leave out would be noticed too.
    EXPECT_EQ(editor.document(), before);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.at(0).at(0).value<EditorNotice>(), EditorNotice::togglesCannotNest);
}

TEST_F(KnowledgeBlockEditorStateInsertTest, ASubPageIsCreatedAtOnceAndOutlivesTheUndoOfItsLine) {
    open({para(u"a"_qs, u""_qs)});
    editor.activateBlock(u"a"_qs, 0);
    // Without a page to hang it under, nothing is made and the user is told.
    editor.insertBlockAtEnd(InsertBlockType::subPage);
    EXPECT_EQ(shape(editor.document()), QStringList{u"paragraph:"_qs});
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.at(0).at(0).value<EditorNotice>(), EditorNotice::enterTitleFirst);

    QStringList created;
    // The callback makes the page and returns its id and title, which the new line takes as its
    // page id and cached title.
    editor.setCreateChildPage([&]() -> std::optional<KnowledgeBlockEditorState::ChildPage> {
        created << u"child-1"_qs;
        return KnowledgeBlockEditorState::ChildPage{u"child-1"_qs, u"Untitled"_qs};
    });
    editor.insertBlockAtEnd(InsertBlockType::subPage);
    // Has to hold before going on: the cast on the next line gives a usable pointer only if block
    // 0 is a page reference.
    ASSERT_EQ(shape(editor.document()), (QStringList{u"pageRef"_qs, u"paragraph:"_qs}));
    const auto *line = editor.document()->blocks().at(0)->as<PageRefBlock>();
    EXPECT_EQ(line->pageId(), u"child-1"_qs);
    EXPECT_EQ(line->cachedTitle(), u"Untitled"_qs);
    editor.undo();
    EXPECT_EQ(shape(editor.document()), QStringList{u"paragraph:"_qs});
    // Still one entry: the undo removed the line without running the callback again.
    EXPECT_EQ(created, QStringList{u"child-1"_qs});
}

TEST_F(KnowledgeBlockEditorStateInsertTest, BlockViewsReplaceAndRemoveTheirBlockFoundAgainById) {
    open({para(u"a"_qs, u"A"_qs), para(u"b"_qs, u"B"_qs)});
    // Held from before the swap, as a block view would hold it. Its copies keep the id b, which is
    // how the editor finds the block at its new index 0.
    const auto b = std::static_pointer_cast<const TextBlock>(editor.document()->blocks().at(1));
    // Something moved the block meanwhile: the change still reaches it.
    editor.install(EditorDocument::create({b, editor.document()->blocks().at(0)}), true);
    const auto steps = editor.history().undoStack().size();
    // With false as the second argument the change is a step at once; with true, as below, it
    // waits for the typing pause and the count stays the same.
    editor.replaceBlock(b->copyWith({.text = u"B2"_qs}), false);
    EXPECT_EQ(shape(editor.document()), (QStringList{u"paragraph:B2"_qs, u"paragraph:A"_qs}));
    EXPECT_EQ(editor.history().undoStack().size(), steps + 1);
    // A change that is not structural folds into the typing snapshot.
    editor.replaceBlock(b->copyWith({.text = u"B3"_qs}), true);
    EXPECT_EQ(editor.history().undoStack().size(), steps + 1);
    EXPECT_TRUE(editor.history().hasPendingSnapshot());

    editor.deleteBlockById(u"b"_qs);
    EXPECT_EQ(shape(editor.document()), QStringList{u"paragraph:A"_qs});
    // Neither an unknown id nor a block deleted meanwhile may change the page; in particular,
    // replacing must not put b back.
    editor.deleteBlockById(u"gone"_qs);
    editor.replaceBlock(b, true);
    EXPECT_EQ(shape(editor.document()), QStringList{u"paragraph:A"_qs});
}

TEST_F(KnowledgeBlockEditorStateInsertTest, TheTypeOfTheLiveBlockChangesAndKeepsItsTypedText) {
    open({para(u"a"_qs, u"A"_qs)});
    editor.activateBlock(u"a"_qs, 1);
    editor.changeCurrentBlockType(TextBlockType::heading2);
    EXPECT_EQ(shape(editor.document()), QStringList{u"heading2:A"_qs});
    // The block keeps its id through the change of type, so it can stay live.
    EXPECT_EQ(editor.liveBlockId(), u"a"_qs);
}

TEST_F(KnowledgeBlockEditorStateInsertTest, SpaceAboveADatabaseIsRemovedOnlyWhileEmpty) {
    open({para(u"a"_qs, u"A"_qs), createBlock(InsertBlockType::database, DatabasePresetNames::english())});
    // The database was created without an id from the test, so it is read back from the page.
    const QString db = editor.document()->blocks().at(1)->id();
    editor.insertEmptyBlockAbove(db);
    EXPECT_EQ(shape(editor.document()),
              (QStringList{u"paragraph:A"_qs, u"paragraph:"_qs, u"database"_qs, u"paragraph:"_qs}));
    editor.removeEmptyBlockAbove(db);
    EXPECT_EQ(shape(editor.document()), (QStringList{u"paragraph:A"_qs, u"database"_qs, u"paragraph:"_qs}));
    // Now the line above has text: it stays.
    editor.removeEmptyBlockAbove(db);
    // Three blocks are left: the line with A, the database and the empty line after it.
    EXPECT_EQ(shape(editor.document()).size(), 3);
}

TEST_F(KnowledgeBlockEditorStateInsertTest, AnImageOfAtMostFiveMebibytesIsInsertedBelowTheFocusedBlock) {
    open({para(u"a"_qs, u"A"_qs)});
    editor.activateBlock(u"a"_qs, 0);
    // One byte above the limit is refused with a notice, and exactly the limit is accepted below.
    // The bytes are plain filler, so the insertion cannot depend on their being a readable image.
    editor.insertImage(QByteArray(KnowledgeBlockEditorState::kImageLimit + 1, 'x'));
    EXPECT_EQ(shape(editor.document()), QStringList{u"paragraph:A"_qs});
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.at(0).at(0).value<EditorNotice>(), EditorNotice::imageTooLarge);
    editor.insertImage(QByteArray(KnowledgeBlockEditorState::kImageLimit, 'x'));
    // The caret was at offset 0, yet the line is not cut there: the image goes below the whole of
    // it.
    EXPECT_EQ(shape(editor.document()), (QStringList{u"paragraph:A"_qs, u"image"_qs, u"paragraph:"_qs}));
    EXPECT_EQ(notices.size(), 1);
}

TEST_F(KnowledgeBlockEditorStateInsertTest, ToggleChildrenAndSiblingsGetANewLineWithTheCaret) {
    open({ToggleBlock::create({}, true, u"t"_qs, u"T"_qs)});
    // Takes the index of a top-level toggle, whereas the sibling call below takes a path and so
    // reaches inside containers.
    editor.insertToggleFirstChild(0);
    EXPECT_EQ(shape(editor.document()), (QStringList{u"toggle[paragraph:]"_qs, u"paragraph:"_qs}));
    const QString child = *editor.liveBlockId();
    editor.insertSiblingBelow(*BlockTree::pathOf(*editor.document(), child));
    EXPECT_EQ(shape(editor.document()), (QStringList{u"toggle[paragraph:,paragraph:]"_qs, u"paragraph:"_qs}));
    // The caret has moved on from the first child to the new sibling.
    EXPECT_NE(editor.liveBlockId(), child);
    // A removal inside a container normalises the tree and keeps a line to type in.
    editor.removeAtPath(*BlockTree::pathOf(*editor.document(), u"t"_qs));
    // The toggle takes both its children with it, and the empty line that followed it is what
    // remains.
    EXPECT_EQ(shape(editor.document()), QStringList{u"paragraph:"_qs});
}
