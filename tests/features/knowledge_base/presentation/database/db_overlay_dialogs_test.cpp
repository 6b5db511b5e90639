/*
 * Drives the database feature's overlay dialogs (options editor, date picker, column menu, view
 * menu and add-view menu) through mouse, keyboard and wheel events, and checks what reaches their
 * callbacks. Every test builds its own DialogRig, which holds an undisplayed window and a manual
 * clock, so animations move on when the test advances time. The usual path is to open a dialog,
 * advance the clock and run pending events, find controls by object name, act on them, and compare
 * the reports the callback has collected. Controls are looked up again after a change, because a
 * change may rebuild the rows.
 */
#include "features/knowledge_base/presentation/database/db_overlay_dialogs.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/presentation/database/database_texts.h"
#include "features/knowledge_base/presentation/database/db_cell_painter.h"
#include "features/knowledge_base/presentation/database/db_dialog_panel.h"
#include "features/knowledge_base/presentation/database/db_glyph_button.h"
#include "features/knowledge_base/presentation/database/db_menu_row.h"
#include "features/knowledge_base/presentation/database/db_option_row.h"
#include "features/knowledge_base/presentation/database/db_options_editor.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/widgets/app_switch.h"
#include "shared/widgets/kit_widget.h"
#include "shared/widgets/month_calendar.h"
#include "shared/widgets/ui_scope.h"
#include "support/color_near.h"
#include "support/task_runner.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Keeps one window and one DbOverlayDialogs alive for a test. Member order matters: the clock is
// declared first and so outlives the scope and the dialogs, while the dialogs, declared last, are
// destroyed before the window they opened in.
struct DialogRig {
    explicit DialogRig(const char *language = "en", QSize window = QSize(900, 700), double scale = 1) {
        // The manual clock is installed before the scope is shown and before a dialog can open, so
        // no transition starts on another clock.
        AnimationClock::set(&clock);
        // The window counts as shown for Qt, so layouts run and isVisible() works, yet nothing
        // appears on the screen.
        scope.setAttribute(Qt::WA_DontShowOnScreen);
        scope.setLocale(QLocale(QString::fromLatin1(language)));
        scope.setScale(scale);
        scope.resize(window);
        host = new KitWidget;
        scope.setContent(host);
        scope.show();
        test_support::processPendingEvents();
    }
    // The destructor body runs before the members are destroyed, so the global clock pointer is
    // dropped while the clock it points to still exists.
    ~DialogRig() { AnimationClock::set(nullptr); }
    // The option rows shown, in order; rows of a rebuild replace the old ones on the next turn.
    QList<DbOptionRow *> optionRows() const {
        // Pending events run first, so a rebuild that is still queued is finished before the rows
        // are read.
        test_support::processPendingEvents();
        auto *editor = scope.findChild<DbOptionsEditor *>();
        QList<DbOptionRow *> rows;
        // Without an editor the loop runs over an empty list and the result is empty. The name
        // prefix keeps out rows that are not options, such as the "dbCreateOption" row, so sizes
        // compared in the tests count options alone.
        for (auto *row : editor ? editor->rows() : QList<DbOptionRow *>()) {
            if (row->objectName().startsWith(QStringLiteral("dbOption_"))) rows.append(row);
        }
        return rows;
    }
    // A dialog counts as open when it is not hidden and its transition is past the middle. One
    // that is fading out stops counting at 0.5 even if its widget still exists, so callers let the
    // clock run before they ask.
    bool dialogOpen() const {
        for (auto *dialog : scope.findChildren<FadeScaleDialog *>()) {
            if (!dialog->isHidden() && dialog->transitionValue() > 0.5) return true;
        }
        return false;
    }
    ManualClock clock{QDateTime(QDate(2026, 12, 14), QTime(10, 0))};
    UiScope scope;
    KitWidget *host = nullptr;
    DbOverlayDialogs dialogs;
};

DbColumn statusColumn() {
    return DbColumn("Status", {.id = "s",
                               .type = DbPropertyType::select,
                               .options = {DbOption("To do", "todo", 0), DbOption("Done", "done", 2)}});
}

// Brings an opening or closing dialog to its end state. The clock moves first and the events run
// after it, so work queued by the time step is carried out before the caller looks.
void settleDialogs(DialogRig &rig) {
    rig.clock.advance(std::chrono::milliseconds(400));
    test_support::processPendingEvents();
}

// Rows rebuilt in an open dialog show on the next turn of the event loop.
QWidget *namedButton(const DialogRig &rig, const QString &name) {
    test_support::processPendingEvents();
    // A name can belong to several widgets at once, for instance a replaced row next to its
    // successor, so the first visible one is taken. A null result means the control is not on
    // offer, which many checks use directly; a test that goes on to use the pointer has to be sure
    // it is there.
    for (auto *button : rig.scope.findChildren<QWidget *>(name)) {
        if (button->isVisible()) return button;
    }
    return nullptr;
}

