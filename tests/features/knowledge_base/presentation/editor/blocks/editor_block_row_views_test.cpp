#include "features/knowledge_base/presentation/editor/blocks/editor_block_row_views.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/document/callout_block.h"
#include "features/knowledge_base/domain/document/image_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/presentation/editor/block_row_view_factory.h"
#include "features/knowledge_base/presentation/editor/blocks/callout_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/image_block_view.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"

#include "support/fake_file_dialogs.h"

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

} // namespace
