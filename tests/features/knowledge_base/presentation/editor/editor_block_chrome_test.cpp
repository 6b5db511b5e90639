/*
 * Drives an offscreen block editor with synthetic mouse and key events and checks what its hover
 * controls do to the page. A point is worked out from the layout and the caret, a hover brings up
 * a row's controls, and a press with held moves starts a drag that a release stores or Escape
 * drops. Results are read from the chrome, the editor state, the layout and the undo stack. One
 * fixture owns the view and a manual clock; the derived one also makes that clock the global
 * animation clock, so fades and scrolling advance only when a test moves it.
 */
#include "features/knowledge_base/presentation/editor/editor_block_chrome.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/column_container_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "shared/animations/animation_clock.h"
#include "shared/utils/easing.h"
#include "support/shown_drag_feedback.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Gives one entry for each top-level block, so list positions equal block indices. A block that
// isn't text stands in as "<block>" instead of being skipped, and blocks nested in columns are not
// visited.
QStringList textsOf(const DocumentPtr &document) {
    QStringList texts;
    for (const auto &block : document->blocks()) {
        const auto *text = block->as<TextBlock>();
        texts << (text ? text->text() : u"<block>"_qs);
    }
    return texts;
}

class EditorBlockChromeTest : public ::testing::Test {
protected:
    // Can be called again within one test: the same view takes the new size and document, which is
    // how the loops below start each case afresh. Pending events are processed before returning so
    // that geometry is read from a view that has handled its show and resize.
    void open(BlockList blocks, int width = 1000) {
        view.resize(width, 700);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.open(EditorDocument::create(std::move(blocks)), u"Title"_qs);
        view.show();
        QCoreApplication::processEvents();
    }
    // A move with no button, as the pointer passes over the page.
    void hover(QPointF at) {
        // For a move, Qt takes the button that caused the event as NoButton; the held buttons are
        // the argument after it. Leaving that empty too is what makes this a hover and not a drag.
        // sendEvent delivers at once, so callers can check the result on the next line.
        QMouseEvent event(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(&view, &event);
    }
    void drag(QPointF from, QPointF to) {
        QTest::mousePress(&view, Qt::LeftButton, {}, from.toPoint());
        for (int step = 1; step <= 4; ++step) {
            // Four equal steps ending exactly on the target: from x 0 to x 100 the moves land on
            // 25, 50, 75 and 100 before the release.
            const QPointF at = from + (to - from) * step / 4.0;
            QMouseEvent event(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(&view, &event);
        }
        QTest::mouseRelease(&view, Qt::LeftButton, {}, to.toPoint());
    }
    // Where a handle is taken when the carried card's top edge is to follow the pointer: the top of
    // its grip. The gap a drag marks is picked by that edge.
    static QPointF gripTop(const QRectF &handle) { return QPointF(handle.center().x(), handle.top() + 1); }
    // The vertical centre of top-level row `index`, beside its text.
    QPointF rowPoint(int index, double fraction = 0.5) {
        auto &layout = view.documentLayout();
        // The end of a row is the start of the next, so for the last row this asks for the top at
        // an index equal to the row count.
        const double top = layout.rowTop(index), bottom = layout.rowTop(index + 1);
        const double rowsTopInView = view.chrome().handleRect(index).isEmpty() ? 0 : 0;
        Q_UNUSED(rowsTopInView);
        // Rows are found through a text box's caret, which shares the layout with painting.
        const QString id = view.state().document()->blocks().at(index)->id();
        // The caret is the bridge from layout to view coordinates, so the row needs a block that
        // can hold one. Activating it replaces whichever block was live, and the deactivation
        // after it leaves none live.
        view.state().activateBlock(id, 0);
        const double caretY = view.caretRect() ? view.caretRect()->center().y() : 0;
        view.state().deactivate();
        // Comes down to the caret's centre less half the row height, which holds for a row whose
        // caret sits at its middle, such as a single line. With a row 40 px high and a caret
        // centred at y 120, the row starts at 100 and a fraction of 0.8 gives 132.
        const double rowTopInView = caretY - (top + (bottom - top) / 2) + top;
        return QPointF(view.width() / 2.0, rowTopInView + (bottom - top) * fraction);
    }

    // Declared before the view, which is built from it. Members are destroyed in reverse order, so
    // the clock also outlives the view.
    ManualClock clock;
    KnowledgeBlockEditorView view{clock};
};

} // namespace

TEST_F(EditorBlockChromeTest, AHandleDraggedOverTheRowsMovesItsBlockInOneStep) {
    open({TextBlock::create(u"a"_qs), TextBlock::create(u"b"_qs), TextBlock::create(u"c"_qs),
          TextBlock::create(u"d"_qs)});
    // Only the hovered row has a handle rectangle, so a hover has to come before each look-up of
    // one.
    hover(rowPoint(0));
    const QRectF handle = view.chrome().handleRect(0);
    ASSERT_FALSE(handle.isEmpty()) << "the hovered row shows its handle";
    EXPECT_TRUE(view.chrome().handleRect(1).isEmpty()) << "the others do not";

    // Counted before the press, so that the whole gesture is measured, not just the release.
    const auto steps = view.state().history().undoStack().size();
    QTest::mousePress(&view, Qt::LeftButton, {}, gripTop(handle).toPoint());
    const QPointF target = rowPoint(2, 0.8);
    QMouseEvent moving(QEvent::MouseMove, target, view.mapToGlobal(target), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&view, &moving);
    EXPECT_TRUE(view.chrome().isDragging());
    // Gaps are numbered in the list as it stands before the move. Gap 3 lies between "c" and "d";
    // once "a" is taken out of index 0, it lands at index 2.
    EXPECT_EQ(view.state().dropHoverPath(), BlockPath(3));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, target.toPoint());
    EXPECT_FALSE(view.chrome().isDragging());
    EXPECT_EQ(textsOf(view.state().document()), (QStringList{u"b"_qs, u"c"_qs, u"a"_qs, u"d"_qs}));
    EXPECT_EQ(view.state().history().undoStack().size(), steps + 1);