// The query is typed, Enter is pressed and then the remaining row is clicked, so the empty report
// list after Enter and the single report after the click separate the two actions.
TEST(DbOverlayDialogsTest, OptionsEditorFiltersEnterNeverPicksAndAPickClosesASingleChoice) {
    DialogRig rig;
    QList<std::pair<DbColumn, QStringList>> reports;
    rig.dialogs.showOptionsEditor(rig.host,
                                  {.column = statusColumn(),
                                   .selectedIds = {},
                                   .multiple = false,
                                   .onChanged = [&](const DbColumn &column, const QStringList &ids) {
                                       reports.append({column, ids});
                                   }});
    rig.clock.advance(std::chrono::milliseconds(400));
    test_support::processPendingEvents();
    auto *search = rig.scope.findChild<QLineEdit *>("dbOptionSearch");
    ASSERT_TRUE(search);
    // The blanks around the word and its capitals must not matter: "  DONE " has to match the
    // label "Done" exactly for the create row to stay away.
    QTest::keyClicks(search, "  DONE ");
    test_support::processPendingEvents();
    EXPECT_FALSE(namedButton(rig, "dbCreateOption")) << "an exact match (any case) offers no create";
    const auto shown = rig.optionRows();
    ASSERT_EQ(shown.size(), 1) << "the filter ignores case";
    EXPECT_EQ(shown[0]->label(), QStringLiteral("Done"));
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_TRUE(reports.isEmpty()) << "Enter on an exact match neither creates nor picks";
    // Time passes before the check so that a close wrongly started by Enter would have run its
    // course; asking at once could still find the dialog past half of its transition.
    rig.clock.advance(std::chrono::milliseconds(400));
    test_support::processPendingEvents();
    ASSERT_TRUE(rig.dialogOpen());

    // This is the row fetched before Enter, so the step also depends on Enter leaving the filtered
    // row in place.
    QTest::mouseClick(shown[0], Qt::LeftButton);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].second, QStringList{"done"});
    // The filter narrows what is shown, not what is reported: the column comes back with both
    // options although one row was visible.
    EXPECT_EQ(reports[0].first.options().size(), 2);
    rig.clock.advance(std::chrono::milliseconds(400));
    test_support::processPendingEvents();
    EXPECT_FALSE(rig.dialogOpen()) << "a pick in single choice closes the editor";
}

TEST(DbOverlayDialogsTest, EnterCreatesAnOptionAndTheRussianRowQuotesWithGuillemets) {
    DialogRig rig("ru");
    QList<std::pair<DbColumn, QStringList>> reports;
    rig.dialogs.showOptionsEditor(rig.host,
                                  {.column = statusColumn(),
                                   .selectedIds = {"todo"},
                                   .multiple = true,
                                   .onChanged = [&](const DbColumn &column, const QStringList &ids) {
                                       reports.append({column, ids});
                                   }});
    rig.clock.advance(std::chrono::milliseconds(400));
    test_support::processPendingEvents();
    auto *search = rig.scope.findChild<QLineEdit *>("dbOptionSearch");
    // Typed as one edit: the test library's key helper takes only ASCII.
    search->setText(QStringLiteral("Дела"));
    // QLineEdit does not emit textEdited when its text is set by code, so the signal a typing user
    // would cause is sent by hand.
    emit search->textEdited(search->text());
    auto *create = qobject_cast<DbOptionRow *>(namedButton(rig, "dbCreateOption"));
    ASSERT_TRUE(create);
    EXPECT_EQ(create->label(), QStringLiteral("Создать «Дела»"));
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_EQ(reports.size(), 1);
    ASSERT_EQ(reports[0].first.options().size(), 3);
    EXPECT_EQ(reports[0].first.options()[2].label(), QStringLiteral("Дела"));
    // The id of a new option is made by the editor and not known beforehand, so it is read from
    // the reported column. The new option stands last in the column, at index 2, and its id last
    // in the selection.
    EXPECT_EQ(reports[0].second, (QStringList{"todo", reports[0].first.options()[2].id()}));
    EXPECT_TRUE(rig.dialogOpen()) << "multiple choice stays open";
    test_support::processPendingEvents();
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(rig.optionRows().size(), 3) << "with the query gone every option shows again";
    EXPECT_FALSE(namedButton(rig, "dbCreateOption"));
    EXPECT_EQ(DatabaseTexts::english().createOption("x"), QStringLiteral("Create \"x\""));
    // A query that looks like a placeholder is shown as typed.
    EXPECT_EQ(DatabaseTexts::russian().createOption("%1 %2"), QStringLiteral("Создать «%1 %2»"));
}

// The range includes its last day: with 1 January 2200 as the limit, 2 January is dropped without
// a report and 1 January goes through.
TEST(DbOverlayDialogsTest, TheDatePickerRefusesDaysPastItsLastDay) {
    DialogRig rig;
    QList<QDate> picked;
    rig.dialogs.showDatePicker(rig.host, {.initial = QDate(2199, 12, 31),
                                          .first = QDate(1900, 1, 1),
                                          .last = QDate(2200, 1, 1),
                                          .onPicked = [&](QDate day) { picked.append(day); }});
    rig.clock.advance(std::chrono::milliseconds(400));
    test_support::processPendingEvents();
    auto *calendar = rig.scope.findChild<MonthCalendar *>("dbDatePicker");
    ASSERT_TRUE(calendar);
    // The signal is emitted directly, past whatever the calendar itself would let a user click, so
    // the check falls on the code that receives the day.
    emit calendar->daySelected(QDate(2200, 1, 2));
    EXPECT_TRUE(picked.isEmpty());
    emit calendar->daySelected(QDate(2200, 1, 1));
    EXPECT_EQ(picked, QList<QDate>{QDate(2200, 1, 1)});
}

