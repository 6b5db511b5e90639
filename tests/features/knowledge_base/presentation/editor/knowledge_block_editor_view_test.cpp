/*
 * Drives the knowledge block editor widget with synthetic keys, mouse presses, input method events
 * and clipboard data, then checks the document, selection, caret, layout and painted pixels that
 * result. A fixture owns a hand-advanced clock and the view built on it; tests open a list of
 * blocks, find points on screen through the caret or the layout, send events and read the outcome
 * back from the view's state. Timers such as the hold, the edge scroll, the caret blink and the
 * fades move only when the clock is advanced. Tests that follow animations also install that clock
 * as the shared animation clock and must take it out again before it is destroyed. Work done in
 * idle turns or on a worker is awaited by running the event loop.
 */
#include "features/knowledge_base/presentation/editor/editor_block_views.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"

#include "app/theme/fade_level.h"
#include "shared/animations/animation_clock.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/column_container_block.h"
#include "features/knowledge_base/domain/document/database_block.h"
#include "features/knowledge_base/domain/document/divider_block.h"
#include "features/knowledge_base/domain/document/page_ref_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/document/toggle_block.h"
#include "features/knowledge_base/presentation/editor/editor_block_chrome.h"
#include "shared/utils/easing.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include "support/task_runner.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Typed text as a keyboard layout delivers it, one key event per character of any script.
void type(QWidget *target, const QString &text) {
    // The loop goes by UTF-16 unit, so a character outside the basic plane would arrive as two
    // events. The key code is unknown on purpose: the view has to take the letter from the event's
    // text, as it must for Cyrillic. sendEvent delivers at once, so an event on the stack is
    // enough.
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(target, &press);
    }
}

// The index must be in range, as at() asserts it. A block of another kind gives a marker string
// instead of a null dereference, so a wrong kind shows up as a readable mismatch.
QString textOf(const DocumentPtr &document, int index) {
    const auto *text = document->blocks().at(index)->as<TextBlock>();
    return text ? text->text() : QStringLiteral("<not text>");
}

// Each test gets its own clock, view and document. Subclasses change the width or the animation
// clock in SetUp, after calling this one.
class KnowledgeBlockEditorViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(1000, 700);
        // With this attribute show() makes the widget visible to Qt, with layout and paint events,
        // while no window appears on the screen.
        view.setAttribute(Qt::WA_DontShowOnScreen);
    }
    void open(BlockList blocks, const QString &title = "Title") {
        view.open(EditorDocument::create(std::move(blocks)), title);
        view.show();
        view.setFocus();
        // Events posted by showing and focusing the view are handled here, so a test starts from a
        // laid-out page and not in the middle of that work.
        QCoreApplication::processEvents();
    }
    // The view point over a block's text at `offset`, from the layout that painting uses.
    QPoint pointAt(const QString &blockId, int offset) {
        // The caret rectangle is computed from the same layout a click is tested against.
        view.state().activateBlock(blockId, offset);
        // The block stays active with its caret at the offset after this call. Tests that need it
        // read-only, or need nothing live, call deactivate() or activate another block after
        // collecting their points. A point also holds only for the scroll position it was taken
        // at.
        const auto caret = view.caretRect();
        EXPECT_TRUE(caret);
        // The centre of the caret is a point inside the line, so a click there lands on the same
        // offset and not on a neighbouring line.
        return QPoint(qRound(caret->center().x()), qRound(caret->center().y()));
    }

    // Declared before the view because the view is built on it: members are constructed in this
    // order and destroyed in reverse, so the clock outlives the view.
    ManualClock clock;
    KnowledgeBlockEditorView view{clock};
};

// One run through splitting, merging, the dash shortcut and undo, where each step starts from the
// caret the step before it left.
TEST_F(KnowledgeBlockEditorViewTest, TypingEnterBackspaceAndDashesWithRealKeys) {
    open({TextBlock::create("", {.id = "a"})});
    view.state().activateBlock("a", 0);
    QTest::keyClicks(&view, "Hello");
    EXPECT_EQ(textOf(view.state().document(), 0), u"Hello"_qs);
    // From the end of "Hello", offset 5, two steps left put the caret at 3, so Enter splits the
    // text into "Hel" and "lo" and leaves the caret at the start of "lo". That is where Backspace
    // merges the two blocks again.
    QTest::keyClick(&view, Qt::Key_Left);
    QTest::keyClick(&view, Qt::Key_Left);
    QTest::keyClick(&view, Qt::Key_Return);
    ASSERT_EQ(view.state().document()->blocks().size(), 2);
    EXPECT_EQ(textOf(view.state().document(), 0), u"Hel"_qs);
    EXPECT_EQ(textOf(view.state().document(), 1), u"lo"_qs);
    QTest::keyClick(&view, Qt::Key_Backspace);
    EXPECT_EQ(view.state().document()->blocks().size(), 1);
    EXPECT_EQ(textOf(view.state().document(), 0), u"Hello"_qs);
    QTest::keyClick(&view, Qt::Key_End);
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClicks(&view, "---");
    EXPECT_EQ(view.state().document()->blocks().at(1)->kind(), BlockKind::divider);
    // No caret is placed here: the text lands in block 2, which shows that turning dashes into a
    // divider also leaves a paragraph after it with the caret inside.
    type(&view, u"Привет"_qs);
    EXPECT_EQ(textOf(view.state().document(), 2), u"Привет"_qs);
    QTest::keyClick(&view, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(textOf(view.state().document(), 2), u""_qs);
    // Back past the typing, then past the dashes: the paragraph returns.
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view.state().document()->blocks().at(1)->kind(), BlockKind::divider);
    // The first undo left the divider in place and this one removes it, so typing the word and
    // deleting it went back as one step. The paragraph comes back empty, not as "--", so the
    // dashes belong to the same step as the divider.
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(view.state().document()->blocks().size(), 2);
    EXPECT_EQ(textOf(view.state().document(), 1), u""_qs);
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view.state().document()->blocks().at(1)->kind(), BlockKind::divider);
}

// Keys beside a bold run of letters equal to the typed or deleted one: the page keeps the bold
// on the letters it was given to.
TEST_F(KnowledgeBlockEditorViewTest, KeysBesideABoldRunOfEqualLettersLeaveItOnItsLetters) {
    // A mark covers start up to but not including end: bold(2, 5) on "hello" is "llo", and on its
    // five characters 5 is the end of the text.
    const auto bold = [](int start, int end) {
        return TextMark{start, end, TextMarkType::bold, std::nullopt};
    };
    open({TextBlock::create("hello", {.id = "a", .marks = {bold(2, 5)}}),
          TextBlock::create("aab", {.id = "b", .marks = {bold(1, 3)}})});
    view.state().activateBlock("a", 2);
    // An "l" typed at offset 2 gives "helllo", and comparing the old text with the new cannot tell
    // which "l" is the added one. The caret can: the new letter is at 2, before the run, so the
    // run moves from 2–5 to 3–6 and does not grow to 2–6.
    QTest::keyClicks(&view, "l");
    const auto *typed = view.state().document()->blocks().at(0)->as<TextBlock>();
    EXPECT_EQ(typed->text(), u"helllo"_qs);
    EXPECT_EQ(typed->marks(), TextMarks{bold(3, 6)}) << "the typed letter before the run stays plain";

    view.state().activateBlock("b", 1);
    // The caret at 1 means the first, plain "a" of "aab" is deleted, and the run 1–3 moves to 0–2.
    // Taking the second "a" as the deleted one would give the same text, "ab", but only the "b"
    // would be left bold.
    QTest::keyClick(&view, Qt::Key_Backspace);
    const auto *deleted = view.state().document()->blocks().at(1)->as<TextBlock>();
    EXPECT_EQ(deleted->text(), u"ab"_qs);
    EXPECT_EQ(deleted->marks(), TextMarks{bold(0, 2)}) << "the bold letters stay bold";
}

TEST_F(KnowledgeBlockEditorViewTest, AClickOnAReadOnlyRowMakesItLiveAtThePointer) {
    open({TextBlock::create("first line", {.id = "a"}), TextBlock::create("second", {.id = "b"})});
    const QPoint overB = pointAt("b", 3);
    // Finding the point made "b" live, so "a" is activated to turn "b" back into a read-only row
    // before the click.
    view.state().activateBlock("a", 0);
    QTest::mouseClick(&view, Qt::LeftButton, {}, overB);
    EXPECT_EQ(view.state().liveBlockId(), u"b"_qs);
    EXPECT_EQ(view.state().liveController()->logicalCaret(), 3);
    // Far right of the text: the caret goes to its end.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(900, overB.y()));
    EXPECT_EQ(view.state().liveController()->logicalCaret(), 6);
    // The caret was at 6, the end of "second". A shift-click keeps that as the base and moves the
    // other end to 3, so the selection runs backwards as 6 to 3 and is not sorted.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ShiftModifier, overB);
    EXPECT_EQ(view.state().liveController()->selection(), (BlockTextEditingController::Selection{6, 3}));
}

