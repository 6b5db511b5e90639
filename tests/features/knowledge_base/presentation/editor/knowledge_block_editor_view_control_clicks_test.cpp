// The controls inside and beside a page's text act on a left click on themselves only: a middle
// press (the X11 paste of the primary selection) or a right press (the text's menu) on one of
// them never reaches the text beside it.
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/database/db_block_fixture.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/callout_block.h"
#include "features/knowledge_base/domain/document/code_block.h"
#include "features/knowledge_base/domain/document/image_block.h"
#include "features/knowledge_base/domain/document/page_ref_block.h"
#include "features/knowledge_base/domain/document/table_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/document/toggle_block.h"
#include "features/knowledge_base/domain/usecases/add_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/delete_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/reorder_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/update_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/watch_knowledge_items.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/knowledge_base/presentation/database/database_block_widget.h"
#include "features/knowledge_base/presentation/database/database_table_view.h"
#include "features/knowledge_base/presentation/editor/blocks/callout_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/code_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/image_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/simple_table_view.h"
#include "features/knowledge_base/presentation/editor/editor_block_chrome.h"
#include "features/knowledge_base/presentation/editor/editor_block_views.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/overlays/anchored_menu.h"
#include "support/fake_knowledge_repository.h"
#include "support/task_runner.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Searched for in the serialized page after a press, so it must not occur in the content the
// fixture builds.
const QString kPasted = QStringLiteral("PRIMARY");

