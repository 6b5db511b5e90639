/*
 * Drives the block editor's state without a widget: a document is opened, the controller of a line
 * is told to replace text or take a Backspace, and the resulting document is compared as an
 * outline. Edits made through a controller reach the document at once, while plain typing becomes
 * an undo step only when the manual clock passes the pause. Block ids tie the parts together,
 * since controllers, the live line and the assertions look blocks up by id. Enter, merges, undo
 * and incoming content can put other blocks behind an id, so tests that cross such a change ask
 * for the controller again. Table-driven tests build a fresh editor per case to keep text and
 * history from leaking between cases.
 */
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_state.h"

#include "core/clock/manual_clock.h"
#include "core/utils/enum_names.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/divider_block.h"
#include "features/knowledge_base/domain/document/image_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/document/toggle_block.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The id is given explicitly because the tests look up controllers by it. Marks are half-open
// ranges over the content, so {0, 10} covers a ten-letter text whole.
BlockPtr text(const QString &id, const QString &content, TextBlockType type = TextBlockType::paragraph,
              TextMarks marks = {}) {
    return TextBlock::create(content, {.id = id, .type = type, .marks = std::move(marks)});
}

// The blocks as "kind:text" lines, so that whole documents compare in one expectation.
QStringList outline(const DocumentPtr &document) {
    QStringList lines;
    for (const auto &block : document->blocks()) {
        if (const auto *t = block->as<TextBlock>()) {
            lines << enumName(t->type()) + u":"_qs + t->text();
        } else if (const auto *toggle = block->as<ToggleBlock>()) {
            // A toggle shows its title and the number of its children, not their text.
            // "toggle:Plan/0" is a toggle with the title Plan and nothing inside.
            lines << u"toggle:"_qs + toggle->title() + u"/"_qs + QString::number(toggle->children().size());
        } else {
            // Only a divider is told apart here. An image comes out as "other", like the remaining
            // kinds that are neither text nor toggle.
            lines << (block->kind() == BlockKind::divider ? u"divider"_qs : u"other"_qs);
        }
    }
    return lines;
}

// The order of the members matters. The editor takes the clock and a callback that writes to
// `opened`, so both are declared before it, and the spies connect to the editor, so they come
// after it. The spies count from construction on and are not reset by open().
class KnowledgeBlockEditorStateTest : public ::testing::Test {
protected:
    void open(BlockList blocks, bool showTitle = true, const QString &title = "Title") {
        editor.open(EditorDocument::create(std::move(blocks), {.showTitle = showTitle}), title);
    }
    // Looks the controller up anew on each call, which is what a test needs after undo or a merge
    // has replaced the blocks. The id must belong to a text block of the current document.
    BlockTextEditingController &live(const QString &id) {
        auto *controller = editor.textControllerFor(id);
        EXPECT_NE(controller, nullptr);
        return *controller;
    }

    // Time moves only through advance(), so the typing pause passes exactly where a test says so
    // and no test waits for it.
    ManualClock clock;
    QList<QUrl> opened;
    KnowledgeBlockEditorState editor{clock, [this](const QUrl &url) {
                                         opened << url;
                                         return true;
                                     }};
    QSignalSpy changes{&editor, &KnowledgeBlockEditorState::documentChanged};
    QSignalSpy titles{&editor, &KnowledgeBlockEditorState::titleChanged};
};

TEST_F(KnowledgeBlockEditorStateTest, OpeningAlwaysLeavesALineToTypeIn) {
    editor.open(QString(), "T");
    EXPECT_EQ(outline(editor.document()), QStringList{"paragraph:"});
    KnowledgeBlockEditorState other{clock, nullptr};
    // The document ends in a divider, which has no text to type into, so an empty paragraph is
    // expected after it. The paragraph in front of the divider does not count as that last line.
    other.open(EditorDocument::create({text("a", "x"), DividerBlock::create()}), "T");
    EXPECT_EQ(outline(other.document()), (QStringList{"paragraph:x", "divider", "paragraph:"}));
}