// One report is expected for each click, so the report index follows the click count: clicks one
// to ten fill indexes 0 to 9 and the deletion lands at index 10.
TEST(DbOverlayDialogsTest, RecolourAndDeleteEmitAndKeepASingleChoiceEditorOpen) {
    DialogRig rig;
    QList<std::pair<DbColumn, QStringList>> reports;
    rig.dialogs.showOptionsEditor(rig.host,
                                  {.column = statusColumn(),
                                   .selectedIds = {"done"},
                                   .multiple = false,
                                   .onChanged = [&](const DbColumn &column, const QStringList &ids) {
                                       reports.append({column, ids});
                                   }});
    settleDialogs(rig);
    // Nine steps from colour 0 reach the palette's last colour; the tenth wraps round to the first.
    for (int step = 1; step <= 10; ++step) {
        // The dot is looked up anew on each pass, since a recolour may replace the row that held
        // the previous one.
        auto *dot = namedButton(rig, "dbRecolorOption_todo");
        ASSERT_TRUE(dot) << step;
        QTest::mouseClick(dot, Qt::LeftButton);
    }
    ASSERT_EQ(reports.size(), 10);
    EXPECT_EQ(reports[8].first.options()[0].colorIndex(), 9);
    // The stored index keeps counting and is not wrapped: "To do" starts at 0 and holds 10 after
    // ten clicks. The wrap happens when the colour is looked up, which is why the dot is compared
    // with dbOptionColor(0) below.
    EXPECT_EQ(reports[9].first.options()[0].colorIndex(), 10);
    EXPECT_EQ(reports[9].first.options()[0].label(), QStringLiteral("To do"));
    EXPECT_EQ(reports[9].second, QStringList{"done"}) << "recolouring keeps the selection";
    auto *wrapped = qobject_cast<DbGlyphButton *>(namedButton(rig, "dbRecolorOption_todo"));
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->glyphColor(), dbOptionColor(0));

    // The deleted option is the selected one, so a single report must carry both changes: the
    // option gone from the column and its id gone from the selection.
    QTest::mouseClick(namedButton(rig, "dbDeleteOption_done"), Qt::LeftButton);
    ASSERT_EQ(reports.size(), 11);
    ASSERT_EQ(reports[10].first.options().size(), 1);
    EXPECT_EQ(reports[10].first.options()[0].id(), QStringLiteral("todo"));
    EXPECT_TRUE(reports[10].second.isEmpty()) << "deleting a selected option unselects it";
    EXPECT_FALSE(namedButton(rig, "dbDeleteOption_done"));
    // The clock runs on before the check, so a close started by any of the eleven clicks would
    // show here.
    settleDialogs(rig);
    EXPECT_TRUE(rig.dialogOpen()) << "recolour and delete never close a single-choice editor";
}

