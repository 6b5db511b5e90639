/*
 * Drives a real editor view in a shown window and checks when its command strip appears over the
 * keyboard and what its commands do to the document. The fixture opens a three-block page below a
 * plain line edit and hands the strip a keyboard source whose height the tests set by hand. The
 * tests raise that keyboard to 300, change the focus, the selection, the window width or the
 * scroll position, then read the strip's state and the document's blocks. Focus and size changes
 * are mostly followed by processEvents(), so queued events are delivered before the strip is read.
 */
#include "features/knowledge_base/presentation/editor/tools/editor_block_ribbon.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/document/callout_block.h"
#include "features/knowledge_base/domain/document/divider_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/presentation/editor/block_row_view_factory.h"
#include "features/knowledge_base/presentation/editor/block_text_editing_controller.h"
#include "features/knowledge_base/presentation/editor/blocks/callout_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/editor_block_row_views.h"
#include "features/knowledge_base/presentation/editor/blocks/plain_block_text_field.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"
#include "support/hang_guard.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class ManualKeyboard final : public KeyboardInsetSource {
public:
    double inset() const override { return m_inset; }
    // The height is stored before the signal goes out, so a slot that calls inset() reads the new
    // value and not the previous one.
    void set(double inset) {
        m_inset = inset;
        emit insetChanged();
    }

private:
    double m_inset = 0;
};

// Finds a command by what it does, so the tests don't depend on the order of the catalogue. The
// first match wins. With no match the result is -1, which click() would pass on to itemRect()
// unchecked, so the command looked for must be on offer.
int indexWhere(const QList<SlashCommand> &commands, const std::function<bool(const SlashCommand &)> &test) {
    for (int i = 0; i < commands.size(); ++i)
        if (test(commands[i])) return i;
    return -1;
}

// The clocks are declared before the scope because members are destroyed in reverse order: the
// window goes first, while the clocks its widgets were built with still exist. The raw pointers
// are only for reaching the widgets; the fixture deletes none of them.
class EditorBlockRibbonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before any widget is built, so the view starts out on the manual clock. It points at
        // a member of this fixture, so TearDown() must reset it before the fixture is destroyed.
        AnimationClock::set(&animations);
        // 700 is on the narrow side of the limit that the first test probes: 799 still has a
        // strip, 800 has none.
        scope.resize(700, 600);
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        outside = new QLineEdit;
        layout->addWidget(outside);
        view = new KnowledgeBlockEditorView(clock);
        auto factory = BlockRowViewFactory::standard();
        EditorBlockRowViews::registerInto(factory, nullptr);
        view->setBlockRowViews(std::move(factory));
        layout->addWidget(view, 1);
        auto source = std::make_unique<ManualKeyboard>();
        // The plain pointer is taken before the source is moved into the ribbon, which owns it
        // from then on. Use it only while the ribbon is alive.
        keyboard = source.get();
        blockRibbon = new EditorBlockRibbon(*view, std::move(source));
        scope.setContent(page);
        scope.show();
        scope.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&scope, test_support::kHangGuardMs));
        view->open(EditorDocument::create({TextBlock::create(u"Hello world"_qs, {.id = u"a"_qs}),
                                           TextBlock::create(u"Second"_qs, {.id = u"b"_qs}),
                                           CalloutBlock::create(CalloutVariant::info, u"c"_qs, QString())}),
                   u"Title"_qs);
        view->setFocus();
        // Caret 5 stands between "Hello" and " world", which is where the insertion test expects
        // the line to split.
        view->state().activateBlock(u"a"_qs, 5);
        QCoreApplication::processEvents();
    }
    void TearDown() override { AnimationClock::set(nullptr); }

    // The pointer leads into the document as it is at the call. The tests call this again after
    // each edit rather than keep an earlier result.
    const TextBlock *textAt(int index) const {
        return view->state().document()->blocks().at(index)->as<TextBlock>();
    }
    // Brings the item to the strip's left edge before clicking, as it may lie beyond the visible
    // part. itemRect() already has the scroll taken off, so the offset is added back: an item
    // drawn at 500 with offset 100 and the strip starting at 6 needs scrollTo(594). The rectangle
    // is asked for again afterwards because the scroll moved it.
    void click(int index) {
        SlashCommandRibbon *ribbon = blockRibbon->ribbon();
        ribbon->scrollTo(ribbon->itemRect(index).left() + ribbon->scrollOffset() -
                         ribbon->stripRect().left());
        QTest::mouseClick(ribbon, Qt::LeftButton, {}, ribbon->itemRect(index).center().toPoint());
        QCoreApplication::processEvents();
    }

    ManualClock clock;
    ManualClock animations;
    UiScope scope;
    QLineEdit *outside = nullptr;
    KnowledgeBlockEditorView *view = nullptr;
    ManualKeyboard *keyboard = nullptr;
    EditorBlockRibbon *blockRibbon = nullptr;
};