TEST_F(KnowledgeBlockEditorViewTest, TheInputMethodCommitsIntoTheTextButItsCompositionStaysOut) {
    open({TextBlock::create("ab", {.id = "a"})});
    view.state().activateBlock("a", 1);
    // The composing text is the event's preedit string. The document and the surrounding text
    // reported to the input method must both stay "ab", because the method would otherwise see its
    // own unfinished input as committed text.
    QInputMethodEvent composing(u"ka"_qs, {});
    QCoreApplication::sendEvent(&view, &composing);
    EXPECT_EQ(textOf(view.state().document(), 0), u"ab"_qs);
    EXPECT_EQ(view.inputMethodQuery(Qt::ImSurroundingText).toString(), u"ab"_qs);
    QInputMethodEvent commit;
    commit.setCommitString(u"か"_qs);
    QCoreApplication::sendEvent(&view, &commit);
    EXPECT_EQ(textOf(view.state().document(), 0), u"aかb"_qs);
    // The committed character is one UTF-16 unit put in at offset 1, so the caret moves on to 2.
    EXPECT_EQ(view.inputMethodQuery(Qt::ImCursorPosition).toInt(), 2);
}

TEST_F(KnowledgeBlockEditorViewTest, TheTitleTakesEnterAndArrowDownIntoTheFirstBlock) {
    open({TextBlock::create("body", {.id = "a"})}, "");
    QSignalSpy titles(&view, &KnowledgeBlockEditorView::titleChanged);
    // The document has one body block and the title is empty, so this click has to hit the title's
    // place near the top with no text there to aim at.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(200, 40));
    ASSERT_TRUE(view.isTitleLive());
    QTest::keyClicks(&view, "Plan");
    // The signal carries the whole title and not the last key, so its last emission after four
    // letters is the full word.
    EXPECT_EQ(titles.last().at(0).toString(), u"Plan"_qs);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_FALSE(view.isTitleLive());
    EXPECT_EQ(view.state().liveBlockId(), u"a"_qs);
    // Leaving the title for the body must not drop its text: the title's controller keeps it while
    // the caret is elsewhere.
    EXPECT_EQ(view.state().titleController()->logicalText(), u"Plan"_qs);
}

TEST_F(KnowledgeBlockEditorViewTest, ALongPageLaysOutOnlyWhatIsSeenAndScrollsToTheEnd) {
    BlockList blocks;
    for (int i = 0; i < 10000; ++i)
        blocks.append(TextBlock::create(QStringLiteral("Paragraph %1").arg(i)));
    open(blocks);
    view.repaint();
    // The visible rows and at most one idle slice; the rest is estimated.
    EXPECT_LT(view.documentLayout().measuredCount(), 400);
    // An offset far past the end is brought back to the last position the page allows. The repaint
    // after it has the rows there laid out before the offset is read.
    view.scrollTo(1e9);
    view.repaint();
    const double end = view.scrollOffset();
    // The offset at the end must be larger than 10 px for each of the 10,000 rows, so the
    // estimated rows have to count towards the height even though hardly any were measured.
    EXPECT_GT(end, 10000 * 10.0);
    view.state().activateBlock(blocks.last()->id(), 0);
    const auto caret = view.caretRect();
    ASSERT_TRUE(caret);
    // The caret rectangle is in view coordinates, so these two bounds mean that the last row
    // really is on screen, though most of the rows above it have estimated heights.
    EXPECT_GE(caret->top(), 0);
    EXPECT_LE(caret->bottom(), view.height());
}

} // namespace

namespace {

TEST_F(KnowledgeBlockEditorViewTest, ABandFromTheMarginSelectsRowsByHeightAndKeysActOnThem) {
    open({TextBlock::create("one", {.id = "a"}), TextBlock::create("two", {.id = "b"}),
          TextBlock::create("three", {.id = "c"})});
    // Points are collected first, because pointAt activates the block it measures. After that the
    // press in the margin decides what is selected.
    const QPoint overA = pointAt("a", 1);
    const QPoint overB = pointAt("b", 1);
    const QPoint margin(10, overA.y());
    QTest::mousePress(&view, Qt::LeftButton, {}, margin);
    // Three pixels are too few to count as a drag, so no band has started and nothing is selected.
    QTest::mouseMove(&view, margin + QPoint(0, 3));
    EXPECT_TRUE(view.state().selectedIndices().empty());
    // The pointer stays at x = 10, so the band has no width and never reaches the text. The rows
    // are picked by the heights it spans, here those of "a" and "b".
    QTest::mouseMove(&view, QPoint(10, overB.y()));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(10, overB.y()));
    EXPECT_EQ(view.state().selectedIndices(), (std::set<int>{0, 1}));

    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"one\ntwo"_qs);
    QTest::keyClick(&view, Qt::Key_Backspace);
    ASSERT_EQ(view.state().document()->blocks().size(), 1);
    EXPECT_EQ(textOf(view.state().document(), 0), u"three"_qs);
    // Both deleted blocks come back with one undo: the removal of a selection is a single step.
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view.state().document()->blocks().size(), 3);
}

// A held key sends repeats. Over selected blocks undo and redo take each repeat as a step, as
// they do in text, while the keys that act on the blocks act once.
TEST_F(KnowledgeBlockEditorViewTest, HeldUndoStepsOnOverSelectedBlocksAndHeldBlockKeysActOnce) {
    // The press is an ordinary one and each repeat is built by hand with its auto-repeat flag set,
    // the last argument. A hold with n repeats therefore sends n + 1 key presses before the
    // release.
    const auto hold = [this](Qt::Key key, Qt::KeyboardModifiers modifiers, int repeats) {
        QTest::keyPress(&view, key, modifiers);
        for (int i = 0; i < repeats; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, key, modifiers, QString(), true);
            QCoreApplication::sendEvent(&view, &repeat);
        }
        QTest::keyRelease(&view, key, modifiers);
    };
    const auto blockCount = [this] { return view.state().document()->blocks().size(); };
    open({TextBlock::create("a", {.id = "a"})});
    view.state().activateBlock("a", 1);
    // Each Enter is a step of its own.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(&view, Qt::Key_Return);
    ASSERT_EQ(blockCount(), 5);
    // With blocks selected the keys go to the selection and not to a text caret, which is the path
    // the repeats below have to work on.
    view.state().selectAllBlocks();

    // Five blocks stand after four undoable Enters. A press and two repeats undo three of them, 5
    // to 2; the next hold redoes two, 2 to 4; the hold with Y asks for four redos but one is left,
    // so it ends at 5.
    hold(Qt::Key_Z, Qt::ControlModifier, 2);
    EXPECT_EQ(blockCount(), 2) << "a press and two repeats undo three steps";
    hold(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 1);
    EXPECT_EQ(blockCount(), 4) << "redo repeats too";
    hold(Qt::Key_Y, Qt::ControlModifier, 3);
    EXPECT_EQ(blockCount(), 5) << "and stops at the last step";
    hold(Qt::Key_Z, Qt::ControlModifier, 0);
    EXPECT_EQ(blockCount(), 4);

    // A repeat of a block key alone does nothing to the selection.
    view.state().selectAllBlocks();
    // After the last undo four blocks remain, so this set is the whole page. It is compared at the
    // end to show that the refused repeats left the selection alone as well.
    const std::set<int> all{0, 1, 2, 3};
    for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
        // The repeat is sent without a press before it. That is what the view sees when the key
        // went down in some other state and is still held once blocks are selected; acting on it
        // would delete them.
        QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(&view, &repeat);
        EXPECT_EQ(blockCount(), 4) << key;
    }
    QKeyEvent cutRepeat(QEvent::KeyPress, Qt::Key_X, Qt::ControlModifier, QString(), true);
    QCoreApplication::sendEvent(&view, &cutRepeat);
    EXPECT_EQ(blockCount(), 4) << "a repeated cut";
    EXPECT_EQ(view.state().selectedIndices(), all);
}

