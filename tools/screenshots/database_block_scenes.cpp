// Gallery scenes of the database block: the table (desktop and compact with its action bar),
// board, gallery and timeline, a drag in each of the first three, and the column menu, options
// editor, view menu and date picker.
#include "gallery.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/usecases/add_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/delete_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/reorder_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/update_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/watch_knowledge_items.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/knowledge_base/presentation/database/child_page_actions.h"
#include "features/knowledge_base/presentation/database/database_block_widget.h"
#include "features/knowledge_base/presentation/database/database_board_view.h"
#include "features/knowledge_base/presentation/database/database_gallery_view.h"
#include "features/knowledge_base/presentation/database/database_table_view.h"
#include "features/knowledge_base/presentation/database/db_overlay_dialogs.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/ui_scope.h"
#include "support/fake_knowledge_repository.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using namespace std::chrono_literals;

// Members are built from top to bottom and destroyed in reverse. The use cases are made from the
// repository, the bloc from the use cases and the page actions from the bloc, so the order of
// these declarations has to stay as it is.
struct DbWorld {
    FakeKnowledgeRepository repository;
    AddKnowledgeItem addItem{repository};
    DeleteKnowledgeItem deleteItem{repository};
    GetKnowledgeItems getItems{repository};
    ReorderKnowledgeItems reorderItems{repository};
    UpdateKnowledgeItem updateItem{repository};
    WatchKnowledgeItems watchItems{repository};
    GetKnowledgeItem getItem{repository};
    KnowledgeBloc knowledge{{addItem, deleteItem, getItems, reorderItems, updateItem, watchItems, getItem}};
    ChildPageActions pages{knowledge, Gallery::clock()};
    DbOverlayDialogs dialogs;
};

// Holds the world of the current scene. It has to outlive the build function, since the scope is
// grabbed after the build returns and its widgets still work with the bloc, the page actions and
// the dialogs.
std::unique_ptr<DbWorld> &dbWorld() {
    static std::unique_ptr<DbWorld> kept;
    return kept;
}

QString say(const QWidget *c, const char *english, const char *russian) {
    return Gallery::sample(c, english, russian);
}