    // Escape drops the drag without moving anything.
    hover(rowPoint(0));
    drag(view.chrome().handleRect(0).center(), rowPoint(3, 0.9));
    QTest::mousePress(&view, Qt::LeftButton, {}, view.chrome().handleRect(0).center().toPoint());
    QMouseEvent away(QEvent::MouseMove, rowPoint(3, 0.9), view.mapToGlobal(rowPoint(3, 0.9)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(&view, &away);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(view.state().draggingPath());
}

TEST_F(EditorBlockChromeTest, TheGapIsPickedByTheCarriedCardsTopEdgeOverTheRowUnderThePointer) {
    open({TextBlock::create(u"a"_qs), TextBlock::create(u"b"_qs), TextBlock::create(u"c"_qs),
          TextBlock::create(u"d"_qs)});
    // The pointer a little below the middle of row "c" either way; the grip taken at its top or
    // at its bottom puts the card's top edge below or above that middle.
    struct Case {
        const char *name;
        double grabAt; // down the grip, 0 its top and 1 its bottom
        BlockPath gap;
    };
    const Case cases[] = {{"taken at the top", 0.05, BlockPath(3)},
                          {"taken at the bottom", 0.95, BlockPath(2)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Worked out ahead of the hover because finding a row changes the live block.
        const QPointF over = rowPoint(2, 0.6);
        hover(rowPoint(0));
        const QRectF handle = view.chrome().handleRect(0);
        // The two grabs must fall on either side of the row's middle. With a grip of 20 px and a
        // row of 30 px, the pointer is 3 px below the middle; the grabs put the card's edge 1 px
        // or 19 px above the pointer, so below the middle in the first case and above it in the
        // second. A very short grip would leave both on the same side.
        ASSERT_GT(handle.height(), 12);
        const QPointF grab(handle.center().x(), handle.top() + handle.height() * c.grabAt);
        QTest::mousePress(&view, Qt::LeftButton, {}, grab.toPoint());
        QMouseEvent moving(QEvent::MouseMove, over, view.mapToGlobal(over), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&view, &moving);
        ASSERT_TRUE(view.chrome().isDragging());
        EXPECT_EQ(view.state().dropHoverPath(), c.gap);
        // Escape comes before the release, so letting go moves nothing and the next case finds the
        // same order.
        QTest::keyClick(&view, Qt::Key_Escape);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, over.toPoint());
        EXPECT_EQ(textsOf(view.state().document()), (QStringList{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs}));
    }
}

// Where a release would move nothing the pointer shows the not-allowed sign (there is no drop
// line there either); where it would move the block, the ordinary pointer. Letting go ends it.
TEST_F(EditorBlockChromeTest, APlaceThatRefusesTheDropShowsTheNotAllowedPointer) {
    open({TextBlock::create(u"a"_qs), TextBlock::create(u"b"_qs), TextBlock::create(u"c"_qs),
          TextBlock::create(u"d"_qs)});
    struct Case {
        const char *name;
        std::set<int> selected;
        int dragged;
        // In view coordinates, fixed before any press. Each case names the row whose handle is
        // taken and, apart from it, the place the pointer is carried to.
        QPointF over;
        bool refused;
    };
    const QPointF rows[] = {rowPoint(0), rowPoint(1), rowPoint(2), rowPoint(3)};
    const QPointF belowTheRows = rows[3] + QPointF(0, 300);
    // With rows 0 to 2 selected, the lower part of row 1 means gap 2, which lies inside the
    // carried run, so nothing would change place. The lower part of row 3 means gap 4, past "d",
    // so the three rows would move behind it.
    const Case cases[] = {
        {"over its own row", {}, 1, rows[1], true},
        {"over another row", {}, 1, rowPoint(3, 0.8), false},
        {"below every row", {}, 1, belowTheRows, true},
        {"a selection over a row of its own", {0, 1, 2}, 0, rowPoint(1, 0.8), true},
        {"a selection below its last row", {0, 1, 2}, 0, rowPoint(3, 0.8), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the press, so that taking the handle of a selected row carries the whole
        // selection.
        view.state().setSelectedIndices(c.selected);
        hover(rows[c.dragged]);
        QTest::mousePress(&view, Qt::LeftButton, {}, gripTop(view.chrome().handleRect(c.dragged)).toPoint());
        QMouseEvent moving(QEvent::MouseMove, c.over, view.mapToGlobal(c.over), Qt::NoButton, Qt::LeftButton,
                           {});
        QCoreApplication::sendEvent(&view, &moving);
        ASSERT_TRUE(view.chrome().isDragging());
        EXPECT_EQ(view.cursor().shape(), c.refused ? Qt::ForbiddenCursor : Qt::ArrowCursor);
        // For an accepted place this expression is false whatever the path is, so the line
        // constrains the refused cases only.
        EXPECT_EQ(view.state().dropHoverPath().has_value() && c.refused, false)
            << "a line where nothing lands";
        QTest::keyClick(&view, Qt::Key_Escape);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, c.over.toPoint());
        EXPECT_NE(view.cursor().shape(), Qt::ForbiddenCursor);
        view.state().clearSelection();
    }
}

TEST_F(EditorBlockChromeTest, TheMovingCardFloatsOnTheOverlayAtTheGrabOffsetUntilDroppedOrCancelled) {
    open({TextBlock::create(u"a"_qs), TextBlock::create(u"b"_qs), TextBlock::create(u"c"_qs)});
    const auto moveTo = [&](QPointF at) {
        QMouseEvent event(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&view, &event);
    };
    // The cancelled run goes first because it must leave the order untouched; the dropped run then
    // starts from "a", "b", "c" and its result can be checked after the loop.
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "dropped");
        // Found before the press: finding a row activates it, which a drag must not see.
        const QPointF second = rowPoint(1, 0.8), third = rowPoint(2, 0.3);
        hover(rowPoint(0));
        const QPointF grab = view.chrome().handleRect(0).center() + QPointF(3, 2);
        QTest::mousePress(&view, Qt::LeftButton, {}, grab.toPoint());
        EXPECT_FALSE(shownDragFeedback(&view)) << "a press alone is no drag";
        moveTo(second);
        // A QPointer turns null if the overlay is destroyed, so the checks below don't hold on to
        // a dead widget. The same overlay is expected to follow all the moves.
        QPointer<DragFeedbackOverlay> card = shownDragFeedback(&view);
        ASSERT_TRUE(card);
        EXPECT_GE(card->width(), 220) << "the card and room for its shadow";
        // The point near the view's corner lies away from the rows: the card has to follow the
        // pointer there too, not just over places that take a drop.
        for (const QPointF at : {second, QPointF(5, 5), third}) {
            moveTo(at);
            EXPECT_EQ(card->globalHotSpot(), view.mapToGlobal(at).toPoint());
        }
        // Drawn dark over the page, where the view no longer paints it.
        // Right of the grip, past the text, on the card.
        const QPoint onCard = view.mapFromGlobal(card->globalHotSpot() + QPoint(150, 0));
        const QColor seen = view.grab().toImage().pixelColor(onCard);
        // Lightness runs from 0 to 255, so below 80 is in the darkest third.
        EXPECT_LT(seen.lightness(), 80);
        if (cancel) {
            QTest::keyClick(&view, Qt::Key_Escape);
            // The card goes at the key press, while the button is still held; the release that
            // follows must not bring it back.
            EXPECT_FALSE(shownDragFeedback(&view));
        }
        QTest::mouseRelease(&view, Qt::LeftButton, {}, third.toPoint());
        EXPECT_FALSE(shownDragFeedback(&view));
        if (cancel) {
            EXPECT_EQ(textsOf(view.state().document()), (QStringList{u"a"_qs, u"b"_qs, u"c"_qs}));
        }
    }
    // The pointer was let go in the upper part of "c", which is gap 2. Taking "a" out from before
    // that gap puts it between "b" and "c".
    EXPECT_EQ(textsOf(view.state().document()), (QStringList{u"b"_qs, u"a"_qs, u"c"_qs}));
}