// The band is the primary colour at the faint step outlined at the tint step; a selected row is
// the accent at the faint step. Each is read in the middle row, where it alone covers the page.
TEST_F(KnowledgeBlockEditorViewTest, TheBandAndTheSelectedRowsArePaintedAtTheFaintStep) {
    // The fades run on the shared animation clock, so they stand still until the test advances its
    // own clock.
    AnimationClock::set(&clock);
    // The shared clock is global and points at this fixture's member. The guard resets it on each
    // way out, including the early return of a failed ASSERT, so no later test is left with a
    // pointer to a destroyed clock.
    const auto restore = qScopeGuard([] { AnimationClock::set(nullptr); });
    open({TextBlock::create("one", {.id = "a"}), TextBlock::create("two", {.id = "b"}),
          TextBlock::create("three", {.id = "c"})});
    const QPoint overA = pointAt("a", 1);
    const int middle = pointAt("b", 1).y();
    const QPoint overC = pointAt("c", 1);
    // With nothing live there is no caret or active row to mix with the colours read from the
    // image.
    view.state().deactivate();
    const QPoint from(10, overA.y());
    QTest::mousePress(&view, Qt::LeftButton, {}, from);
    // The band runs from x = 10 to 200. That leaves x = 600 covered by the selected row's fill
    // alone, and x = 16 by the band alone. The button stays down, since the band is painted only
    // during the drag.
    QTest::mouseMove(&view, QPoint(200, overC.y()));
    ASSERT_EQ(view.state().selectedIndices(), (std::set<int>{0, 1, 2}));
    // Past the selected rows' fade in.
    clock.advance(140ms);
    // Pixels of this image are addressed with view coordinates below, which matches at a device
    // pixel ratio of 1.
    const QImage image = view.grab().toImage();
    const QColor background = view.colors().background;
    // The usual blend of a translucent colour over an opaque one, channel by channel: ground 1.0
    // under colour 0.0 at alpha 0.1 gives 0.9.
    const auto over = [](QColor ground, QColor colour, double alpha) {
        return QColor::fromRgbF(ground.redF() * (1 - alpha) + colour.redF() * alpha,
                                ground.greenF() * (1 - alpha) + colour.greenF() * alpha,
                                ground.blueF() * (1 - alpha) + colour.blueF() * alpha);
    };
    // Painting rounds the alpha and the result to 8 bits, so each channel may be off by up to 2 of
    // 255.
    const auto expectNear = [](QColor painted, QColor expected, const char *what) {
        EXPECT_NEAR(painted.red(), expected.red(), 2) << what;
        EXPECT_NEAR(painted.green(), expected.green(), 2) << what;
        EXPECT_NEAR(painted.blue(), expected.blue(), 2) << what;
    };
    const QColor primary = view.theme().primary;
    const QColor bandFill = over(background, primary, alphaOf(FadeLevel::faint));
    // Inside the band, in the margin left of the rows' fill and strips.
    expectNear(image.pixelColor(from.x() + 6, middle), bandFill, "the band's fill");
    // The 1 px outline on the band's left edge straddles two pixel columns, half in each: half a
    // line at the tint step over the page and half over the band's fill.
    const double tint = alphaOf(FadeLevel::tint);
    // The two columns are added before comparing, so the sum stays nearly the same whichever share
    // of the line each column gets. The red channel alone is enough to tell the line from the page
    // and from the fill.
    const auto redSum = [](QColor a, QColor b) { return a.redF() + b.redF(); };
    EXPECT_NEAR(255 * redSum(image.pixelColor(from.x() - 1, middle), image.pixelColor(from.x(), middle)),
                255 * redSum(over(background, primary, tint / 2), over(bandFill, primary, tint / 2)), 2)
        << "the band's outline";
    // A selected row right of the band, past its text.
    expectNear(image.pixelColor(600, middle),
               over(background, view.colors().accentBlue, alphaOf(FadeLevel::faint)), "a selected row");
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(200, overC.y()));
}

TEST_F(KnowledgeBlockEditorViewTest, ADragInsideTextSelectsTextUntilItLeavesTheRowVertically) {
    open({TextBlock::create("a paragraph of text", {.id = "a"}), TextBlock::create("next", {.id = "b"})});
    const QPoint start = pointAt("a", 2);
    const QPoint along = pointAt("a", 11);
    const QPoint below = pointAt("b", 2);
    // All three points are known now. Dropping the live block makes the press itself the thing
    // that activates "a".
    view.state().deactivate();
    QTest::mousePress(&view, Qt::LeftButton, {}, start);
    QTest::mouseMove(&view, along);
    EXPECT_TRUE(view.state().selectedIndices().empty());
    // Moving along the same row keeps the drag a text selection, from the pressed offset 2 to
    // offset 11.
    EXPECT_EQ(view.state().liveController()->selection(), (BlockTextEditingController::Selection{2, 11}));
    // The same drag, with the button still down, changes from text to blocks once the pointer is
    // in another row, and the row it began in is part of the range.
    QTest::mouseMove(&view, below);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, below);
    EXPECT_EQ(view.state().selectedIndices(), (std::set<int>{0, 1}));

    // Escape clears; Ctrl+A in an empty top-level line selects every block.
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_TRUE(view.state().selectedIndices().empty());
    // The last block has text, so focusing the trailing line adds an empty one. That makes three
    // blocks, the number Ctrl+A has to select.
    view.state().focusTrailingLine();
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view.state().selectedIndices().size(), 3u);
}

// Below the lines, on a wide window and on one without the band alike; a press carried away is
// no click.
TEST_F(KnowledgeBlockEditorViewTest, AClickBelowTheLastLineGoesToTheTrailingLine) {
    // One row of the table: the window width, how far the pointer is carried before the release (a
    // null point means not at all), and whether the press should then count as a click.
    struct Case {
        const char *name;
        int width;
        QPoint moveBy;
        bool takesTheCaret;
    };
    for (const Case &c : {Case{"wide", 1000, {}, true}, Case{"narrow", 780, {}, true},
                          Case{"narrow, carried 8 px", 780, {0, 8}, false}}) {
        SCOPED_TRACE(c.name);
        view.resize(c.width, 700);
        // Opened again for each case, because a click that counts adds a block and the next case
        // has to start with one.
        open({TextBlock::create("only", {.id = "a"})});
        view.state().deactivate();
        // The page holds a single short line, so a point 600 px down is below all rows at both
        // widths.
        const QPoint at(c.width / 2, 600);
        QTest::mousePress(&view, Qt::LeftButton, {}, at);
        if (!c.moveBy.isNull()) QTest::mouseMove(&view, at + c.moveBy);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, at + c.moveBy);
        if (!c.takesTheCaret) {
            // A press carried 8 px away must neither place the caret nor add the trailing line, so
            // the document keeps its one block.
            EXPECT_FALSE(view.state().liveBlockId());
            EXPECT_EQ(view.state().document()->blocks().size(), 1);
            continue;
        }
        // "only" is not empty, so the click adds a new empty line after it and puts the caret
        // there, not at the end of "only".
        ASSERT_EQ(view.state().document()->blocks().size(), 2);
        EXPECT_EQ(view.state().liveBlockId(), view.state().document()->blocks().at(1)->id());
    }
}

// Rows measured for their height only, or left far behind, give up their laid-out text; laid
// out again when needed, they take the same height, so nothing on screen moves.
TEST_F(KnowledgeBlockEditorViewTest, ALongPageKeepsTheLaidOutTextOfAFewScreensOnly) {
    BlockList blocks;
    const QString sentence = QStringLiteral("Notes from a long year of planning and writing things down. ");
    for (int i = 0; i < 3000; ++i)
        blocks.append(TextBlock::create(QStringLiteral("%1: ").arg(i) + sentence.repeated(4)));
    open(blocks);
    view.repaint();
    BlockDocumentLayout &layout = view.documentLayout();
    // The rows out of sight are measured in turns of the event loop. Once each row is measured,
    // the total height is the real one and no longer an estimate, which makes it a fixed value to
    // compare with later.
    ASSERT_TRUE(
        test_support::processEventsUntil([&] { return layout.measuredCount() == layout.rowCount(); }, 5000));
    const double measuredTotal = layout.totalHeight();
    // The sentence has 60 characters, so a row has 4 × 60 plus at most 6 for its number, counted
    // here as 248. Three screens of 12 such rows are 36 × 248 = 8,928 characters, while the page
    // holds roughly 737,000; a layout that kept all its text would miss these bounds by far.
    const qsizetype screenful = 3 * 12 * (sentence.size() * 4 + 8);
    EXPECT_LT(layout.retainedChars(), 3 * screenful) << "the rows around the screen, not the page";

    qsizetype mostKept = 0;
    // Steps of 0.8 of the view's height make neighbouring screens overlap, so no row is skipped on
    // the way down.
    for (double offset = 0; offset < measuredTotal; offset += view.height() * 0.8) {
        view.scrollTo(offset);
        view.repaint();
        mostKept = std::max(mostKept, layout.retainedChars());
    }
    // The peak is checked over the whole walk and not just at its end, because text could pile up
    // while scrolling and be released only later.
    EXPECT_LE(mostKept, 2 * BlockDocumentLayout::kRetainedCharsLimit + 3 * screenful);
    // Rows laid out again must give exactly the height they had. A difference would move the rows
    // below them while the user scrolls.
    EXPECT_DOUBLE_EQ(layout.totalHeight(), measuredTotal);

    // A row far above, its text given up, is laid out again for the caret, as before.
    view.scrollTo(0);
    view.repaint();
    view.scrollTo(measuredTotal);
    view.repaint();
    // The trip to the end and back gives the layout a reason to drop this row's text. Activating
    // the row then needs its caret rectangle, which can only come from text that is laid out.
    const QString far = blocks[5]->id();
    view.scrollTo(0);
    view.repaint();
    view.state().activateBlock(far, 3);
    const auto caret = view.caretRect();
    ASSERT_TRUE(caret);
    EXPECT_GE(caret->top(), 0);
    EXPECT_LE(caret->bottom(), view.height());
    EXPECT_DOUBLE_EQ(layout.totalHeight(), measuredTotal);
}

} // namespace

