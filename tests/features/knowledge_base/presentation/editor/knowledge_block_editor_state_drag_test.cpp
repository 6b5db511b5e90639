#include "features/knowledge_base/presentation/editor/knowledge_block_editor_state.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/column_container_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/document/toggle_block.h"

#include <gtest/gtest.h>

namespace {

// Blocks as their text, containers as [a|b] and toggles as t(…), for whole-document expectations.
QString compact(const EditorBlock &block) {
    if (const auto *t = block.as<TextBlock>()) return t->text();
    if (const auto *toggle = block.as<ToggleBlock>()) {
        QStringList children;
        for (const auto &child : toggle->children())
            children << compact(*child);
        return toggle->title() + u"("_qs + children.join(u',') + u")"_qs;
    }
    if (const auto *columns = block.as<ColumnContainerBlock>()) {
        QStringList parts;
        for (const auto &column : columns->columns()) {
            QStringList inColumn;
            for (const auto &child : column.blocks())
                inColumn << compact(*child);
            parts << inColumn.join(u',');
        }
        return u"["_qs + parts.join(u'|') + u"]"_qs;
    }
    return u"?"_qs;
}

QString pageOf(const DocumentPtr &document) {
    QStringList lines;
    for (const auto &block : document->blocks())
        lines << compact(*block);
    return lines.join(u' ');
}

BlockPtr line(const QString &text) {
    return TextBlock::create(text, {.id = text});
}

class KnowledgeBlockEditorStateDragTest : public ::testing::Test {
protected:
    void open(BlockList blocks) { editor.open(EditorDocument::create(std::move(blocks)), u"T"_qs); }
    BlockPath pathOf(const QString &id) { return *BlockTree::pathOf(*editor.document(), id); }
    qsizetype steps() { return editor.history().undoStack().size(); }

    ManualClock clock;
    KnowledgeBlockEditorState editor{clock, [](const QUrl &) { return true; }};
};

} // namespace

TEST_F(KnowledgeBlockEditorStateDragTest, TheGapsBesideTheDraggedBlockNeverTakeIt) {
    open({line(u"a"_qs), line(u"b"_qs), line(u"c"_qs), line(u"d"_qs)});
    editor.startDrag(BlockPath(1));
    // Hovering the dragged row itself, either half, finds no gap.
    editor.updateHoverFromBlock(1, false);
    EXPECT_FALSE(editor.dropHoverPath());
    editor.updateHoverFromBlock(1, true);
    EXPECT_FALSE(editor.dropHoverPath());
    // The lower half of the row above would be the block's own gap: the gap above that row instead.
    editor.updateHoverFromBlock(0, true);
    EXPECT_EQ(editor.dropHoverPath(), BlockPath(0));
    editor.updateHoverFromBlock(3, true);
    EXPECT_EQ(editor.dropHoverPath(), BlockPath(4));

    // A drop on its own place changes nothing and records nothing.
    const auto before = steps();
    editor.moveBlock(BlockPath(1), BlockPath(2));
    EXPECT_EQ(pageOf(editor.document()).toStdString(), "a b c d");
    EXPECT_EQ(steps(), before);
    EXPECT_FALSE(editor.draggingPath());

    editor.startDrag(BlockPath(1));
    editor.moveBlock(BlockPath(1), BlockPath(4));
    EXPECT_EQ(pageOf(editor.document()).toStdString(), "a c d b");
    EXPECT_EQ(steps(), before + 1);
}

TEST_F(KnowledgeBlockEditorStateDragTest, ASelectionMovesTogetherOrNotAtAll) {
    open({line(u"a"_qs), line(u"b"_qs), line(u"c"_qs), line(u"d"_qs), line(u"e"_qs)});
    editor.setSelectedIndices({1, 2, 3});
    editor.startDrag(BlockPath(1));
    EXPECT_FALSE(editor.isValidDropTarget(3)) << "inside the selected range";
    EXPECT_TRUE(editor.isValidDropTarget(5));
    // Into its own range: the selection goes and nothing moves.
    editor.moveBlock(BlockPath(1), BlockPath(3));
    EXPECT_EQ(pageOf(editor.document()).toStdString(), "a b c d e");
    EXPECT_TRUE(editor.selectedIndices().empty());

    editor.setSelectedIndices({1, 2, 3});
    editor.startDrag(BlockPath(1));
    editor.moveBlock(BlockPath(1), BlockPath(5));
    EXPECT_EQ(pageOf(editor.document()).toStdString(), "a e b c d");
}

