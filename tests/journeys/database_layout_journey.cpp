// A database's board and a simple table in a window 1,000 px wide, as a user meets them: the
// board's "+ Add column" in sight at rest and reached by the arrows without cutting the first
// column, F2 on a column's header editing its name, and a row added from the table's bar moving
// the block below it.
#include "journey_home.h"
#include "knowledge_page_scene.h"

#include "features/knowledge_base/domain/document/table_block.h"
#include "features/knowledge_base/presentation/database/database_block_widget.h"
#include "features/knowledge_base/presentation/database/database_board_view.h"
#include "features/knowledge_base/presentation/database/database_view_bar.h"
#include "features/knowledge_base/presentation/editor/blocks/simple_table_view.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"
#include "shared/animations/fade_scale_dialog.h"

#include <QLineEdit>

class LayoutScene : public PageScene {
protected:
    // Whether all of `rect` (in `widget`'s coordinates) shows in the window: inside the widget's
    // room, which its ancestors cut.
    static bool wholeInSight(QWidget *widget, const QRectF &rect) {
        const QRect room = roomInWindow(widget);
        const QRect shown(widget->mapTo(widget->window(), rect.topLeft().toPoint()), rect.size().toSize());
        return !room.isEmpty() && room.contains(shown);
    }
};

TEST(Journeys, TheBoardAndASimpleTableAtAThousandPixels) {
    JourneyHome home;
    ASSERT_TRUE(home.start(QStringLiteral("WalkTheBoardAndGrowASimpleTable")));
    const DocumentPtr page = storedPage(home.databasePath(), QStringLiteral("Plans"));
    const auto tables = blocksOf<TableBlock>(page);
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables.first()->cells().size(), 3) << "the row added from the bar is not stored";
}

