#include "features/knowledge_base/presentation/editor/editor_block_chrome.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/column_container_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/document/toggle_block.h"
#include "features/knowledge_base/presentation/editor/editor_in_window.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/overlays/anchored_menu.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/ui_scope.h"
#include "support/hang_guard.h"
#include "support/task_runner.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

BlockPtr line(const QString &text, TextBlockType type = TextBlockType::paragraph) {
    return TextBlock::create(text, {.id = text, .type = type});
}

BlockPtr toggle(BlockList children) {
    return ToggleBlock::create(std::move(children), true, u"toggle"_qs, u"Toggle"_qs);
}

BlockPtr columns(QList<BlockList> lists) {
    QList<LayoutColumn> list;
    for (auto &blocks : lists)
        list.append(LayoutColumn(std::nullopt, std::move(blocks)));
    return ColumnContainerBlock::create(u"columns"_qs, list);
}

// A block's texts at every depth, in document order, containers as their lists in brackets.
QString shapeOf(const BlockList &blocks) {
    QStringList parts;
    for (const auto &block : blocks) {
        if (const auto *text = block->as<TextBlock>()) {
            parts << text->text();
        } else if (const auto *t = block->as<ToggleBlock>()) {
            parts << u"toggle{"_qs + shapeOf(t->children()) + u"}"_qs;
        } else if (const auto *c = block->as<ColumnContainerBlock>()) {
            QStringList lists;
            for (const auto &column : c->columns())
                lists << u"["_qs + shapeOf(column.blocks()) + u"]"_qs;
            parts << lists.join(QString());
        }
    }
    return parts.join(u' ');
}

BlockPath nested(int root, int list, int index) {
    return BlockPath(root, {BlockStep{list, index}});
}

// The editor inside a window of its own, so that the block menu has an overlay to open on.
class NestedBlockChromeTest : public ::testing::Test {
protected:
    void SetUp() override { AnimationClock::set(&clock); }
    void TearDown() override { AnimationClock::set(nullptr); }