// The dot and the delete control are reached with Tab from the search field and act on
// Space and Enter, as a mouse click would.
TEST(DbOverlayDialogsTest, TheColourDotAndDeleteControlWorkFromTheKeyboard) {
    DialogRig rig;
    QList<std::pair<DbColumn, QStringList>> reports;
    rig.dialogs.showOptionsEditor(rig.host,
                                  {.column = statusColumn(),
                                   .selectedIds = {"todo"},
                                   .multiple = true,
                                   .onChanged = [&](const DbColumn &column, const QStringList &ids) {
                                       reports.append({column, ids});
                                   }});
    settleDialogs(rig);
    auto *search = rig.scope.findChild<QLineEdit *>("dbOptionSearch");
    ASSERT_TRUE(search);
    search->setFocus();
    auto *dot = namedButton(rig, "dbRecolorOption_todo");
    ASSERT_TRUE(dot);
    QWidget *focused = search;
    // Six hops are the limit, so a broken Tab order ends in the assertion below and not in an
    // endless loop.
    for (int hops = 0; hops < 6 && focused != dot; ++hops) {
        QTest::keyClick(focused, Qt::Key_Tab);
        // The window's own focus widget is asked because it is kept even when the window is not
        // the active one, as may be the case for a window that is not displayed.
        focused = search->window()->focusWidget();
    }
    ASSERT_EQ(focused, dot) << "Tab reaches the first option's colour dot";
    QTest::keyClick(dot, Qt::Key_Space);
    ASSERT_EQ(reports.size(), 1);
    // One press of Space moves "To do" from colour 0 to colour 1, the same single step a click
    // makes.
    EXPECT_EQ(reports[0].first.options()[0].colorIndex(), 1);

    auto *erase = namedButton(rig, "dbDeleteOption_todo");
    ASSERT_TRUE(erase);
    // A focus policy is a set of bits, and a policy such as Qt::StrongFocus contains the Tab bit
    // along with others, so the bit is masked out before it is compared.
    EXPECT_EQ(erase->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    QTest::keyClick(erase, Qt::Key_Return);
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[1].first.options().size(), 1);
    EXPECT_TRUE(reports[1].second.isEmpty()) << "deleting the selected option unselects it";
    EXPECT_TRUE(rig.dialogOpen());

    // The pointer lights a control up; a press that leaves before release takes nothing.
    auto *glyph = qobject_cast<DbGlyphButton *>(namedButton(rig, "dbDeleteOption_done"));
    ASSERT_TRUE(glyph);
    // No real pointer moves here, so the enter event is built by hand with the same point given in
    // the control's, the window's and the screen's coordinates.
    QEnterEvent enter(QPointF(4, 4), glyph->mapTo(glyph->window(), QPointF(4, 4)),
                      glyph->mapToGlobal(QPointF(4, 4)));
    QApplication::sendEvent(glyph, &enter);
    EXPECT_TRUE(glyph->isHovered());
    QTest::mousePress(glyph, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(glyph->isPressed());
    // The release goes to the pressed control but at x = -20, left of its edge. The pressed state
    // must end, and the count stays at the two reports made from the keyboard.
    QTest::mouseRelease(glyph, Qt::LeftButton, {}, QPoint(-20, 4));
    EXPECT_FALSE(glyph->isPressed());
    EXPECT_EQ(reports.size(), 2);
}

// An option row is tapped by a left click on its own face: a press carried between the face and
// its colour dot or delete control, or another button, picks, recolours and deletes nothing.
TEST(DbOverlayDialogsTest, AnOptionRowActsOnlyOnALeftClickOnItsOwnFace) {
    DialogRig rig;
    int reports = 0;
    rig.dialogs.showOptionsEditor(rig.host,
                                  {.column = statusColumn(),
                                   .selectedIds = {},
                                   .multiple = true,
                                   .onChanged = [&](const DbColumn &, const QStringList &) { ++reports; }});
    settleDialogs(rig);
    const auto rows = rig.optionRows();
    ASSERT_FALSE(rows.isEmpty());
    DbOptionRow *row = rows.first();
    // The three points serve as coordinates of the row, which is what childAt and mapFrom expect
    // in the loop below.
    const QPoint face = row->labelRect().center().toPoint();
    const QPoint dot = row->dot()->geometry().center();
    const QPoint erase = row->deleteControl()->geometry().center();
    // One press and release: where it starts, where it ends and which button is used. The name
    // goes into the trace, so a failure tells which gesture caused it.
    struct Gesture {
        const char *name;
        QPoint from, to;
        Qt::MouseButton button;
    };
    const Gesture kGestures[] = {
        {"from the face onto the dot", face, dot, Qt::LeftButton},
        {"from the face onto the delete control", face, erase, Qt::LeftButton},
        {"from the dot onto the face", dot, face, Qt::LeftButton},
        {"from the delete control onto the face", erase, face, Qt::LeftButton},
        {"a middle click", face, face, Qt::MiddleButton},
        {"a right click", face, face, Qt::RightButton},
    };
    for (const Gesture &g : kGestures) {
        SCOPED_TRACE(g.name);
        // The press goes to what is under it, which keeps the mouse until the release.
        QWidget *pressed = row->childAt(g.from);
        // childAt gives null where no child widget lies under the point, and then the row itself
        // takes the press.
        if (!pressed) pressed = row;
        QTest::mousePress(pressed, g.button, {}, pressed->mapFrom(row, g.from));
        // The release is sent to the widget that was pressed, even when the point lies over
        // another one. Mapping from the row into that widget can therefore give a position outside
        // its rectangle.
        QTest::mouseRelease(pressed, g.button, {}, pressed->mapFrom(row, g.to));
        test_support::processPendingEvents();
        EXPECT_EQ(reports, 0);
        ASSERT_EQ(rig.optionRows().size(), 2) << "an option went";
        // The first row must be the very same object, which shows that the gesture caused no
        // rebuild. It also guards the next pass, which uses this pointer again.
        ASSERT_EQ(rig.optionRows().first(), row);
    }
    // The counterpart to the refused gestures: the same point with a plain left click does report,
    // so the zeros above do not come from a dead spot or a missing callback.
    QTest::mouseClick(row, Qt::LeftButton, {}, face);
    EXPECT_EQ(reports, 1) << "a click on the face picks";
}

// Five options are created one after another in an open editor with no callback set, so the panel
// has to grow while it is shown and the editor has to work without a listener.
TEST(DbOverlayDialogsTest, TheEditorGrowsWithTheOptionsMadeInIt) {
    DialogRig rig;
    rig.dialogs.showOptionsEditor(
        rig.host, {.column = statusColumn(), .selectedIds = {}, .multiple = true, .onChanged = {}});
    settleDialogs(rig);
    auto *search = rig.scope.findChild<QLineEdit *>("dbOptionSearch");
    ASSERT_TRUE(search);
    for (const char *label : {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"}) {
        QTest::keyClicks(search, label);
        QTest::keyClick(search, Qt::Key_Return);
    }
    test_support::processPendingEvents();
    auto *panel = search->parentWidget();
    // A layout short of space would press its children below their size hints, so the heights of
    // the panel and of the search field are both held against their hints.
    EXPECT_GE(panel->height(), panel->sizeHint().height()) << "no row is squeezed";
    EXPECT_GE(search->height(), search->sizeHint().height());
    // The two options of the starting column and the five made here add up to seven.
    EXPECT_EQ(rig.optionRows().size(), 7);
}

// Follows one column through the menu, the options editor opened from it, and back to the menu.
// Each action adds one report to the list, so the index of a report tells which step it belongs
// to.
TEST(DbOverlayDialogsTest, TheColumnMenuManagesOptionsOnlyForSelectColumns) {
    DialogRig rig;
    QList<DbColumn> changes;
    // The column is turned into a text column but still carries its two options, so the switch to
    // multi-select below can show that they were kept.
    const DbColumn start = statusColumn().copyWith({.type = DbPropertyType::text});
    showDbColumnMenu(rig.host, {.column = start,
                                .isTitleColumn = false,
                                .onChanged = [&](const DbColumn &column) { changes.append(column); },
                                .onDelete = {}});
    settleDialogs(rig);
    EXPECT_FALSE(namedButton(rig, "dbColumnOptions")) << "a text column has no options";
    QTest::mouseClick(namedButton(rig, "dbType_multiSelect"), Qt::LeftButton);
    ASSERT_TRUE(namedButton(rig, "dbColumnOptions"));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].options().size(), 2) << "a type change keeps the options";

    QTest::mouseClick(namedButton(rig, "dbColumnOptions"), Qt::LeftButton);
    settleDialogs(rig);
    const auto labels = rig.optionRows();
    ASSERT_EQ(labels.size(), 2);
    // Ticking changes the selection and leaves the column as it was, yet a report is still
    // expected, so the number of changes goes from one to two.
    QTest::mouseClick(labels[0], Qt::LeftButton);
    ASSERT_EQ(changes.size(), 2) << "a tick alone still reaches the block";
    const auto describe = [](const DbColumn &column) {
        QStringList parts;
        for (const auto &option : column.options())
            parts.append(option.id() + ':' + option.label() + ':' + QString::number(option.colorIndex()));
        return parts.join(',');
    };
    EXPECT_EQ(describe(changes[1]), describe(changes[0])) << "and the column comes back unchanged";
    QTest::mouseClick(namedButton(rig, "dbDeleteOption_todo"), Qt::LeftButton);
    ASSERT_EQ(changes.size(), 3);
    ASSERT_EQ(changes[2].options().size(), 1);
    EXPECT_EQ(changes[2].type(), DbPropertyType::multiSelect);

    // The menu carries the edited column on: a rename now keeps the deletion.
    auto *name = rig.scope.findChild<QLineEdit *>("dbColumnName");
    ASSERT_TRUE(name);
    // The typed character lands at the end of the present name, and this single keystroke already
    // produces a report, without Enter or closing the menu. That the report has one option left
    // shows that the menu took over the column as edited.
    QTest::keyClicks(name, "!");
    ASSERT_EQ(changes.size(), 4);
    EXPECT_EQ(changes[3].name(), QStringLiteral("Status!"));
    EXPECT_EQ(changes[3].options().size(), 1);
    QTest::mouseClick(namedButton(rig, "dbType_checkbox"), Qt::LeftButton);
    EXPECT_FALSE(namedButton(rig, "dbColumnOptions"));
}