// `rowPage`: the page of the second row, when it has one.
DatabaseBlockPtr sampleBlock(const QWidget *c, DbViewType view, const char *rowPage = nullptr) {
    // Rows store the option ids, while the names are only shown. The same row values therefore
    // serve both languages, and an id changed here must be changed in the rows too.
    const QList<DbOption> status{DbOption(say(c, "To do", "К выполнению"), QStringLiteral("todo"), 0),
                                 DbOption(say(c, "In progress", "В процессе"), QStringLiteral("doing"), 1),
                                 DbOption(say(c, "Done", "Готово"), QStringLiteral("done"), 2)};
    const QList<DbOption> tags{DbOption(say(c, "Home", "Дом"), QStringLiteral("home"), 4),
                               DbOption(say(c, "Work", "Работа"), QStringLiteral("work"), 6),
                               DbOption(say(c, "Urgent", "Срочно"), QStringLiteral("urgent"), 7)};
    // The column ids are the keys under which `row` stores its values. The title is the exception,
    // being passed to the row directly, and "blank" never gets a value, which shows an empty
    // column.
    const QList<DbColumn> columns{
        DbColumn(say(c, "Name", "Название"), {.id = "title", .width = 220}),
        DbColumn(say(c, "Status", "Статус"),
                 {.id = "status", .type = DbPropertyType::select, .width = 150, .options = status}),
        DbColumn(say(c, "Tags", "Метки"),
                 {.id = "tags", .type = DbPropertyType::multiSelect, .width = 180, .options = tags}),
        DbColumn(say(c, "Due", "Срок"), {.id = "due", .type = DbPropertyType::date, .width = 140}),
        DbColumn(say(c, "Hours", "Часы"), {.id = "hours", .type = DbPropertyType::number, .width = 100}),
        DbColumn(say(c, "Done", "Готово"), {.id = "check", .type = DbPropertyType::checkbox, .width = 90}),
        DbColumn(QString(), {.id = "blank", .width = 120}),
    };
    // Due dates are offsets from the gallery's day, so they keep their distance to today if the
    // clock's start is changed.
    const QDate today = Gallery::clock().now().date();
    // Builds one row, writing a key only when there is something to store: no tags, no hours or an
    // unchecked box leave the key out instead of storing an empty value.
    const auto row = [&](const char *id, const char *en, const char *ru, const char *state,
                         QStringList tagIds, int dueIn, Json hours, bool done) {
        Json values = Json::object();
        values["status"] = state;
        Json list = Json::array();
        for (const auto &tag : tagIds)
            list.push_back(tag.toStdString());
        if (!tagIds.isEmpty()) values["tags"] = list;
        // An offset of -100 marks a row without a due date, as in r5. Other offsets count days:
        // with the clock on 17 June 2026, the -2 of r4 is stored as 2026-06-15T00:00:00.000.
        if (dueIn > -100)
            values["due"] = today.addDays(dueIn).toString(Qt::ISODate).toStdString() + "T00:00:00.000";
        if (!hours.is_null()) values["hours"] = hours;
        if (done) values["check"] = true;
        std::optional<QString> pageId;
        // Only r2 can have a page. `rowPageScene` relies on this when it opens that row.
        if (rowPage && QByteArray(id) == "r2") pageId = QString::fromLatin1(rowPage);
        return DbRow(QString::fromLatin1(id), pageId, say(c, en, ru), values);
    };
    // The rows cover the cases the views have to draw: two to do, two in progress and one done, a
    // row with all three tags but no date, and one without hours. Scenes refer to r1 and r2 by id,
    // so these must remain.
    const QList<DbRow> rows{
        row("r1", "Plan the trip", "Спланировать поездку", "todo", {"home", "urgent"}, 1, 2, false),
        row("r2", "Renew the passport", "Продлить паспорт", "doing", {"urgent"}, 3, 1.5, false),
        row("r3", "Quarterly report", "Квартальный отчёт", "doing", {"work"}, 1, 12, false),
        row("r4", "Book a table", "Заказать столик", "done", {"home"}, -2, Json(), true),
        row("r5", "Read the contract", "Прочитать договор", "todo", {"work", "home", "urgent"}, -100, 3.0,
            false),
    };
    // The requested view comes first and a board second, so the block has two views to switch
    // between. When a board is requested, both are boards.
    return DatabaseBlock::create(
        QStringLiteral("v1"), columns,
        {DbView(view, QStringLiteral("v1")), DbView(DbViewType::board, QStringLiteral("v2"))},
        {.title = say(c, "Projects", "Проекты"), .rows = rows});
}

// Puts a lone block into the scope, without an editor page around it, and returns the widget so
// that the scene can act on it. The world of the previous scene ends here, so nothing from that
// scene may be used afterwards.
DatabaseBlockWidget *stage(UiScope &scope, DbViewType view) {
    dbWorld().reset();
    dbWorld() = std::make_unique<DbWorld>();
    auto &world = *dbWorld();
    // The repository is empty in these scenes: the widget is handed its block directly and the
    // bloc has no items to list.
    world.knowledge.add(WatchKnowledgeItemsEvent{});
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 12, 0, 0);
    // The left inset is 24 below a width of 600 logical pixels and 59 from there on. The limit is
    // multiplied by the scale because the scope's width is in scaled pixels: at scale 2 it is
    // 1200. The callback ignores changes, so an edit made by a scene is not written back through
    // it.
    auto *widget =
        new DatabaseBlockWidget(sampleBlock(&scope, view),
                                {.pages = world.pages, .clock = Gallery::clock(), .dialogs = world.dialogs},
                                {.ownerPageId = QString(),
                                 .leftInset = scope.width() < 600 * UiScope::scaleFor(&scope) ? 24.0 : 59.0},
                                [](DatabaseBlockPtr, bool) {});
    column->addWidget(widget);
    column->addStretch();
    scope.setContent(page);
    // Lets the layout and pending events run first, because scenes read cell and card rectangles
    // as soon as this returns.
    QApplication::processEvents();
    return widget;
}