    void open(BlockList blocks, int width = 1000) {
        view = openEditorInWindow(scope, clock, std::move(blocks), width);
    }
    // The page's shape without the empty line that always ends it.
    QString shape() {
        const QString all = shapeOf(view->state().document()->blocks());
        return all.endsWith(u' ') ? all.chopped(1) : all;
    }
    // Where a block's first line of text starts, found through its caret, which shares the
    // layout with painting.
    QRectF lineOf(const QString &id) {
        view->state().activateBlock(id, 0);
        const QRectF caret = view->caretRect().value_or(QRectF());
        view->state().deactivate();
        return caret;
    }
    QPointF textPoint(const QString &id, double dy = 0) {
        const QRectF caret = lineOf(id);
        return QPointF(caret.left() + 8, caret.center().y() + dy);
    }
    void hover(QPointF at) {
        QMouseEvent event(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(view, &event);
    }
    void moveHeld(QPointF at) {
        QMouseEvent event(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(view, &event);
    }
    // Picks the block at `path` up by its own handle and lets it go at `to`.
    void dragBy(const QString &id, const BlockPath &path, QPointF to) {
        hover(textPoint(id));
        const QRectF handle = view->chrome().handleRect(path);
        ASSERT_FALSE(handle.isEmpty()) << id.toStdString();
        // Taken at the top of its grip: the card's top edge, which picks the gap, rides at `to`.
        const QPointF grip(handle.center().x(), handle.top() + 1);
        QTest::mousePress(view, Qt::LeftButton, {}, grip.toPoint());
        moveHeld(grip + QPointF(0, 12));
        moveHeld(to);
        ASSERT_TRUE(view->chrome().isDragging());
        QTest::mouseRelease(view, Qt::LeftButton, {}, to.toPoint());
    }
    qsizetype steps() { return view->state().history().undoStack().size(); }

    ManualClock clock;
    UiScope scope;
    KnowledgeBlockEditorView *view = nullptr;
};

} // namespace

TEST_F(NestedBlockChromeTest, BlocksInColumnsAndTogglesShowTheirOwnChromeBesideTheirFirstLine) {
    open({line(u"top"_qs), toggle({line(u"t1"_qs, TextBlockType::heading1), line(u"t2"_qs)}),
          columns({{line(u"a"_qs)}, {line(u"b"_qs, TextBlockType::heading2)}})});
    struct Case {
        QString id;
        BlockPath path;
        double handleHeight;
    };
    const Case cases[] = {{u"t1"_qs, nested(1, 0, 0), 36},
                          {u"t2"_qs, nested(1, 0, 1), 21},
                          {u"a"_qs, nested(2, 0, 0), 21},
                          {u"b"_qs, nested(2, 1, 0), 30}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        hover(textPoint(c.id));
        const QRectF add = view->chrome().addButtonRect(c.path);
        const QRectF handle = view->chrome().handleRect(c.path);
        ASSERT_FALSE(handle.isEmpty());
        EXPECT_DOUBLE_EQ(handle.height(), c.handleHeight);
        // Before the block, add button first, the grip level with the first line.
        const QRectF text = lineOf(c.id);
        EXPECT_LE(handle.right(), text.left());
        EXPECT_LE(add.right(), handle.left());
        EXPECT_LE(handle.top(), text.center().y());
        EXPECT_GE(handle.bottom(), text.top());
        // The toggle's own chrome steps aside; a column container never has any.
        EXPECT_TRUE(view->chrome().handleRect(1).isEmpty());
        EXPECT_TRUE(view->chrome().handleRect(2).isEmpty());
    }
    // Each column keeps room for its blocks' chrome: the second column's handle stays clear of
    // the first column's text.
    hover(textPoint(u"b"_qs));
    const QRectF firstColumnText = lineOf(u"a"_qs);
    EXPECT_GT(view->chrome().addButtonRect(nested(2, 1, 0)).left(), firstColumnText.left() + 100);

    // With top-level blocks selected, a hovered nested row still shows its own.
    const QPointF t2 = textPoint(u"t2"_qs);
    view->state().setSelectedIndices({0});
    hover(t2);
    EXPECT_FALSE(view->chrome().handleRect(nested(1, 0, 1)).isEmpty());
    EXPECT_FALSE(view->chrome().handleRect(0).isEmpty()) << "the lowest selected row keeps its chrome";
    view->state().clearSelection();

    // Narrow windows show no chrome beside nested rows either.
    scope.resize(799, 700);
    QCoreApplication::processEvents();
    hover(textPoint(u"a"_qs));
    EXPECT_TRUE(view->chrome().handleRect(nested(2, 0, 0)).isEmpty());
    EXPECT_TRUE(view->chrome().addButtonRect(nested(2, 0, 0)).isEmpty());
}

TEST_F(NestedBlockChromeTest, NestedChromeFadesIn150msAndOutWhenThePointerMovesOn) {
    open({toggle({line(u"t1"_qs), line(u"t2"_qs)})});
    hover(textPoint(u"t1"_qs));
    EXPECT_DOUBLE_EQ(view->chrome().chromeOpacity(nested(0, 0, 0)), 0.0);
    clock.advance(75ms);
    EXPECT_NEAR(view->chrome().chromeOpacity(nested(0, 0, 0)), 0.5, 0.01);
    clock.advance(75ms);
    EXPECT_DOUBLE_EQ(view->chrome().chromeOpacity(nested(0, 0, 0)), 1.0);
    hover(textPoint(u"t2"_qs));
    EXPECT_DOUBLE_EQ(view->chrome().chromeOpacity(nested(0, 0, 0)), 1.0);
    EXPECT_DOUBLE_EQ(view->chrome().chromeOpacity(nested(0, 0, 1)), 0.0);
    clock.advance(150ms);
    EXPECT_DOUBLE_EQ(view->chrome().chromeOpacity(nested(0, 0, 0)), 0.0);
    EXPECT_DOUBLE_EQ(view->chrome().chromeOpacity(nested(0, 0, 1)), 1.0);
}

TEST_F(NestedBlockChromeTest, ABlockDraggedOutOfAColumnLandsAtTheTopLevelAndAnEmptiedColumnGoes) {
    open({line(u"p"_qs), columns({{line(u"a"_qs)}, {line(u"b1"_qs), line(u"b2"_qs)}}), line(u"q"_qs)});
    ASSERT_EQ(shape(), u"p [a][b1 b2] q"_qs);
    const auto before = steps();
    // Into the gap below "p", by the lower half of its row.
    dragBy(u"b1"_qs, nested(1, 1, 0), textPoint(u"p"_qs, 3));
    EXPECT_EQ(shape(), u"p b1 [a][b2] q"_qs);
    EXPECT_EQ(steps(), before + 1) << "one undo step";
    EXPECT_FALSE(view->state().draggingPath());

    // The only block of a column leaves it: the container gives way to the other column's blocks.
    dragBy(u"a"_qs, nested(2, 0, 0), textPoint(u"q"_qs, 3));
    EXPECT_EQ(shape(), u"p b1 b2 q a"_qs);
    view->state().undo();
    EXPECT_EQ(shape(), u"p b1 [a][b2] q"_qs);
}

TEST_F(NestedBlockChromeTest, AToggleChildGoesIntoAColumnOrBesideASiblingByItsEdgeStrip) {
    open({toggle({line(u"t1"_qs), line(u"t2"_qs), line(u"t3"_qs)}),
          columns({{line(u"a"_qs)}, {line(u"b"_qs)}})});
    // Above "b": the upper half of its row.
    dragBy(u"t1"_qs, nested(0, 0, 0), textPoint(u"b"_qs, -3));
    EXPECT_EQ(shape(), u"toggle{t2 t3} [a][t1 b]"_qs);

    // The right edge strip of a sibling in the same toggle puts the two side by side, the dragged
    // one on the right.
    const QRectF t3 = lineOf(u"t3"_qs);
    const QRectF column = view->documentLayout().row(0).nested.last().rect;
    ASSERT_EQ(view->documentLayout().row(0).nested.last().block->id(), u"t3"_qs);
    const double contentLeft = t3.left() - column.left();
    const QPointF rightEdge(contentLeft + column.right() - 10, t3.center().y());
    dragBy(u"t2"_qs, nested(0, 0, 0), rightEdge);
    EXPECT_EQ(shape(), u"toggle{[t3][t2]} [a][t1 b]"_qs);
}

TEST_F(NestedBlockChromeTest, AnOpenEmptyToggleTakesADroppedBlockAsItsFirstChild) {
    open({line(u"p"_qs), ToggleBlock::create({}, true, u"toggle"_qs, u"Toggle"_qs), line(u"q"_qs)});
    // Where the empty body lies, from the first row's line and the layout both are painted from.
    auto &layout = view->documentLayout();
    const auto &row = layout.row(1);
    const auto body = std::find_if(row.decorations.cbegin(), row.decorations.cend(), [](const auto &d) {
        return d.kind == BlockDecoration::Kind::emptyToggle;
    });
    ASSERT_NE(body, row.decorations.cend());
    const QRectF first = lineOf(u"p"_qs);
    const QRectF firstBox = layout.row(0).texts.first().rect;
    const QPointF rowOrigin(first.left() - firstBox.left(),
                            first.center().y() - firstBox.center().y() + layout.rowTop(1));
    const QPointF onBody = rowOrigin + body->rect.center();
    hover(textPoint(u"q"_qs));
    const QRectF handle = view->chrome().handleRect(2);
    QTest::mousePress(view, Qt::LeftButton, {}, handle.center().toPoint());
    moveHeld(handle.center() + QPointF(0, -12));
    moveHeld(onBody);
    ASSERT_TRUE(view->chrome().isDragging());
    EXPECT_EQ(view->state().dropHoverPath(), nested(1, 0, 0));
    QTest::mouseRelease(view, Qt::LeftButton, {}, onBody.toPoint());
    EXPECT_EQ(shape(), u"p toggle{q}"_qs);
}

TEST_F(NestedBlockChromeTest, ANestedDropLineRepaintsItselfWhileItFadesIn) {
    open({line(u"p"_qs), toggle({line(u"t1"_qs), line(u"t2"_qs)}), line(u"q"_qs)});
    const QPointF aboveT2 = textPoint(u"t2"_qs, -4);
    const QRect band(0, qRound(lineOf(u"t2"_qs).top()) - 8, view->width(), 8);
    hover(textPoint(u"p"_qs));
    const QRectF handle = view->chrome().handleRect(0);
    QTest::mousePress(view, Qt::LeftButton, {}, handle.center().toPoint());
    moveHeld(handle.center() + QPointF(0, 12));
    // Every other fade (the chrome, the first gap's line) has settled when the drag reaches t2.
    view->repaint();
    clock.advance(300ms);
    test_support::processPendingEvents();
    view->repaint();
    moveHeld(aboveT2);
    ASSERT_EQ(view->state().dropHoverPath(), nested(1, 0, 1));
    // The first frame draws the line at nothing; from then on its fade alone must ask for frames.
    view->repaint();
    view->takeDirtyRegion();
    clock.advance(60ms);
    QRegion asked;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            asked += view->takeDirtyRegion();
            return asked.intersects(band);
        },
        test_support::kHangGuardMs));
    EXPECT_GT(view->chrome().dropLineOpacity(nested(1, 0, 1)), 0.5);
    QTest::keyClick(view, Qt::Key_Escape);
}