namespace {

TEST_F(KnowledgeBlockEditorViewTest, ALongPageIsReadOnAWorkerAndTakesNoEditUntilItIsIn) {
    BlockList blocks;
    for (int i = 0; i < 3000; ++i)
        blocks.append(TextBlock::create(QStringLiteral("Paragraph number %1").arg(i)));
    const QString content = BlockSerializer::serialize(*EditorDocument::create(blocks));
    // The length decides how a page is read. Below this size it would not go through the worker,
    // and the checks on the loading state would test nothing.
    ASSERT_GE(content.size(), KnowledgeBlockEditorState::kBackgroundReadSize);
    QSignalSpy loaded(&view, &KnowledgeBlockEditorView::loaded);
    QSignalSpy changed(&view, &KnowledgeBlockEditorView::documentChanged);
    view.open(content, u"Long"_qs);
    // open() returns while the page is still being read: the state says so and the document is
    // empty until the event loop delivers the result.
    EXPECT_TRUE(view.state().isLoading());
    EXPECT_TRUE(view.state().document()->blocks().isEmpty());
    // An install during loading must be ignored. Had it been taken, this one block would be in
    // place of the page, or would be lost when the page arrives; the count of 3,000 and the silent
    // change signal below show that it left no trace.
    view.state().install(EditorDocument::create({TextBlock::create("typed too early")}), true);
    ASSERT_TRUE(test_support::processEventsUntil([&] { return loaded.count() == 1; }));
    EXPECT_EQ(view.state().document()->blocks().size(), 3000);
    // Reading a page is not an edit, so nothing that listens for changes is told of one.
    EXPECT_EQ(changed.count(), 0);
    // The read page is where undo stops.
    view.state().undo();
    EXPECT_EQ(view.state().document()->blocks().size(), 3000);
}

// The rows a long page is opened with are estimated on the worker that reads it, for the width
// the view had when it asked; a view resized meanwhile estimates them again for its own.
TEST_F(KnowledgeBlockEditorViewTest, ALongPageReadOnAWorkerHasTheRowsItsWidthGives) {
    BlockList blocks;
    for (int i = 0; i < 400; ++i)
        blocks.append(TextBlock::create(QStringLiteral("word ").repeated(20 + i % 90)));
    const QString content = BlockSerializer::serialize(*EditorDocument::create(blocks));
    ASSERT_GE(content.size(), KnowledgeBlockEditorState::kBackgroundReadSize);
    // Zero stands for a view that keeps its width. With 520 the view is resized after the read was
    // asked for at 1000.
    for (const int resizedTo : {0, 520}) {
        SCOPED_TRACE(resizedTo);
        // The round before may have left the view at another width, and its size at the time of
        // open() is what the worker estimates for.
        view.resize(1000, 700);
        view.show();
        QCoreApplication::processEvents();
        std::vector<double> tops, expected;
        // The connection ends with this object at the end of each round. The lambda refers to this
        // round's vectors, so a connection living on with the view would write to destroyed ones
        // when the next page loads.
        QObject context;
        QObject::connect(&view, &KnowledgeBlockEditorView::loaded, &context, [&] {
            // Before any row near the screen is laid out: what was estimated, and for which width.
            BlockDocumentLayout &layout = view.documentLayout();
            // A new layout given the same metrics and the same document makes its own estimates.
            // These are what the rows handed over by the worker have to match.
            BlockDocumentLayout fresh;
            fresh.setMetrics(layout.metrics());
            fresh.setDocument(view.state().document());
            // The index runs one past the last row, where the top is the end of the page: 400 rows
            // give 401 values, and the height of the last row is compared too.
            for (int i = 0; i <= layout.rowCount(); ++i) {
                tops.push_back(layout.rowTop(i));
                expected.push_back(fresh.rowTop(i));
            }
        });
        view.open(content, u"Long"_qs);
        // No events have run since open(), so the result for the old width cannot have been
        // installed yet. The view is resized while the read is still pending.
        if (resizedTo > 0) view.resize(resizedTo, 700);
        ASSERT_TRUE(test_support::processEventsUntil([&] { return !tops.empty(); }));
        EXPECT_EQ(tops.size(), 401u);
        // Compared without a tolerance: both sides come from the same estimate for the same width,
        // so they must agree to the last bit.
        EXPECT_EQ(tops, expected);
        // The rows on screen are laid out in the turns after, and then painted.
        ASSERT_TRUE(
            test_support::processEventsUntil([&] { return view.documentLayout().measuredCount() > 3; }));
    }
}

} // namespace

namespace {

TEST_F(KnowledgeBlockEditorViewTest, ABandHeldNearTheBottomScrollsEvery16msUntilReleased) {
    BlockList blocks;
    for (int i = 0; i < 200; ++i)
        blocks.append(TextBlock::create(QStringLiteral("Line %1").arg(i)));
    open(blocks);
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(10, 300));
    // 30 px above the bottom edge: half the largest step.
    QTest::mouseMove(&view, QPoint(10, view.height() - 30));
    const double start = view.scrollOffset();
    clock.advance(16ms);
    // One tick of 16 ms scrolls 12 px. The 32 ms that follow are two ticks, 24 px more, so the
    // offset is 36 px past the start although the pointer never moved again.
    EXPECT_DOUBLE_EQ(view.scrollOffset(), start + 12);
    clock.advance(32ms);
    EXPECT_DOUBLE_EQ(view.scrollOffset(), start + 36);
    // At the edge the full step; the band keeps selecting the rows it now covers.
    QTest::mouseMove(&view, QPoint(10, view.height()));
    clock.advance(16ms);
    // At the very edge a tick scrolls 24 px, twice as much: 36 + 24 = 60.
    EXPECT_DOUBLE_EQ(view.scrollOffset(), start + 60);
    const auto selected = view.state().selectedIndices().size();
    EXPECT_GT(selected, 10u);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(10, view.height()));
    // Ten ticks' worth of time after the release moves nothing, so the release ended the timer and
    // kept the selection as it was.
    clock.advance(160ms);
    EXPECT_DOUBLE_EQ(view.scrollOffset(), start + 60);
    EXPECT_EQ(view.state().selectedIndices().size(), selected);
}

} // namespace