// `then` runs on the laid-out block and before the clock moves on, so whatever it opens or drags
// has 400 ms to settle. Without it the scene shows the view at rest.
Gallery::Scene viewScene(const char *name, QSize size, DbViewType view,
                         std::function<void(UiScope &, DatabaseBlockWidget &)> then = {}) {
    return {QString::fromLatin1(name), size, [view, then](UiScope &scope) {
                auto *widget = stage(scope, view);
                if (then) then(scope, *widget);
                Gallery::advance(&scope, 400ms);
            }};
}

// The pointer as a user moves it over a view: `buttons` held, or none for a hover.
void dbPointer(QWidget *view, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    // Qt reports a move with no button of its own; the held ones appear only in `buttons`. A press
    // names the left button in both.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, view->mapToGlobal(at), button, buttons, Qt::NoModifier);
    // The event is delivered to `view` directly and before this returns. No hit test takes place,
    // and the next call already meets the state this one left.
    QApplication::sendEvent(view, &event);
}

// The block inside a knowledge page, as the editor lays it out.
void editorScene(UiScope &scope) {
    // The old world is destroyed before the new one is created, so the two never exist side by
    // side.
    dbWorld().reset();
    dbWorld() = std::make_unique<DbWorld>();
    auto &world = *dbWorld();
    // Text stands above the block and an empty text block below it, so the database is seen
    // between ordinary blocks.
    const auto document = EditorDocument::create(
        {TextBlock::create(say(&scope, "This week's projects.", "Проекты этой недели.")),
         sampleBlock(&scope, DbViewType::table), TextBlock::create(QString())});
    const KnowledgeItem page({.id = QStringLiteral("owner"),
                              .title = say(&scope, "Planning", "Планирование"),
                              .content = BlockSerializer::serialize(*document),
                              .createdAt = Gallery::clock().now()});
    // The repository is filled before the watch event is added, so the page is already there when
    // the bloc starts watching.
    world.repository.replaceAll({page});
    world.knowledge.add(WatchKnowledgeItemsEvent{});
    QApplication::processEvents();
    auto *navigator = new PageNavigator;
    // The editor is the root of a navigator, which gives it somewhere to open further pages.
    navigator->setRoot(new KnowledgeEditorPage({world.knowledge, Gallery::clock()}, page));
    scope.setContent(navigator);
    QApplication::processEvents();
    Gallery::advance(&scope, 400ms);
}

// A row opened as its own page: the row's properties between the title and the blocks.
void rowPageScene(UiScope &scope) {
    // Two stored items work together here: the owner, whose table names "row-page" as the page of
    // r2, and the item with that id, whose parent is the owner. The ids have to agree in all these
    // places.
    dbWorld().reset();
    dbWorld() = std::make_unique<DbWorld>();
    auto &world = *dbWorld();
    const QDateTime now = Gallery::clock().now();
    const auto owner = EditorDocument::create({sampleBlock(&scope, DbViewType::table, "row-page")});
    const BlockList lines{
        TextBlock::create(
            say(&scope, "Appointment at the office on Tuesday.", "Приём в отделении во вторник.")),
        TextBlock::create(
            say(&scope, "Bring the old passport and two photos.", "Взять старый паспорт и две фотографии.")),
        TextBlock::create(say(&scope, "Pay the fee beforehand.", "Заранее оплатить пошлину."))};
    // The owner must stay first in the list, since `items()[0]` is opened as the root page below
    // and the database block is looked for there.
    world.repository.replaceAll(
        {KnowledgeItem({.id = QStringLiteral("owner"),
                        .title = say(&scope, "Planning", "Планирование"),
                        .content = BlockSerializer::serialize(*owner),
                        .createdAt = now}),
         KnowledgeItem({.id = QStringLiteral("row-page"),
                        .title = say(&scope, "Renew the passport", "Продлить паспорт"),
                        .content = BlockSerializer::serialize(*EditorDocument::create(lines)),
                        .parentId = QStringLiteral("owner"),
                        .createdAt = now})});
    world.knowledge.add(WatchKnowledgeItemsEvent{});
    QApplication::processEvents();
    auto *navigator = new PageNavigator;
    navigator->setRoot(
        new KnowledgeEditorPage({world.knowledge, Gallery::clock()}, world.repository.items()[0]));
    scope.setContent(navigator);
    QApplication::processEvents();
    // The row is opened through the block, as a step from the owner page, and not set as the root.
    // This needs the editor to have built its blocks, hence the event processing before it. If no
    // block is found, the scene stays on the owner page.
    if (auto *block = scope.findChild<DatabaseBlockWidget *>()) block->openRow(QStringLiteral("r2"));
    QApplication::processEvents();
    Gallery::advance(&scope, 600ms);
}