TEST_F(EditorBlockChromeTest, TheAddButtonOpensALineBelowOnAClickAndNarrowWindowsHaveNoChrome) {
    open({TextBlock::create(u"a"_qs), TextBlock::create(u"b"_qs)});
    hover(rowPoint(0));
    const QRectF add = view.chrome().addButtonRect(0);
    ASSERT_FALSE(add.isEmpty());
    // Nothing on the press, nor when the button is let go away from it.
    const QPointF away = rowPoint(1);
    hover(rowPoint(0));
    QTest::mousePress(&view, Qt::LeftButton, {}, add.center().toPoint());
    EXPECT_EQ(textsOf(view.state().document()), (QStringList{u"a"_qs, u"b"_qs}));
    QMouseEvent carried(QEvent::MouseMove, away, view.mapToGlobal(away), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&view, &carried);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, away.toPoint());
    EXPECT_EQ(textsOf(view.state().document()), (QStringList{u"a"_qs, u"b"_qs}));
    EXPECT_FALSE(view.state().draggingPath());

    hover(rowPoint(0));
    // The abandoned press added no line, so the button must be back at the same place, and the
    // rectangle read earlier still serves for the click.
    ASSERT_EQ(view.chrome().addButtonRect(0), add);
    QTest::mouseClick(&view, Qt::LeftButton, {}, add.center().toPoint());
    EXPECT_EQ(textsOf(view.state().document()), (QStringList{u"a"_qs, u""_qs, u"b"_qs}));
    ASSERT_TRUE(view.state().liveBlockId());
    // The new empty line at index 1 also takes the caret, so typing can go on there.
    EXPECT_EQ(view.state().indexOfBlock(*view.state().liveBlockId()), 1);

    // Here even a hovered row gets neither control, while the 1000 px that open() uses by default
    // gives it both.
    view.resize(799, 700);
    hover(rowPoint(0));
    EXPECT_TRUE(view.chrome().handleRect(0).isEmpty());
    EXPECT_TRUE(view.chrome().addButtonRect(0).isEmpty());
}

