/*
 * Drives a KnowledgeBlockEditorView with synthetic clicks, keys and clock steps to check how
 * toggle blocks are laid out, painted, edited and animated. One ManualClock serves both the view
 * and the static AnimationClock, so a test moves the time by advancing it. Each test calls open()
 * before it touches the view, then acts through QTest or view.state(). Results are read back from
 * the document outline, the layout boxes, grabbed pixels or the dirty region.
 */
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/document/toggle_block.h"
#include "shared/animations/animation_clock.h"

#include <QImage>
#include <QTest>
#include <QTextLine>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Blocks as their text and toggles as title(children), for whole-document expectations.
QStringList outline(const DocumentPtr &document) {
    // Empty children leave only their commas: three of them give "Idea(,,)". One empty child and
    // no child at all both give "Idea()", so a test that cares about the difference must look at
    // the children too.
    QStringList lines;
    for (const auto &block : document->blocks()) {
        if (const auto *toggle = block->as<ToggleBlock>()) {
            QStringList children;
            // Goes one level deep: a child that is not text, such as a nested toggle, is written
            // as <block>.
            for (const auto &child : toggle->children())
                children << (child->as<TextBlock>() ? child->as<TextBlock>()->text() : u"<block>"_qs);
            lines << toggle->title() + u"("_qs + children.join(u',') + u")"_qs;
        } else if (const auto *text = block->as<TextBlock>()) {
            lines << text->text();
        }
    }
    return lines;
}

// TearDown() runs before the fixture's members are destroyed, so the static clock pointer is
// cleared while `clock` still exists.
class KnowledgeBlockEditorViewToggleTest : public ::testing::Test {
protected:
    void SetUp() override { AnimationClock::set(&clock); }
    void TearDown() override { AnimationClock::set(nullptr); }

    void open(BlockList blocks, int width = 1000) {
        view.resize(width, 700);
        // Set before show(), so that Qt treats the widget as visible without putting a window on
        // the screen.
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.open(EditorDocument::create(std::move(blocks)), u"Title"_qs);
        view.show();
        view.setFocus();
        QCoreApplication::processEvents();
    }
    // The view point over a toggle title at `offset`, from the layout that painting uses.
    QPoint titlePoint(const QString &toggleId, int offset) {
        // Activating the title is what gives it a caret to measure. The deactivate() below means
        // that no block is live afterwards, so a test must activate or click again before it
        // types.
        view.state().activateToggleTitle(toggleId, offset);
        const auto caret = view.caretRect();
        EXPECT_TRUE(caret);
        view.state().deactivate();
        return caret ? caret->center().toPoint() : QPoint();
    }
    const BlockTextBox &titleBox(int row) {
        for (const auto &box : view.documentLayout().row(row).texts)
            if (box.isToggleTitle) return box;
        // A non-fatal failure, since a function returning a reference cannot use ASSERT. The
        // fallback needs the row to hold at least one text.
        ADD_FAILURE() << "row " << row << " has no toggle title";
        return view.documentLayout().row(row).texts.first();
    }

    // Declared before the view because the view is constructed with it; members are destroyed in
    // reverse order, so the clock also outlives the view.
    ManualClock clock;
    KnowledgeBlockEditorView view{clock};
};

} // namespace

TEST_F(KnowledgeBlockEditorViewToggleTest, TheTitleIsSemiboldLargeBodyTextThatWrapsWithAn18pxCaret) {
    // 272 characters at 15 px cannot fit on one line of a 700 px window, so the title has to wrap.
    const QString longTitle =
        u"A toggle title long enough to wrap over several lines of the column "_qs.repeated(4);
    open({ToggleBlock::create({TextBlock::create(u"child"_qs, {.id = u"c"_qs})}, true, u"t"_qs, longTitle),
          TextBlock::create(u"after"_qs, {.id = u"p"_qs})},
         700);
    const auto &box = titleBox(0);
    const QFont font = box.layout->font();
    EXPECT_EQ(font.pixelSize(), 15);
    EXPECT_EQ(font.weight(), QFont::DemiBold);
    // One and a half times the font size: 15 * 1.5 = 22.5.
    EXPECT_DOUBLE_EQ(box.lineHeight, 22.5);
    EXPECT_GT(box.layout->lineCount(), 1) << "several lines";
    // The triangle's slot is 22 px; the title fills the rest and the children sit below it at 22.
    EXPECT_DOUBLE_EQ(box.rect.left(), 22);
    const auto &row = view.documentLayout().row(0);
    // The toggle's children share its layout row, so the child's box is found by block id among
    // the texts of row 0.
    const auto child = std::find_if(row.texts.cbegin(), row.texts.cend(),
                                    [](const BlockTextBox &text) { return text.blockId == u"c"; });
    ASSERT_NE(child, row.texts.cend());
    EXPECT_DOUBLE_EQ(child->rect.left(), 22);
    EXPECT_GE(child->rect.top(), box.rect.bottom());

    // The title's caret is 18 px in any window; a narrow window's paragraph caret stays 20.
    view.state().activateToggleTitle(u"t"_qs, 3);
    ASSERT_TRUE(view.caretRect());
    EXPECT_DOUBLE_EQ(view.caretRect()->height(), 18);
    view.state().activateBlock(u"p"_qs, 0);
    EXPECT_DOUBLE_EQ(view.caretRect()->height(), 20);
}