// The compact scenes reuse the same build functions in a narrower scope, so a difference between a
// pair comes from the width alone.
const bool kDatabaseBlockScenesRegistered = Gallery::addScenes({
    {QStringLiteral("database-row-page"), {1100, 720}, rowPageScene},
    {QStringLiteral("database-row-page-compact"), {420, 760}, rowPageScene},
    {QStringLiteral("database-in-page"), {1200, 640}, editorScene},
    {QStringLiteral("database-in-page-compact"), {420, 700}, editorScene},
    viewScene("database-table", {1100, 420}, DbViewType::table,
              [](UiScope &, DatabaseBlockWidget &widget) {
                  // Hovers the name cell of the second row, with no button held, so the table is
                  // drawn as it looks under the pointer.
                  auto *table = widget.tableView();
                  const QPointF at = table->cellRectOf(1, 0).center();
                  QMouseEvent move(QEvent::MouseMove, at, table->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                                   Qt::NoModifier);
                  QApplication::sendEvent(table, &move);
              }),
    viewScene("database-table-compact", {400, 460}, DbViewType::table,
              [](UiScope &, DatabaseBlockWidget &widget) {
                  // Here the same cell is pressed instead of hovered. No release follows, so the
                  // scene shows what the press alone brings up.
                  auto *table = widget.tableView();
                  const QPointF at = table->cellRectOf(1, 0).center();
                  QMouseEvent press(QEvent::MouseButtonPress, at, table->mapToGlobal(at), Qt::LeftButton,
                                    Qt::LeftButton, Qt::NoModifier);
                  QApplication::sendEvent(table, &press);
              }),
    viewScene("database-table-drag", {1100, 420}, DbViewType::table,
              [](UiScope &, DatabaseBlockWidget &widget) {
                  // The first row held by its handle and brought down between the third and fourth.
                  auto *table = widget.tableView();
                  // The pointer enters the row before the handle's rectangle is read and pressed,
                  // in the order a user would reach it.
                  dbPointer(table, QEvent::MouseMove, table->cellRectOf(0, 0).center(), Qt::NoButton);
                  const QPointF handle = table->handleRectOf(0).center();
                  dbPointer(table, QEvent::MouseButtonPress, handle, Qt::LeftButton);
                  // Row indexes start at 0, so this is 6 pixels below the bottom of the third row.
                  // The x stays that of the handle, which makes the drag purely vertical.
                  const QPointF to(handle.x(), table->cellRectOf(2, 0).bottom() + 6);
                  // The drag passes a halfway point before its target, so the table sees movement
                  // and not a single jump. The button is never released, which leaves the row in
                  // the air for the picture.
                  dbPointer(table, QEvent::MouseMove, (handle + to) / 2, Qt::LeftButton);
                  dbPointer(table, QEvent::MouseMove, to, Qt::LeftButton);
              }),
    viewScene("database-board", {1000, 460}, DbViewType::board),
    viewScene("database-board-drag", {1000, 460}, DbViewType::board,
              [](UiScope &, DatabaseBlockWidget &widget) {
                  // A card of the first group carried over the last group's cards.
                  auto *board = qobject_cast<DatabaseBoardView *>(widget.view());
                  // The third column is read below, so fewer than three would be out of range. The
                  // cast gives null when the current view is not a board.
                  if (!board || board->columns().size() < 3) return;
                  const QRectF card = board->cardRect(QStringLiteral("r1"));
                  // The card is held 40 pixels in and 14 down from its corner, not at its centre.
                  const QPointF grab = card.topLeft() + QPointF(40, 14);
                  dbPointer(board, QEvent::MouseButtonPress, grab, Qt::LeftButton);
                  const QRectF done = board->columns()[2].rect;
                  // The column's rectangle goes through `scrolled` before it serves as a pointer
                  // position, whereas the card's rectangle is used as it is. The target is 50
                  // pixels in and 40 down from the column's corner.
                  const QPointF to = board->scrolled(QPointF(done.left() + 50, done.top() + 40));
                  dbPointer(board, QEvent::MouseMove, (grab + to) / 2, Qt::LeftButton);
                  dbPointer(board, QEvent::MouseMove, to, Qt::LeftButton);
              }),
    viewScene("database-gallery", {900, 420}, DbViewType::gallery),
    viewScene("database-gallery-drag", {900, 420}, DbViewType::gallery,
              [](UiScope &scope, DatabaseBlockWidget &widget) {
                  // The first card held until it lifts, then carried onto the third.
                  auto *gallery = qobject_cast<DatabaseGalleryView *>(widget.view());
                  if (!gallery) return;
                  const QPointF press = gallery->cardRect(0).center();
                  dbPointer(gallery, QEvent::MouseButtonPress, press, Qt::LeftButton);
                  // The pointer rests for 20 ms longer than the lift delay, so the card is up
                  // before the first move. Moving earlier would not be the held press this scene
                  // is meant to show.
                  Gallery::advance(&scope, std::chrono::milliseconds(DatabaseGalleryView::kLiftDelayMs + 20));
                  // Slightly off the centre of the third card, so the carried card does not cover
                  // it exactly.
                  const QPointF to = gallery->cardRect(2).center() + QPointF(20, 16);
                  dbPointer(gallery, QEvent::MouseMove, (press + to) / 2, Qt::LeftButton);
                  dbPointer(gallery, QEvent::MouseMove, to, Qt::LeftButton);
              }),
    viewScene("database-timeline", {1100, 380}, DbViewType::timeline),
    viewScene(
        "database-column-menu", {800, 600}, DbViewType::table,
        [](UiScope &, DatabaseBlockWidget &widget) { widget.openColumnMenu(QStringLiteral("status"), {}); }),
    viewScene("database-options-editor", {800, 600}, DbViewType::table,
              [](UiScope &scope, DatabaseBlockWidget &widget) {
                  // Both ids come from `sampleBlock`: r1 has the tags "home" and "urgent", so the
                  // editor opens with some options chosen and one not.
                  widget.openOptionsEditor(QStringLiteral("r1"), QStringLiteral("tags"));
                  QApplication::processEvents();
                  if (auto *search = scope.findChild<QLineEdit *>(QStringLiteral("dbOptionSearch"))) {
                      search->setText(say(&scope, "Errands", "Дела"));
                      // `setText` does not emit `textEdited`, which Qt keeps for typing by the
                      // user, so the signal is sent by hand. The text matches none of the three
                      // tag names.
                      emit search->textEdited(search->text());
                  }
              }),
    // Every option with its colour dot and delete control, the keyboard on the second dot.
    viewScene("database-options-list", {800, 600}, DbViewType::table,
              [](UiScope &scope, DatabaseBlockWidget &widget) {
                  widget.openOptionsEditor(QStringLiteral("r1"), QStringLiteral("tags"));
                  QApplication::processEvents();
                  // The name ends in the option's id, and "work" is the second tag. The tab reason
                  // tells the widget that focus came from the keyboard.
                  if (auto *dot = scope.findChild<QWidget *>(QStringLiteral("dbRecolorOption_work")))
                      dot->setFocus(Qt::TabFocusReason);
              }),
    viewScene("database-view-menu", {800, 700}, DbViewType::gallery,
              [](UiScope &scope, DatabaseBlockWidget &widget) {
                  // The menu takes a global position, so the point is converted from the scope's
                  // own coordinates.
                  widget.openViewMenu(scope.mapToGlobal(QPoint(600, 80)));
              }),
    viewScene("database-add-view-menu", {800, 600}, DbViewType::table,
              [](UiScope &scope, DatabaseBlockWidget &widget) {
                  widget.openAddViewMenu(scope.mapToGlobal(QPoint(200, 80)));
              }),
    viewScene("database-date-picker", {800, 600}, DbViewType::table,
              [](UiScope &, DatabaseBlockWidget &widget) {
                  // The row is due three days after the gallery's today, so the picker has a date
                  // other than today to show as chosen.
                  widget.openDatePicker(QStringLiteral("r2"), QStringLiteral("due"));
              }),
});

} // namespace