TEST_F(NestedBlockChromeTest, ANestedAddButtonOpensALineBelowInItsOwnListWithTheCaret) {
    open({columns({{line(u"a"_qs), line(u"b"_qs)}, {line(u"c"_qs)}}), toggle({line(u"t"_qs)})});
    for (const auto &[id, path, expected] :
         {std::tuple{u"a"_qs, nested(0, 0, 0), u"[a  b][c] toggle{t}"_qs},
          std::tuple{u"t"_qs, nested(1, 0, 0), u"[a  b][c] toggle{t }"_qs}}) {
        SCOPED_TRACE(id.toStdString());
        hover(textPoint(id));
        const QRectF add = view->chrome().addButtonRect(path);
        ASSERT_FALSE(add.isEmpty());
        QTest::mouseClick(view, Qt::LeftButton, {}, add.center().toPoint());
        EXPECT_EQ(shape(), expected);
        const auto live = view->state().liveBlockId();
        ASSERT_TRUE(live);
        EXPECT_EQ(BlockTree::pathOf(*view->state().document(), *live), path.withLeafIndex(1));
        ASSERT_TRUE(view->liveText());
        EXPECT_EQ(view->liveText()->controller->selection().extent, 0);
    }
}

TEST_F(NestedBlockChromeTest, ANestedHandleClickOpensTheBlockMenuThatDeletesOnlyThatBlock) {
    open({line(u"p"_qs), toggle({line(u"t1"_qs), line(u"t2"_qs)})});
    const QPointF t1 = textPoint(u"t1"_qs);
    view->state().setSelectedIndices({0});
    hover(t1);
    QTest::mouseClick(view, Qt::LeftButton, {},
                      view->chrome().handleRect(nested(1, 0, 0)).center().toPoint());
    clock.advance(200ms);
    AnchoredMenu *menu = nullptr;
    for (auto *entry : OverlayHost::of(view)->entries())
        if (auto *found = qobject_cast<AnchoredMenu *>(entry)) menu = found;
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(0).center().toPoint());
    EXPECT_EQ(shape(), u"p toggle{t2}"_qs) << "the selected top-level block stays";
}

TEST_F(NestedBlockChromeTest, AReleaseOverANestedRowWithoutAGapTakesThatRowsPlace) {
    open({line(u"p"_qs), columns({{line(u"a"_qs), line(u"b"_qs), line(u"c"_qs)}, {line(u"x"_qs)}})});
    // The lower half of the row above "c" is c's own gap: no line shows there, and the release
    // puts "c" where that row stands, in its column, not at the container's place on the page.
    const auto before = steps();
    hover(textPoint(u"c"_qs));
    const QRectF handle = view->chrome().handleRect(nested(1, 0, 2));
    ASSERT_FALSE(handle.isEmpty());
    const QPointF grip(handle.center().x(), handle.top() + 1);
    QTest::mousePress(view, Qt::LeftButton, {}, grip.toPoint());
    moveHeld(grip + QPointF(0, -12));
    const QPointF over = textPoint(u"b"_qs, 3);
    moveHeld(over);
    ASSERT_TRUE(view->chrome().isDragging());
    EXPECT_FALSE(view->state().dropHoverPath());
    QTest::mouseRelease(view, Qt::LeftButton, {}, over.toPoint());
    EXPECT_EQ(shape(), u"p [a c b][x]"_qs);
    EXPECT_EQ(steps(), before + 1);
}
