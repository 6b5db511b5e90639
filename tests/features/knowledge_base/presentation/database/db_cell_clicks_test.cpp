// A database's cells act on a left click on one control: the press and the release on the same
// cell, and on the same part of it where a part is a control of its own (a date's clear mark, a
// title's open icon). A press carried between two controls, a middle or a right click changes
// nothing and opens nothing, in the table and on a row's page alike.
#include "features/knowledge_base/domain/database/db_block_fixture.h"
#include "features/knowledge_base/presentation/database/database_block_rig.h"
#include "features/knowledge_base/presentation/database/database_board_view.h"
#include "features/knowledge_base/presentation/database/database_gallery_view.h"
#include "features/knowledge_base/presentation/database/database_table_view.h"
#include "features/knowledge_base/presentation/database/database_timeline_view.h"
#include "features/knowledge_base/presentation/database/db_cell.h"
#include "features/knowledge_base/presentation/database/page_properties_panel.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace db_widget_test;

namespace {

const Json kDay = Json("2026-12-13T00:00:00.000");

DatabaseBlockPtr everyKind() {
    const auto column = [](const char *id, DbPropertyType type, QList<DbOption> options = {}) {
        return DbColumn(QString::fromLatin1(id),
                        {.id = QString::fromLatin1(id), .type = type, .width = 100, .options = options});
    };
    return db_test::block(
        {db_test::row("A", "pa",
                      db_test::values({{"text", "words"},
                                       {"number", 5},
                                       {"select", "todo"},
                                       {"multi", Json::array({"x", "y"})},
                                       {"date", kDay},
                                       {"box", true}}))},
        {DbColumn("Name", {.id = "title", .width = 160}), column("text", DbPropertyType::text),
         column("number", DbPropertyType::number),
         column("select", DbPropertyType::select, {DbOption("To do", "todo", 0)}),
         column("multi", DbPropertyType::multiSelect, {DbOption("X", "x", 1), DbOption("Y", "y", 2)}),
         column("date", DbPropertyType::date), column("box", DbPropertyType::checkbox)});
}

// Where a control is, in the coordinates of the widget that holds the cells.
using Place = std::function<QPoint()>;

// What a gesture left behind: the row as stored, and what it opened.
struct Outcome {
    std::string values;
    int optionEditors = 0;
    int datePickers = 0;
    int pagesOpened = 0;
    bool editing = false;
    bool operator==(const Outcome &) const = default;
};

void PrintTo(const Outcome &o, std::ostream *out) {
    *out << o.values << ", " << o.optionEditors << " options editors, " << o.datePickers << " pickers, "
         << o.pagesOpened << " pages, " << (o.editing ? "editing" : "not editing");
}

// A press on control A or on another place B, let go on A or B. The clicks that must do nothing
// come first; the left click on A, the one that acts, last.
struct Gesture {
    const char *name;
    bool fromA, toA;
    Qt::MouseButton button;
};
const Gesture kGestures[] = {
    {"pressed on it, let go on the other", true, false, Qt::LeftButton},
    {"pressed on the other, let go on it", false, true, Qt::LeftButton},
    {"a middle click", true, true, Qt::MiddleButton},
    {"a right click", true, true, Qt::RightButton},
    {"a left click", true, true, Qt::LeftButton},
};

// Input as the window system delivers it: the press goes to the widget under it, which keeps
// the mouse until the release, wherever that lands.
void hover(QWidget *widget, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(widget, &move);
}

void gesture(QWidget *root, QPoint from, QPoint to, Qt::MouseButton button) {
    QWidget *target = root->childAt(from);
    if (!target) target = root;
    const QPoint pressed = target->mapFrom(root, from);
    const QPoint released = target->mapFrom(root, to);
    hover(target, pressed);
    QTest::mousePress(target, button, {}, pressed);
    QMouseEvent carried(QEvent::MouseMove, released, target->mapToGlobal(released), Qt::NoButton, button, {});
    QCoreApplication::sendEvent(target, &carried);
    QTest::mouseRelease(target, button, {}, released);
}

struct Kind {
    const char *name;
    // The control a click should act on, and another one beside it.
    std::function<QPoint(DatabaseTableView &)> tableA, tableB;
    std::function<QPoint(PagePropertiesPanel &)> pageA, pageB;
    // What a click on A leaves, from the row as it was stored before.
    std::function<Outcome(Outcome)> clicked;
};

QPoint centre(const QRectF &rect) {
    return rect.center().toPoint();
}

// A point on a row page's property cell, in the panel's coordinates.
QPoint onProperty(PagePropertiesPanel &panel, int index, std::function<QPointF(DbCell &)> at) {
    DbCell *cell = panel.cellAt(index);
    return cell->mapTo(&panel, at(*cell).toPoint());
}

} // namespace

