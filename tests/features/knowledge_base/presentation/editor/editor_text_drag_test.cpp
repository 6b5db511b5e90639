/*
 * Exercises dragging selected text with the mouse inside the block editor: moves, Ctrl copies,
 * refused places, cancelling, and scrolling near the bottom edge. The tests open a document in the
 * fixture's one view, measure the points they need, make the selection, and then send press, held
 * moves and a release to that view. Measuring a point places the caret, so it has to come before
 * the selection. What happened is read back from the view's state: block texts and marks, undo
 * steps, the live selection and the current drop place. Time passes for the view through a manual
 * clock, so scrolling is stepped rather than waited for.
 */
#include "features/knowledge_base/presentation/editor/editor_text_drag.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/column_container_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The end offset is exclusive: `italic(0, 5)` covers all five letters of "gamma".
TextMark bold(int start, int end) {
    return {start, end, TextMarkType::bold, std::nullopt};
}
TextMark italic(int start, int end) {
    return {start, end, TextMarkType::italic, std::nullopt};
}

class EditorTextDragTest : public ::testing::Test {
protected:
    // May be called again on the same view, as the table test does for each case; the new document
    // then takes the place of the last one.
    void open(BlockList blocks) {
        view.resize(1000, 700);
        // The widget goes through showing and layout without a window appearing on the screen.
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.open(EditorDocument::create(std::move(blocks)), u"Title"_qs);
        view.show();
        view.setFocus();
        QCoreApplication::processEvents();
    }
    // Looks the path up afresh on each call, so it reads the document as it stands after a drop or
    // an undo. The id must name a text block of that document.
    const TextBlock &block(const QString &id) {
        const auto path = BlockTree::pathOf(*view.state().document(), id);
        EXPECT_TRUE(path);
        return *BlockTree::blockAt(*view.state().document(), *path)->as<TextBlock>();
    }
    // The caret place before `offset`, from the layout that painting and hit-testing share.
    QPointF caretPoint(const QString &id, int offset) {
        // A side effect callers must allow for: the block becomes live with its caret at `offset`,
        // so a selection made earlier does not survive measuring.
        view.state().activateBlock(id, offset);
        const auto caret = view.caretRect();
        EXPECT_TRUE(caret);
        return caret ? caret->center() : QPointF();
    }
    // Over the character at `offset`: between its two caret places.
    QPointF characterPoint(const QString &id, int offset) {
        // Offset 7 gives the middle between caret places 7 and 8. This holds only while both
        // places are on the same line.
        return (caretPoint(id, offset) + caretPoint(id, offset + 1)) / 2;
    }
    // The block has to be activated first, because the live controller is the one that edits the
    // active block.
    void select(const QString &id, int from, int to) {
        view.state().activateBlock(id, from);
        view.state().liveController()->setSelection(from, to);
    }
    void moveHeld(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        // A move changes no button, hence `NoButton`, but reports the left one as still down; that
        // is what makes it a drag and not a hover.
        QMouseEvent event(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                          modifiers);
        QCoreApplication::sendEvent(&view, &event);
    }
    // The press carries no modifiers, so Ctrl counts only from the moves and the release.
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mousePress(&view, Qt::LeftButton, {}, from.toPoint());
        // Quarter steps: going from x 100 to x 300 visits 150, 200, 250 and 300, so the last move
        // is already on the drop point before the release.
        for (int step = 1; step <= 4; ++step)
            moveHeld(from + (to - from) * step / 4.0, modifiers);
        QTest::mouseRelease(&view, Qt::LeftButton, modifiers, to.toPoint());
    }

    // Declared before the view, which is built on it and, being destroyed first, never outlives
    // it.
    ManualClock clock;
    KnowledgeBlockEditorView view{clock};
};

} // namespace