TEST_F(LayoutScene, WalkTheBoardAndGrowASimpleTable) {
    KnowledgeEditorPage *editor = newPage(QStringLiteral("Plans"));
    ASSERT_TRUE(editor);
    window().resize(1000, 900);
    ASSERT_TRUE(eventually([&] { return window().width() == 1000; }, std::chrono::seconds(10)))
        << "the window manager kept the window " << window().width() << " px wide";
    KnowledgeBlockEditorView *body = editor->editor();

    // A table, a line under it, and a database under that.
    slash(QStringLiteral("table"));
    SimpleTableView *table = nullptr;
    ASSERT_TRUE(eventually([&] { return (table = findVisible<SimpleTableView>(body)) != nullptr; }))
        << "no table after /table";
    const auto tableBottom = [&] { return table->mapTo(body, QPoint(0, table->height())).y(); };
    click(body, QPointF(body->width() / 2.0, tableBottom() + 20));
    ASSERT_TRUE(eventually([&] {
        const auto live = body->state().liveBlockId();
        return live && !body->state().document()->blocks().isEmpty() &&
               body->state().document()->blocks().last()->id() == *live;
    })) << "a click under the table made no line under it live";
    type(QStringLiteral("Under the table"));
    key(Qt::Key_Return);
    slash(QStringLiteral("database"));
    DatabaseBlockWidget *database = nullptr;
    ASSERT_TRUE(eventually([&] { return (database = findVisible<DatabaseBlockWidget>(body)) != nullptr; }))
        << "no database after /database";

    auto *bar = findVisible<DatabaseViewBar>(database);
    ASSERT_TRUE(bar);
    click(bar, bar->addViewRect().center());
    QWidget *choice = nullptr;
    ASSERT_TRUE(eventually([&] {
        for (QWidget *widget : window().findChildren<QWidget *>(QStringLiteral("dbAddView_board")))
            if (widget->isVisible()) choice = widget;
        return choice != nullptr;
    })) << "the add-view menu offers no board";
    idle(std::chrono::milliseconds(300));
    click(choice);
    DatabaseBoardView *board = nullptr;
    ASSERT_TRUE(eventually([&] {
        board = findVisible<DatabaseBoardView>(database);
        return board && board->columns().size() == 3 && findVisible<FadeScaleDialog>(&window()) == nullptr;
    })) << "no board with its three columns";
    idle(std::chrono::milliseconds(300));
    onScreen(board);

    // At rest the three columns and "+ Add column" show whole.
    EXPECT_TRUE(wholeInSight(board, board->addColumnRect())) << "\"+ Add column\" is cut at rest";
    for (const auto &column : board->columns())
        EXPECT_TRUE(wholeInSight(board, QRectF(board->scrolled(column.rect.topLeft()), column.rect.size())))
            << "a column is cut at rest";

    // The arrows walk the headers to "+ Add column": it shows whole, and so does the first column.
    const auto &header = board->columns()[0];
    click(board, board->scrolled(QPointF(header.name.right() + 8, header.header.center().y())));
    ASSERT_TRUE(eventually([&] { return board->hasFocus(); }))
        << "a press on a header gave the board no keys";
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Right);
    ASSERT_TRUE(eventually([&] { return board->focusedColumn() == 3; }));
    onScreen(board);
    EXPECT_TRUE(wholeInSight(board, board->addColumnRect()))
        << "\"+ Add column\" is cut when it has the keys";
    const auto &first = board->columns()[0];
    EXPECT_TRUE(wholeInSight(board, QRectF(board->scrolled(first.rect.topLeft()), first.rect.size())))
        << "the first column is cut while \"+ Add column\" has the keys";

    // F2 on a column's header edits its name, selected, in a field over it, the ring staying
    // around the header; Escape gives the keys back.
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    ASSERT_TRUE(eventually([&] { return board->focusedColumn() == 1 && board->focusedRowId().isEmpty(); }));
    key(Qt::Key_F2);
    ASSERT_TRUE(eventually([&] { return board->liveEditor() && board->liveEditor()->hasFocus(); }))
        << "F2 on a header shows no field for its name";
    QLineEdit *name = board->liveEditor();
    EXPECT_TRUE(wholeInSight(name, QRectF(name->rect()))) << "the name's field is out of sight";
    EXPECT_EQ(name->selectedText(), board->columns()[1].group.label) << "nothing shows the name is edited";
    EXPECT_TRUE(board->showsKeyRing()) << "the ring went with the keys";
    onScreen(board);
    key(Qt::Key_Escape);
    EXPECT_TRUE(eventually([&] { return !board->liveEditor() && board->hasFocus(); }))
        << "Escape did not give the keys back to the board";
    EXPECT_EQ(board->focusedColumn(), 1);

    // A row added from the table's bar: the table takes its new height at once, its bar stays
    // under its rows, and the blocks under it move down.
    const int databaseTop = database->mapTo(body, QPoint()).y();
    const int before = table->height();
    moveTo(table, table->cellRect({0, 0}).center());
    ASSERT_TRUE(eventually([&] { return table->isHovered(); }))
        << "the table shows no bars under the pointer";
    click(table, table->addRowBarRect().center());
    ASSERT_TRUE(eventually([&] { return table->state().rowCount() == 3; })) << "the bar added no row";
    EXPECT_TRUE(eventually([&] { return table->height() > before; }, std::chrono::seconds(5)))
        << "the table kept its height";
    EXPECT_EQ(table->height(), table->heightForWidth(table->width()));
    EXPECT_TRUE(wholeInSight(table, table->addRowBarRect())) << "the new row covers the add-row bar";
    EXPECT_EQ(database->mapTo(body, QPoint()).y(), databaseTop + table->height() - before)
        << "the blocks under the table did not move";
    onScreen(table);
    EXPECT_TRUE(storedSoon(QStringLiteral("Plans"), [](const DocumentPtr &page) {
        const auto tables = blocksOf<TableBlock>(page);
        return tables.size() == 1 && tables.first()->cells().size() == 3;
    })) << "the new row is not stored";
}