TEST_F(EditorBlockRibbonTest, SitsOnTheKeyboardOnlyWhileTheCaretIsInABlockOfANarrowWindow) {
    // The entry stands on a narrow window, the strip hidden until a keyboard rises.
    ASSERT_NE(blockRibbon->ribbon(), nullptr);
    EXPECT_FALSE(blockRibbon->isShown());

    keyboard->set(300);
    ASSERT_TRUE(blockRibbon->isShown());
    SlashCommandRibbon *ribbon = blockRibbon->ribbon();
    // stripRect() is in the ribbon's own coordinates. Moving it by the ribbon's position puts it
    // in those of the parent, where it is compared below.
    const QRect strip = ribbon->stripRect().translated(ribbon->pos()).toAlignedRect();
    const QWidget *host = ribbon->parentWidget();
    // The window's bottom goes through global coordinates into the host's, so the check holds even
    // if the host doesn't start at the window's top.
    const int windowBottom = host->mapFromGlobal(scope.mapToGlobal(QPoint(0, scope.height()))).y();
    // QRect::bottom() is the last row inside, hence the + 1. With the window's bottom at 600 the
    // strip must end at 600 - 300 - 6 = 294 and, being 48 high, start at 246.
    EXPECT_EQ(strip.bottom() + 1, windowBottom - 300 - 6);
    EXPECT_EQ(strip.height(), 48);
    EXPECT_EQ(strip.left(), 6);
    EXPECT_EQ(strip.right() + 1, host->width() - 6);

    // Closing: any shrink hides it, even before the keyboard is gone.
    keyboard->set(200);
    EXPECT_TRUE(blockRibbon->isKeyboardClosing());
    EXPECT_FALSE(blockRibbon->isShown());
    keyboard->set(300);
    EXPECT_TRUE(blockRibbon->isShown());

    // Selecting a whole block takes the caret out of the text, so the strip goes although the
    // keyboard is still up.
    view->state().setSelectedIndices({1});
    EXPECT_FALSE(blockRibbon->isShown());
    view->state().clearSelection();
    view->state().activateBlock(u"a"_qs, 5);
    EXPECT_TRUE(blockRibbon->isShown());

    // The focus outside the blocks: another field, and the page title.
    outside->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(blockRibbon->isShown());
    view->focusTitle();
    QCoreApplication::processEvents();
    EXPECT_FALSE(blockRibbon->isShown());
    // A block's own field counts as much as the live text.
    auto *callout = view->findChild<CalloutBlockView *>();
    ASSERT_NE(callout, nullptr);
    callout->field()->editor()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(blockRibbon->isShown());
    view->setFocus();
    view->state().activateBlock(u"a"_qs, 5);
    QCoreApplication::processEvents();
    EXPECT_TRUE(blockRibbon->isShown());

    // 800 is wide: the entry goes; narrowing again brings it back over the keyboard.
    scope.resize(800, 600);
    QCoreApplication::processEvents();
    // From here on the local ribbon pointer must not be used: the entry it came from is gone, and
    // a later one has to be fetched through ribbon() again.
    EXPECT_EQ(blockRibbon->ribbon(), nullptr);
    scope.resize(799, 600);
    QCoreApplication::processEvents();
    EXPECT_TRUE(blockRibbon->isShown());
}

