#include "features/knowledge_base/presentation/editor/editor_block_chrome.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/column_container_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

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
    void open(BlockList blocks, int width = 1000) {
        view.resize(width, 700);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.open(EditorDocument::create(std::move(blocks)), u"Title"_qs);
        view.show();
        QCoreApplication::processEvents();
    }
    // A move with no button, as the pointer passes over the page.
    void hover(QPointF at) {
        QMouseEvent event(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(&view, &event);
    }
    void drag(QPointF from, QPointF to) {
        QTest::mousePress(&view, Qt::LeftButton, {}, from.toPoint());
        for (int step = 1; step <= 4; ++step) {
            const QPointF at = from + (to - from) * step / 4.0;
            QMouseEvent event(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(&view, &event);
        }
        QTest::mouseRelease(&view, Qt::LeftButton, {}, to.toPoint());
    }
    // The vertical centre of top-level row `index`, beside its text.
    QPointF rowPoint(int index, double fraction = 0.5) {
        auto &layout = view.documentLayout();
        const double top = layout.rowTop(index), bottom = layout.rowTop(index + 1);
        const double rowsTopInView = view.chrome().handleRect(index).isEmpty() ? 0 : 0;
        Q_UNUSED(rowsTopInView);
        // Rows are found through a text box's caret, which shares the layout with painting.
        const QString id = view.state().document()->blocks().at(index)->id();
        view.state().activateBlock(id, 0);
        const double caretY = view.caretRect() ? view.caretRect()->center().y() : 0;
        view.state().deactivate();
        const double rowTopInView = caretY - (top + (bottom - top) / 2) + top;
        return QPointF(view.width() / 2.0, rowTopInView + (bottom - top) * fraction);
    }

    ManualClock clock;
    KnowledgeBlockEditorView view{clock};
};

} // namespace

TEST_F(EditorBlockChromeTest, AHandleDraggedOverTheRowsMovesItsBlockInOneStep) {
    open({TextBlock::create(u"a"_qs), TextBlock::create(u"b"_qs), TextBlock::create(u"c"_qs),
          TextBlock::create(u"d"_qs)});
    hover(rowPoint(0));
    const QRectF handle = view.chrome().handleRect(0);
    ASSERT_FALSE(handle.isEmpty()) << "the hovered row shows its handle";
    EXPECT_TRUE(view.chrome().handleRect(1).isEmpty()) << "the others do not";

    const auto steps = view.state().history().undoStack().size();
    QTest::mousePress(&view, Qt::LeftButton, {}, handle.center().toPoint());
    const QPointF target = rowPoint(2, 0.8);
    QMouseEvent moving(QEvent::MouseMove, target, view.mapToGlobal(target), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&view, &moving);
    EXPECT_TRUE(view.chrome().isDragging());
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

TEST_F(EditorBlockChromeTest, TheAddButtonOpensALineBelowAndNarrowWindowsHaveNoChrome) {
    open({TextBlock::create(u"a"_qs), TextBlock::create(u"b"_qs)});
    hover(rowPoint(0));
    const QRectF add = view.chrome().addButtonRect(0);
    ASSERT_FALSE(add.isEmpty());
    QTest::mouseClick(&view, Qt::LeftButton, {}, add.center().toPoint());
    EXPECT_EQ(textsOf(view.state().document()), (QStringList{u"a"_qs, u""_qs, u"b"_qs}));
    ASSERT_TRUE(view.state().liveBlockId());
    EXPECT_EQ(view.state().indexOfBlock(*view.state().liveBlockId()), 1);

    view.resize(799, 700);
    hover(rowPoint(0));
    EXPECT_TRUE(view.chrome().handleRect(0).isEmpty());
    EXPECT_TRUE(view.chrome().addButtonRect(0).isEmpty());
}

TEST_F(EditorBlockChromeTest, ADividerDragIsShownLiveAndStoredAsOneStepWhenItEnds) {
    const auto columns = ColumnContainerBlock::create(
        u"cols"_qs, {LayoutColumn(std::nullopt, {TextBlock::create(u"left"_qs)}),
                     LayoutColumn(std::nullopt, {TextBlock::create(u"right"_qs)})});
    open({columns});
    const auto &row = view.documentLayout().row(0);
    ASSERT_EQ(row.columns.size(), 1);
    const auto &box = row.columns.first();
    ASSERT_EQ(box.dividerLefts.size(), 1);
    const double width = box.rect.width();
    const auto left = [&] { return view.documentLayout().row(0).columns.first().dividerLefts.first(); };
    const double before = left();
    // The content column's left edge and the first line, from the left column's caret.
    const auto *container = view.state().document()->blocks().at(0)->as<ColumnContainerBlock>();
    ASSERT_NE(container, nullptr);
    view.state().activateBlock(container->columns().first().blocks().first()->id(), 0);
    const QRectF caret = *view.caretRect();
    view.state().deactivate();
    const QPointF grip(caret.left() + before + 12, caret.center().y());
    const auto steps = view.state().history().undoStack().size();
    QTest::mousePress(&view, Qt::LeftButton, {}, grip.toPoint());
    ASSERT_TRUE(view.chrome().isDraggingDivider());
    const double dx = width / 10;
    for (int step = 1; step <= 5; ++step) {
        const QPointF at(grip.x() + dx * step / 5, grip.y());
        QMouseEvent event(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&view, &event);
    }
    EXPECT_GT(left(), before) << "shown while dragging";
    EXPECT_EQ(view.state().document()->blocks().first(), columns) << "the document waits for the drop";
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(qRound(grip.x() + dx), qRound(grip.y())));
    EXPECT_EQ(view.state().history().undoStack().size(), steps + 1);
    const auto *stored = view.state().document()->blocks().first()->as<ColumnContainerBlock>();
    ASSERT_NE(stored, nullptr);
    EXPECT_NEAR(stored->columns().at(0).widthRatio(), 1.2, 0.02);
    EXPECT_NEAR(stored->columns().at(1).widthRatio(), 0.8, 0.02);
}

TEST_F(EditorBlockChromeTest, ColumnsStackOnWindowsBelow600) {
    const auto columns =
        ColumnContainerBlock::create(u"cols"_qs, {LayoutColumn(std::nullopt, {TextBlock::create(u"a"_qs)}),
                                                  LayoutColumn(std::nullopt, {TextBlock::create(u"b"_qs)}),
                                                  LayoutColumn(std::nullopt, {TextBlock::create(u"c"_qs)})});
    for (const auto &[width, stacked] : {std::pair{599, true}, std::pair{600, false}}) {
        SCOPED_TRACE(width);
        open({columns}, width);
        const auto &row = view.documentLayout().row(0);
        ASSERT_EQ(row.texts.size(), 3);
        EXPECT_EQ(row.columns.isEmpty(), stacked) << "no dividers when stacked";
        const bool sameLeft = row.texts[0].rect.left() == row.texts[1].rect.left() &&
                              row.texts[1].rect.left() == row.texts[2].rect.left();
        EXPECT_EQ(sameLeft, stacked);
        EXPECT_EQ(row.texts[0].rect.top() < row.texts[1].rect.top(), stacked);
    }
}