// The view menu keeps its own copies: the card-content switch follows the layout chosen in it,
// and a whole row, or Space on it, flips a switch.
TEST(DbOverlayDialogsTest, TheViewMenuFollowsItsOwnChoicesAndItsRowsAct) {
    DialogRig rig;
    QStringList calls;
    // Builds the same menu description for both openings, differing in canDelete. The callbacks
    // write to one shared list, with switches as 0 or 1, so a single comparison covers the values,
    // the order and the absence of further calls.
    const auto menuFor = [&](bool canDelete) {
        return DbDialogFactory::ViewMenu{
            .view = DbView(DbViewType::table, QStringLiteral("v"), QString(), true),
            .canDelete = canDelete,
            .pageOpenMode = DbPageOpenMode::fullPage,
            .showPropertiesInPage = true,
            .onRename = {},
            .onLayout = [&](DbViewType type) { calls.append(QStringLiteral("layout:") + enumName(type)); },
            .onPageOpenMode =
                [&](DbPageOpenMode mode) { calls.append(QStringLiteral("mode:%1").arg(int(mode))); },
            .onShowProperties = [&](bool on) { calls.append(QStringLiteral("properties:%1").arg(on)); },
            .onCardPreview = [&](bool on) { calls.append(QStringLiteral("preview:%1").arg(on)); },
            .onDuplicate = [&] { calls.append(QStringLiteral("duplicate")); },
            .onDelete = [&] { calls.append(QStringLiteral("delete")); }};
    };
    rig.dialogs.showViewMenu(rig.host, {}, menuFor(false));
    settleDialogs(rig);
    EXPECT_FALSE(namedButton(rig, "dbDeleteView")) << "a single view cannot be deleted";
    EXPECT_FALSE(namedButton(rig, "dbCardContent")) << "card content belongs to galleries";
    QTest::mouseClick(namedButton(rig, "dbLayout_gallery"), Qt::LeftButton);
    auto *preview = qobject_cast<DbMenuRow *>(namedButton(rig, "dbCardContent"));
    ASSERT_TRUE(preview) << "shown as soon as the menu's layout is a gallery";
    EXPECT_TRUE(preview->value()) << "the view's own value";
    EXPECT_TRUE(qobject_cast<DbMenuRow *>(namedButton(rig, "dbLayout_gallery"))->isSelected());
    // The click falls ten pixels from the row's left edge at half its height, so the row as a
    // whole has to answer and not just the switch inside it.
    QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(10, preview->height() / 2));
    auto *properties = qobject_cast<DbMenuRow *>(namedButton(rig, "dbShowProperties"));
    ASSERT_TRUE(properties);
    // The switch is on in the window's accent, which the row learns only after the panel joined it.
    auto *onSwitch = properties->findChild<AppSwitch *>();
    ASSERT_TRUE(onSwitch);
    // The drawn switch is scanned along its middle line, and one pixel within the tolerance of the
    // accent colour is enough, so the knob and blended edges do not matter. This has to come
    // before Space is pressed, which turns the switch off.
    const QImage drawn = onSwitch->grab().toImage();
    bool accent = false;
    for (int x = 0; x < drawn.width(); ++x)
        accent |= bool(near(drawn.pixelColor(x, drawn.height() / 2), rig.host->colors().accentBlue, 6));
    EXPECT_TRUE(accent);
    QTest::keyClick(properties, Qt::Key_Space);
    EXPECT_FALSE(properties->value());
    QTest::mouseClick(namedButton(rig, "dbLayout_board"), Qt::LeftButton);
    EXPECT_FALSE(namedButton(rig, "dbCardContent"));
    // Both switches started on, so their reports end in 0. No "mode:" or "duplicate" entry may
    // appear, since none of the steps touched those rows.
    EXPECT_EQ(calls, (QStringList{"layout:gallery", "preview:0", "properties:0", "layout:board"}));
    QTest::mouseClick(namedButton(rig, "dbMenuDone"), Qt::LeftButton);
    settleDialogs(rig);
    EXPECT_FALSE(rig.dialogOpen());

    // With more views the destructive row deletes, closing the menu first.
    calls.clear();
    // The same DbOverlayDialogs object opens a second menu after the first has closed, with a
    // fresh description in place of the state changed above.
    rig.dialogs.showViewMenu(rig.host, {}, menuFor(true));
    settleDialogs(rig);
    auto *remove = qobject_cast<DbMenuRow *>(namedButton(rig, "dbDeleteView"));
    ASSERT_TRUE(remove);
    EXPECT_TRUE(remove->isDestructive());
    QTest::mouseClick(remove, Qt::LeftButton);
    // The deletion is checked straight after the click, before the clock moves, so it must not
    // wait for the closing animation.
    EXPECT_EQ(calls, QStringList{"delete"});
    settleDialogs(rig);
    EXPECT_FALSE(rig.dialogOpen());
}

