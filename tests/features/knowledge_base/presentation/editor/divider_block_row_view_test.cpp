#include "features/knowledge_base/presentation/editor/divider_block_row_view.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/document/divider_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// A click on a divider is taken and does nothing: the caret stays where it was rather than going
// to the nearest line, as a click beside the blocks would send it.
TEST(DividerBlockRowViewTest, AClickOnADividerLeavesTheCaretWhereItWas) {
    for (const int width : {1000, 600}) {
        SCOPED_TRACE(width);
        ManualClock clock;
        KnowledgeBlockEditorView view(clock);
        view.resize(width, 700);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.open(EditorDocument::create({TextBlock::create(u"above"_qs, {.id = u"a"_qs}),
                                          DividerBlock::create(u"d"_qs),
                                          TextBlock::create(u"below"_qs, {.id = u"b"_qs})}),
                  u"Title"_qs);
        view.show();
        view.setFocus();
        QCoreApplication::processEvents();
        // The divider lies between the two lines' carets.
        view.state().activateBlock(u"a"_qs, 0);
        const double above = view.caretRect()->bottom();
        view.state().activateBlock(u"b"_qs, 3);
        const double below = view.caretRect()->top();
        const QPoint onDivider(view.width() / 2, qRound((above + below) / 2));
        ASSERT_EQ(view.rowAtPoint(onDivider), 1);

        QTest::mouseClick(&view, Qt::LeftButton, {}, onDivider);
        EXPECT_EQ(view.state().liveBlockId(), u"b"_qs);
        ASSERT_NE(view.state().liveController(), nullptr);
        EXPECT_EQ(view.state().liveController()->logicalCaret(), 3);
    }
}

} // namespace