// Puts a real editor page, loaded through the bloc from a fake repository, into a navigator, and
// sends presses to the widgets that lie under a point. The helpers turn a control into a point in
// the editor's coordinates. The shared check then compares the page, the live block and the caret
// before and after a press.
class EditorControlClicksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Animations take their time from the manual clock, so a closing menu finishes only when
        // the test advances it.
        AnimationClock::set(&clock);
        // Holds one block for each control the check visits, with ids the lookups use. "plain" has
        // to stay first, because its add button and grip are asked for by index 0, and "last" is a
        // text line that no control lookup touches.
        const DocumentPtr document = EditorDocument::create({
            TextBlock::create(u"Plain line"_qs, {.id = u"plain"_qs}),
            TextBlock::create(u"A todo item"_qs, {.id = u"todo"_qs, .type = TextBlockType::checkbox}),
            ToggleBlock::create({TextBlock::create(u"Inside"_qs, {.id = u"inside"_qs})}, true, u"tog"_qs,
                                u"Toggle title"_qs),
            ToggleBlock::create({}, true, u"empty"_qs, u"Empty toggle"_qs),
            PageRefBlock::create(u"ref"_qs, u"child"_qs, u"Child page"_qs),
            CalloutBlock::create(CalloutVariant::info, u"note"_qs, u"Callout text"_qs),
            CodeBlock::create(u"code"_qs, u"let x = 1"_qs),
            TableBlock::create({{u"Cell"_qs, u""_qs}, {u""_qs, u""_qs}}, {160, 160}, u"table"_qs),
            ImageBlock::create(u"image"_qs, QString()),
            db_test::block(db_test::rows({u"Row"_qs})),
            TextBlock::create(u"Last line"_qs, {.id = u"last"_qs}),
        });
        // The owner comes first because SetUp opens items()[0]. The second item is the page that
        // the sub-page line refers to by the id "child".
        repository.replaceAll({KnowledgeItem({.id = "owner",
                                              .title = "Controls",
                                              .content = BlockSerializer::serialize(*document),
                                              .createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0))}),
                               KnowledgeItem({.id = "child",
                                              .title = "Child page",
                                              .parentId = "owner",
                                              .createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0))})});
        // The page is built only after the bloc reports its items as loaded. A failed wait ends
        // SetUp here, before `page` is set.
        bloc.add(WatchKnowledgeItemsEvent{});
        ASSERT_TRUE(test_support::processEventsUntil(
            [&] { return std::holds_alternative<KnowledgeLoaded>(bloc.state()); }));
        navigator.resize(1000, 1800);
        // The widgets are laid out and count as visible without a window appearing on the screen.
        // Both are needed, since the points come from their geometry and the menu check asks
        // isVisible().
        navigator.setAttribute(Qt::WA_DontShowOnScreen);
        navigator.setRoot(new QWidget);
        navigator.show();
        page = new KnowledgeEditorPage({bloc, clock}, repository.items()[0]);
        // Without a transition the page is in its place at once and the points need no clock
        // advance.
        navigator.push(page, {}, RouteTransition::none);
        test_support::processPendingEvents();
    }
    // The animation clock is global and the manual clock is a member of the fixture, so the
    // pointer is taken back before that member is destroyed.
    void TearDown() override { AnimationClock::set(nullptr); }

    KnowledgeBlockEditorView &editor() { return *page->editor(); }
    // A point of a child view, in the editor's coordinates.
    template <typename View>
    QPointF inView(QPointF local) {
        // findChild returns one match, so the page holds one view of each type asked for. If there
        // is none, a null point is returned, which the caller's assertion on the point turns into
        // a failure.
        auto *view = editor().findChild<View *>();
        EXPECT_NE(view, nullptr);
        return view ? QPointF(view->mapTo(&editor(), local.toPoint())) : QPointF();
    }
    void hover(QPointF at) {
        // Sent straight to the editor with no button held, so the hover is handled before the
        // function returns. The add button and the grip are looked up after such a move over their
        // line.
        QMouseEvent move(QEvent::MouseMove, at, editor().mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(&editor(), &move);
    }
    // Where a line's text begins, found through a caret put there.
    QPointF textOf(const QString &id) {
        // Finding the point makes the block live and moves the caret. Code that needs another live
        // block has to activate it after this call, not before.
        editor().state().activateBlock(id, 0);
        const QRectF caret = editor().caretRect().value_or(QRectF());
        // Steps 20 pixels to the right of the caret at offset 0, so the point lies on the
        // characters and not on the edge where the line begins.
        return caret.center() + QPointF(20, 0);
    }
    // The press and release as the window delivers them: to the widget under the point, passed
    // on to the widgets around it when that one leaves them.
    void click(QPointF at, Qt::MouseButton button) {
        // childAt gives null where no child widget covers the point, and there the editor itself
        // is the target. The point is then mapped to the target, since QTest expects local
        // coordinates.
        QWidget *target = editor().childAt(at.toPoint());
        if (!target) target = &editor();
        const QPoint local = target->mapFrom(&editor(), at.toPoint());
        QTest::mousePress(target, button, {}, local);
        QTest::mouseRelease(target, button, {}, local);
        test_support::processPendingEvents();
    }
    // Counts any open AnchoredMenu below the navigator, not only the text's. A menu that is
    // already closing is still visible for a while and is left out.
    bool textMenuShown() {
        for (auto *menu : navigator.findChildren<AnchoredMenu *>())
            if (menu->isVisible() && !menu->isClosing()) return true;
        return false;
    }
    void closeMenus() {
        for (auto *menu : navigator.findChildren<AnchoredMenu *>())
            if (menu->isVisible() && !menu->isClosing()) QTest::keyClick(menu, Qt::Key_Escape);
        // Escape only starts the closing. The animation runs on the manual clock, so time has to
        // be moved on before the events are processed, or the menu would stay in the way of the
        // next press.
        clock.advance(std::chrono::milliseconds(400));
        test_support::processPendingEvents();
    }

    // Middle and right presses on every control of the page; the primary selection holds text
    // wherever the platform has one.
    void expectNoControlTakesThePressAsTheTexts() {
        // `at` is a function and not a stored point: it runs anew for each button, so it reflects
        // the layout of that moment and can first hover the line whose controls it needs.
        struct Control {
            const char *name;
            std::function<QPointF()> at;
        };
        const Control controls[] = {
            {"a to-do's box",
             [&] { return editor().decorationRect(u"todo"_qs, BlockDecoration::Kind::checkbox).center(); }},
            {"a toggle's triangle", [&] { return editor().toggleSlotRect(u"tog"_qs).center(); }},
            {"an open empty toggle's body",
             [&] {
                 return editor().decorationRect(u"empty"_qs, BlockDecoration::Kind::emptyToggle).center();
             }},
            {"a line's add button",
             [&] {
                 // The hover comes first, because the button belongs to the line under the
                 // pointer. Index 0 is the "plain" line.
                 hover(textOf(u"plain"_qs));
                 return editor().chrome().addButtonRect(0).center();
             }},
            {"a line's grip",
             [&] {
                 hover(textOf(u"plain"_qs));
                 return editor().chrome().handleRect(0).center();
             }},
            {"the grip of a line in a toggle",
             [&] {
                 // A line inside a toggle has no index of its own on the page, so its grip is
                 // found by its path through the tree. Without a path the point is null and the
                 // assertion below reports it.
                 hover(textOf(u"inside"_qs));
                 const auto path = BlockTree::pathOf(*editor().state().document(), u"inside"_qs);
                 return path ? editor().chrome().handleRect(*path).center() : QPointF();
             }},
            {"a sub-page line",
             [&] { return editor().blockViews().blockRect(u"ref"_qs).value_or(QRectF()).center(); }},
            {"a callout's close button",
             [&] {
                 return inView<CalloutBlockView>(
                     editor().findChild<CalloutBlockView *>()->closeButtonRect().center());
             }},
            {"a code block's header",
             [&] {
                 return inView<CodeBlockView>(
                     editor().findChild<CodeBlockView *>()->closeButtonRect().center());
             }},
            {"a table's cell",
             [&] {
                 return inView<SimpleTableView>(
                     editor().findChild<SimpleTableView *>()->cellRect({0, 0}).center());
             }},
            {"an image's placeholder",
             [&] { return inView<ImageBlockView>(editor().findChild<ImageBlockView *>()->rect().center()); }},
            {"a database's cell",
             [&] {
                 return inView<DatabaseTableView>(
                     editor().findChild<DatabaseTableView *>()->cellRectOf(0, 0).center());
             }},
        };
        QClipboard *clipboard = QGuiApplication::clipboard();
        for (const Control &control : controls) {
            for (const Qt::MouseButton button : {Qt::MiddleButton, Qt::RightButton}) {
                SCOPED_TRACE(std::string(control.name) +
                             (button == Qt::MiddleButton ? ", middle" : ", right"));
                // The point is taken before the starting state is set, since some lookups go
                // through textOf() and move the live block. Swapping the two would make the later
                // checks on block and caret fail without any press.
                const QPointF at = control.at();
                ASSERT_FALSE(at.isNull()) << "the control is not on the page";
                // Offset 5 is just after "Plain". It is neither the start nor the end of the line,
                // so a caret moved by the press shows up in the comparison.
                editor().state().activateBlock(u"plain"_qs, 5);
                const QString before = BlockSerializer::serialize(*editor().state().document());
                if (clipboard->supportsSelection()) clipboard->setText(kPasted, QClipboard::Selection);
                click(at, button);
                const QString after = BlockSerializer::serialize(*editor().state().document());
                EXPECT_FALSE(after.contains(kPasted)) << "the primary selection was pasted";
                // Comparing the serialized page also catches changes other than a paste, such as a
                // ticked box or an added line.
                EXPECT_EQ(after, before) << "the page changed";
                EXPECT_EQ(editor().state().liveBlockId(), u"plain"_qs) << "the press reached another text";
                if (const auto *live = editor().state().liveController()) {
                    EXPECT_EQ(live->logicalCaret(), 5) << "the caret moved";
                }
                EXPECT_FALSE(textMenuShown()) << "the text's menu opened";
                // Runs even though no menu is expected, so that one opened by a failing case does
                // not take the press of the next one.
                closeMenus();
            }
        }
        // On the text itself both still act: the menu opens, and the primary selection is pasted
        // where the platform has one.
        const QPointF onText = textOf(u"last"_qs);
        editor().state().activateBlock(u"plain"_qs, 5);
        click(onText, Qt::RightButton);
        EXPECT_TRUE(textMenuShown());
        closeMenus();
        // A platform without a primary selection has nothing to paste, so the paste is checked
        // only where there is one.
        if (clipboard->supportsSelection()) {
            clipboard->setText(kPasted, QClipboard::Selection);
            click(onText, Qt::MiddleButton);
            EXPECT_TRUE(BlockSerializer::serialize(*editor().state().document()).contains(kPasted));
        }
    }

    // The order of these members matters: the use cases hold the repository, the bloc is built
    // from the use cases, and the page in the navigator works on the bloc and the clock.
    // Destruction runs the other way round, so the navigator goes before what it depends on.
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(10, 0))};
    FakeKnowledgeRepository repository;
    AddKnowledgeItem addItem{repository};
    DeleteKnowledgeItem deleteItem{repository};
    GetKnowledgeItems getItems{repository};
    ReorderKnowledgeItems reorderItems{repository};
    UpdateKnowledgeItem updateItem{repository};
    WatchKnowledgeItems watchItems{repository};
    GetKnowledgeItem getItem{repository};
    KnowledgeBloc bloc{{addItem, deleteItem, getItems, reorderItems, updateItem, watchItems, getItem}};
    PageNavigator navigator;
    KnowledgeEditorPage *page = nullptr;
};

TEST_F(EditorControlClicksTest, AMiddleOrRightPressOnAControlNeverReachesTheTextBesideIt) {
    expectNoControlTakesThePressAsTheTexts();
}

// Under X11 a middle press pastes the primary selection; only a real window's platform has one.
class RealWindowEditorControlClicksTest : public EditorControlClicksTest {};

TEST_F(RealWindowEditorControlClicksTest, AMiddlePressOnAControlPastesNothingIntoTheTextBesideIt) {
    // The steps are the same as in the test above, but that one leaves out its paste checks where
    // no primary selection exists. Here the test is skipped instead, so a pass means that pasting
    // was really tried.
    if (!QGuiApplication::clipboard()->supportsSelection()) GTEST_SKIP() << "needs the X11 primary selection";
    expectNoControlTakesThePressAsTheTexts();
}

} // namespace