TEST_F(KnowledgeBlockEditorStateDragTest, ColumnsAreMadeAndUnmadeByDrops) {
    // The page keeps an empty line to type in after the toggle.
    open({line(u"a"_qs), line(u"b"_qs), line(u"c"_qs), ToggleBlock::create({}, false, u"t"_qs, u"t"_qs)});
    // Onto the left edge of the block above: side by side at the upper one's place.
    editor.startDrag(BlockPath(1));
    editor.createColumnAt(BlockPath(1), BlockPath(0), true);
    EXPECT_EQ(pageOf(editor.document()).toStdString(), "[b|a] c t() ");
    // A third block on the container's right edge adds a column.
    editor.createColumnAt(BlockPath(1), BlockPath(0), false);
    EXPECT_EQ(pageOf(editor.document()).toStdString(), "[b|a|c] t() ");
    // Toggles do not go into columns, by edge or by gap.
    editor.createColumnAt(BlockPath(1), BlockPath(0), false);
    EXPECT_EQ(pageOf(editor.document()).toStdString(), "[b|a|c] t() ");
    editor.startDrag(BlockPath(1));
    EXPECT_FALSE(editor.isValidDrop(BlockPath(1), pathOf(u"a"_qs)));
    editor.moveBlock(BlockPath(1), pathOf(u"a"_qs));
    EXPECT_EQ(pageOf(editor.document()).toStdString(), "[b|a|c] t() ");

    // The only block of a column dragged out: its column goes; with one left the container goes.
    editor.moveBlock(pathOf(u"c"_qs), BlockPath(1));
    editor.moveBlock(pathOf(u"a"_qs), BlockPath(1));
    EXPECT_EQ(pageOf(editor.document()).toStdString(), "b a c t() ");
}