TEST_F(KnowledgeBlockEditorViewToggleTest, AnEmptyTitleShowsItsHintLiveOrNot) {
    open({ToggleBlock::create({}, false, u"t"_qs, QString()), TextBlock::create(u""_qs, {.id = u"p"_qs})});
    // The first line of the title, in view coordinates, found through its caret.
    const QPoint caret = titlePoint(u"t"_qs, 0);
    const double lineHeight = titleBox(0).lineHeight;
    // The caret's centre is taken as the middle of the line. With a centre at y = 100 and a height
    // of 22.5, the top is qRound(88.75) = 89 and the height 23, covering pixel rows 89 to 111.
    const QRect firstLine(caret.x(), qRound(caret.y() - lineHeight / 2), 120, qRound(lineHeight));
    const auto inkInTitle = [&] {
        const QImage image = view.grab().toImage();
        const QRgb background = view.colors().background.rgb();
        int ink = 0;
        // Columns start 4 px right of the caret's centre, so the caret itself is not counted as
        // ink; otherwise the check with the live title could pass without any hint.
        for (int y = firstLine.top(); y <= firstLine.bottom(); ++y)
            for (int x = firstLine.left() + 4; x <= firstLine.right(); ++x)
                if (image.pixel(x, y) != background) ++ink;
        return ink;
    };
    view.state().activateBlock(u"p"_qs, 0);
    EXPECT_GT(inkInTitle(), 0) << "\"Toggle\" stands in the empty title while another line is live";
    view.state().activateToggleTitle(u"t"_qs, 0);
    EXPECT_GT(inkInTitle(), 0) << "and while the title itself is";
}

TEST_F(KnowledgeBlockEditorViewToggleTest, EnterOpensTheToggleWithAFirstLineAndBackspaceAtTheStartUntoggles) {
    open({ToggleBlock::create({TextBlock::create(u"child"_qs)}, false, u"t"_qs, u"Idea"_qs),
          TextBlock::create(u""_qs)});
    QTest::mouseClick(&view, Qt::LeftButton, {}, titlePoint(u"t"_qs, 4));
    ASSERT_EQ(view.state().liveBlockId(), u"t"_qs);
    ASSERT_TRUE(view.state().isLiveToggleTitle());
    QTest::keyClicks(&view, u"s"_qs);
    EXPECT_EQ(outline(view.state().document()).first(), u"Ideas(child)"_qs);

    // Enter in the middle keeps the title whole: it opens the toggle with an empty first line.
    QTest::keyClick(&view, Qt::Key_Left);
    // The caret goes from 5 to 3, between "Ide" and "as", where a split of the title would show in
    // the outline.
    QTest::keyClick(&view, Qt::Key_Left);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(outline(view.state().document()).first(), u"Ideas(,child)"_qs);
    EXPECT_TRUE(view.state().document()->blocks().first()->as<ToggleBlock>()->expanded());
    EXPECT_FALSE(view.state().isLiveToggleTitle());
    // Typing shows where the caret went: into the new first line, not the title.
    QTest::keyClicks(&view, u"first"_qs);
    EXPECT_EQ(outline(view.state().document()).first(), u"Ideas(first,child)"_qs);
    // Separates the typing of "first" from the untoggle in the undo history, so the single Ctrl+Z
    // below brings back the toggle with "first" still in it.
    clock.advance(EditorUndoHistory::kTypingPause);

    // Backspace at the title's start: a paragraph of the title followed by the children.
    QTest::mouseClick(&view, Qt::LeftButton, {}, titlePoint(u"t"_qs, 0));
    ASSERT_TRUE(view.state().isLiveToggleTitle());
    QTest::keyClick(&view, Qt::Key_Backspace);
    EXPECT_EQ(outline(view.state().document()), (QStringList{u"Ideas"_qs, u"first"_qs, u"child"_qs, u""_qs}));
    ASSERT_TRUE(view.state().liveBlockId());
    EXPECT_EQ(view.state().indexOfBlock(*view.state().liveBlockId()), 0);
    EXPECT_EQ(view.state().liveController()->logicalCaret(), 0);
    // One step back brings the toggle again.
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(outline(view.state().document()), (QStringList{u"Ideas(first,child)"_qs, u""_qs}));
}