// The list of added views is compared as a whole, so a choice reported twice would fail just as a
// missing one would.
TEST(DbOverlayDialogsTest, TheAddViewMenuAddsTheChosenLayoutOnceAndCloses) {
    DialogRig rig;
    QList<DbViewType> added;
    rig.dialogs.showAddViewMenu(rig.host, {}, [&](DbViewType type) { added.append(type); });
    settleDialogs(rig);
    for (const char *name :
         {"dbAddView_table", "dbAddView_timeline", "dbAddView_gallery", "dbAddView_board"}) {
        auto *row = qobject_cast<DbMenuRow *>(namedButton(rig, name));
        ASSERT_TRUE(row) << name;
        EXPECT_FALSE(row->isSelected()) << "nothing is chosen yet";
    }
    auto *timeline = namedButton(rig, "dbAddView_timeline");
    QTest::keyClick(timeline, Qt::Key_Return);
    EXPECT_EQ(added, QList<DbViewType>{DbViewType::timeline});
    // No events have run since the key press, so the row has to be out of sight at once, while the
    // dialog itself is given time to finish before it is checked.
    EXPECT_FALSE(timeline->isVisible()) << "choosing closes the menu";
    settleDialogs(rig);
    EXPECT_FALSE(rig.dialogOpen());
}

