// One selection in a page: words selected in one text of the page, then a click into another,
// leave only the caret of the other; what the first text painted as selected is gone.
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/callout_block.h"
#include "features/knowledge_base/domain/document/code_block.h"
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
#include "features/knowledge_base/presentation/editor/block_text_editing_controller.h"
#include "features/knowledge_base/presentation/editor/blocks/callout_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/code_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/plain_block_text_field.h"
#include "features/knowledge_base/presentation/editor/blocks/simple_table_view.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/page_navigator.h"
#include "support/fake_knowledge_repository.h"
#include "support/hang_guard.h"
#include "support/task_runner.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A text of the page as the user meets it: where it is painted, how words get selected in it and
// where a click puts the caret into it.
struct Holder {
    const char *name;
    // In the editor view's coordinates.
    std::function<QRect()> area;
    std::function<void()> select;
    std::function<QPoint()> clickPoint;
    // What has the keyboard once it was clicked.
    std::function<QWidget *()> keyboard;
};

// Runs the whole page on a fake repository: the document is stored as an item, loaded through the
// bloc and opened by a page in a navigator, and the tests work on that page's editor. Time moves
// only when a test advances the clock.
class EditorOneSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnimationClock::set(&clock);
        const DocumentPtr document = EditorDocument::create(
            {TextBlock::create(u"Pick some words from this line"_qs),
             ToggleBlock::create({TextBlock::create(u"Inside"_qs)}, false, std::nullopt,
                                 u"A toggle with a title"_qs),
             CodeBlock::create(u"k"_qs, u"let answer = 42;"_qs),
             CalloutBlock::create(CalloutVariant::info, u"c"_qs, u"Remember this one"_qs),
             TableBlock::create({{u"alpha cell"_qs, u"beta cell"_qs}}, {200, 200}, u"t"_qs)});
        // The page gets its blocks from the item's serialized content, as it would from storage,
        // and not from the document object built above.
        repository.replaceAll({KnowledgeItem({.id = "owner",
                                              .title = "Projects",
                                              .content = BlockSerializer::serialize(*document),
                                              .createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0))})});
        bloc.add(WatchKnowledgeItemsEvent{});
        ASSERT_TRUE(test_support::processEventsUntil(
            [&] { return std::holds_alternative<KnowledgeLoaded>(bloc.state()); }));
        navigator.resize(1100, 1000);
        navigator.setRoot(new QWidget);
        navigator.show();
        navigator.activateWindow();
        // The test reads the application's focus widget, which needs an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&navigator, test_support::kHangGuardMs));
        page = new KnowledgeEditorPage({bloc, clock}, repository.items()[0]);
        navigator.push(page, {}, RouteTransition::none);
        // Five is the number of blocks stored above. The database block is added only after they
        // are there, so it comes behind them.
        ASSERT_TRUE(test_support::processEventsUntil(
            [&] { return page->editor()->state().document()->blocks().size() >= 5; }));
        view = page->editor();
        view->state().insertBlockAtEnd(InsertBlockType::database);
        // Saved and read back before anything is measured.
        for (int round = 0; round < 3; ++round) {
            // Each round handles the waiting events and then moves the clock by two seconds, so
            // work that one round sets off is picked up by the next. The call after the loop
            // handles what the last advance left.
            test_support::processPendingEvents();
            clock.advance(std::chrono::seconds(2));
        }
        test_support::processPendingEvents();
        ASSERT_TRUE(view->findChild<DatabaseBlockWidget *>());
    }
    // The animation clock is a global pointer to a member of this fixture, so it has to be reset
    // before the member is destroyed.
    void TearDown() override { AnimationClock::set(nullptr); }

    // Stored and read back, the page's blocks may come back under other ids: the first block of
    // the kind, at the top level.
    int indexOf(BlockKind kind) const {
        const auto &blocks = view->state().document()->blocks();
        for (int i = 0; i < blocks.size(); ++i)
            if (blocks.at(i)->kind() == kind) return i;
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and the caller goes on with the first block.
        ADD_FAILURE() << "no such block";
        return 0;
    }
    QString idOf(BlockKind kind) const { return view->state().document()->blocks().at(indexOf(kind))->id(); }

    // `mapTo` needs the view to be an ancestor of the widget, which holds for the fields inside
    // its blocks.
    QRect inView(QWidget *widget) const { return QRect(widget->mapTo(view, QPoint()), widget->size()); }

    // The view's own text, made live with its caret at the start: its line in view coordinates.
    QRect liveLine(const std::function<void()> &activate) {
        // The live text's rectangle is known only once the text is active, so measuring a line
        // also moves the caret there. It is rounded outwards to whole pixels; with nothing live
        // the result is an empty rectangle.
        activate();
        const auto live = view->liveText();
        EXPECT_TRUE(live);
        return live ? live->textRect.toAlignedRect() : QRect();
    }

    static void selectAllOf(QPlainTextEdit *field) {
        field->setFocus(Qt::MouseFocusReason);
        // The cursor is a copy, so selecting with it shows nothing until it is set back on the
        // field.
        QTextCursor cursor(field->document());
        cursor.select(QTextCursor::Document);
        field->setTextCursor(cursor);
    }

    // A click where the user clicks, on whatever lies there.
    void clickAt(QPoint inViewPoint) {
        // A simulated click goes straight to the widget it is given, without looking for what lies
        // under the point. So the deepest child there is looked up first, and the view takes the
        // click itself where it has no child, as over the texts it paints.
        QWidget *target = view->childAt(inViewPoint);
        if (!target) target = view;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(view, inViewPoint));
        test_support::processPendingEvents();
    }

    // Pixels of `area` that differ from `before`.
    int changedPixels(const QRect &area, const QImage &before) const {
        // Paints the area anew and compares it over the size both pictures share. Zero means that
        // each compared pixel is the same.
        const QImage now = view->grab(area).toImage();
        int changed = 0;
        for (int y = 0; y < std::min(now.height(), before.height()); ++y)
            for (int x = 0; x < std::min(now.width(), before.width()); ++x)
                if (now.pixel(x, y) != before.pixel(x, y)) ++changed;
        return changed;
    }

    // Members are built from top to bottom and destroyed in reverse: the use cases need the
    // repository, the bloc needs the use cases, and the navigator showing the page goes before all
    // of them.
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
    KnowledgeBlockEditorView *view = nullptr;
};

} // namespace