TEST(DbCellClicksTest, OnlyALeftClickBegunAndEndedOnTheSameControlActs) {
    const KnowledgeItem page({.id = "pa", .title = "A", .createdAt = QDateTime(QDate(2026, 1, 1), QTime())});
    const auto cellCentre = [](int column) {
        return [column](DatabaseTableView &t) { return centre(t.cellRectOf(0, column)); };
    };
    const auto dateText = [](DatabaseTableView &t) {
        const QRectF cell = t.cellRectOf(0, 5);
        return QPoint(int(cell.left() + 16), int(cell.center().y()));
    };
    // Properties in the panel leave the title column out: text is 0, the checkbox 5.
    const auto propertyCentre = [](int index) {
        return [index](PagePropertiesPanel &p) {
            return onProperty(p, index, [](DbCell &c) { return QRectF(c.rect()).center(); });
        };
    };
    const auto propertyDateText = [](PagePropertiesPanel &p) {
        return onProperty(p, 4, [](DbCell &c) { return QPointF(16, c.height() / 2.0); });
    };
    const auto propertyDateClear = [](PagePropertiesPanel &p) {
        return onProperty(p, 4, [](DbCell &c) { return c.dateClearRect().center(); });
    };
    const auto editing = [](Outcome o) {
        o.editing = true;
        return o;
    };
    const auto optionsEditor = [](Outcome o) {
        ++o.optionEditors;
        return o;
    };
    const auto without = [](const char *key) {
        return [key](Outcome o) {
            Json values = Json::parse(o.values);
            values.erase(key);
            o.values = values.dump();
            return o;
        };
    };
    const Kind kKinds[] = {
        {"title",
         cellCentre(0),
         [](DatabaseTableView &t) { return centre(t.openIconRectOf(0)); },
         {},
         {},
         editing},
        {"title's open icon",
         [](DatabaseTableView &t) { return centre(t.openIconRectOf(0)); },
         cellCentre(0),
         {},
         {},
         [](Outcome o) {
             ++o.pagesOpened;
             return o;
         }},
        {"text", cellCentre(1), cellCentre(6), propertyCentre(0), propertyCentre(5), editing},
        {"number", cellCentre(2), cellCentre(1), propertyCentre(1), propertyCentre(0), editing},
        {"select", cellCentre(3), cellCentre(2), propertyCentre(2), propertyCentre(1), optionsEditor},
        {"multi-select", cellCentre(4), cellCentre(3), propertyCentre(3), propertyCentre(2), optionsEditor},
        {"date", dateText, [](DatabaseTableView &t) { return centre(t.dateClearRectOf(0, 5)); },
         propertyDateText, propertyDateClear,
         [](Outcome o) {
             ++o.datePickers;
             return o;
         }},
        {"date's clear mark", [](DatabaseTableView &t) { return centre(t.dateClearRectOf(0, 5)); }, dateText,
         propertyDateClear, propertyDateText, without("date")},
        {"checkbox", cellCentre(6), cellCentre(1), propertyCentre(5), propertyCentre(4), without("box")},
    };
    for (const bool onRowPage : {false, true}) {
        for (const Kind &kind : kKinds) {
            if (onRowPage && !kind.pageA) continue;
            SCOPED_TRACE(testing::Message() << (onRowPage ? "row page, " : "table, ") << kind.name);
            DatabaseBlockRig rig({page});
            auto &widget = rig.show(everyKind(), QStringLiteral("owner"), 1000);
            std::unique_ptr<PagePropertiesPanel> panel;
            QWidget *root = widget.tableView();
            ASSERT_TRUE(root);
            if (onRowPage) {
                widget.openRow("A");
                ASSERT_EQ(rig.opened.size(), 1);
                ASSERT_TRUE(rig.opened[0].context);
                panel = std::make_unique<PagePropertiesPanel>(*rig.opened[0].context, rig.dialogs, rig.clock);
                panel->setAttribute(Qt::WA_DontShowOnScreen);
                panel->resize(600, 400);
                panel->show();
                rig.settle();
                root = panel.get();
            }
            auto *table = widget.tableView();
            const auto outcome = [&] {
                rig.settle();
                bool live = false;
                if (onRowPage) {
                    for (int i = 0; i < panel->propertyCount(); ++i)
                        live |= panel->cellAt(i)->liveEditor() != nullptr;
                } else {
                    live = widget.tableView()->liveEditor() != nullptr;
                }
                return Outcome{rig.current().rows()[0].values().dump(), int(rig.dialogs.optionEditors.size()),
                               int(rig.dialogs.datePickers.size()), int(rig.opened.size()), live};
            };
            const Outcome before = outcome();
            for (const Gesture &g : kGestures) {
                SCOPED_TRACE(g.name);
                // The table's open icon shows on the row under the pointer.
                if (!onRowPage) hover(table, centre(table->cellRectOf(0, 1)));
                const QPoint a = onRowPage ? kind.pageA(*panel) : kind.tableA(*table);
                const QPoint b = onRowPage ? kind.pageB(*panel) : kind.tableB(*table);
                ASSERT_NE(a, b);
                gesture(root, g.fromA ? a : b, g.toA ? a : b, g.button);
                const bool acts = g.button == Qt::LeftButton && g.fromA && g.toA;
                EXPECT_EQ(outcome(), acts ? kind.clicked(before) : before);
            }
        }
    }
}