TEST_F(KnowledgeBlockEditorViewTest, AKeyAndTheCaretBlinkRepaintOnlyWhatTheyChange) {
    AnimationClock::set(&clock);
    // Resets the global clock on an early return as well, before the fixture's own clock is
    // destroyed.
    const auto restore = qScopeGuard([] { AnimationClock::set(nullptr); });
    BlockList blocks;
    for (int i = 0; i < 30; ++i)
        blocks << TextBlock::create(u"Line %1"_qs.arg(i), {.id = u"b%1"_qs.arg(i)});
    open(blocks);
    // The caret blinks only in a view that has the focus, and a widget has it only in the active
    // window. The assertion after this stops the test if the platform did not grant it.
    QApplication::setActiveWindow(&view);
    view.setFocus();
    ASSERT_TRUE(view.hasFocus());
    view.state().activateBlock(u"b5"_qs, 2);
    view.repaint();
    // The repaint and this call clear what opening the page and placing the caret had marked, so
    // the next region read belongs to the key alone.
    view.takeDirtyRegion();
    // The second value is the vertical middle of the live caret and not the top of a row. It
    // stands for the given block only while that block is the live one.
    const auto rowOf = [&](const QString &id) {
        const int row = view.state().indexOfBlock(id);
        const double top = view.caretRect()->center().y();
        return std::pair{row, top};
    };

    QTest::keyClicks(&view, u"x"_qs);
    const QRect typed = view.takeDirtyRegion().boundingRect();
    const auto [row, caretY] = rowOf(u"b5"_qs);
    // Measured from this row's top to the next one's, so the gap between the rows is included.
    const double rowHeight = view.documentLayout().rowTop(row + 1) - view.documentLayout().rowTop(row);
    // The middle of the view at the caret's height has to be marked: typing repaints the row
    // across, since the text after the caret moves.
    EXPECT_TRUE(typed.contains(QPoint(view.width() / 2, qRound(caretY))));
    EXPECT_LE(typed.height(), rowHeight + 4) << "the row typed into, not the view";
    EXPECT_DOUBLE_EQ(view.caretSqueeze(), 1) << "solid while typing";

    // Half a second after the last key the caret squeezes again, repainting only its own box.
    view.repaint();
    view.takeDirtyRegion();
    // 700 ms is past the half second in which the caret stays solid, and far enough into the
    // squeeze for its value to be below 1.
    clock.advance(std::chrono::milliseconds(700));
    ASSERT_TRUE(view.isCaretBlinking());
    EXPECT_LT(view.caretSqueeze(), 1);
    const QRect blink = view.takeDirtyRegion().boundingRect();
    EXPECT_FALSE(blink.isEmpty());
    EXPECT_LE(blink.height(), view.caretRect()->height() + 8);
    EXPECT_LE(blink.width(), view.caretRect()->width() + 8);

    // A caret move within the line repaints that line only.
    QTest::keyClick(&view, Qt::Key_Left);
    // The caret was after the typed letter at offset 3, so one step left stays in the same line
    // and no second row needs painting.
    EXPECT_LE(view.takeDirtyRegion().boundingRect().height(), rowHeight + 8);
}

// Each frame of a window costs far more than the caret's pixels: a blink asks for one at each
// step of the squeeze, ten each way of 600 ms, not at the display's rate.
TEST_F(KnowledgeBlockEditorViewTest, TheCaretBlinkAsksForAFrameAtEachStepOfItsSqueezeOnly) {
    AnimationClock::set(&clock);
    const auto restore = qScopeGuard([] { AnimationClock::set(nullptr); });
    open({TextBlock::create(u"Some text to blink in"_qs, {.id = u"a"_qs})});
    QApplication::setActiveWindow(&view);
    view.setFocus();
    view.state().activateBlock(u"a"_qs, 4);
    // Solid for half a second after the caret was placed, then squeezing.
    clock.advance(std::chrono::milliseconds(600));
    view.repaint();
    ASSERT_TRUE(view.isCaretBlinking());
    view.takeDirtyRegion();
    int frames = 0;
    QRect asked;
    // 75 turns of 16 ms make 1,200 ms, one squeeze and one release of 600 ms each. A caret that
    // asked for a frame at each turn would reach 75; the bound of 13 is what rules that out.
    for (int ms = 0; ms < 1200; ms += 16) {
        clock.advance(std::chrono::milliseconds(16));
        const QRegion region = view.takeDirtyRegion();
        if (region.isEmpty()) continue;
        ++frames;
        // The regions are joined over the whole cycle, so a single frame that painted more than
        // the caret's own box would show in the size checked at the end.
        asked |= region.boundingRect();
    }
    // Six steps each way of 600 ms.
    EXPECT_GE(frames, 10) << "it still squeezes";
    EXPECT_LE(frames, 13);
    EXPECT_LE(asked.height(), view.caretRect()->height() + 8);
    EXPECT_LE(asked.width(), view.caretRect()->width() + 8);
}

TEST_F(KnowledgeBlockEditorViewTest, ATripleClickSelectsTheWholeTextOfTheBlock) {
    open({TextBlock::create(u"one two three"_qs, {.id = u"a"_qs})});
    // Offset 5 is inside "two", which covers 4 to 7, so the word found by the double click is
    // known.
    const QPoint at = pointAt(u"a"_qs, 5);
    QTest::mouseClick(&view, Qt::LeftButton, {}, at);
    QTest::mouseDClick(&view, Qt::LeftButton, {}, at);
    auto *controller = view.state().liveController();
    ASSERT_NE(controller, nullptr);
    const auto word = controller->selection();
    // The text is trimmed because the selected word may include the space beside it.
    EXPECT_EQ(controller->logicalText().mid(word.start(), word.end() - word.start()).trimmed(), u"two"_qs)
        << "a double click takes the word";
    // Comes at the same point right after the double click, so this press counts as the third
    // click. It has to widen the selection from the word to all 13 characters while the same block
    // stays live.
    QTest::mousePress(&view, Qt::LeftButton, {}, at);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, at);
    EXPECT_EQ(controller->selection().start(), 0);
    EXPECT_EQ(controller->selection().end(), 13);
}

TEST_F(KnowledgeBlockEditorViewTest, AClickOnAnOpenEmptyToggleAddsItsFirstLine) {
    open({ToggleBlock::create({}, true, u"t"_qs, u"Toggle"_qs), TextBlock::create(u""_qs)});
    // The clickable body of an open toggle with no children is drawn as a decoration of the
    // toggle's row, with its rectangle in the row's coordinates.
    const auto &row = view.documentLayout().row(0);
    const auto body =
        std::find_if(row.decorations.begin(), row.decorations.end(), [](const auto &decoration) {
            return decoration.kind == BlockDecoration::Kind::emptyToggle;
        });
    ASSERT_NE(body, row.decorations.end());
    // The body sits below the title, whose caret gives the row's place on screen.
    view.state().activateToggleTitle(u"t"_qs, 0);
    // The caret at offset 0 stands at the left edge of the title's text, which ties one known
    // point of the row to its place in the view.
    const QRectF title = *view.caretRect();
    view.state().deactivate();
    const auto &titleBox = row.texts.first();
    // Moves the body's centre from row to view coordinates by its distance from the title:
    // sideways from the text's left edge, downwards from the middle of the first title line,
    // because the caret's centre is there.
    const QPointF click(title.left() + body->rect.center().x() - titleBox.rect.left(),
                        title.center().y() + body->rect.center().y() -
                            (titleBox.rect.top() + titleBox.lineHeight / 2));
    QTest::mouseClick(&view, Qt::LeftButton, {}, click.toPoint());
    const auto *toggle = view.state().document()->blocks().at(0)->as<ToggleBlock>();
    // The click creates the first child and puts the caret into it, so typing can go on at once.
    ASSERT_EQ(toggle->children().size(), 1);
    EXPECT_EQ(view.state().liveBlockId(), toggle->children().first()->id());
}

// A board made from the "/" menu takes its column and option names from the catalogue of the
// editor's language; one made before a change of language keeps the names it was given.
TEST_F(KnowledgeBlockEditorViewTest, ABoardFromTheMenuIsNamedInTheEditorsLanguage) {
    open({TextBlock::create(u"a"_qs)});
    // Gives one list for each database on the page: the column names, then the options of the
    // second column. Blocks of other kinds are skipped, so the opening paragraph does not count.
    const auto boardNames = [&] {
        QList<QStringList> boards;
        for (const BlockPtr &block : view.state().document()->blocks()) {
            const auto *database = block->as<DatabaseBlock>();
            if (!database) continue;
            QStringList names;
            for (const auto &column : database->columns())
                names << column.name();
            if (database->columns().size() > 1)
                for (const auto &option : database->columns()[1].options())
                    names << option.label();
            boards << names;
        }
        return boards;
    };
    // In the same order as the names read from a board, so comparing the lists also shows that a
    // board has exactly two columns and three options.
    const auto namesIn = [](const AppLocalizations &l10n) {
        return QStringList{l10n.databaseDefaultNameColumn(), l10n.databaseDefaultStatus(),
                           l10n.databaseDefaultToDo(), l10n.databaseDefaultInProgress(),
                           l10n.databaseDefaultDone()};
    };
    const auto russian = lookupAppLocalizations(u"ru");
    const auto english = lookupAppLocalizations(u"en");
    view.setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    // The change of language may reach the view through posted events, which have to be handled
    // before the board is made.
    QCoreApplication::processEvents();
    view.state().insertBlockAtEnd(InsertBlockType::databaseBoard);
    view.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    QCoreApplication::processEvents();
    view.state().insertBlockAtEnd(InsertBlockType::databaseBoard);
    EXPECT_EQ(boardNames(), (QList<QStringList>{namesIn(*russian), namesIn(*english)}));
    // A literal name makes sure that the Russian catalogue was really found. If both lookups gave
    // the same language, the comparison above would pass without showing anything.
    EXPECT_EQ(namesIn(*russian).first(), u"Название"_qs);
}