TEST_F(KnowledgeBlockEditorStateTest, TypingIsOneStepAfterThePauseAndACaretMoveIsNoEdit) {
    open({text("a", "")});
    auto &a = live("a");
    // replace() takes a start, an end and the new text, and equal start and end insert. "h" at 0
    // and "i" at 1 give "hi" in two document changes. The caret move after them must not add a
    // third.
    a.replace(0, 0, u"h"_qs);
    a.replace(1, 1, u"i"_qs);
    a.setCaret(0);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(outline(editor.document()), QStringList{"paragraph:hi"});
    // One entry is on the stack before the pause has passed, although the document already reads
    // "hi". After 800 ms there are two, so both letters share a single step.
    EXPECT_EQ(editor.history().undoStack().size(), 1);
    clock.advance(800ms);
    EXPECT_EQ(editor.history().undoStack().size(), 2);
}

TEST_F(KnowledgeBlockEditorStateTest, OpeningAgainForgetsTheTextAndStepsOfWhatWasOpen) {
    open({text("a", "first page")});
    editor.activateBlock("a", 0);
    // Leaves a recorded step and a live controller behind, both of which the next open() has to
    // drop although the new page uses the same block id.
    live("a").replace(0, 0, u"typed "_qs);
    clock.advance(800ms);
    open({text("a", "second page")});
    // The same block id must show the new text, and undo must not reach into the other page.
    EXPECT_EQ(live("a").logicalText(), u"second page"_qs);
    editor.activateBlock("a", 0);
    // A caret move reports through the controller. If that one still held the first page's text,
    // the move could write it into the second page, which the next expectation would show.
    live("a").setCaret(3);
    EXPECT_EQ(outline(editor.document()), QStringList{"paragraph:second page"});
    editor.undo();
    EXPECT_EQ(outline(editor.document()), QStringList{"paragraph:second page"});
}