TEST_F(KnowledgeBlockEditorViewToggleTest, TheTriangleTurnsAQuarterOver150msRepaintingOnlyItsSlot) {
    open({ToggleBlock::create({}, false, u"closed"_qs, u"Closed"_qs),
          ToggleBlock::create({TextBlock::create(u"inside"_qs)}, true, u"open"_qs, u"Open"_qs),
          TextBlock::create(u""_qs)});
    // The first paint shows each triangle as it stands.
    EXPECT_DOUBLE_EQ(view.toggleTurn(u"closed"_qs), 0.0);
    EXPECT_DOUBLE_EQ(view.toggleTurn(u"open"_qs), 1.0);

    const QRectF slot = view.toggleSlotRect(u"closed"_qs);
    ASSERT_FALSE(slot.isEmpty());
    EXPECT_DOUBLE_EQ(slot.width(), 22);
    QTest::mouseClick(&view, Qt::LeftButton, {}, slot.center().toPoint());
    ASSERT_TRUE(view.state().document()->blocks().first()->as<ToggleBlock>()->expanded());
    // The document is expanded at once, while the turn still stands at 0 because the clock has not
    // moved since the click.
    EXPECT_DOUBLE_EQ(view.toggleTurn(u"closed"_qs), 0.0);
    clock.advance(75ms);
    EXPECT_NEAR(view.toggleTurn(u"closed"_qs), 0.5, 0.01);
    // Paints the halfway state and discards the region gathered so far, so the region taken below
    // belongs to the second 75 ms alone.
    view.repaint();
    view.takeDirtyRegion();
    clock.advance(75ms);
    EXPECT_DOUBLE_EQ(view.toggleTurn(u"closed"_qs), 1.0);
    const QRect frame = view.takeDirtyRegion().boundingRect();
    EXPECT_FALSE(frame.isEmpty()) << "the last frame of the turn is painted";
    // toAlignedRect() rounds the slot outward to whole pixels, and 2 px more are tolerated on each
    // side.
    EXPECT_TRUE(view.toggleSlotRect(u"closed"_qs).toAlignedRect().adjusted(-2, -2, 2, 2).contains(frame))
        << "only the triangle's slot is repainted";

    // Closing turns it back; a click halfway turns it round from where it stands.
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.toggleSlotRect(u"closed"_qs).center().toPoint());
    clock.advance(75ms);
    EXPECT_NEAR(view.toggleTurn(u"closed"_qs), 0.5, 0.01);
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.toggleSlotRect(u"closed"_qs).center().toPoint());
    EXPECT_NEAR(view.toggleTurn(u"closed"_qs), 0.5, 0.01);
    clock.advance(75ms);
    // From 0.5 only half the way is left, so 75 ms complete the reversed turn rather than a full
    // 150.
    EXPECT_DOUBLE_EQ(view.toggleTurn(u"closed"_qs), 1.0);
    EXPECT_DOUBLE_EQ(view.toggleTurn(u"open"_qs), 1.0) << "the other toggle never moved";
}

// Enter on an empty line inside a toggle splits it as anywhere else: an empty list item becomes a
// plain line in place, and an empty plain line gets an empty line above it while the caret stays
// in it; Backspace at its start takes that line away again. Nothing leaves the toggle.
TEST_F(KnowledgeBlockEditorViewToggleTest, EnterOnAnEmptyChildSplitsItInsideTheToggle) {
    open({ToggleBlock::create({TextBlock::create(u""_qs, {.id = u"c"_qs, .type = TextBlockType::bulletList})},
                              true, u"t"_qs, u"Idea"_qs),
          TextBlock::create(u"after"_qs, {.id = u"p"_qs})});
    // Looks the child up from the current document on every call, so that each check sees the
    // result of the latest edit.
    const auto child = [this](int index) {
        return view.state()
            .document()
            ->blocks()
            .first()
            ->as<ToggleBlock>()
            ->children()
            .at(index)
            ->as<TextBlock>();
    };
    view.state().activateBlock(u"c"_qs, 0);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(outline(view.state().document()), (QStringList{u"Idea()"_qs, u"after"_qs}));
    // Also settles what "Idea()" leaves open: the toggle still has its one empty child.
    EXPECT_EQ(child(0)->type(), TextBlockType::paragraph) << "the list item ends in place";

    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Return);
    // Each Enter adds one empty line, so one child becomes three, shown as two commas.
    EXPECT_EQ(outline(view.state().document()), (QStringList{u"Idea(,,)"_qs, u"after"_qs}));
    // The id stays with the last child, which shows that the new lines went in above it.
    EXPECT_EQ(child(2)->id(), u"c"_qs);
    EXPECT_EQ(view.state().liveBlockId(), u"c"_qs);
    QTest::keyClicks(&view, u"x"_qs);
    EXPECT_EQ(outline(view.state().document()), (QStringList{u"Idea(,,x)"_qs, u"after"_qs}));
    // Puts the caret before the "x", since Backspace removes the line above only from the start of
    // the text.
    QTest::keyClick(&view, Qt::Key_Home);
    QTest::keyClick(&view, Qt::Key_Backspace);
    EXPECT_EQ(outline(view.state().document()), (QStringList{u"Idea(,x)"_qs, u"after"_qs}));
    EXPECT_EQ(view.state().liveBlockId(), u"c"_qs);
}