TEST_F(EditorBlockChromeTest, ADividerDragIsShownLiveAndStoredAsOneStepWhenItEnds) {
    // Wherever columns stand side by side: with the chrome, and on narrower windows without it.
    for (const int windowWidth : {1000, 700}) {
        SCOPED_TRACE(windowWidth);
        const auto columns = ColumnContainerBlock::create(
            u"cols"_qs, {LayoutColumn(std::nullopt, {TextBlock::create(u"left"_qs)}),
                         LayoutColumn(std::nullopt, {TextBlock::create(u"right"_qs)})});
        open({columns}, windowWidth);
        const auto &row = view.documentLayout().row(0);
        ASSERT_EQ(row.columns.size(), 1);
        const auto &box = row.columns.first();
        ASSERT_EQ(box.dividerLefts.size(), 1);
        // The box is a reference into the layout, so the width is copied out before the drag can
        // change what it refers to.
        const double width = box.rect.width();
        // Looked up again on each call, because the divider's place changes during the drag.
        const auto left = [&] { return view.documentLayout().row(0).columns.first().dividerLefts.first(); };
        const double before = left();
        // The content column's left edge and the first line, from the left column's caret.
        const auto *container = view.state().document()->blocks().at(0)->as<ColumnContainerBlock>();
        ASSERT_NE(container, nullptr);
        view.state().activateBlock(container->columns().first().blocks().first()->id(), 0);
        const QRectF caret = *view.caretRect();
        view.state().deactivate();
        // Divider positions count from the content's left edge, so the caret's x is added to reach
        // view coordinates. With the edge at 100 and the divider at 300 the grip is at 412, and
        // the extra 12 px put it inside the divider instead of on its border.
        const QPointF grip(caret.left() + before + 12, caret.center().y());
        hover(grip);
        EXPECT_EQ(view.cursor().shape(), Qt::SplitHCursor);
        const auto steps = view.state().history().undoStack().size();
        QTest::mousePress(&view, Qt::LeftButton, {}, grip.toPoint());
        ASSERT_TRUE(view.chrome().isDraggingDivider());
        // A tenth of the box is a tenth of the ratio sum: on a 600 px box, 60 px is 60 / 600 of 2,
        // or 0.2. The columns start equal at 1 each, hence the 1.2 and 0.8 expected below.
        const double dx = width / 10;
        for (int step = 1; step <= 5; ++step) {
            const QPointF at(grip.x() + dx * step / 5, grip.y());
            QMouseEvent event(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(&view, &event);
        }
        EXPECT_GT(left(), before) << "shown while dragging";
        EXPECT_EQ(view.state().document()->blocks().first(), columns) << "the document waits for the drop";
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(qRound(grip.x() + dx), qRound(grip.y())));
        // Five moves and a release add a single undo step, since the moves change only what is
        // shown.
        EXPECT_EQ(view.state().history().undoStack().size(), steps + 1);
        const auto *stored = view.state().document()->blocks().first()->as<ColumnContainerBlock>();
        ASSERT_NE(stored, nullptr);
        // The release point is rounded to whole pixels, so the ratio can be off by a little; on a
        // 600 px box one pixel is about 0.003.
        EXPECT_NEAR(stored->columns().at(0).widthRatio(), 1.2, 0.02);
        EXPECT_NEAR(stored->columns().at(1).widthRatio(), 0.8, 0.02);
    }
}