// A board's card and column name, a gallery's card and a timeline's pill act on a left click on
// themselves alone. A carry far enough to drag or pan is theirs to handle; here the press and the
// release alone decide, so a press let go on another card, name or pill does nothing.
TEST(DbCellClicksTest, CardsNamesAndPillsActOnlyOnALeftClickOnThemselves) {
    const auto page = [](const char *id) {
        return KnowledgeItem({.id = id, .title = id, .createdAt = QDateTime(QDate(2026, 1, 1), QTime())});
    };
    // What a gesture left behind: the blocks emitted, the pages opened, and an edit begun.
    using Outcome = std::tuple<int, int, bool>;
    struct Kind {
        const char *name;
        DbViewType layout;
        std::function<QPoint(QWidget *view)> a, b;
        Outcome clicked;
        std::function<bool(QWidget *view)> editing;
    };
    const auto board = [](QWidget *v) { return qobject_cast<DatabaseBoardView *>(v); };
    const auto cardTitle = [&](const char *rowId) {
        return [=](QWidget *v) {
            const QRectF card = board(v)->cardRect(QString::fromLatin1(rowId));
            return QPoint(int(card.left() + 12), int(card.center().y()));
        };
    };
    const auto boardEditing = [&](QWidget *v) { return board(v)->liveEditor() != nullptr; };
    const auto never = [](QWidget *) { return false; };
    const Kind kKinds[] = {
        {"a board's card", DbViewType::board, cardTitle("A"), cardTitle("B"), {0, 0, true}, boardEditing},
        {"a board's column name",
         DbViewType::board,
         [&](QWidget *v) { return centre(board(v)->columns()[0].name); },
         cardTitle("A"),
         {0, 0, true},
         boardEditing},
        {"a board card's open icon",
         DbViewType::board,
         [&](QWidget *v) { return centre(board(v)->openIconRect(u"A"_qs)); },
         cardTitle("A"),
         {0, 1, false},
         boardEditing},
        {"a gallery's card",
         DbViewType::gallery,
         [](QWidget *v) { return centre(qobject_cast<DatabaseGalleryView *>(v)->cardRect(0)); },
         [](QWidget *v) { return centre(qobject_cast<DatabaseGalleryView *>(v)->cardRect(1)); },
         {0, 1, false},
         never},
        {"a timeline's pill",
         DbViewType::timeline,
         [](QWidget *v) { return centre(qobject_cast<DatabaseTimelineView *>(v)->pillRect(u"A"_qs)); },
         [](QWidget *v) { return centre(qobject_cast<DatabaseTimelineView *>(v)->pillRect(u"B"_qs)); },
         {0, 1, false},
         never},
    };
    const DbColumn date("When", {.id = "when", .type = DbPropertyType::date});
    const Json today = db_test::values({{"s", "todo"}, {"when", "2026-12-14T10:00:00.000"}});
    for (const Kind &kind : kKinds) {
        SCOPED_TRACE(kind.name);
        DatabaseBlockRig rig({page("pa"), page("pb")});
        auto &widget =
            rig.show(db_test::block({db_test::row("A", "pa", today), db_test::row("B", "pb", today)},
                                    {DbColumn("Name", {.id = "title", .width = 160}),
                                     db_test::select("s", {"todo", "done"}), date},
                                    {DbView(kind.layout, QStringLiteral("v"))}),
                     QStringLiteral("owner"), 1000);
        QWidget *view = widget.view();
        ASSERT_TRUE(view);
        const auto outcome = [&] {
            rig.settle();
            return Outcome{int(rig.emitted.size()), int(rig.opened.size()), kind.editing(view)};
        };
        const Outcome before = outcome();
        for (const Gesture &g : kGestures) {
            SCOPED_TRACE(g.name);
            const QPoint a = kind.a(view);
            const QPoint b = kind.b(view);
            ASSERT_TRUE(view->rect().contains(a) && view->rect().contains(b));
            ASSERT_NE(a, b);
            const QPoint from = g.fromA ? a : b;
            const QPoint to = g.toA ? a : b;
            hover(view, from);
            QTest::mousePress(view, g.button, {}, from);
            QTest::mouseRelease(view, g.button, {}, to);
            const bool acts = g.button == Qt::LeftButton && g.fromA && g.toA;
            EXPECT_EQ(outcome(), acts ? kind.clicked : before);
            // An edit begun by a press carried elsewhere ends before the next gesture.
            if (!acts && kind.editing(view)) QTest::keyClick(board(view)->liveEditor(), Qt::Key_Escape);
        }
    }
}