TEST_F(KnowledgeBlockEditorStateTest, ThreeDashesMakeADividerOnlyInAParagraph) {
    // A block starts with two dashes and the third is typed at offset 2. `expected` is the outline
    // after that: only the paragraph turns into a divider, with an empty paragraph behind it to go
    // on typing.
    struct Case {
        TextBlockType type;
        QStringList expected;
    };
    const Case cases[] = {
        {TextBlockType::paragraph, {"divider", "paragraph:"}},
        {TextBlockType::heading2, {"heading2:---"}},
        {TextBlockType::bulletList, {"bulletList:---"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(enumName(c.type).toStdString());
        KnowledgeBlockEditorState fresh{clock, nullptr};
        fresh.open(EditorDocument::create({text("a", "--", c.type)}), "T");
        fresh.textControllerFor("a")->replace(2, 2, u"-"_qs);
        EXPECT_EQ(outline(fresh.document()), c.expected);
        if (c.type == TextBlockType::paragraph) {
            // The caret has to land in the new paragraph at index 1, because the divider at index
            // 0 takes no text. The id of the converted line no longer leads to a controller.
            EXPECT_EQ(fresh.liveBlockId(), fresh.document()->blocks().at(1)->id());
            EXPECT_EQ(fresh.textControllerFor("a"), nullptr);
        }
    }
}

TEST_F(KnowledgeBlockEditorStateTest, EnterSplitsAndPastedLinesBecomeBlocks) {
    open({text("a", "helloworld", TextBlockType::paragraph, {{0, 10, TextMarkType::bold, std::nullopt}})});
    auto &a = live("a");
    // Splits "helloworld" at 5. The bold range 0 to 10 is cut there, and its second half, 5 to 10,
    // is counted from the start of the new block and becomes 0 to 5.
    a.replace(5, 5, u"\n"_qs);
    EXPECT_EQ(outline(editor.document()), (QStringList{"paragraph:hello", "paragraph:world"}));
    // Points into the document as it is now, so it is read before the paste below puts another
    // document in place.
    const auto *second = editor.document()->blocks().at(1)->as<TextBlock>();
    EXPECT_EQ(second->marks(), (TextMarks{{0, 5, TextMarkType::bold, std::nullopt}}));
    EXPECT_EQ(editor.liveBlockId(), second->id());

    auto &b = live(second->id());
    // "\r\n" is one break and a lone "\r" is one too, so three lines result from "world", "one"
    // and "two". Counting "\r\n" as two breaks would leave an empty paragraph between the first
    // two.
    b.replace(5, 5, u"\r\none\rtwo"_qs);
    EXPECT_EQ(outline(editor.document()),
              (QStringList{"paragraph:hello", "paragraph:world", "paragraph:one", "paragraph:two"}));
}

TEST_F(KnowledgeBlockEditorStateTest, BackspaceAtTheStartOfABlock) {
    // `at` is the id of the block that gets the Backspace at its start, and `title` is the title
    // expected afterwards. In the second case "x" moves behind "Title", which gives "Titlex", and
    // its block disappears. With the title hidden the same key has nothing to join and changes
    // nothing.
    struct Case {
        const char *name;
        BlockList blocks;
        bool showTitle;
        QString at;
        QStringList expected;
        QString title;
    };
    const Case cases[] = {
        {"a heading becomes a paragraph",
         {text("a", "x", TextBlockType::heading1)},
         true,
         "a",
         {"paragraph:x"},
         "Title"},
        {"the first paragraph joins the title",
         {text("a", "x"), text("b", "y")},
         true,
         "a",
         {"paragraph:y"},
         "Titlex"},
        {"nothing with the title hidden", {text("a", "x")}, false, "a", {"paragraph:x"}, "Title"},
        {"a divider before goes",
         {text("a", "x"), DividerBlock::create(), text("b", "y")},
         true,
         "b",
         {"paragraph:x", "paragraph:y"},
         "Title"},
        {"after an image nothing happens",
         {ImageBlock::create(std::nullopt, {}), text("b", "y")},
         true,
         "b",
         {"other", "paragraph:y"},
         "Title"},
        {"two paragraphs merge", {text("a", "x"), text("b", "y")}, true, "b", {"paragraph:xy"}, "Title"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        KnowledgeBlockEditorState fresh{clock, nullptr};
        fresh.open(EditorDocument::create(c.blocks, {.showTitle = c.showTitle}), "Title");
        // The controller is used without activating its block first, so the result must not depend
        // on the block being live.
        fresh.textControllerFor(c.at)->backspaceAtStart();
        EXPECT_EQ(outline(fresh.document()), c.expected);
        EXPECT_EQ(fresh.titleController()->logicalText(), c.title);
    }
}

TEST_F(KnowledgeBlockEditorStateTest, UndoPastAMergeRestoresBothBlocksWithTheirMarksInTheFields) {
    const TextMarks bold{{0, 1, TextMarkType::bold, std::nullopt}};
    open({text("a", "x"), text("b", "y", TextBlockType::paragraph, bold)});
    auto &b = live("b");
    b.backspaceAtStart();
    ASSERT_EQ(outline(editor.document()), QStringList{"paragraph:xy"});
    editor.undo();
    EXPECT_EQ(outline(editor.document()), (QStringList{"paragraph:x", "paragraph:y"}));
    // Fetched again instead of reusing `b`: the merge removed that block, and undo brings it back
    // under the same id. The new controller must carry the marks as well as the text.
    auto &restored = live("b");
    EXPECT_EQ(restored.logicalText(), u"y"_qs);
    EXPECT_EQ(restored.marks(), bold);
    EXPECT_EQ(live("a").logicalText(), u"x"_qs);
    // The merged block keeps the id of the block merged into.
    editor.redo();
    EXPECT_EQ(live("a").logicalText(), u"xy"_qs);
    EXPECT_EQ(editor.textControllerFor("b"), nullptr);
}

// The canvas finds a line's card by its id: Enter at its end and a merge into it leave the id with
// the line's text, and typing goes on where the caret went.
TEST_F(KnowledgeBlockEditorStateTest, EnterAndMergesLeaveTheIdWithTheTextAndTypingGoesOn) {
    // Reads editor.document() on each call, so it gives the ids at that moment and not those from
    // when the lambda was made.
    const auto ids = [&] {
        QStringList list;
        for (const auto &block : editor.document()->blocks())
            list << block->id();
        return list;
    };
    open({text("a", "Alpha"), text("b", "Beta"), text("g", "Gamma")});
    // Offset 4 is the end of "Beta", so the break typed there leaves the whole text in "b" and
    // opens an empty line below it.
    editor.activateBlock("b", 4);
    live("b").replace(4, 4, u"\n"_qs);
    ASSERT_TRUE(editor.liveBlockId());
    // Kept as a copy because the id is compared again after further edits, a merge and two undos.
    const QString added = *editor.liveBlockId();
    ASSERT_NE(added, u"b"_qs);
    editor.liveController()->replace(0, 0, u"Epsilon"_qs);
    EXPECT_EQ(outline(editor.document()),
              (QStringList{"paragraph:Alpha", "paragraph:Beta", "paragraph:Epsilon", "paragraph:Gamma"}));
    EXPECT_EQ(ids(), (QStringList{"a", "b", added, "g"}));
    // The line left above holds its own text, not the break that was typed into it.
    live("b").replace(4, 4, u"!"_qs);
    EXPECT_EQ(outline(editor.document())[1], u"paragraph:Beta!"_qs);

    // "g" merges into the line above it, which holds "Epsilon". The text joins at offset 7, and
    // the live line must be the one that survives, so " and " typed at 7 gives "Epsilon and
    // Gamma".
    live("g").backspaceAtStart();
    EXPECT_EQ(ids(), (QStringList{"a", "b", added}));
    EXPECT_EQ(editor.liveBlockId(), added);
    editor.liveController()->replace(7, 7, u" and "_qs);
    EXPECT_EQ(outline(editor.document()).last(), u"paragraph:Epsilon and Gamma"_qs);
    // Ends the typing step. The first undo then takes back " and ", the second the merge, and "g"
    // returns with its own id.
    clock.advance(800ms);
    editor.undo();
    editor.undo();
    EXPECT_EQ(ids(), (QStringList{"a", "b", added, "g"}));
    EXPECT_EQ(live("g").logicalText(), u"Gamma"_qs);
}

TEST_F(KnowledgeBlockEditorStateTest, OwnOutputIsNotReadAgainButOtherContentIs) {
    open({text("a", "x")});
    live("a").replace(1, 1, u"y"_qs);
    const DocumentPtr own = editor.document();
    // Handing the editor its own document back keeps the very same object, as the pointer
    // comparison shows. Content that differs is read even though its block has the same id, and
    // the controller must show it as well.
    editor.setIncomingDocument(own);
    EXPECT_EQ(editor.document(), own);

    editor.setIncomingContent(
        BlockSerializer::serialize(*EditorDocument::create({text("a", "from elsewhere")})));
    EXPECT_EQ(outline(editor.document()), QStringList{"paragraph:from elsewhere"});
    EXPECT_EQ(live("a").logicalText(), u"from elsewhere"_qs);
}

// The text the page was opened with, handed over again after an edit (a stored copy set back to it
// elsewhere), replaces the edited document; until an edit the editor names it by what it read.
TEST_F(KnowledgeBlockEditorStateTest, TheOpenedTextHandedOverAgainAfterAnEditIsRead) {
    const QString opened = BlockSerializer::serialize(*EditorDocument::create({text("a", "as opened")}));
    editor.setIncomingContent(opened);
    const DocumentPtr read = editor.document();
    EXPECT_EQ(editor.documentReadFrom(opened), read);
    // Builds a string with its own buffer, so the match has to rest on the characters and not on
    // shared data. One more space at the end is already another text.
    EXPECT_EQ(editor.documentReadFrom(QString(opened.constData(), opened.size())), read);
    EXPECT_EQ(editor.documentReadFrom(opened + u' '), nullptr);

    // Turns "as opened" into "now opened". From here on the opened text no longer describes the
    // document, so the lookup gives null and the same text handed in again is read anew.
    live("a").replace(0, 2, u"now"_qs);
    EXPECT_EQ(editor.documentReadFrom(opened), nullptr);
    editor.setIncomingContent(opened);
    EXPECT_EQ(outline(editor.document()), QStringList{"paragraph:as opened"});
}

TEST_F(KnowledgeBlockEditorStateTest, TheTitle) {
    // The divider comes first so that Enter in the title has to skip it: the caret belongs in the
    // first text block, not simply in the first block.
    open({DividerBlock::create(), text("a", "first")});
    auto *title = editor.titleController();

    // With true the incoming title is left aside, with false it is taken over. Neither call emits
    // titleChanged, since the change did not come from the editor.
    editor.setIncomingTitle("Outside", true);
    EXPECT_EQ(title->logicalText(), u"Title"_qs);
    editor.setIncomingTitle("Outside", false);
    EXPECT_EQ(title->logicalText(), u"Outside"_qs);
    EXPECT_EQ(titles.count(), 0);

    // Enter in the middle drops the break and moves to the first text block.
    title->replace(3, 3, u"\n"_qs);
    EXPECT_EQ(title->logicalText(), u"Outside"_qs);
    EXPECT_EQ(titles.last().at(0).toString(), u"Outside"_qs);
    EXPECT_EQ(editor.liveBlockId(), u"a"_qs);
    EXPECT_EQ(live("a").logicalCaret(), 0);

    // Replaces the seven letters of "Outside". The "\r\n" is dropped without a space in its place,
    // so "one" and "two" end up joined.
    title->replace(0, 7, u"one\r\ntwo"_qs);
    EXPECT_EQ(title->logicalText(), u"onetwo"_qs);

    // Backspace at the start of a non-empty title is nothing; in an empty one it hides the title.
    title->backspaceAtStart();
    EXPECT_TRUE(editor.document()->showTitle());
    title->setLogical({});
    title->backspaceAtStart();
    EXPECT_FALSE(editor.document()->showTitle());
    // The last entry of the undo stack is the current document without any clock advance, so
    // hiding the title is a step of its own and does not wait for the typing pause.
    EXPECT_EQ(editor.history().undoStack().last(), editor.document());
}

TEST_F(KnowledgeBlockEditorStateTest, ToggleTitlesEnterAddsAFirstChildAndBackspaceUntoggles) {
    // The toggle starts closed with one child. Enter at the end of its title must open it, because
    // the new first child would otherwise be out of sight. The title itself keeps no break.
    open({ToggleBlock::create({text("c", "child")}, false, u"t"_qs, u"Toggle"_qs)});
    auto *title = editor.toggleTitleController("t");
    title->replace(6, 6, u"!"_qs);
    EXPECT_EQ(outline(editor.document()).first(), u"toggle:Toggle!/1"_qs);
    title->replace(7, 7, u"\n"_qs);
    EXPECT_EQ(outline(editor.document()).first(), u"toggle:Toggle!/2"_qs);
    EXPECT_TRUE(editor.document()->blocks().first()->as<ToggleBlock>()->expanded());
    EXPECT_EQ(title->logicalText(), u"Toggle!"_qs);

    // Untoggling turns the title into a paragraph and moves the children out behind it: first the
    // empty child that Enter made, then "child". The last empty paragraph is the line the editor
    // keeps at the end of a document.
    title->backspaceAtStart();
    EXPECT_EQ(outline(editor.document()),
              (QStringList{"paragraph:Toggle!", "paragraph:", "paragraph:child", "paragraph:"}));
    // The line keeps the toggle's id, and what is typed into it reaches the line, also when undo
    // and redo turn it back and forth while its title or its text is live.
    EXPECT_EQ(editor.document()->blocks().first()->id(), u"t"_qs);
    EXPECT_EQ(editor.liveBlockId(), u"t"_qs);
    editor.liveController()->replace(7, 7, u"?"_qs);
    EXPECT_EQ(outline(editor.document()).first(), u"paragraph:Toggle!?"_qs);
    clock.advance(800ms);
    // The first undo takes back the "?", the second the untoggling, so the toggle is back with its
    // two children. Its title is then made live before redo turns it into a paragraph again.
    editor.undo();
    editor.undo();
    ASSERT_EQ(outline(editor.document()).first(), u"toggle:Toggle!/2"_qs);
    editor.activateToggleTitle("t", 0);
    EXPECT_EQ(editor.toggleTitleController("t")->logicalText(), u"Toggle!"_qs);
    editor.redo();
    editor.redo();
    ASSERT_EQ(outline(editor.document()).first(), u"paragraph:Toggle!?"_qs);
    editor.activateBlock("t", 0);
    live("t").replace(0, 0, u"B "_qs);
    EXPECT_EQ(outline(editor.document()).first(), u"paragraph:B Toggle!?"_qs);
}

TEST_F(KnowledgeBlockEditorStateTest, LinesPastedIntoAToggleTitleStayInItJoined) {
    open({ToggleBlock::create({}, false, u"t"_qs, u"Plan"_qs)});
    auto *title = editor.toggleTitleController("t");
    // The break is removed, which joins "buy" and "milk", yet it still acts as Enter and adds a
    // child. A single undo, without a clock advance, has to take back both the text and the child.
    title->replace(4, 4, u": buy\r\nmilk"_qs);
    EXPECT_EQ(outline(editor.document()).first(), u"toggle:Plan: buymilk/1"_qs);
    EXPECT_EQ(title->logicalText(), u"Plan: buymilk"_qs);
    editor.undo();
    EXPECT_EQ(outline(editor.document()).first(), u"toggle:Plan/0"_qs) << "one step";
}

TEST_F(KnowledgeBlockEditorStateTest, UnreadableContentIsNeverRewritten) {
    // Valid JSON, but "blocks" is an object where a list is needed. The raw text must stay
    // available, and neither installing a document nor changing the title's visibility may emit
    // documentChanged, which would replace content the editor could not read.
    const QString raw = uR"({"blocks":{"no":"list"}})"_qs;
    editor.open(raw, "T");
    ASSERT_TRUE(editor.isUnreadable());
    EXPECT_EQ(editor.unreadableText(), raw);
    editor.install(EditorDocument::create({text("a", "x")}), true);
    editor.setShowTitle(false);
    EXPECT_EQ(changes.count(), 0);
}

} // namespace

namespace {

TEST_F(KnowledgeBlockEditorStateTest, SelectedBlocksAreCopiedAsLinesAndDeletedInOneStep) {
    open({text("a", "first"), ImageBlock::create(std::nullopt, {}), text("b", "second"), text("c", "kept")});
    editor.setSelectedIndices({1});
    EXPECT_EQ(editor.selectedBlocksText(), QString());
    // The document has four blocks, so index 17 points past its end and is ignored. The image has
    // no text and contributes an empty line, which gives the two breaks between "first" and
    // "second".
    editor.setSelectedIndices({0, 1, 2, 17});
    EXPECT_EQ(editor.selectedBlocksText(), u"first\n\nsecond"_qs);
    const int stepsBefore = static_cast<int>(editor.history().undoStack().size());
    editor.deleteSelectedBlocks();
    EXPECT_EQ(outline(editor.document()), QStringList{u"paragraph:kept"_qs});
    EXPECT_TRUE(editor.selectedIndices().empty());
    EXPECT_EQ(editor.history().undoStack().size(), stepsBefore + 1);

    editor.selectAllBlocks();
    // Deleting the last remaining block leaves an empty paragraph, so the document keeps a line to
    // type in. One undo brings the deleted block back.
    editor.deleteSelectedBlocks();
    EXPECT_EQ(outline(editor.document()), QStringList{u"paragraph:"_qs});
    editor.undo();
    EXPECT_EQ(outline(editor.document()), QStringList{u"paragraph:kept"_qs});
}

TEST_F(KnowledgeBlockEditorStateTest,
       TheTrailingLineIsReusedWhenEmptyElseAddedAndActivatingClearsTheSelection) {
    open({text("a", "text")});
    editor.selectAllBlocks();
    // The last block has text, so a new empty line is added and made live, and the block selection
    // goes. The second call below finds that line still empty and reuses it: the size stays 2 and
    // the live id stays the same.
    editor.focusTrailingLine();
    EXPECT_EQ(outline(editor.document()), (QStringList{u"paragraph:text"_qs, u"paragraph:"_qs}));
    EXPECT_TRUE(editor.selectedIndices().empty());
    const auto live = editor.liveBlockId();
    ASSERT_TRUE(live);
    editor.focusTrailingLine();
    EXPECT_EQ(editor.document()->blocks().size(), 2);
    EXPECT_EQ(editor.liveBlockId(), live);
}

} // namespace