TEST_F(EditorOneSelectionTest, AClickIntoAnotherTextOfThePageClearsTheSelectionOfTheFirst) {
    auto *code = view->findChild<CodeBlockView *>()->field()->editor();
    auto *callout = view->findChild<CalloutBlockView *>()->field()->editor();
    auto *table = view->findChild<SimpleTableView *>();
    // Found by its object name, since a database block may hold other line edits.
    auto *database = view->findChild<DatabaseBlockWidget *>()->findChild<QLineEdit *>(u"dbTitle"_qs);
    ASSERT_TRUE(code && callout && table && database);
    // An empty title would have nothing to show as selected.
    database->setText(u"Reading list"_qs);
    // Both lines are measured once, here, and kept as fixed rectangles for all rounds, so the page
    // must not scroll or change its layout during the test. The holders of widgets work out their
    // place at each call.
    const QRect paragraph = liveLine([&] { view->state().activateBlock(idOf(BlockKind::text), 0); });
    const QRect toggle = liveLine([&] { view->state().activateToggleTitle(idOf(BlockKind::toggle), 0); });
    view->focusTitle();
    const QRectF titleCaret = view->caretRect().value_or(QRectF());
    // The title's line is derived from its caret: the same top and height, across the view but for
    // the 24 px at the right edge. The added pixel makes up for the fraction lost in rounding the
    // height down.
    const QRect title(0, int(titleCaret.top()), view->width() - 24, int(titleCaret.height()) + 1);
    ASSERT_FALSE(title.isEmpty());
    const auto selectLive = [this](const std::function<void()> &activate) {
        // `activate` is copied into the returned function because the one passed in is a
        // temporary, gone before the holders are used. The view gets the keyboard first, then the
        // text goes live and its first four characters are selected: "Pick" in the paragraph, "A
        // to" in the toggle's title.
        return [this, activate] {
            view->setFocus(Qt::MouseFocusReason);
            activate();
            BlockTextEditingController *live = view->state().liveController();
            ASSERT_NE(live, nullptr) << "nothing is live";
            live->setSelection(0, 4);
        };
    };
    // Texts the view paints itself have no widget of their own, so after a click on them the
    // keyboard belongs to the view.
    const auto viewHasKeys = [this] { return static_cast<QWidget *>(view); };

    const Holder holders[] = {
        {"a paragraph", [&] { return paragraph; },
         selectLive([&] { view->state().activateBlock(idOf(BlockKind::text), 0); }),
         [&] { return paragraph.center(); }, viewHasKeys},
        {"a code block", [&] { return inView(code); }, [&] { selectAllOf(code); },
         [&] { return inView(code).center(); }, [&] { return static_cast<QWidget *>(code); }},
        {"the page title", [&] { return title; },
         [&] {
             view->setFocus(Qt::MouseFocusReason);
             view->focusTitle();
             // The title has its own controller, so it is not selected through `selectLive`, which
             // works on the live block's.
             view->state().titleController()->setSelection(0, 4);
         },
         [&] { return title.center(); }, viewHasKeys},
        {"a callout", [&] { return inView(callout); }, [&] { selectAllOf(callout); },
         [&] { return inView(callout).center(); }, [&] { return static_cast<QWidget *>(callout); }},
        {"a toggle's title", [&] { return toggle; },
         selectLive([&] { view->state().activateToggleTitle(idOf(BlockKind::toggle), 0); }),
         [&] { return toggle.center(); }, viewHasKeys},
        {"a table cell", [&] { return inView(table); },
         [&] {
             // The cell is focused first, so that the editor fetched next is the one for this
             // cell. It is asked for again after a click, in the last function, and not kept.
             table->focusCell({0, 0});
             selectAllOf(table->cellEditor());
         },
         [&] { return inView(table).topLeft() + QPoint(60, inView(table).height() / 2); },
         [&] { return static_cast<QWidget *>(table->cellEditor()); }},
        {"the paragraph and the toggle, selected whole",
         [&] {
             // A selected block's highlight reaches beyond its text, so the area has 8 px more
             // above and below. With the paragraph's top at 100 and the toggle's bottom at 160 it
             // starts at 92 and is 76 high.
             return QRect(0, paragraph.top() - 8, view->width() - 24, toggle.bottom() - paragraph.top() + 16);
         },
         [&] {
             view->setFocus(Qt::MouseFocusReason);
             // Selects the two blocks as wholes, by index, with no characters selected in either.
             view->state().setSelectedIndices({indexOf(BlockKind::text), indexOf(BlockKind::toggle)});
         },
         [&] { return paragraph.center(); }, viewHasKeys},
        {"a database's title", [&] { return inView(database); },
         [&] {
             database->setFocus(Qt::MouseFocusReason);
             database->selectAll();
         },
         [&] { return inView(database).center(); }, [&] { return static_cast<QWidget *>(database); }},
    };
    const int count = int(std::size(holders));
    // Each kind is left for the next one, and the last for the first: the texts the view paints
    // alternate with the fields of the blocks.
    for (int i = 0; i < count; ++i) {
        const Holder &from = holders[i];
        // The remainder wraps the last round around: of the eight holders, the database's title at
        // index 7 is left for the paragraph at index 0.
        const Holder &to = holders[(i + 1) % count];
        SCOPED_TRACE(testing::Message() << "from " << from.name << " into " << to.name);
        // The click of the round before put the keyboard into the text that is now `from`. Without
        // clearing it, the resting picture could hold a caret that is gone at the end, and the
        // comparison would fail for that.
        if (QWidget *focused = QApplication::focusWidget()) focused->clearFocus();
        test_support::processPendingEvents();
        // Worked out once and used for all three pictures, so that they show the same part of the
        // view.
        const QRect area = from.area();
        const QImage resting = view->grab(area).toImage();
        from.select();
        // Past the fade in of a block selection's highlight.
        clock.advance(std::chrono::milliseconds(300));
        test_support::processPendingEvents();
        // Guards the check at the end: a selection that was not painted at all would also leave no
        // changed pixels.
        ASSERT_GT(changedPixels(area, resting), 20) << "nothing shows selected";

        // The point is asked for now, after the selection, so it fits where the target lies at
        // this moment.
        clickAt(to.clickPoint());
        // Past the fade of a block selection's strip.
        clock.advance(std::chrono::milliseconds(300));
        test_support::processPendingEvents();
        // Checked along with the pixels because a selection could also vanish when the click
        // misses its target; the keyboard shows that it arrived.
        EXPECT_EQ(QApplication::focusWidget(), to.keyboard()) << "the click put the keyboard elsewhere";
        EXPECT_EQ(changedPixels(area, resting), 0) << "the first text still shows its selection";
    }
}