TEST_F(EditorTextDragTest, SelectedTextMovesOrCopiesToTheDropCaretWithItsMarksInOneUndoStep) {
    // `from` and `to` bound the selection in block "a"; `target` and `at` are the drop caret,
    // counted in the text before anything is taken out. Block "b" starts as "gamma", all italic,
    // in each case.
    struct Case {
        const char *name;
        QString a;
        TextMarks aMarks;
        int from, to;
        QString target;
        int at;
        Qt::KeyboardModifiers modifiers;
        QString aAfter;
        TextMarks aMarksAfter;
        QString bAfter;
        TextMarks bMarksAfter;
    };
    // In the second case " beta" (5 to 10) leaves "alpha gamma", so the drop at 16 becomes 16 - 5
    // = 11, the end of what remains. In the last case "beta" lands at 2 in "gamma": the italic 0
    // to 5 splits into 0 to 2 and 6 to 9, and the bold 6 to 10 becomes 2 to 6.
    const Case cases[] = {
        {"back within the block",
         u"alpha beta gamma"_qs,
         {},
         6,
         11,
         u"a"_qs,
         0,
         {},
         u"beta alpha gamma"_qs,
         {},
         u"gamma"_qs,
         {italic(0, 5)}},
        {"on within the block",
         u"alpha beta gamma"_qs,
         {},
         5,
         10,
         u"a"_qs,
         16,
         {},
         u"alpha gamma beta"_qs,
         {},
         u"gamma"_qs,
         {italic(0, 5)}},
        {"into another block",
         u"alpha beta"_qs,
         {},
         5,
         10,
         u"b"_qs,
         5,
         {},
         u"alpha"_qs,
         {},
         u"gamma beta"_qs,
         {italic(0, 5)}},
        {"copied with Ctrl",
         u"alpha beta"_qs,
         {},
         5,
         10,
         u"b"_qs,
         5,
         Qt::ControlModifier,
         u"alpha beta"_qs,
         {},
         u"gamma beta"_qs,
         {italic(0, 5)}},
        {"its marks travel and split the target's around them",
         u"alpha beta"_qs,
         {italic(0, 2), bold(6, 10)},
         6,
         10,
         u"b"_qs,
         2,
         {},
         u"alpha "_qs,
         {italic(0, 2)},
         u"gabetamma"_qs,
         {italic(0, 2), bold(2, 6), italic(6, 9)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open({TextBlock::create(c.a, {.id = u"a"_qs, .marks = c.aMarks}),
              TextBlock::create(u"gamma"_qs, {.id = u"b"_qs, .marks = {italic(0, 5)}})});
        // One character past the start of the selection, so the press falls inside the selected
        // text and picks it up.
        const QPointF press = characterPoint(u"a"_qs, c.from + 1);
        const QPointF drop = caretPoint(c.target, c.at);
        select(u"a"_qs, c.from, c.to);
        const DocumentPtr before = view.state().document();
        // Counted after the selection is made, so the difference is due to the drop alone.
        const auto steps = view.state().history().undoStack().size();

        drag(press, drop, c.modifiers);
        EXPECT_EQ(block(u"a"_qs).text(), c.aAfter);
        EXPECT_EQ(block(u"a"_qs).marks(), c.aMarksAfter);
        EXPECT_EQ(block(u"b"_qs).text(), c.bAfter);
        EXPECT_EQ(block(u"b"_qs).marks(), c.bMarksAfter);
        EXPECT_EQ(view.state().history().undoStack().size(), steps + 1) << "one step";
        // The dropped text is live and selected where it landed.
        ASSERT_TRUE(view.state().liveBlockId());
        EXPECT_EQ(*view.state().liveBlockId(), c.target);
        // Comparing the selected text rather than offsets suits moves and copies alike, wherever
        // the text landed.
        const auto selection = view.state().liveController()->selection();
        const QString live = view.state().liveController()->logicalText();
        EXPECT_EQ(live.mid(selection.start(), selection.end() - selection.start()),
                  c.a.mid(c.from, c.to - c.from));

        QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(view.state().document(), before) << "one undo takes the whole drop back";
        // The target block is still live after the undo, and its controller must show the old text
        // too, not just the document.
        EXPECT_EQ(view.state().liveController()->logicalText(), (c.target == u"a" ? c.a : u"gamma"_qs));
    }
}

TEST_F(EditorTextDragTest, TextDropsIntoANestedBlockButNotIntoATitleOrOntoItself) {
    const auto columns = ColumnContainerBlock::create(
        u"cols"_qs, {LayoutColumn(std::nullopt, {TextBlock::create(u"left"_qs, {.id = u"l"_qs})}),
                     LayoutColumn(std::nullopt, {TextBlock::create(u"right"_qs, {.id = u"r"_qs})})});
    open({TextBlock::create(u"alpha beta"_qs, {.id = u"a"_qs}), columns});
    const QPointF press = characterPoint(u"a"_qs, 7);
    const QPointF intoRight = caretPoint(u"r"_qs, 5);
    // Between caret places 8 and 9, inside the selected 6 to 10.
    const QPointF ontoItself = characterPoint(u"a"_qs, 8);
    select(u"a"_qs, 6, 10);

    QTest::mousePress(&view, Qt::LeftButton, {}, press.toPoint());
    // Goes to a valid place first, so the drag is under way before the refused places are tried.
    moveHeld(intoRight);
    ASSERT_TRUE(view.textDrag().isDragging());
    moveHeld(ontoItself);
    EXPECT_FALSE(view.textDrag().drop()) << "no drop caret inside the dragged text";
    // Over the page title.
    moveHeld(QPointF(ontoItself.x(), 30));
    EXPECT_FALSE(view.textDrag().drop());
    // Coming back must offer a drop again: a refused place only clears the drop, it does not end
    // the drag.
    moveHeld(intoRight);
    ASSERT_TRUE(view.textDrag().drop());
    EXPECT_EQ(view.textDrag().drop()->blockId, u"r"_qs);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, intoRight.toPoint());
    EXPECT_EQ(block(u"a"_qs).text(), u"alpha "_qs);
    EXPECT_EQ(block(u"r"_qs).text(), u"rightbeta"_qs);
}

TEST_F(EditorTextDragTest, TextChangedFromElsewhereDuringTheDragIsNotDropped) {
    open({TextBlock::create(u"alpha beta"_qs, {.id = u"a"_qs}),
          TextBlock::create(u"gamma"_qs, {.id = u"b"_qs})});
    const QPointF press = characterPoint(u"a"_qs, 7);
    const QPointF drop = caretPoint(u"b"_qs, 0);
    select(u"a"_qs, 6, 10);
    QTest::mousePress(&view, Qt::LeftButton, {}, press.toPoint());
    moveHeld(drop);
    ASSERT_TRUE(view.textDrag().drop());
    // Another device's copy of the page arrives while the text is carried.
    const auto incoming = EditorDocument::create({TextBlock::create(u"new text here"_qs, {.id = u"a"_qs}),
                                                  TextBlock::create(u"gamma"_qs, {.id = u"b"_qs})});
    // The carried range 6 to 10 also fits the new text, where it would be "xt h". Offsets that are
    // still in range are therefore not enough to allow the drop.
    view.state().setIncomingDocument(incoming);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, drop.toPoint());
    EXPECT_EQ(block(u"a"_qs).text(), u"new text here"_qs);
    EXPECT_EQ(block(u"b"_qs).text(), u"gamma"_qs);
}