TEST_F(KnowledgeBlockEditorStateDragTest, NothingIsDroppedIntoABlockThatMovesWithIt) {
    const auto columns = [](const QString &id, BlockList left, BlockList right) -> BlockPtr {
        return ColumnContainerBlock::create(
            id, {LayoutColumn(std::nullopt, std::move(left)), LayoutColumn(std::nullopt, std::move(right))});
    };
    const auto toggle = [](const QString &id, BlockList children) -> BlockPtr {
        return ToggleBlock::create(std::move(children), true, id, id);
    };
    const auto item = [](const QString &text) -> BlockPtr {
        return TextBlock::create(text, {.id = text, .type = TextBlockType::bulletList});
    };
    struct Case {
        const char *name;
        BlockList page;
        std::set<int> selected;
        QString dragged;   // by id; the first selected block when a selection is carried
        QString intoBlock; // the block before which the drop would put it
        bool atEnd;        // after that block instead, at the end of its list
    };
    const Case cases[] = {
        {"a paragraph and the columns below it, onto a block of a column",
         {line(u"p"_qs), columns(u"x"_qs, {line(u"a"_qs)}, {line(u"b"_qs)}), line(u"q"_qs)},
         {0, 1},
         u"p"_qs,
         u"b"_qs,
         false},
        {"the same, at the end of the last column",
         {line(u"p"_qs), columns(u"x"_qs, {line(u"a"_qs)}, {line(u"b"_qs)}), line(u"q"_qs)},
         {0, 1},
         u"p"_qs,
         u"b"_qs,
         true},
        {"a paragraph and a toggle, into the toggle",
         {line(u"p"_qs), toggle(u"t"_qs, {line(u"a"_qs)}), line(u"q"_qs)},
         {0, 1},
         u"p"_qs,
         u"a"_qs,
         false},
        {"a paragraph and the columns below it, into a toggle nested in a column",
         {line(u"p"_qs), columns(u"x"_qs, {toggle(u"t"_qs, {line(u"a"_qs)})}, {line(u"b"_qs)}),
          line(u"q"_qs)},
         {0, 1},
         u"p"_qs,
         u"a"_qs,
         true},
        {"a paragraph and the columns below it, between the items of a list in a toggle in a column",
         {line(u"p"_qs),
          columns(u"x"_qs, {toggle(u"t"_qs, {item(u"i1"_qs), item(u"i2"_qs), item(u"i3"_qs)})},
                  {line(u"b"_qs)}),
          line(u"q"_qs)},
         {0, 1},
         u"p"_qs,
         u"i2"_qs,
         false},
        {"columns nested in a toggle, alone, into one of their own columns",
         {line(u"p"_qs), toggle(u"t"_qs, {columns(u"x"_qs, {line(u"a"_qs)}, {line(u"b"_qs)})}),
          line(u"q"_qs)},
         {},
         u"x"_qs,
         u"a"_qs,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open(c.page);
        const QString before = pageOf(editor.document());
        const auto undoSteps = steps();
        editor.setSelectedIndices(c.selected);
        const BlockPath source = pathOf(c.dragged);
        BlockPath target = pathOf(c.intoBlock);
        if (c.atEnd) target = target.withLeafIndex(target.leafIndex() + 1);
        editor.startDrag(source);

        // No gap lights up there, and a drop there anyway moves nothing.
        editor.updateHoverFromContainerChild(pathOf(c.intoBlock), c.atEnd);
        EXPECT_FALSE(editor.dropHoverPath());
        EXPECT_FALSE(editor.isValidDrop(source, target));
        editor.moveBlock(source, target);
        EXPECT_EQ(pageOf(editor.document()), before);
        EXPECT_EQ(steps(), undoSteps);
        EXPECT_FALSE(editor.draggingPath());
        EXPECT_EQ(editor.selectedIndices(), c.selected) << "a refused drop keeps the selection";
    }

    // The same selection still goes into a block outside it.
    open({line(u"p"_qs), columns(u"x"_qs, {line(u"a"_qs)}, {line(u"b"_qs)}),
          columns(u"y"_qs, {line(u"c"_qs)}, {line(u"d"_qs)})});
    editor.setSelectedIndices({0, 1});
    editor.startDrag(BlockPath(0));
    editor.updateHoverFromContainerChild(pathOf(u"d"_qs), true);
    ASSERT_EQ(editor.dropHoverPath(), BlockPath(2, {{1, 1}}));
    editor.moveBlock(BlockPath(0), *editor.dropHoverPath());
    EXPECT_EQ(pageOf(editor.document()).toStdString(), "[c|d,p,[a|b]] ");
}

// The page changes under a running drag (a copy from elsewhere here; an undo and a redo take the
// same way): the drag goes on with the blocks it carries, where they stand now, or ends when any
// of them is gone or a carried selection no longer stands whole on the top level.
TEST_F(KnowledgeBlockEditorStateDragTest, ADragFollowsItsBlocksThroughAChangeOrEndsWhenTheyGo) {
    const auto columns = [](const QString &id, BlockList left, BlockList right) -> BlockPtr {
        return ColumnContainerBlock::create(
            id, {LayoutColumn(std::nullopt, std::move(left)), LayoutColumn(std::nullopt, std::move(right))});
    };
    const auto lines = [](const QString &ids) {
        BlockList blocks;
        for (const QString &id : ids.split(u' '))
            blocks.append(line(id));
        return blocks;
    };
    struct Case {
        const char *name;
        std::set<int> selected;
        QString dragged;
        BlockList copy;
        std::optional<BlockPath> followed;
        std::set<int> selectedAfter;
        const char *droppedAtTheTop; // the page after a drop at the top, when the drag went on
    };
    const Case cases[] = {
        {"one block, moved", {}, u"c"_qs, lines(u"e a b c d"_qs), BlockPath(3), {}, "c e a b d"},
        {"one block, put into a column",
         {},
         u"c"_qs,
         {line(u"a"_qs), columns(u"x"_qs, {line(u"c"_qs)}, {line(u"b"_qs)}), line(u"d"_qs), line(u"e"_qs)},
         BlockPath(1, {{0, 0}}),
         {},
         "c a b d e"},
        {"one block, gone", {}, u"c"_qs, lines(u"a b d e"_qs), std::nullopt, {}, ""},
        {"a selection, moved", {1, 2}, u"b"_qs, lines(u"e a b c d"_qs), BlockPath(2), {2, 3}, "b c e a d"},
        {"a selection, one of its blocks gone", {1, 2}, u"b"_qs, lines(u"a b d e"_qs), std::nullopt, {1}, ""},
        {"a selection, one of its blocks put into a column",
         {1, 2},
         u"b"_qs,
         {line(u"a"_qs), line(u"b"_qs), columns(u"x"_qs, {line(u"c"_qs)}, {line(u"d"_qs)}), line(u"e"_qs)},
         std::nullopt,
         {1},
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open(lines(u"a b c d e"_qs));
        editor.setSelectedIndices(c.selected);
        editor.startDrag(pathOf(c.dragged));
        editor.updateHoverFromBlock(4, true);
        ASSERT_TRUE(editor.dropHoverPath());
        editor.setIncomingDocument(EditorDocument::create(c.copy));
        EXPECT_EQ(editor.draggingPath(), c.followed);
        EXPECT_FALSE(editor.dropHoverPath()) << "a gap of the page before the change";
        EXPECT_EQ(editor.selectedIndices(), c.selectedAfter);
        if (!c.followed) continue;
        editor.moveBlock(*editor.draggingPath(), BlockPath(0));
        EXPECT_EQ(pageOf(editor.document()).toStdString(), c.droppedAtTheTop);
    }
}

// Blocks being carried keep their selection until the drop: select-all in the middle of a drag of
// one block does not make the drop carry the page.
TEST_F(KnowledgeBlockEditorStateDragTest, TheSelectionStaysAsItIsWhileBlocksAreCarried) {
    open({line(u"a"_qs), line(u"b"_qs), line(u"c"_qs), line(u"d"_qs)});
    editor.startDrag(BlockPath(2));
    editor.selectAllBlocks();
    EXPECT_TRUE(editor.selectedIndices().empty());
    editor.moveBlock(BlockPath(2), BlockPath(0));
    EXPECT_EQ(pageOf(editor.document()).toStdString(), "c a b d");

    editor.setSelectedIndices({0, 1});
    editor.startDrag(BlockPath(0));
    editor.clearSelection();
    EXPECT_EQ(editor.selectedIndices(), (std::set<int>{0, 1}));
    editor.moveBlock(BlockPath(0), BlockPath(4));
    EXPECT_EQ(pageOf(editor.document()).toStdString(), "b d c a");
}