// With more options than a short window holds, the list scrolls inside the dialog: every option
// can be reached by the wheel and by the keyboard, none is squeezed, and "Done" stays in view.
TEST(DbOverlayDialogsTest, ManyOptionsInAShortWindowScrollAndDoneStaysInView) {
    for (const double scale : {1.0, 1.25}) {
        SCOPED_TRACE(scale);
        // A fresh rig is made for each scale and destroyed at the end of the pass, so no dialog or
        // clock state carries over.
        DialogRig rig("en", QSize(720, 600), scale);
        QList<DbOption> options;
        // Labels count from 1 and ids from 0, so the last row is "Option 40" with id "o39". The
        // colour index runs up to 39, past the end of the palette, which wraps.
        for (int i = 0; i < 40; ++i)
            options.append(DbOption(QStringLiteral("Option %1").arg(i + 1), QStringLiteral("o%1").arg(i), i));
        rig.dialogs.showOptionsEditor(
            rig.host,
            {.column = DbColumn("Tags", {.id = "t", .type = DbPropertyType::multiSelect, .options = options}),
             .selectedIds = {},
             .multiple = true,
             .onChanged = {}});
        settleDialogs(rig);
        const QRect window = rig.scope.rect();
        // Gives a widget's rectangle in the window's coordinates, so that widgets with different
        // parents can be compared.
        const auto onWindow = [&](const QWidget *widget) {
            return QRect(widget->mapTo(&rig.scope, QPoint(0, 0)), widget->size());
        };
        auto *done = namedButton(rig, "dbMenuDone");
        ASSERT_TRUE(done);
        EXPECT_TRUE(window.contains(onWindow(done))) << "Done is inside the window";
        const auto rows = rig.optionRows();
        ASSERT_EQ(rows.size(), 40);
        QScrollArea *area = nullptr;
        // Climbs from the first row to the nearest scroll area around it. If there is none, the
        // walk ends at the top with a null pointer and the assertion stops the test before the
        // area is used.
        for (QWidget *w = rows[0]->parentWidget(); w && !area; w = w->parentWidget())
            area = qobject_cast<QScrollArea *>(w);
        ASSERT_TRUE(area) << "the rows scroll";
        for (auto *row : rows)
            EXPECT_EQ(row->height(), row->sizeHint().height()) << "no row is squeezed";
        // A row is in view when it lies wholly inside the scroll area's viewport, wholly inside
        // the window, and clear of the Done button. The first condition alone would miss a
        // viewport that reaches past the window or under the button.
        const auto inView = [&](const QWidget *row) {
            const QRect shown(row->mapTo(area->viewport(), QPoint(0, 0)), row->size());
            return area->viewport()->rect().contains(shown) && window.contains(onWindow(row)) &&
                   !onWindow(row).intersects(onWindow(done));
        };
        EXPECT_TRUE(inView(rows[0]));
        EXPECT_FALSE(inView(rows[39])) << "the last option starts out of sight";

        // The keyboard walks down from the search field to the last option, each brought into view.
        auto *search = rig.scope.findChild<QLineEdit *>("dbOptionSearch");
        ASSERT_TRUE(search);
        search->setFocus();
        // Down leaves the search field and must land on the first row, which the first pass of the
        // loop checks.
        QTest::keyClick(search, Qt::Key_Down);
        for (int i = 0; i < 40; ++i) {
            ASSERT_EQ(rig.scope.focusWidget(), rows[i]) << i;
            EXPECT_TRUE(inView(rows[i])) << i;
            // The focus is checked before the key is pressed, so 39 presses cover the 40 rows and
            // none is sent from the last one.
            if (i < 39) QTest::keyClick(rows[i], Qt::Key_Down);
        }
        QTest::keyClick(rows[39], Qt::Key_Space);
        // The rows are fetched again because taking an option may rebuild them; the list read
        // earlier might then hold rows that are gone.
        EXPECT_TRUE(rig.optionRows()[39]->isSelected()) << "and takes it there";

        // The wheel reaches the last option from the top.
        area->verticalScrollBar()->setValue(0);
        auto *viewport = area->viewport();
        // Two hundred steps are the upper bound, so a wheel that moves nothing ends the loop and
        // fails the check below it.
        for (int step = 0;
             step < 200 && area->verticalScrollBar()->value() < area->verticalScrollBar()->maximum();
             ++step) {
            const QPointF at = QRectF(viewport->rect()).center();
            // An angle delta of -120 is one notch of an ordinary wheel turned towards the user,
            // which scrolls down. The pixel delta is left empty, as it is for such a wheel.
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        }
        EXPECT_TRUE(inView(rig.optionRows()[39]));
        EXPECT_TRUE(window.contains(onWindow(done)));
        QTest::mouseClick(done, Qt::LeftButton);
        settleDialogs(rig);
        EXPECT_FALSE(rig.dialogOpen());
    }
}

