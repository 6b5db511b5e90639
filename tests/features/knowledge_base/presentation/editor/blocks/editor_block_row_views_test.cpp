#include "features/knowledge_base/presentation/editor/blocks/editor_block_row_views.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/document/callout_block.h"
#include "features/knowledge_base/domain/document/image_block.h"
#include "features/knowledge_base/domain/document/table_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/presentation/editor/block_row_view_factory.h"
#include "features/knowledge_base/presentation/editor/blocks/callout_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/image_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/simple_table_view.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"

#include "support/fake_file_dialogs.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Below 800 px a press held still on a block that is not text selects it. On a block whose view is
// a widget of its own (an image, a callout's panel beside its text) the view keeps its clicks, and
// a hold takes the gesture from it.
TEST(EditorBlockRowViewsTest, AHeldPressOnABlocksOwnViewSelectsItsRowOnANarrowWindow) {
    ManualClock clock;
    FakeFileDialogs dialogs;
    KnowledgeBlockEditorView view(clock);
    auto factory = BlockRowViewFactory::standard();
    EditorBlockRowViews::registerInto(factory, &dialogs);
    view.setBlockRowViews(std::move(factory));
    view.resize(600, 700);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.open(EditorDocument::create({ImageBlock::create(u"img"_qs, QString()),
                                      CalloutBlock::create(CalloutVariant::info, u"co"_qs, u"note"_qs),
                                      TextBlock::create(u"after"_qs, {.id = u"t"_qs})}),
              u"Title"_qs);
    view.show();
    QCoreApplication::processEvents();
    view.state().deactivate();
    auto *image = view.findChild<ImageBlockView *>();
    auto *callout = view.findChild<CalloutBlockView *>();
    ASSERT_TRUE(image && callout);
    const QPoint onPlaceholder = image->pictureRect().center().toPoint();

    // A click is still the image's: the file dialog opens and nothing is selected.
    QTest::mouseClick(image, Qt::LeftButton, {}, onPlaceholder);
    EXPECT_EQ(dialogs.asked.size(), 1);
    EXPECT_TRUE(view.state().selectedIndices().empty());

    // Held: the image's row, then the callout's as the pointer moves onto it; the release opens
    // no dialog and the selection stays.
    QTest::mousePress(image, Qt::LeftButton, {}, onPlaceholder);
    clock.advance(499ms);
    EXPECT_TRUE(view.state().selectedIndices().empty());
    clock.advance(1ms);
    EXPECT_EQ(view.state().selectedIndices(), (std::set<int>{0}));
    const QPoint overCallout = image->mapFrom(&view, callout->mapTo(&view, callout->rect().center()));
    QTest::mouseMove(image, overCallout);
    EXPECT_EQ(view.state().selectedIndices(), (std::set<int>{0, 1}));
    QTest::mouseRelease(image, Qt::LeftButton, {}, overCallout);
    EXPECT_EQ(dialogs.asked.size(), 1) << "the hold took the click";
    QTest::mouseMove(image, onPlaceholder);
    EXPECT_EQ(view.state().selectedIndices(), (std::set<int>{0, 1}));

    // The callout's panel beside its text; the text itself keeps selecting text.
    view.state().clearSelection();
    const QPoint besideText(4, callout->height() / 2);
    QTest::mousePress(callout, Qt::LeftButton, {}, besideText);
    clock.advance(500ms);
    EXPECT_EQ(view.state().selectedIndices(), (std::set<int>{1}));
    QTest::mouseRelease(callout, Qt::LeftButton, {}, besideText);

    // A press that moves before the hold is the view's own.
    view.state().clearSelection();
    QTest::mousePress(image, Qt::LeftButton, {}, onPlaceholder);
    QTest::mouseMove(image, onPlaceholder + QPoint(0, 8));
    clock.advance(600ms);
    EXPECT_TRUE(view.state().selectedIndices().empty());
    QTest::mouseRelease(image, Qt::LeftButton, {}, onPlaceholder + QPoint(0, 8));
}

// A line added from a simple table's own bars makes its row in the page taller at once: the table
// stays whole above its add-row bar and the block below moves down, before anything else changes.
TEST(EditorBlockRowViewsTest, ALineAddedFromATablesBarMovesTheBlockBelowAtOnce) {
    ManualClock clock;
    KnowledgeBlockEditorView view(clock);
    auto factory = BlockRowViewFactory::standard();
    EditorBlockRowViews::registerInto(factory, nullptr);
    view.setBlockRowViews(std::move(factory));
    view.resize(1000, 900);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.open(EditorDocument::create(
                  {TableBlock::create({{u"a"_qs, u"b"_qs}, {u"c"_qs, u"d"_qs}}, {160, 160}, u"tb"_qs),
                   TextBlock::create(u"after"_qs, {.id = u"t"_qs})}),
              u"Title"_qs);
    view.show();
    QCoreApplication::processEvents();
    auto *table = view.findChild<SimpleTableView *>();
    ASSERT_TRUE(table);
    const auto textTop = [&] {
        view.state().activateBlock(u"t"_qs, 0);
        QCoreApplication::processEvents();
        return view.caretRect().value_or(QRectF()).top();
    };
    const auto tableBottom = [&] { return table->mapTo(&view, QPoint(0, table->height())).y(); };
    ASSERT_GE(textTop(), tableBottom());
    for (const bool row : {true, false}) {
        SCOPED_TRACE(row ? "a row" : "a column");
        view.state().deactivate();
        const QPointF over = table->cellRect({0, 0}).center();
        QMouseEvent move(QEvent::MouseMove, over, table->mapToGlobal(over), Qt::NoButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(table, &move);
        ASSERT_TRUE(table->isHovered());
        const int rowsBefore = table->state().rowCount();
        const int heightBefore = table->height();
        QTest::mouseClick(table, Qt::LeftButton, {},
                          (row ? table->addRowBarRect() : table->addColumnBarRect()).center().toPoint());
        QCoreApplication::processEvents();
        ASSERT_EQ(table->state().rowCount(), rowsBefore + (row ? 1 : 0));
        EXPECT_EQ(table->height(), table->heightForWidth(table->width())) << "the table is cut";
        if (row) {
            EXPECT_GT(table->height(), heightBefore);
        }
        EXPECT_LE(table->addRowBarRect().bottom(), table->height()) << "the bar is out of its row";
        EXPECT_GE(textTop(), tableBottom()) << "the block below did not move";
    }
}

} // namespace