TEST_F(EditorBlockRibbonTest, AClickRunsTheCommandWithoutErasingTextAndKeepsTheFocusInTheBlock) {
    keyboard->set(300);
    ASSERT_TRUE(blockRibbon->isShown());
    SlashCommandRibbon *ribbon = blockRibbon->ribbon();
    // Without this policy a click could take the focus from the editor, and the strip shows only
    // while a block has it.
    EXPECT_EQ(ribbon->focusPolicy(), Qt::NoFocus);

    click(indexWhere(ribbon->commands(),
                     [](const SlashCommand &c) { return c.textType == TextBlockType::heading1; }));
    EXPECT_EQ(textAt(0)->type(), TextBlockType::heading1);
    EXPECT_EQ(textAt(0)->text(), u"Hello world"_qs);
    EXPECT_EQ(QApplication::focusWidget(), view);
    EXPECT_EQ(view->state().liveBlockId(), u"a"_qs);
    EXPECT_EQ(view->state().liveController()->logicalCaret(), 5);
    EXPECT_TRUE(blockRibbon->isShown());

    // An insertion splits the line at the caret, the text kept on both sides.
    click(indexWhere(ribbon->commands(),
                     [](const SlashCommand &c) { return c.insertType == InsertBlockType::divider; }));
    const auto &blocks = view->state().document()->blocks();
    // Three blocks were opened and the page keeps one more line at its end, which makes four. The
    // split adds the divider and the second half of the line: 4 + 2 = 6.
    ASSERT_EQ(blocks.size(), 6); // with the line the page keeps after its callout
    EXPECT_EQ(textAt(0)->text(), u"Hello"_qs);
    EXPECT_NE(blocks.at(1)->as<DividerBlock>(), nullptr);
    EXPECT_EQ(textAt(2)->text(), u" world"_qs);
    EXPECT_EQ(QApplication::focusWidget(), view);
    // The caret goes on to the half after the divider, so typing continues there and not in
    // "Hello".
    EXPECT_EQ(view->state().liveBlockId(), textAt(2)->id());
}

TEST_F(EditorBlockRibbonTest, OffersThePageTitleOnlyWhileItIsHiddenAndScrollsSideways) {
    keyboard->set(300);
    SlashCommandRibbon *ribbon = blockRibbon->ribbon();
    ASSERT_TRUE(ribbon);
    EXPECT_FALSE(ribbon->commands().first().isPageTitle);
    // With the title hidden the command for it comes first in the list, so click(0) below runs it
    // and the title is shown again.
    view->state().setShowTitle(false);
    view->setFocus();
    view->state().activateBlock(u"b"_qs, 0);
    QCoreApplication::processEvents();
    ASSERT_TRUE(blockRibbon->isShown());
    ASSERT_TRUE(ribbon->commands().first().isPageTitle);
    click(0);
    EXPECT_TRUE(view->state().document()->showTitle());

    // The catalogue is wider than 700 px: a wheel turn moves it sideways, within its ends.
    view->setFocus();
    view->state().activateBlock(u"b"_qs, 0);
    QCoreApplication::processEvents();
    ASSERT_TRUE(blockRibbon->isShown());
    ribbon->scrollTo(0);
    ASSERT_GT(ribbon->maxScroll(), 0);
    const QPoint at = ribbon->stripRect().center().toPoint();
    // One wheel notch down is an angle delta of -120 with no pixel delta. It is vertical, yet must
    // move the strip sideways.
    QWheelEvent down(at, ribbon->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(ribbon, &down);
    EXPECT_GT(ribbon->scrollOffset(), 0);
    // This one carries a horizontal pixel delta far longer than the strip, so the offset can only
    // end at maxScroll() if it is clamped there.
    QWheelEvent far(at, ribbon->mapToGlobal(at), {-100000, 0}, {}, Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
    QApplication::sendEvent(ribbon, &far);
    EXPECT_EQ(ribbon->scrollOffset(), ribbon->maxScroll());
    const int last = int(ribbon->commands().size()) - 1;
    EXPECT_LE(ribbon->itemRect(last).right(), ribbon->stripRect().right());
}

} // namespace