namespace {

// Keeps a widget's loss of the keyboard from the filters installed before it.
class FocusOutSwallower final : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::FocusOut; }
};

} // namespace

// The table and a row's page edit a cell alike: a single choice holding a list (left from a
// multi-select) opens its editor on the one option it names, and a text field keeps its edit
// while its own menu has the keyboard.
TEST(DbCellClicksTest, TheTableAndTheRowPageEditACellAlike) {
    const KnowledgeItem page({.id = "pa", .title = "A", .createdAt = QDateTime(QDate(2026, 1, 1), QTime())});
    const DbColumn select("select", {.id = "select",
                                     .type = DbPropertyType::select,
                                     .width = 100,
                                     .options = {DbOption("To do", "todo", 0), DbOption("Done", "done", 1)}});
    const DbColumn text("text", {.id = "text", .type = DbPropertyType::text, .width = 100});
    for (const bool onRowPage : {false, true}) {
        SCOPED_TRACE(onRowPage ? "row page" : "table");
        DatabaseBlockRig rig({page});
        auto &widget =
            rig.show(db_test::block({db_test::row("A", "pa",
                                                  db_test::values({{"select", Json::array({"done", "todo"})},
                                                                   {"text", "words"}}))},
                                    {DbColumn("Name", {.id = "title", .width = 160}), select, text}),
                     QStringLiteral("owner"), 1000);
        auto *table = widget.tableView();
        ASSERT_TRUE(table);
        std::unique_ptr<PagePropertiesPanel> panel;
        if (onRowPage) {
            widget.openRow("A");
            ASSERT_EQ(rig.opened.size(), 1);
            ASSERT_TRUE(rig.opened[0].context);
            panel = std::make_unique<PagePropertiesPanel>(*rig.opened[0].context, rig.dialogs, rig.clock);
            panel->setAttribute(Qt::WA_DontShowOnScreen);
            panel->resize(600, 400);
            panel->show();
            rig.settle();
        }
        // Property `index` of the row page is column `index + 1` of the table.
        const auto click = [&](int index) {
            if (onRowPage) {
                DbCell *cell = panel->cellAt(index);
                QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
            } else {
                QTest::mouseClick(table, Qt::LeftButton, {}, centre(table->cellRectOf(0, index + 1)));
            }
            rig.settle();
        };
        const auto liveEditor = [&]() -> QLineEdit * {
            return onRowPage ? panel->cellAt(1)->liveEditor() : table->liveEditor();
        };

        click(0);
        ASSERT_EQ(rig.dialogs.optionEditors.size(), 1);
        EXPECT_FALSE(rig.dialogs.optionEditors[0].multiple);
        EXPECT_EQ(rig.dialogs.optionEditors[0].selectedIds, QStringList{u"done"_qs});

        click(1);
        QLineEdit *editor = liveEditor();
        ASSERT_TRUE(editor);
        // The field's own menu takes the keyboard the way a popup does: the field loses it, and
        // is told why.
        FocusOutSwallower unseen;
        editor->installEventFilter(&unseen);
        editor->clearFocus();
        editor->removeEventFilter(&unseen);
        ASSERT_FALSE(editor->hasFocus());
        QFocusEvent toMenu(QEvent::FocusOut, Qt::PopupFocusReason);
        QCoreApplication::sendEvent(editor, &toMenu);
        rig.settle();
        EXPECT_EQ(liveEditor(), editor) << "the edit ended under the field's menu";
        // Any other loss of the keyboard ends it.
        QFocusEvent away(QEvent::FocusOut, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(editor, &away);
        rig.settle();
        EXPECT_FALSE(liveEditor());
    }
}