// The page changes while a divider is dragged (another device's copy, an undo): the drop stores
// the widths on the columns as they stand now, keeping what changed in them; a container gone
// meanwhile takes nothing.
TEST_F(EditorBlockChromeTest, ADividerDragKeepsWhatChangedInItsColumnsMeanwhile) {
    // The ids are fixed so that the incoming copy holds the same container and columns as the
    // opened page, with only the right line's text differing.
    const auto columnsOf = [](const QString &right) {
        return ColumnContainerBlock::create(
            u"cols"_qs, {LayoutColumn(u"c1"_qs, {TextBlock::create(u"left"_qs, {.id = u"l"_qs})}),
                         LayoutColumn(u"c2"_qs, {TextBlock::create(right, {.id = u"r"_qs})})});
    };
    struct Case {
        const char *name;
        BlockList copy;
        const char *right; // the right column's line after the drop; empty: no container
    };
    const Case cases[] = {
        {"a line of a column changed", {columnsOf(u"right, from elsewhere"_qs)}, "right, from elsewhere"},
        {"the container gone", {TextBlock::create(u"only"_qs, {.id = u"o"_qs})}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open({columnsOf(u"right"_qs)});
        const double width = view.documentLayout().row(0).columns.first().rect.width();
        const double before = view.documentLayout().row(0).columns.first().dividerLefts.first();
        view.state().activateBlock(u"l"_qs, 0);
        const QRectF caret = *view.caretRect();
        view.state().deactivate();
        const QPointF grip(caret.left() + before + 12, caret.center().y());
        hover(grip);
        QTest::mousePress(&view, Qt::LeftButton, {}, grip.toPoint());
        ASSERT_TRUE(view.chrome().isDraggingDivider());
        const auto moveTo = [&](double x) {
            const QPointF at(x, grip.y());
            QMouseEvent event(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(&view, &event);
        };
        moveTo(grip.x() + width / 20);
        // The page is replaced halfway, between a move of a twentieth of the width and one of a
        // tenth, so the drag has to go on over a document it didn't start with.
        view.state().setIncomingDocument(EditorDocument::create(c.copy));
        moveTo(grip.x() + width / 10);
        QTest::mouseRelease(&view, Qt::LeftButton, {},
                            QPoint(qRound(grip.x() + width / 10), qRound(grip.y())));
        // The cast gives null when the first block is of another kind, as in the second case,
        // where a plain line has taken the container's place.
        const auto *stored = view.state().document()->blocks().first()->as<ColumnContainerBlock>();
        if (QString::fromLatin1(c.right).isEmpty()) {
            EXPECT_FALSE(stored);
            EXPECT_EQ(textsOf(view.state().document()).first(), u"only"_qs);
            continue;
        }
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->columns().at(1).blocks().first()->as<TextBlock>()->text(),
                  QString::fromLatin1(c.right));
        // The ratio reflects the full distance from the press, a tenth of the width, and not just
        // the part moved since the page changed.
        EXPECT_NEAR(stored->columns().at(0).widthRatio(), 1.2, 0.02);
    }
}

TEST_F(EditorBlockChromeTest, ColumnsStackOnWindowsBelow600) {
    const auto columns =
        ColumnContainerBlock::create(u"cols"_qs, {LayoutColumn(std::nullopt, {TextBlock::create(u"a"_qs)}),
                                                  LayoutColumn(std::nullopt, {TextBlock::create(u"b"_qs)}),
                                                  LayoutColumn(std::nullopt, {TextBlock::create(u"c"_qs)})});
    // Both sides of the limit: 599 stacks and 600 does not.
    for (const auto &[width, stacked] : {std::pair{599, true}, std::pair{600, false}}) {
        SCOPED_TRACE(width);
        open({columns}, width);
        const auto &row = view.documentLayout().row(0);
        ASSERT_EQ(row.texts.size(), 3);
        EXPECT_EQ(row.columns.isEmpty(), stacked) << "no dividers when stacked";
        // Stacked columns share a left edge and go down the page; side by side, their left edges
        // differ and the first text starts no higher than the second.
        const bool sameLeft = row.texts[0].rect.left() == row.texts[1].rect.left() &&
                              row.texts[1].rect.left() == row.texts[2].rect.left();
        EXPECT_EQ(sameLeft, stacked);
        EXPECT_EQ(row.texts[0].rect.top() < row.texts[1].rect.top(), stacked);
    }
}

namespace {

// The chrome's fades sample the animation clock; here it is the test's manual clock.
class EditorBlockChromeMotionTest : public EditorBlockChromeTest {
protected:
    // The animation clock is global, so it is set before each test body and reset in TearDown,
    // which GoogleTest runs before the fixture is destroyed. Without the reset it would go on
    // pointing at a clock that no longer exists.
    void SetUp() override { AnimationClock::set(&clock); }
    void TearDown() override { AnimationClock::set(nullptr); }
    // Like hover(), but with the left button reported as held, so the view sees a step of a drag.
    // It sends no press or release of its own.
    void moveHeld(QPointF at) {
        QMouseEvent event(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&view, &event);
    }
};

} // namespace

TEST_F(EditorBlockChromeMotionTest, TheChromeFadesOver150msAndTheDraggedHandleIsDimmed) {
    open({TextBlock::create(u"a"_qs), TextBlock::create(u"b"_qs), TextBlock::create(u"c"_qs),
          TextBlock::create(u"d"_qs)});
    hover(rowPoint(0));
    // The fade starts at the move, so nothing shows until the clock advances; 75 ms is half of the
    // 150.
    EXPECT_DOUBLE_EQ(view.chrome().chromeOpacity(0), 0.0);
    clock.advance(75ms);
    EXPECT_NEAR(view.chrome().chromeOpacity(0), 0.5, 0.01);
    clock.advance(75ms);
    EXPECT_DOUBLE_EQ(view.chrome().chromeOpacity(0), 1.0);

    // Moving to the next row (and painting): the old chrome fades out while the new one fades in.
    hover(rowPoint(1));
    // Read at the moment of the change: each row starts from the opacity it had, 1 and 0, and the
    // two fades then run side by side.
    EXPECT_DOUBLE_EQ(view.chrome().chromeOpacity(0), 1.0);
    EXPECT_DOUBLE_EQ(view.chrome().chromeOpacity(1), 0.0);
    clock.advance(75ms);
    EXPECT_NEAR(view.chrome().chromeOpacity(0), 0.5, 0.01);
    EXPECT_NEAR(view.chrome().chromeOpacity(1), 0.5, 0.01);
    clock.advance(75ms);
    EXPECT_DOUBLE_EQ(view.chrome().chromeOpacity(0), 0.0);
    EXPECT_DOUBLE_EQ(view.chrome().chromeOpacity(1), 1.0);

    // While its block is carried a row's chrome follows the pointer as any row's does: away from
    // the row its add button and its handle go, and the row under the pointer shows its own; back
    // over it, the add button shows as usual and only the handle is dimmed.
    const QPointF ownRow = rowPoint(1), farRow = rowPoint(3, 0.8);
    QTest::mousePress(&view, Qt::LeftButton, {}, view.chrome().handleRect(1).center().toPoint());
    moveHeld(farRow);
    ASSERT_TRUE(view.chrome().isDragging());
    // The readings fit 0.35 times the row's own chrome opacity: 0.35 while the chrome is still at
    // 1, 0 once it has faded out, and 0.35 again when the pointer is back.
    EXPECT_DOUBLE_EQ(view.chrome().handleOpacity(BlockPath(1)), 0.35);
    EXPECT_DOUBLE_EQ(view.chrome().chromeOpacity(3), 0.0);
    clock.advance(150ms);
    EXPECT_DOUBLE_EQ(view.chrome().chromeOpacity(1), 0.0) << "the carried row's add button stays";
    EXPECT_DOUBLE_EQ(view.chrome().handleOpacity(BlockPath(1)), 0.0);
    EXPECT_DOUBLE_EQ(view.chrome().chromeOpacity(3), 1.0);
    moveHeld(ownRow);
    EXPECT_DOUBLE_EQ(view.chrome().chromeOpacity(1), 0.0);
    clock.advance(150ms);
    EXPECT_DOUBLE_EQ(view.chrome().chromeOpacity(1), 1.0);
    EXPECT_DOUBLE_EQ(view.chrome().handleOpacity(BlockPath(1)), 0.35);
    QTest::keyClick(&view, Qt::Key_Escape);
}

TEST_F(EditorBlockChromeMotionTest, DropLinesFadeInAndOutOver120msEasedOut) {
    open({TextBlock::create(u"a"_qs), TextBlock::create(u"b"_qs), TextBlock::create(u"c"_qs),
          TextBlock::create(u"d"_qs)});
    hover(rowPoint(0));
    // Taken at the top of the grip, so the card's edge is level with the pointer and a fraction of
    // 0.8 gives the gap below the row.
    QTest::mousePress(&view, Qt::LeftButton, {}, gripTop(view.chrome().handleRect(0)).toPoint());
    moveHeld(rowPoint(2, 0.8));
    ASSERT_EQ(view.state().dropHoverPath(), BlockPath(3));
    EXPECT_DOUBLE_EQ(view.chrome().dropLineOpacity(BlockPath(3)), 0.0);
    clock.advance(60ms);
    // Eased out, on the app's ease-out curve: past half way at half the time.
    EXPECT_NEAR(view.chrome().dropLineOpacity(BlockPath(3)), Easing::kEaseOut(0.5), 0.01);
    clock.advance(60ms);
    EXPECT_DOUBLE_EQ(view.chrome().dropLineOpacity(BlockPath(3)), 1.0);

    moveHeld(rowPoint(3, 0.8));
    ASSERT_EQ(view.state().dropHoverPath(), BlockPath(4));
    // Two lines are alive at once from here: the one left behind starts its way down from 1 while
    // the new one starts from 0. Gap 4 is the one after the last of the four rows.
    EXPECT_DOUBLE_EQ(view.chrome().dropLineOpacity(BlockPath(3)), 1.0);
    EXPECT_DOUBLE_EQ(view.chrome().dropLineOpacity(BlockPath(4)), 0.0);
    clock.advance(60ms);
    // The way out follows the same curve turned over, so at each moment the two opacities add up
    // to 1.
    EXPECT_NEAR(view.chrome().dropLineOpacity(BlockPath(3)), 1 - Easing::kEaseOut(0.5), 0.01);
    EXPECT_NEAR(view.chrome().dropLineOpacity(BlockPath(4)), Easing::kEaseOut(0.5), 0.01);
    clock.advance(60ms);
    EXPECT_DOUBLE_EQ(view.chrome().dropLineOpacity(BlockPath(3)), 0.0);

    // Ending the drag lets the last line fade out too.
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_DOUBLE_EQ(view.chrome().dropLineOpacity(BlockPath(4)), 1.0);
    clock.advance(120ms);
    EXPECT_DOUBLE_EQ(view.chrome().dropLineOpacity(BlockPath(4)), 0.0);
}

TEST_F(EditorBlockChromeMotionTest, ABlockHeldNearTheBottomEdgeScrollsThePageUntilDroppedOrCancelled) {
    BlockList blocks;
    // Enough lines to overflow a view 700 px high, so there is room to scroll.
    for (int i = 0; i < 200; ++i)
        blocks.append(TextBlock::create(QStringLiteral("Line %1").arg(i)));
    open(blocks);
    hover(rowPoint(0));
    QTest::mousePress(&view, Qt::LeftButton, {}, view.chrome().handleRect(0).center().toPoint());
    // 30 px above the bottom edge: half the largest step, as for the band.
    const QPointF nearBottom(view.width() / 2.0, view.height() - 30);
    moveHeld(nearBottom);
    ASSERT_TRUE(view.chrome().isDragging());
    // Read after the move that starts the scrolling but before the clock advances, so it is the
    // base for the distances below.
    const double start = view.scrollOffset();
    const auto gapBefore = view.state().dropHoverPath();
    ASSERT_TRUE(gapBefore);
    clock.advance(16ms);
    EXPECT_DOUBLE_EQ(view.scrollOffset(), start + 12);
    // One step of 12 px per 16 ms: the first makes 12, and 160 ms more make ten steps or 120 px,
    // 132 in all.
    clock.advance(160ms);
    EXPECT_DOUBLE_EQ(view.scrollOffset(), start + 132);
    // The rows moved under the still pointer, and the drop place with them.
    const auto gapAfter = view.state().dropHoverPath();
    ASSERT_TRUE(gapAfter);
    EXPECT_GT(gapAfter->rootIndex(), gapBefore->rootIndex());

    QTest::mouseRelease(&view, Qt::LeftButton, {}, nearBottom.toPoint());
    clock.advance(160ms);
    EXPECT_DOUBLE_EQ(view.scrollOffset(), start + 132) << "the drop stops the scrolling";
    EXPECT_EQ(textsOf(view.state().document()).at(gapAfter->rootIndex() - 1), u"Line 0"_qs);

    // Escape ends it as well.
    hover(QPointF(view.width() / 2.0, view.height() / 2.0));
    // The page has scrolled, so the row under the pointer is asked for instead of assumed; a
    // negative index means none.
    const int row = view.chrome().hoveredRow();
    ASSERT_GE(row, 0);
    QTest::mousePress(&view, Qt::LeftButton, {}, view.chrome().handleRect(row).center().toPoint());
    moveHeld(nearBottom);
    clock.advance(16ms);
    QTest::keyClick(&view, Qt::Key_Escape);
    // Read after Escape, so the scrolling done during the 16 ms before it doesn't count.
    const double held = view.scrollOffset();
    clock.advance(160ms);
    EXPECT_DOUBLE_EQ(view.scrollOffset(), held);
}

TEST_F(EditorBlockChromeMotionTest, ADividerLineGrowsOver120msWhenHoveredAndShrinksWhenLeft) {
    const auto columns = ColumnContainerBlock::create(
        u"cols"_qs, {LayoutColumn(std::nullopt, {TextBlock::create(u"left"_qs)}),
                     LayoutColumn(std::nullopt, {TextBlock::create(u"right"_qs)})});
    open({columns, TextBlock::create(u"below"_qs)});
    const auto *container = view.state().document()->blocks().at(0)->as<ColumnContainerBlock>();
    view.state().activateBlock(container->columns().first().blocks().first()->id(), 0);
    const QRectF caret = *view.caretRect();
    view.state().deactivate();
    const double dividerLeft = view.documentLayout().row(0).columns.first().dividerLefts.first();
    const QPointF overDivider(caret.left() + dividerLeft + 12, caret.center().y());
    // A divider is found by its container's id and its index among that container's dividers.
    const auto emphasis = [&] { return view.chrome().dividerEmphasis(u"cols"_qs, 0); };

    EXPECT_DOUBLE_EQ(emphasis(), 0.0);
    hover(overDivider);
    EXPECT_DOUBLE_EQ(emphasis(), 0.0);
    clock.advance(60ms);
    EXPECT_NEAR(emphasis(), 0.5, 0.01);
    view.repaint();
    // Taking the region empties what has built up so far. What is taken after the next 60 ms then
    // covers that stretch of the animation alone; without this, earlier repaints would widen its
    // bounds.
    view.takeDirtyRegion();
    clock.advance(60ms);
    EXPECT_DOUBLE_EQ(emphasis(), 1.0);
    const QRect frame = view.takeDirtyRegion().boundingRect();
    EXPECT_FALSE(frame.isEmpty());
    // The 4 px are slack around the 24 px handle.
    EXPECT_LE(frame.width(), 24 + 4) << "a frame repaints the divider's handle, not the page";

    // Dragging keeps it; leaving it shrinks it back to the resting line.
    QTest::mousePress(&view, Qt::LeftButton, {}, overDivider.toPoint());
    ASSERT_TRUE(view.chrome().isDraggingDivider());
    // Released where it was pressed, so the pointer is still over the divider and the line must
    // stay at full size.
    QTest::mouseRelease(&view, Qt::LeftButton, {}, overDivider.toPoint());
    EXPECT_DOUBLE_EQ(emphasis(), 1.0);
    hover(QPointF(overDivider.x() + 100, overDivider.y()));
    clock.advance(60ms);
    EXPECT_NEAR(emphasis(), 0.5, 0.01);
    clock.advance(60ms);
    EXPECT_DOUBLE_EQ(emphasis(), 0.0);
}