// A check box, a toggle's triangle and an open empty toggle's body act on a click: a press alone,
// or one dragged off before the release, changes nothing; a quick second click acts again.
TEST_F(KnowledgeBlockEditorViewTest, MarkersActOnAClickNotOnThePress) {
    using Kind = BlockDecoration::Kind;
    const auto checked = [this] {
        return view.state().document()->blocks().at(0)->as<TextBlock>()->checked();
    };
    const auto expanded = [this] {
        return view.state().document()->blocks().at(1)->as<ToggleBlock>()->expanded();
    };
    const auto children = [this] {
        return view.state().document()->blocks().at(2)->as<ToggleBlock>()->children().size();
    };
    // Reads as a number the one thing a click on the marker changes: checked or expanded as 0 or
    // 1, or the count of children. The same steps can then be run on all three markers.
    struct Case {
        const char *name;
        QString blockId;
        Kind kind;
        std::function<int()> state;
    };
    const Case cases[] = {
        {"check box", u"task"_qs, Kind::checkbox, [&] { return int(checked()); }},
        {"triangle", u"closed"_qs, Kind::toggleArrow, [&] { return int(expanded()); }},
        {"empty toggle body", u"empty"_qs, Kind::emptyToggle, [&] { return int(children()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new page for each case, so the changes made by one marker do not carry over. The
        // lambdas above read blocks 0, 1 and 2, so the order of this list matters.
        open({TextBlock::create(u"Task"_qs, {.id = u"task"_qs, .type = TextBlockType::checkbox}),
              ToggleBlock::create({}, false, u"closed"_qs, u"Closed"_qs),
              ToggleBlock::create({}, true, u"empty"_qs, u"Empty"_qs), TextBlock::create(u""_qs)});
        const QRectF marker = view.decorationRect(c.blockId, c.kind);
        ASSERT_FALSE(marker.isEmpty());
        const QPoint at = marker.center().toPoint();
        const int before = c.state();

        QTest::mousePress(&view, Qt::LeftButton, {}, at);
        EXPECT_EQ(c.state(), before) << "the press alone changes nothing";
        // 60 px below the marker's bottom edge, so the release is clearly outside it.
        const QPoint away(at.x(), qRound(marker.bottom()) + 60);
        QTest::mouseMove(&view, away);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, away);
        EXPECT_EQ(c.state(), before) << "a press dragged off the marker changes nothing";

        QTest::mouseClick(&view, Qt::LeftButton, {}, at);
        EXPECT_NE(c.state(), before) << "a click acts";
        // The first click gave this toggle a child, so its empty body is gone and there is nothing
        // left at that point to click again.
        if (c.kind == Kind::emptyToggle) continue;
        // A quick second click on the same marker (press, release, double click, release) turns
        // it back.
        QTest::mouseDClick(&view, Qt::LeftButton, {}, at);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, at);
        EXPECT_EQ(c.state(), before) << "the second click of a double click acts too";
    }
}

TEST_F(KnowledgeBlockEditorViewTest, PastingAnImageInsertsItUpToFiveMebibytesAndStillPastesText) {
    open({TextBlock::create(u"a"_qs, {.id = u"a"_qs})});
    QSignalSpy notices(&view, &KnowledgeBlockEditorView::noticeRaised);
    // Offers an image and a text together, as many programs do on copy. The bytes are no real PNG,
    // so only the declared type and the size can decide about the paste. The clipboard takes
    // ownership of the mime data.
    const auto offer = [](qsizetype size) {
        auto *mime = new QMimeData;
        mime->setData(u"image/png"_qs, QByteArray(size, 'x'));
        mime->setText(u"!"_qs);
        QGuiApplication::clipboard()->setMimeData(mime);
    };
    view.state().activateBlock(u"a"_qs, 1);
    // One byte over the limit: the image is refused with a notice, and the text offered beside it
    // is pasted instead.
    offer(KnowledgeBlockEditorState::kImageLimit + 1);
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(notices.size(), 1);
    EXPECT_EQ(view.state().document()->blocks().size(), 1);
    EXPECT_EQ(textOf(view.state().document(), 0), u"a!"_qs) << "the text still pastes";

    // Exactly the limit is still accepted. The count of notices stays at 1, so this paste raised
    // none.
    offer(KnowledgeBlockEditorState::kImageLimit);
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(notices.size(), 1);
    ASSERT_GE(view.state().document()->blocks().size(), 2);
    EXPECT_EQ(view.state().document()->blocks().at(1)->kind(), BlockKind::image);
}

namespace {

// Below 800 px there is no band: holding the mouse still on a block that is not text starts a
// range, and moving on extends it.
class NarrowEditorTest : public KnowledgeBlockEditorViewTest {
protected:
    // 600 px is under the limit of 800, so the view behaves as narrow. The width is set after the
    // base setup, which would put it back to 1000.
    void SetUp() override {
        KnowledgeBlockEditorViewTest::SetUp();
        view.resize(600, 700);
    }
    // A divider, then text lines: the divider's row is the one a hold can start on.
    void openDividerAndLines(int lines) {
        // The divider is row 0 and the line numbered i is row i + 1, so a page with n lines has n
        // + 1 rows.
        BlockList blocks{DividerBlock::create(u"d"_qs)};
        for (int i = 0; i < lines; ++i)
            blocks.append(
                TextBlock::create(QStringLiteral("Line %1").arg(i), {.id = QStringLiteral("t%1").arg(i)}));
        open(blocks);
        view.state().deactivate();
    }
    // Gives the middle of a row at x = 20. Row tops count from the start of the rows, so the place
    // of row 0 in the view is added. That row must be on screen, which means the page has to be at
    // its top when this is called.
    QPoint overRow(int index) {
        const auto &layout = view.documentLayout();
        const double rowsTop = [&] {
            // The first row's top in view coordinates, found through the public hit test.
            for (int y = 0; y < view.height(); ++y)
                if (view.rowAtPoint(QPointF(20, y)) == 0) return double(y);
            // Reached only when row 0 is nowhere in the view; the check below then fails.
            return -1.0;
        }();
        EXPECT_GE(rowsTop, 0);
        return QPoint(20, int(rowsTop + (layout.rowTop(index) + layout.rowTop(index + 1)) / 2));
    }
};

TEST_F(NarrowEditorTest, AHeldPressOnANonTextRowStartsARangeThatFollowsThePointer) {
    openDividerAndLines(4);
    const QPoint onDivider = overRow(0);
    QTest::mousePress(&view, Qt::LeftButton, {}, onDivider);
    // The hold takes 500 ms: nothing may happen at 499, and the next millisecond starts the range
    // with the pressed row.
    clock.advance(499ms);
    EXPECT_TRUE(view.state().selectedIndices().empty());
    clock.advance(1ms);
    EXPECT_EQ(view.state().selectedIndices(), (std::set<int>{0}));

    QTest::mouseMove(&view, overRow(2));
    EXPECT_EQ(view.state().selectedIndices(), (std::set<int>{0, 1, 2}));
    // Back over the anchor and above the rows: the anchor alone.
    QTest::mouseMove(&view, QPoint(20, 1));
    EXPECT_EQ(view.state().selectedIndices(), (std::set<int>{0}));
    QTest::mouseMove(&view, overRow(1));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, overRow(1));
    EXPECT_EQ(view.state().selectedIndices(), (std::set<int>{0, 1}));
    // Released: moving on no longer extends, and the blocks are what the keys act on.
    QTest::mouseMove(&view, overRow(3));
    EXPECT_EQ(view.state().selectedIndices(), (std::set<int>{0, 1}));
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    // The divider copies as its line of dashes, then the text.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith(u"\nLine 0"_qs));
}

TEST_F(NarrowEditorTest, ARangeExtendsUpwardsFromTheRowUnderThePointerToTheAnchor) {
    BlockList blocks{TextBlock::create("above 0", {.id = "a0"}), TextBlock::create("above 1", {.id = "a1"}),
                     DividerBlock::create(u"d"_qs), TextBlock::create("below", {.id = "b"})};
    open(blocks);
    view.state().deactivate();
    QTest::mousePress(&view, Qt::LeftButton, {}, overRow(2));
    clock.advance(500ms);
    QTest::mouseMove(&view, overRow(3));
    EXPECT_EQ(view.state().selectedIndices(), (std::set<int>{2, 3}));
    // The divider at row 2 is the anchor. The range is built again from the anchor to the pointer
    // on each move, so going up drops row 3 and gives 0 to 2, and does not add to the old range.
    QTest::mouseMove(&view, overRow(0));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, overRow(0));
    EXPECT_EQ(view.state().selectedIndices(), (std::set<int>{0, 1, 2}));
}