TEST_F(EditorTextDragTest, EscapeCancelsAndAPressWithoutMovingPlacesTheCaret) {
    open({TextBlock::create(u"alpha beta"_qs, {.id = u"a"_qs}),
          TextBlock::create(u"gamma"_qs, {.id = u"b"_qs})});
    // Between "be" and "ta" of the selected "beta".
    const QPointF press = caretPoint(u"a"_qs, 8);
    const QPointF drop = caretPoint(u"b"_qs, 0);
    select(u"a"_qs, 6, 10);
    const DocumentPtr before = view.state().document();

    QTest::mousePress(&view, Qt::LeftButton, {}, press.toPoint());
    moveHeld(drop);
    ASSERT_TRUE(view.textDrag().isDragging());
    // The pointer tells a move from a copy as Ctrl goes down and up.
    EXPECT_EQ(view.cursor().shape(), Qt::DragMoveCursor);
    // No mouse move is sent between the key events, so the cursor has to follow the key by itself.
    QTest::keyPress(&view, Qt::Key_Control);
    EXPECT_EQ(view.cursor().shape(), Qt::DragCopyCursor);
    QTest::keyRelease(&view, Qt::Key_Control);
    EXPECT_EQ(view.cursor().shape(), Qt::DragMoveCursor);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(view.textDrag().isDragging());
    EXPECT_EQ(view.cursor().shape(), Qt::IBeamCursor);
    // The button is still down after Escape; letting it go over "b" must neither drop the text nor
    // disturb the selection.
    QTest::mouseRelease(&view, Qt::LeftButton, {}, drop.toPoint());
    EXPECT_EQ(view.state().document(), before);
    EXPECT_EQ(view.state().liveController()->selection(), (BlockTextEditingController::Selection{6, 10}))
        << "the selection stays";

    // The same press point as before, now released without a move: the selection collapses to a
    // caret at 8.
    QTest::mouseClick(&view, Qt::LeftButton, {}, press.toPoint());
    EXPECT_EQ(view.state().document(), before);
    EXPECT_TRUE(view.state().liveController()->selection().isCollapsed());
    EXPECT_EQ(view.state().liveController()->logicalCaret(), 8);
}

TEST_F(EditorTextDragTest, TextHeldNearTheBottomEdgeScrollsThePageAndItsDropCaretFollows) {
    BlockList blocks{TextBlock::create(u"alpha beta"_qs, {.id = u"a"_qs})};
    // Enough rows to make the page much taller than the 700 pixel view, so there is room to
    // scroll.
    for (int i = 0; i < 200; ++i)
        blocks.append(TextBlock::create(QStringLiteral("Line %1").arg(i)));
    open(blocks);
    const QPointF press = characterPoint(u"a"_qs, 7);
    select(u"a"_qs, 6, 10);
    QTest::mousePress(&view, Qt::LeftButton, {}, press.toPoint());
    const QPointF nearBottom(press.x(), view.height() - 30);
    moveHeld(nearBottom);
    ASSERT_TRUE(view.textDrag().drop());
    const QString under = view.textDrag().drop()->blockId;
    const double start = view.scrollOffset();
    // The pointer stays still here. Only the clock moves, so the new drop place must come from the
    // rows passing under it.
    clock.advance(std::chrono::milliseconds(160));
    EXPECT_GT(view.scrollOffset(), start);
    ASSERT_TRUE(view.textDrag().drop());
    EXPECT_NE(view.textDrag().drop()->blockId, under) << "the drop place moved with the rows";

    QTest::keyClick(&view, Qt::Key_Escape);
    const double held = view.scrollOffset();
    // The same 160 ms that scrolled the page before must now leave it where it is, although the
    // button is still held near the edge.
    clock.advance(std::chrono::milliseconds(160));
    EXPECT_DOUBLE_EQ(view.scrollOffset(), held) << "cancelling stops the scrolling";
    QTest::mouseRelease(&view, Qt::LeftButton, {}, nearBottom.toPoint());
    EXPECT_EQ(block(u"a"_qs).text(), u"alpha beta"_qs);
}