// The name fields carry their purpose as their hint, in either language, under no heading; the
// title column's menu has nothing but its name.
TEST(DbOverlayDialogsTest, NameFieldsAreHintedByTheirPurposeAndTheTitleColumnHasOnlyItsName) {
    // One expected hint for a language and a menu. The column cases open the title column's menu,
    // so they also serve the check that it holds nothing besides the name and Done.
    struct Case {
        const char *language;
        bool viewMenu;
        QString hint;
    };
    const Case kCases[] = {
        {"en", false, QStringLiteral("Property name")},
        {"ru", false, QStringLiteral("Название свойства")},
        {"en", true, QStringLiteral("View name")},
        {"ru", true, QStringLiteral("Название вида")},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.hint.toStdString());
        DialogRig rig(c.language);
        if (c.viewMenu) {
            rig.dialogs.showViewMenu(
                rig.host, {}, {.view = DbView(DbViewType::board, QStringLiteral("v"), QString(), true)});
        } else {
            showDbColumnMenu(rig.host, {.column = statusColumn(), .isTitleColumn = true});
        }
        settleDialogs(rig);
        auto *name = rig.scope.findChild<QLineEdit *>(c.viewMenu ? "dbViewName" : "dbColumnName");
        ASSERT_TRUE(name);
        EXPECT_EQ(name->placeholderText(), c.hint);
        EXPECT_EQ(name->window()->focusWidget(), name) << "the name takes the keyboard";
        // Labels are judged by being visible with the same text as the hint, so a hidden label
        // would not count as a heading.
        for (auto *label : rig.scope.findChildren<QLabel *>())
            EXPECT_FALSE(label->isVisible() && label->text() == c.hint) << "no heading repeats it";
        if (!c.viewMenu) {
            // Menu rows may exist as long as they are hidden, so visibility is tested; the label
            // in the message names a row that shows.
            for (auto *row : rig.scope.findChildren<DbMenuRow *>())
                EXPECT_FALSE(row->isVisible()) << row->label().toStdString();
            EXPECT_TRUE(namedButton(rig, "dbMenuDone"));
        }
    }
}

// Each menu's content is as wide as its kind asks (300 px, the options editor 320), the 12 px
// margins on top of it, at any scale; a window too narrow for the whole narrows it and keeps it
// inside, clear of the window's edges.
TEST(DbOverlayDialogsTest, TheMenusContentIsAsWideAsAskedAndANarrowWindowNarrowsIt) {
    // The content width is given before scaling and without margins, so one table serves all the
    // window sizes below.
    struct Dialog {
        const char *name;
        std::function<void(DialogRig &)> show;
        double content;
    };
    const Dialog kDialogs[] = {
        {"column menu",
         [](DialogRig &rig) { rig.dialogs.showColumnMenu(rig.host, {}, {.column = statusColumn()}); }, 300},
        {"options editor",
         [](DialogRig &rig) {
             rig.dialogs.showOptionsEditor(rig.host, {.column = statusColumn(), .multiple = true});
         },
         320},
        {"view menu",
         [](DialogRig &rig) {
             rig.dialogs.showViewMenu(
                 rig.host, {}, {.view = DbView(DbViewType::table, QStringLiteral("v"), QString(), true)});
         },
         300},
        {"add-view menu", [](DialogRig &rig) { rig.dialogs.showAddViewMenu(rig.host, {}, {}); }, 300},
    };
    struct Window {
        int width;
        double scale;
    };
    // The 360 px window is the one that narrows the panel. At 720 px and scale 1.25 a 300 px menu
    // asks for 375 plus two margins of 15, 405 in all, and 620 are free; at 360 px it asks for 324
    // and 280 are free.
    for (const Window window : {Window{1000, 1}, Window{720, 1}, Window{720, 1.25}, Window{360, 1}}) {
        for (const Dialog &d : kDialogs) {
            SCOPED_TRACE(testing::Message() << d.name << " in " << window.width << " px at " << window.scale);
            DialogRig rig("en", QSize(window.width, 700), window.scale);
            d.show(rig);
            settleDialogs(rig);
            auto *panel = rig.scope.findChild<DbDialogPanel *>();
            ASSERT_TRUE(panel);
            const QRect onWindow(panel->mapTo(&rig.scope, QPoint(0, 0)), panel->size());
            const int margin = qRound(12 * window.scale);
            const int asked = qRound(d.content * window.scale);
            // The margins are checked before the two cases part, so they must keep their full
            // scaled size in a narrow window too, and the content alone gives way.
            EXPECT_EQ(panel->column()->contentsMargins(), QMargins(margin, margin, margin, margin));
            // A panel gets its full width when it leaves 40 scaled pixels free on both sides of
            // the window, 80 together.
            if (asked + 2 * margin <= window.width - qRound(80 * window.scale)) {
                EXPECT_EQ(panel->column()->contentsRect().width(), asked);
                EXPECT_EQ(panel->width(), asked + 2 * margin);
            } else {
                EXPECT_LT(panel->column()->contentsRect().width(), asked);
                EXPECT_GE(onWindow.left(), qRound(40 * window.scale)) << "clear of the window's edges";
                // QRect::right() is the left edge plus the width minus one, so a panel filling the
                // space from 40 to 320 in the 360 px window reports 319.
                EXPECT_LE(onWindow.right(), window.width - qRound(40 * window.scale));
            }
            // This covers top and bottom as well, which the width checks above leave open.
            EXPECT_TRUE(rig.scope.rect().contains(onWindow));
        }
    }
}

} // namespace