TEST_F(NarrowEditorTest, NoRangeStartsWhenThePressMovesIsReleasedEarlyOrTheWindowIsWide) {
    struct Case {
        const char *name;
        int width;
        QPoint moveBy;
        bool releaseEarly;
    };
    // Each case breaks one condition of the hold: the narrow window, the still pointer, or the
    // button kept down. The other two are met, so each is shown to be needed by itself.
    for (const Case &c : {Case{"wide window", 1000, {}, false}, Case{"moved 8 px", 600, {0, 8}, false},
                          Case{"released at 300 ms", 600, {}, true}}) {
        SCOPED_TRACE(c.name);
        view.resize(c.width, 700);
        openDividerAndLines(2);
        const QPoint onDivider = overRow(0);
        QTest::mousePress(&view, Qt::LeftButton, {}, onDivider);
        if (!c.moveBy.isNull()) QTest::mouseMove(&view, onDivider + c.moveBy);
        clock.advance(300ms);
        if (c.releaseEarly) QTest::mouseRelease(&view, Qt::LeftButton, {}, onDivider);
        // Makes 600 ms in total, past the 500 ms of a hold. A timer that was not cancelled, or
        // should not have been started, would have fired by now.
        clock.advance(300ms);
        EXPECT_TRUE(view.state().selectedIndices().empty());
        if (!c.releaseEarly) QTest::mouseRelease(&view, Qt::LeftButton, {}, onDivider + c.moveBy);
    }
}

TEST_F(NarrowEditorTest, AVerticalDragOutOfTopLevelTextBecomesARangeOfItsBlock) {
    open({TextBlock::create("a paragraph of text", {.id = "a"}), TextBlock::create("next", {.id = "b"}),
          ColumnContainerBlock::create(
              u"cols"_qs, {LayoutColumn(std::nullopt, {TextBlock::create("in a column", {.id = "c"})}),
                           LayoutColumn(std::nullopt, {TextBlock::create("other", {.id = "o"})})})});
    const QPoint start = pointAt("a", 2);
    view.state().deactivate();

    // Mostly sideways: still text.
    QTest::mousePress(&view, Qt::LeftButton, {}, start);
    // 40 px across against 12 px down: the larger part is sideways, so the drag goes on selecting
    // text even though it moved more than 10 px vertically.
    QTest::mouseMove(&view, start + QPoint(40, 12));
    EXPECT_TRUE(view.state().selectedIndices().empty());
    EXPECT_FALSE(view.state().liveController()->selection().isCollapsed());
    QTest::mouseRelease(&view, Qt::LeftButton, {}, start + QPoint(40, 12));

    // Mostly down by more than 10 px, still inside the row's height: its block, the text collapsed.
    view.state().deactivate();
    QTest::mousePress(&view, Qt::LeftButton, {}, start);
    QTest::mouseMove(&view, start + QPoint(-3, 4));
    // Now 12 px down against 5 across, so the direction decides for blocks. Row 0 is selected
    // although the pointer may still be inside it.
    QTest::mouseMove(&view, start + QPoint(-5, 12));
    EXPECT_TRUE(view.state().selectedIndices().contains(0));
    // Turning into a block range may leave no live block at all. If one is still live, its text
    // selection must be collapsed, so text and blocks are never selected together.
    if (auto *live = view.state().liveController()) {
        EXPECT_TRUE(live->selection().isCollapsed());
    }
    QTest::mouseMove(&view, overRow(1));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, overRow(1));
    EXPECT_EQ(view.state().selectedIndices(), (std::set<int>{0, 1}));

    // Text inside a column never turns into blocks.
    QTest::keyClick(&view, Qt::Key_Escape);
    const QPoint inColumn = pointAt("c", 1);
    view.state().deactivate();
    QTest::mousePress(&view, Qt::LeftButton, {}, inColumn);
    // A block in a column is not a top-level row, so even a drag straight down by 30 px must not
    // select the container that holds it.
    QTest::mouseMove(&view, inColumn + QPoint(0, 30));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, inColumn + QPoint(0, 30));
    EXPECT_TRUE(view.state().selectedIndices().empty());
}

TEST_F(NarrowEditorTest, ARangeHeldNearTheBottomScrollsAndGrowsWhileThePointerRests) {
    openDividerAndLines(200);
    QTest::mousePress(&view, Qt::LeftButton, {}, overRow(0));
    clock.advance(500ms);
    const QPoint nearBottom(20, view.height() - 30);
    QTest::mouseMove(&view, nearBottom);
    // Taken before any time passes, so this is the range the move itself made. What is added later
    // comes from the scrolling alone.
    const auto before = view.state().selectedIndices().size();
    const double start = view.scrollOffset();
    // Time for ten scroll ticks with no mouse event. The rows passing under the resting pointer
    // have to join the range on each tick.
    clock.advance(160ms);
    EXPECT_GT(view.scrollOffset(), start);
    const auto grown = view.state().selectedIndices().size();
    EXPECT_GT(grown, before);
    EXPECT_EQ(*view.state().selectedIndices().begin(), 0);
    // The set starts at 0, so its size equals its last index plus one only when there are no
    // holes. Rows that were scrolled past quickly must not be left out.
    EXPECT_EQ(view.state().selectedIndices().size(),
              std::size_t(*view.state().selectedIndices().rbegin() + 1));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, nearBottom);
    const double stopped = view.scrollOffset();
    clock.advance(160ms);
    EXPECT_DOUBLE_EQ(view.scrollOffset(), stopped);
    EXPECT_EQ(view.state().selectedIndices().size(), grown);
}

} // namespace

TEST_F(KnowledgeBlockEditorViewTest, TheCaretStaysAboveTheStripABarCoversAtTheBottom) {
    BlockList blocks;
    for (int i = 0; i < 60; ++i)
        blocks.push_back(
            TextBlock::create(QStringLiteral("Line %1").arg(i), {.id = QStringLiteral("b%1").arg(i)}));
    open(std::move(blocks));
    // The lowest 110 px of the 700 px view are covered, so a caret has to end at or above y = 590.
    view.setBottomInset(110);
    // Moving onto a row below the bar, and then new rows typed at the page's end.
    for (const QString &id : {QStringLiteral("b30"), QStringLiteral("b59")}) {
        view.state().activateBlock(id, 0);
        ASSERT_TRUE(view.caretRect()) << id.toStdString();
        EXPECT_LE(view.caretRect()->bottom(), view.height() - 110) << id.toStdString();
        EXPECT_GE(view.caretRect()->top(), 0) << id.toStdString();
    }
    view.state().activateBlock("b59", 6);
    for (int i = 0; i < 3; ++i) {
        // The caret goes to the end of the line first, so Enter adds an empty row at the end of
        // the page and does not split the text. There is no row below to scroll to, so the page
        // has to give way by itself.
        QTest::keyClick(&view, Qt::Key_End);
        QTest::keyClick(&view, Qt::Key_Return);
        ASSERT_TRUE(view.caretRect());
        EXPECT_LE(view.caretRect()->bottom(), view.height() - 110);
    }
}

namespace {

// The strip's colour runs on the animation clock; here it is the test's manual clock.
class EditorSelectionStripTest : public KnowledgeBlockEditorViewTest {
protected:
    void SetUp() override {
        KnowledgeBlockEditorViewTest::SetUp();
        AnimationClock::set(&clock);
    }
    // Runs before the fixture's members are destroyed, so the shared clock never points at a clock
    // that is gone.
    void TearDown() override { AnimationClock::set(nullptr); }
};

} // namespace

TEST_F(EditorSelectionStripTest, TheStripFadesOver140msBesideEveryBlockButColumnsAndDatabases) {
    open(
        {TextBlock::create("a", {.id = "a"}),
         ColumnContainerBlock::create(u"cols"_qs, {LayoutColumn(std::nullopt, {TextBlock::create(u"l"_qs)}),
                                                   LayoutColumn(std::nullopt, {TextBlock::create(u"r"_qs)})}),
         DatabaseBlock::empty(u"Name"_qs), TextBlock::create("b", {.id = "b"})});
    view.state().deactivate();
    const auto strength = [&](int index) { return view.selectionStripStrength(index); };

    view.state().setSelectedIndices({0, 1, 2});
    // A selection starts the fade from 0 at that moment; the strength changes only as the clock
    // moves.
    EXPECT_DOUBLE_EQ(strength(0), 0.0);
    clock.advance(70ms);
    // 70 of 140 ms is half the time, and the strength is the easing curve's value there and not
    // 0.5.
    EXPECT_NEAR(strength(0), Easing::kEaseOut(0.5), 0.02);
    clock.advance(70ms);
    EXPECT_DOUBLE_EQ(strength(0), 1.0);
    EXPECT_DOUBLE_EQ(strength(1), 0.0) << "a column container shows no strip";
    EXPECT_DOUBLE_EQ(strength(2), 0.0) << "a database shows no strip";
    EXPECT_DOUBLE_EQ(strength(3), 0.0) << "not selected";

    view.state().clearSelection();
    // Clearing fades back from full strength. The strip must not vanish at once, so the value is
    // still 1 until time passes.
    EXPECT_DOUBLE_EQ(strength(0), 1.0);
    clock.advance(70ms);
    EXPECT_NEAR(strength(0), 1 - Easing::kEaseOut(0.5), 0.02);
    clock.advance(70ms);
    EXPECT_DOUBLE_EQ(strength(0), 0.0);

    // Narrow windows have no strip.
    view.resize(700, 700);
    view.state().setSelectedIndices({0});
    clock.advance(140ms);
    EXPECT_DOUBLE_EQ(strength(0), 0.0);
}

// The highlight behind a row: a selected block, and a sub-page line under the pointer, in every
// width; it fades in and out over 140 ms and stands from where the text starts to the row's end.
TEST_F(EditorSelectionStripTest, TheHighlightFadesBehindSelectedRowsAndAHoveredSubPageLine) {
    open({TextBlock::create("a", {.id = "a"}), PageRefBlock::create(u"ref"_qs, u"child"_qs, u"Child"_qs),
          TextBlock::create("b", {.id = "b"})});
    view.state().deactivate();
    const auto strength = [&](int index) { return view.highlightStrength(index); };
    view.state().setSelectedIndices({0});
    EXPECT_DOUBLE_EQ(strength(0), 0.0);
    clock.advance(70ms);
    EXPECT_NEAR(strength(0), Easing::kEaseOut(0.5), 0.02);
    clock.advance(70ms);
    EXPECT_DOUBLE_EQ(strength(0), 1.0);
    view.state().clearSelection();
    clock.advance(140ms);
    EXPECT_DOUBLE_EQ(strength(0), 0.0);

    // Both sides of the limit of 800 px, since the highlight, unlike the strip, is shown at each
    // width.
    for (const int width : {1000, 700}) {
        SCOPED_TRACE(width);
        view.resize(width, 700);
        QCoreApplication::processEvents();
        const auto line = view.blockViews().blockRect(u"ref"_qs);
        ASSERT_TRUE(line);
        const QPoint overLine = line->center().toPoint();
        ASSERT_EQ(view.rowAtPoint(overLine), 1);
        // A move with no button held, which is a hover and not a drag. It is sent directly, so the
        // mouse buttons are certain to be empty.
        const auto hover = [&](QPoint at) {
            QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
            QCoreApplication::sendEvent(&view, &move);
        };
        hover(overLine);
        clock.advance(140ms);
        EXPECT_DOUBLE_EQ(strength(1), 1.0) << "the hovered sub-page line";
        EXPECT_DOUBLE_EQ(strength(0), 0.0) << "text lights up only when selected";
        hover(pointAt("a", 0));
        // Finding the point made "a" live; it is dropped again so that the pointer's leaving is
        // all that changes for the sub-page line.
        view.state().deactivate();
        clock.advance(140ms);
        EXPECT_DOUBLE_EQ(strength(1), 0.0);
    }
}

// The line sits 16 px below the top of its room and 16 px above its end, 1 px thick.
TEST_F(KnowledgeBlockEditorViewTest, ADividerIsALineWith16pxAboveAndBelow) {
    open({TextBlock::create("a", {.id = "a"}), DividerBlock::create(u"d"_qs),
          TextBlock::create("b", {.id = "b"})});
    view.state().deactivate();
    const auto &layout = view.documentLayout();
    const double around = 2 * BlockDocumentLayout::kRowPad + BlockDocumentLayout::kDropStrip;
    // 16 above, 1 for the line and 16 below make 33 px, and the row's padding on both sides and
    // the drop strip come on top.
    EXPECT_DOUBLE_EQ(layout.rowTop(2) - layout.rowTop(1), 16 + 1 + 16 + around);
    int top = -1, bottom = -1;
    for (int y = 0; y < view.height(); ++y) {
        // The rows' offset in the view is not known here, so the hit test is asked for each y. The
        // first hit is the top of the divider's row.
        if (view.rowAtPoint(QPointF(view.width() / 2.0, y)) != 1) continue;
        if (top < 0) top = y;
        bottom = y;
    }
    ASSERT_GE(top, 0);
    // The row's own box, without the strip of the gap below it.
    bottom = top + int(layout.rowBoxBottom(1) - layout.rowTop(1)) - 1;
    const QImage image = view.grab().toImage();
    const int x = view.width() / 2;
    // The top pixel of the row is taken as the background, since the line itself starts well below
    // it. Each pixel further down that differs is then part of the line.
    const QRgb ground = image.pixel(x, top);
    QList<int> lines;
    for (int y = top; y <= bottom; ++y)
        if (image.pixel(x, y) != ground) lines << y - top;
    ASSERT_EQ(lines.size(), 1);
    // The distance from the line to the last pixel must equal its distance from the first. In a
    // box of 33 px the offsets run from 0 to 32, so a line at 16 leaves 16 below it.
    EXPECT_EQ(lines[0], (bottom - top) - lines[0]) << "as much room above the line as below it";
}

// With a side panel beside it, the editor is narrower than its window; the window decides.
TEST(EditorBesideAPanelTest, TheWindowsWidthDecidesNarrowForTheWholeEditor) {
    struct Case {
        const char *name;
        int window;
        bool narrow;
    };
    // The panel takes 175 px, so in a window of 900 the editor is only 725 px wide and still not
    // narrow. Judged by its own width, it would be narrow there and change already at a window of
    // 975.
    const Case cases[] = {
        {"975 px window", 975, false},
        {"900 px window", 900, false},
        {"800 px window", 800, false},
        {"799 px window", 799, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the window: the window owns the view through its layout and destroys it
        // at the end of the round, while the clock is still alive.
        ManualClock clock;
        QWidget window;
        window.setAttribute(Qt::WA_DontShowOnScreen);
        auto *row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *panel = new QWidget;
        panel->setFixedWidth(175);
        row->addWidget(panel);
        auto *view = new KnowledgeBlockEditorView(clock);
        // The stretch gives the editor all the width that the fixed panel leaves.
        row->addWidget(view, 1);
        window.resize(c.window, 700);
        view->open(
            EditorDocument::create({TextBlock::create("a", {.id = "a"}), DividerBlock::create(u"d"_qs)}),
            u"Title"_qs);
        window.show();
        QCoreApplication::processEvents();
        // Makes sure that the layout has run and the editor really is narrower than the window by
        // the panel's width. Without that the checks below would not tell the two widths apart.
        ASSERT_EQ(view->width(), c.window - 175);

        EXPECT_EQ(view->isNarrow(), c.narrow);
        EXPECT_EQ(view->documentLayout().metrics().pageGutter, c.narrow ? 24 : 59);
        // The hovered row's chrome, only on a wide window.
        view->state().activateBlock(u"a"_qs, 0);
        const QPointF overText = view->caretRect()->center();
        view->state().deactivate();
        // Hovers over the text of row 0. On a wide window this brings up the row's handle with a
        // rectangle of its own; on a narrow one the rectangle stays empty.
        QMouseEvent move(QEvent::MouseMove, overText, view->mapToGlobal(overText), Qt::NoButton, Qt::NoButton,
                         {});
        QCoreApplication::sendEvent(view, &move);
        EXPECT_EQ(view->chrome().handleRect(0).isEmpty(), c.narrow);
    }
}

// The window can narrow while the editor keeps its width (the panel beside it giving way).
TEST(EditorBesideAPanelTest, TheLayoutFollowsTheWindowWhenOnlyTheWindowChanges) {
    ManualClock clock;
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    auto *row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *panel = new QWidget;
    panel->setFixedWidth(175);
    row->addWidget(panel);
    auto *view = new KnowledgeBlockEditorView(clock);
    row->addWidget(view, 1);
    window.resize(900, 700);
    view->open(EditorDocument::create({TextBlock::create("a", {.id = "a"})}), u"Title"_qs);
    window.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(view->documentLayout().metrics().pageGutter, 59);

    // 900 − 175 and 780 − 55 are both 725, so the editor's own size is the same before and after
    // and gives it no sign of the change. Only the window crosses the limit of 800.
    panel->setFixedWidth(55);
    window.resize(780, 700);
    QCoreApplication::processEvents();
    ASSERT_EQ(view->width(), 725);
    // The gutter goes from 59 to 24 and the room for the row chrome to 0, so the layout was given
    // new metrics although the editor's width stayed the same.
    EXPECT_EQ(view->documentLayout().metrics().pageGutter, 24);
    EXPECT_EQ(view->documentLayout().metrics().chromeGutter, 0);
}
