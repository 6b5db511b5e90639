// Writing pages in the block editor: marks, a table, an image from a file, a database with its
// four views and a canvas with a connection, each checked in the stored page.
#include "journey_app.h"
#include "journey_backup.h"
#include "journey_home.h"
#include "journey_text_recorder.h"
#include "knowledge_page_scene.h"

#include "app/di/service_locator.h"
#include "app/shell/components/nav_pills.h"
#include "app/shell/main_page.h"
#include "core/api/data_transformer.h"
#include "core/api/server_data_applier.h"
#include "core/database/app_database.h"
#include "core/database/daos/knowledge_dao.h"
#include "features/knowledge_base/domain/canvas/canvas_scene.h"
#include "features/knowledge_base/domain/canvas/shape_node.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/database_block.h"
#include "features/knowledge_base/domain/document/editor_document.h"
#include "features/knowledge_base/domain/document/image_block.h"
#include "features/knowledge_base/domain/document/table_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/presentation/canvas/canvas_controller.h"
#include "features/knowledge_base/presentation/canvas/canvas_toolbar.h"
#include "features/knowledge_base/presentation/canvas/knowledge_canvas_editor.h"
#include "features/knowledge_base/presentation/cubit/knowledge_editor_cubit.h"
#include "features/knowledge_base/presentation/database/database_block_widget.h"
#include "features/knowledge_base/presentation/database/database_board_view.h"
#include "features/knowledge_base/presentation/database/database_gallery_view.h"
#include "features/knowledge_base/presentation/database/database_table_view.h"
#include "features/knowledge_base/presentation/database/database_timeline_view.h"
#include "features/knowledge_base/presentation/database/database_view_bar.h"
#include "features/knowledge_base/presentation/database/page_properties_panel.h"
#include "features/knowledge_base/presentation/editor/blocks/image_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/simple_table_view.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "features/knowledge_base/presentation/editor/tools/formatting_toolbar.h"
#include "features/knowledge_base/presentation/editor/tools/slash_command_menu.h"
#include "features/knowledge_base/presentation/pages/knowledge_base_page.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"
#include "features/knowledge_base/presentation/widgets/knowledge_card_grid.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/widgets/navigation/desktop_bottom_nav_bar.h"
#include "shared/widgets/navigation/nav_bar_action_icon.h"
#include "shared/widgets/navigation/nav_bar_icon_button.h"
#include "shared/widgets/overlays/anchored_menu.h"
#include "shared/widgets/reorderable_grid_card.h"
#include "support/hang_guard.h"
#include "support/task_runner.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

namespace {

// The pictures the user picks, the second to replace the first, each in a colour that its stored
// bytes and the screen can be checked for. Both are wide enough for the picture's buttons.
struct Picture {
    // A bare file name. The outer test writes the picture into the home folder under it, and the
    // scene builds the path to type from the same name.
    const char *file;
    // The two sizes hold the same number of pixels, 19,200, but have width and height swapped, so
    // the stored size alone tells which picture was kept.
    QSize size;
    QColor colour;
};
// The order counts: the first fills the empty block, the second replaces it, and the outer test
// expects index 1 to be what is left in the store.
const Picture kPictures[] = {{"picture.png", {160, 120}, {200, 40, 90}},
                             {"replacement.png", {120, 160}, {30, 120, 200}}};

// Compares the whole pixel value, alpha included, and QColor::rgb() gives full alpha. Pixels
// blended with a neighbour or covered by a button are therefore not counted.
qsizetype countOf(const QImage &image, const QColor &colour) {
    qsizetype count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour.rgb() ? 1 : 0;
    return count;
}

// Answers the next file dialog as a user at the keyboard does: once its window is up, has the
// keyboard and lists its folder, types the path into its name field and presses Enter, once more
// when the name's completion list took the first. The dialog is modal, so its loop runs inside
// the click that opened it and the answer comes from a timer in that loop. A dialog that does not
// take the path is cancelled, so that the journey ends saying why instead of waiting on it.
class FileDialogAnswer {
public:
    // The watch starts at once, so the object has to exist before the click that opens the dialog,
    // and has to outlive that click.
    explicit FileDialogAnswer(QString path) : m_path(std::move(path)) {
        // The timer is also the context of the connection, so the lambda, which uses this object,
        // cannot run after the timer member is destroyed.
        QObject::connect(&m_watch, &QTimer::timeout, &m_watch, [this] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QFileDialog *>(top); dialog && dialog->isVisible()) {
                    // Stopped before answering, because the waits inside answer() run the event
                    // loop: a timer still ticking would find the same dialog and start a second
                    // answer within the first.
                    m_watch.stop();
                    answer(dialog);
                    // Set after answer() has returned, so the other results are final once
                    // isOver() is true.
                    m_over = true;
                    return;
                }
        });
        m_watch.start(50);
    }

    // Whether a dialog came and its answer is over, taken or not.
    bool isOver() const { return m_over; }
    // Kept apart from the path's result, so a dialog without a window on the screen can be told
    // from one that refused the path.
    bool windowAppeared() const { return m_windowAppeared; }
    bool tookThePath() const { return m_tookThePath; }
    // Empty as long as nothing went wrong. It is filled on the two ways out of answer() that
    // cancel the dialog.
    const std::string &failure() const { return m_failure; }

private:
    // qWaitFor goes on handling events while it waits, so the dialog can paint, read its folder
    // and close although this code runs inside a timer's callback.
    static bool waitFor(const std::function<bool()> &condition, std::chrono::milliseconds limit) {
        return QTest::qWaitFor(condition, int(limit.count()));
    }

    // Works in four steps: wait for the window, wait for keyboard and folder, type the path, press
    // Enter until the dialog is gone. The dialog can close during any of the waits, so it is
    // looked at again after each.
    void answer(QFileDialog *found) {
        // Turns null if the dialog is deleted while events are handled, which a plain pointer
        // would not show.
        const QPointer<QFileDialog> dialog(found);
        m_windowAppeared =
            waitFor([&] { return dialog && dialog->windowHandle() && dialog->windowHandle()->isExposed(); },
                    test_support::kHangGuard);
        // A path typed before the dialog has the keyboard and has read its folder reaches it
        // half taken: the dialog moves to the root folder and waits there.
        auto *files = dialog ? dialog->findChild<QAbstractItemView *>(QStringLiteral("listView")) : nullptr;
        // "listView" and "fileNameEdit" are object names inside Qt's own file dialog. A dialog
        // drawn by the platform has no such children and ends in the failure branch below.
        auto *name = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        // A missing child ends the expression at once, so the wait below can use the file list
        // without testing it again.
        const bool ready = files && name &&
                           waitFor(
                               [&] {
                                   // The rows are counted under the view's root index, the folder
                                   // being shown. An empty folder counts as not ready.
                                   return dialog && dialog->isActiveWindow() &&
                                          files->model()->rowCount(files->rootIndex()) > 0;
                               },
                               test_support::kHangGuard);
        if (!ready) {
            m_failure = "the file dialog never had the keyboard with its folder listed";
            // Rejecting ends the dialog's modal loop, which lets the click that opened it return
            // to the test.
            if (dialog) dialog->reject();
            return;
        }
        // Events go to the native window rather than to a widget, so Qt routes them as it does
        // real input, to an open completion popup too.
        QWindow *window = dialog->windowHandle();
        QTest::mouseClick(window, Qt::LeftButton, {}, name->mapTo(dialog, name->rect().center()));
        // Each character is sent as one Latin-1 key, so the path must not hold characters outside
        // that set.
        for (const QChar character : m_path)
            QTest::keyClick(window, character.toLatin1());
        const auto completionShown = [&] {
            return name->completer() && name->completer()->popup() && name->completer()->popup()->isVisible();
        };
        // Three presses at most. With a completion list open, the first Enter may only close the
        // list and the second accepts the path; the loop then ends because the dialog is no longer
        // visible.
        for (int enter = 0; enter < 3 && dialog && dialog->isVisible(); ++enter) {
            QTest::keyClick(window, Qt::Key_Return);
            // The Enter went to the dialog, which ends, or to the completion list, which it closes.
            waitFor([&] { return !dialog || !dialog->isVisible() || !completionShown(); },
                    test_support::kHangGuard);
        }
        // A closed dialog is the sign of success. It may be hidden or already deleted, and both
        // count.
        m_tookThePath = !dialog || !dialog->isVisible();
        if (!m_tookThePath) {
            // The field and the folder are read before the dialog is rejected, while they still
            // show what it was stuck on. The dialog is known to exist here, since a deleted one
            // counts as success.
            m_failure = "the file dialog did not take the path; its name field reads \"" +
                        name->text().toStdString() + "\" in " + dialog->directory().path().toStdString();
            dialog->reject();
        }
    }

    QString m_path;
    QTimer m_watch;
    bool m_over = false;
    bool m_windowAppeared = false;
    bool m_tookThePath = false;
    std::string m_failure;
};

// Each journey in this file is a pair: a scene that acts as the user, and a test such as this one
// that starts the scene by name and then reads what is left in the database.
TEST(Journeys, WriteAPageWithMarksAndATable) {
    JourneyHome home;
    ASSERT_TRUE(home.start(QStringLiteral("WriteMarkedTextAndATable")));
    const DocumentPtr page = storedPage(home.databasePath(), QStringLiteral("Marks and tables"));
    ASSERT_TRUE(page) << "the page is not stored";
    const auto texts = blocksOf<TextBlock>(page);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.first()->text(), QStringLiteral("Bold start"));
    // Exactly one mark: bold that came out in pieces, or a second kind of mark on the line, would
    // fail here.
    ASSERT_EQ(texts.first()->marks().size(), 1);
    EXPECT_EQ(texts.first()->marks().first().type, TextMarkType::bold);
    EXPECT_EQ(blocksOf<TableBlock>(page).size(), 1);
}

TEST_F(PageScene, WriteMarkedTextAndATable) {
    const QString title = QStringLiteral("Marks and tables");
    KnowledgeEditorPage *editor = newPage(title);
    ASSERT_TRUE(editor);
    type(QStringLiteral("Bold start"));
    // Shift+Home selects the line; the formatting bar comes up over it.
    key(Qt::Key_Home, Qt::ShiftModifier);
    FormattingToolbar *marks = nullptr;
    // The lambda stores what it finds in the outer pointer, so when the wait succeeds the pointer
    // is ready for use. The same pattern serves the other lookups in these scenes.
    ASSERT_TRUE(eventually([&] { return (marks = findVisible<FormattingToolbar>(&window())) != nullptr; }))
        << "no formatting bar over the selected text";
    // Button 0 is the bold one, as the check on the next line confirms.
    click(marks, marks->buttonRect(0).center());
    EXPECT_TRUE(eventually([&] { return marks->isActive(TextMarkType::bold); }));
    // End drops the selection first; Return pressed with the words still selected would replace
    // them.
    key(Qt::Key_End);
    key(Qt::Key_Return);
    // The command is typed on the new line, so "Bold start" stays a text block of its own, the
    // first one, which the stored checks look at.
    slash(QStringLiteral("table"));
    SimpleTableView *table = nullptr;
    ASSERT_TRUE(eventually([&] { return (table = findVisible<SimpleTableView>(editor)) != nullptr; }))
        << "no table after /table";
    // A new table is mostly empty cells and thin lines, so a share of 0.2 percent is enough to
    // tell it from a blank area.
    EXPECT_GT(paintedShare(onScreen(table)), 0.002) << "the table paints nothing";
    // Both parts must be in the same stored version of the page. Waiting here also keeps the scene
    // from ending before the outer test has something to read.
    EXPECT_TRUE(storedSoon(title, [](const DocumentPtr &page) {
        const auto texts = blocksOf<TextBlock>(page);
        return !texts.isEmpty() && !texts.first()->marks().isEmpty() && !blocksOf<TableBlock>(page).isEmpty();
    })) << "the autosave did not store the marked text and the table";
}

TEST(Journeys, AddAnImageFromAFile) {
    JourneyHome home;
    for (const Picture &picture : kPictures) {
        // A format without transparency: its pixels read back with full alpha, as the exact colour
        // comparisons need.
        QImage image(picture.size, QImage::Format_RGB32);
        image.fill(picture.colour);
        // The format follows from the .png suffix. PNG is lossless, so the colour can be compared
        // exactly after it was stored and decoded.
        ASSERT_TRUE(image.save(home.path() + u'/' + QLatin1StringView(picture.file)));
    }
    ASSERT_TRUE(home.start(QStringLiteral("PickAndReplaceAPictureInTheFileDialog")));
    const auto images = blocksOf<ImageBlock>(storedPage(home.databasePath(), QStringLiteral("Holiday")));
    ASSERT_EQ(images.size(), 1);
    // The block keeps its picture as base64 text, so it is turned back into bytes and decoded
    // before size and colour can be read.
    const QImage stored = QImage::fromData(QByteArray::fromBase64(images.first()->data().toLatin1()));
    EXPECT_EQ(stored.size(), kPictures[1].size);
    EXPECT_EQ(stored.pixelColor(10, 10), kPictures[1].colour);
}

TEST_F(PageScene, PickAndReplaceAPictureInTheFileDialog) {
    KnowledgeEditorPage *editor = newPage(QStringLiteral("Holiday"));
    ASSERT_TRUE(editor);
    slash(QStringLiteral("image"));
    ASSERT_TRUE(eventually([&] { return findVisible<ImageBlockView>(editor) != nullptr; }))
        << "no image block after /image";

    // Empty until the first picture is stored. That tells the first round from the second, and
    // later holds the id that replacing must keep.
    QString blockId;
    for (const Picture &picture : kPictures) {
        SCOPED_TRACE(picture.file);
        // Looked up anew in each round, so no pointer to a view from before the last picture is
        // used.
        ImageBlockView *block = findVisible<ImageBlockView>(editor);
        ASSERT_TRUE(block);
        // Created before the click, because the click does not return until the modal dialog is
        // closed. It lives for one round, so each picture gets its own answer.
        FileDialogAnswer answer(home() + u'/' + QLatin1StringView(picture.file));
        // The empty block picks a picture wherever it is clicked; a picture is replaced from its button.
        if (blockId.isEmpty())
            click(block);
        else
            click(block, block->replaceButtonRect().center());
        // The answer is normally over when the click returns. The wait covers a dialog that comes
        // a little later, and ends the round with a message if none comes at all.
        ASSERT_TRUE(eventually([&] { return answer.isOver(); }, std::chrono::seconds(30)))
            << "the click opened no file dialog";
        EXPECT_TRUE(answer.windowAppeared()) << "the file dialog's window did not appear";
        ASSERT_TRUE(answer.tookThePath()) << answer.failure();
        // More than half of the picture's 19,200 pixels, so over 9,600, must show its exact
        // colour. The rest may be lost to buttons or blended edges.
        EXPECT_TRUE(eventually([&] {
            ImageBlockView *shown = findVisible<ImageBlockView>(editor);
            return shown && !shown->isLoading() &&
                   countOf(onScreen(shown), picture.colour) >
                       picture.size.width() * picture.size.height() / 2;
        })) << "the picked picture is not on the screen";
        QString storedId;
        // The lambda also hands out the id of the block it read, so the id compared below belongs
        // to the stored page and not to a widget.
        EXPECT_TRUE(storedSoon(QStringLiteral("Holiday"), [&](const DocumentPtr &page) {
            const auto images = blocksOf<ImageBlock>(page);
            if (images.size() != 1) return false;
            storedId = images.first()->id();
            const QImage stored = QImage::fromData(QByteArray::fromBase64(images.first()->data().toLatin1()));
            // The point (10, 10) lies inside both pictures, and since each is one flat colour, a
            // single pixel tells which of them is stored.
            return !stored.isNull() && stored.pixelColor(10, 10) == picture.colour;
        })) << "the picture is not in the stored page";
        if (!blockId.isEmpty()) {
            EXPECT_EQ(storedId, blockId) << "replacing the picture made another block";
        }
        // Without an id, the next round would take the filled block for an empty one and click its
        // middle instead of the replace button, so the test stops here.
        blockId = storedId;
        ASSERT_FALSE(blockId.isEmpty());
    }
}

TEST(Journeys, DatabaseWithItsFourViews) {
    JourneyHome home;
    ASSERT_TRUE(home.start(QStringLiteral("AddEveryViewToADatabase")));
    const auto databases =
        blocksOf<DatabaseBlock>(storedPage(home.databasePath(), QStringLiteral("Reading list")));
    ASSERT_EQ(databases.size(), 1);
    QList<DbViewType> types;
    for (const DbView &view : databases.first()->views())
        types.append(view.type());
    // Comparing lists checks the order too: the table a new database comes with, then the three
    // views in the order the scene adds them.
    EXPECT_EQ(types, (QList<DbViewType>{DbViewType::table, DbViewType::timeline, DbViewType::gallery,
                                        DbViewType::board}));
}

TEST_F(PageScene, AddEveryViewToADatabase) {
    KnowledgeEditorPage *editor = newPage(QStringLiteral("Reading list"));
    ASSERT_TRUE(editor);
    slash(QStringLiteral("database"));
    DatabaseBlockWidget *database = nullptr;
    ASSERT_TRUE(eventually([&] { return (database = findVisible<DatabaseBlockWidget>(editor)) != nullptr; }))
        << "no database after /database";
    // Accepts a pointer to any view type, null included. The tests run from left to right, so a
    // missing or hidden view is not measured.
    const auto shows = [&](auto *view) {
        return view && view->isVisible() && paintedShare(onScreen(view)) > 0.005;
    };
    EXPECT_TRUE(eventually([&] { return shows(findVisible<DatabaseTableView>(database)); }))
        << "the table view paints nothing";

    // The name is the end of the menu entry's object name. The view is a function because it does
    // not exist until its entry has been clicked, so the lookup has to run later.
    struct Added {
        const char *name;
        std::function<QWidget *()> view;
    };
    const Added added[] = {
        {"timeline", [&]() -> QWidget * { return findVisible<DatabaseTimelineView>(database); }},
        {"gallery", [&]() -> QWidget * { return findVisible<DatabaseGalleryView>(database); }},
        {"board", [&]() -> QWidget * { return findVisible<DatabaseBoardView>(database); }},
    };
    for (const Added &view : added) {
        SCOPED_TRACE(view.name);
        // Fetched again in each round, as the bar's add button is located through it after every
        // added view.
        auto *bar = findVisible<DatabaseViewBar>(database);
        ASSERT_TRUE(bar);
        // The last view's panel takes the pointer until it has faded out.
        eventually([&] { return findVisible<FadeScaleDialog>(&window()) == nullptr; });
        click(bar, bar->addViewRect().center());
        QWidget *choice = nullptr;
        // Looks for an entry such as "dbAddView_timeline" and keeps a visible one, since a hidden
        // widget of the same name cannot be clicked.
        ASSERT_TRUE(eventually([&] {
            for (QWidget *widget : window().findChildren<QWidget *>(QStringLiteral("dbAddView_") + view.name))
                if (widget->isVisible()) choice = widget;
            return choice != nullptr;
        })) << "the add-view menu did not offer it";
        // An entry can be visible while its menu is still coming in, and a click aimed at a moving
        // entry may miss it.
        ASSERT_TRUE(eventually([&] { return cameIn(choice); })) << "the add-view menu never came in";
        click(choice);
        EXPECT_TRUE(eventually([&] { return shows(view.view()); })) << "the new view paints nothing";
    }
    // Four is the first table plus the three views added in the loop.
    EXPECT_TRUE(storedSoon(QStringLiteral("Reading list"), [](const DocumentPtr &page) {
        const auto databases = blocksOf<DatabaseBlock>(page);
        return !databases.isEmpty() && databases.first()->views().size() == 4;
    })) << "the four views are not stored";
}

// A new row's page, opened from its table, shows its properties whole above a line to type in:
// a click into the body and the words typed are stored in the row's page.
TEST(Journeys, TypeIntoANewRowsPage) {
    JourneyHome home;
    ASSERT_TRUE(home.start(QStringLiteral("OpenANewRowAndTypeInItsPage")));
    const auto databases = blocksOf<DatabaseBlock>(storedPage(home.databasePath(), QStringLiteral("Trips")));
    ASSERT_EQ(databases.size(), 1);
    ASSERT_EQ(databases.first()->rows().size(), 1);
    // A row may have no page, in which case the id becomes an empty string and the next line stops
    // the test before it queries for it.
    const QString pageId = databases.first()->rows()[0].pageId().value_or(QString());
    ASSERT_FALSE(pageId.isEmpty());
    // The row's page is a record of its own in knowledge_items, not part of the Trips page, so it
    // is read by the id the row names.
    const QVariant content =
        home.value(QStringLiteral("SELECT content FROM knowledge_items WHERE id = '%1'").arg(pageId));
    // Content that cannot be read becomes an empty document, which has no text blocks. The check
    // below then fails and prints the raw content.
    const auto texts = blocksOf<TextBlock>(
        BlockSerializer::deserialize(content.toString()).value_or(EditorDocument::create({})));
    ASSERT_FALSE(texts.isEmpty()) << "the row's page is stored without its line: "
                                  << content.toString().toStdString();
    EXPECT_EQ(texts.first()->text(), QStringLiteral("Pack the tent"));
}

TEST_F(PageScene, OpenANewRowAndTypeInItsPage) {
    KnowledgeEditorPage *editor = newPage(QStringLiteral("Trips"));
    ASSERT_TRUE(editor);
    slash(QStringLiteral("database"));
    DatabaseBlockWidget *database = nullptr;
    DatabaseTableView *table = nullptr;
    // Both pointers are set on every try, so when the wait ends they belong to the same database
    // block.
    ASSERT_TRUE(eventually([&] {
        database = findVisible<DatabaseBlockWidget>(editor);
        table = database ? database->tableView() : nullptr;
        return table && table->isVisible();
    })) << "no table after /database";
    click(table, table->newRowRect().center());
    // One row must exist before the steps below use index 0 for its cell, its id and its icon.
    ASSERT_TRUE(eventually([&] { return database->block()->rows().size() == 1; })) << "\"New\" added no row";
    // A window just narrower than the editor's wide layout, where its page has no rubber band.
    window().resize(780, 900);
    // A resize is a request that the window manager may carry out late or refuse. Only the width
    // is awaited, as the layout in question depends on it.
    ASSERT_TRUE(eventually([&] { return window().width() == 780; }))
        << "the window manager kept the window " << window().width() << " px wide";
    // The cell and icon rectangles below are read after this pause, so they come from the table as
    // laid out in the resized window.
    idle(std::chrono::milliseconds(600));

    moveTo(table, table->cellRectOf(0, 0).center());
    // The open icon belongs to the row under the pointer, so the click waits until the table
    // reports that row as hovered.
    ASSERT_TRUE(eventually([&] { return table->hoveredRowId() == database->block()->rows()[0].id(); }));
    idle(std::chrono::milliseconds(200));
    click(table, table->openIconRectOf(0).center());
    KnowledgeEditorPage *rowPage = nullptr;
    // The page of the table may still be around, so any other visible editor page is taken. Its
    // content must have loaded too, because its blocks are counted below.
    ASSERT_TRUE(eventually([&] {
        for (KnowledgeEditorPage *page : window().findChildren<KnowledgeEditorPage *>())
            if (page != editor && page->isVisible()) rowPage = page;
        return rowPage && !rowPage->cubit().state().isLoadingContent;
    })) << "opening the row does nothing";
    PagePropertiesPanel *panel = rowPage->propertiesPanel();
    ASSERT_TRUE(panel);
    KnowledgeBlockEditorView *body = rowPage->editor();
    // The panel whole on the screen, "Add a property" with it, and the first line below it.
    EXPECT_TRUE(eventually([&] {
        // The part of the button that has room in the window is compared with its full size; they
        // are equal only if no edge is cut.
        return roomInWindow(panel->addButton()).size() == panel->addButton()->size();
    })) << "\"Add a property\" is cut:"
        << describe(panel->addButton());
    ASSERT_EQ(body->state().document()->blocks().size(), 1) << "the empty page has no line to type in";
    // QRect::bottom() is the last row inside the rectangle, so a panel at y 0 with height 300
    // gives 299, and adding one gives the true edge at 300.
    const double panelBottom = panel->geometry().bottom() + 1;

    // A click into the body below the line puts the caret in it, under the properties.
    click(body, QPointF(body->width() / 2.0, std::min(panelBottom + 200.0, body->height() - 20.0)));
    // Both values are optional. The caret's rectangle is read without a test on the next line, so
    // the test must stop here if there is none.
    ASSERT_TRUE(eventually([&] { return body->state().liveBlockId().has_value() && body->caretRect(); }))
        << "the click into the body made no line live";
    EXPECT_GE(body->caretRect()->top(), panelBottom) << "the line lies under the properties";
    type(QStringLiteral("Pack the tent"));
    const QString pageId = rowPage->cubit().state().id;
    // Asks the database for the page by its id, since this scene gives the row's page no title to
    // look it up by.
    EXPECT_TRUE(eventually(
        [&] {
            const QVariant content =
                readValue(databasePath(),
                          QStringLiteral("SELECT content FROM knowledge_items WHERE id = '%1'").arg(pageId));
            return content.toString().contains(QStringLiteral("Pack the tent"));
        },
        std::chrono::seconds(30)))
        << "the words typed are not stored in the row's page";
}

TEST(Journeys, CanvasWithAConnection) {
    JourneyHome home;
    ASSERT_TRUE(home.start(QStringLiteral("ConnectTwoShapesOnTheCanvas")));
    const DocumentPtr page = storedPage(home.databasePath(), QStringLiteral("Mind map"));
    // Both tests are needed: the page may be missing altogether, or be stored as a plain document
    // without a canvas, and the lines below use the canvas directly.
    ASSERT_TRUE(page && page->canvas()) << "the page is not stored as a canvas";
    // The page's own empty line comes along as a card; the two shapes are what was added.
    const auto shapes = std::ranges::count_if(
        page->canvas()->nodes(), [](const auto &node) { return node->nodeKind() == CanvasNodeKind::shape; });
    EXPECT_EQ(shapes, 2);
    EXPECT_EQ(page->canvas()->edges().size(), 1);
}

TEST_F(PageScene, ConnectTwoShapesOnTheCanvas) {
    KnowledgeEditorPage *editor = newPage(QStringLiteral("Mind map"));
    ASSERT_TRUE(editor);
    auto *mode = editor->findChild<QWidget *>(QStringLiteral("KnowledgeEditorMode"));
    ASSERT_TRUE(mode);
    click(mode);
    KnowledgeCanvasEditor *canvas = nullptr;
    // The canvas may not exist before the mode button is clicked, so the pointer is assigned and
    // tested on each try.
    ASSERT_TRUE(eventually([&] { return (canvas = editor->canvas()) && canvas->isVisible(); }))
        << "the mode button opened no canvas";
    ASSERT_TRUE(canvas->controller());
    CanvasToolbar *toolbar = canvas->toolbar();
    // A function rather than a stored list, so every use sees the scene as it is at that moment,
    // with added and moved shapes.
    const auto nodes = [&] { return canvas->controller()->scene()->nodes(); };
    // The canvas need not start empty. With one card on it, before is 1, the wait below expects 3
    // nodes, and the new shapes are at indexes 1 and 2.
    const qsizetype before = nodes().size();
    click(toolbar, toolbar->buttonRect(CanvasToolbar::Action::rectangle).center());
    click(toolbar, toolbar->buttonRect(CanvasToolbar::Action::ellipse).center());
    ASSERT_TRUE(eventually([&] { return nodes().size() == before + 2; }))
        << "the toolbar added no two shapes";
    // New shapes are taken from the end of the list, in the order of the clicks. From here on they
    // are named by id, which stays right if the list is reordered.
    const QString first = nodes()[before]->id();
    const QString second = nodes()[before + 1]->id();
    // Converts the shape's corners from scene to widget coordinates on each call, so the result
    // fits the mouse helpers and follows every move. An unknown id gives an empty rectangle.
    const auto rectOf = [&](const QString &id) {
        for (const auto &node : nodes())
            if (node->id() == id)
                return QRectF(canvas->widgetPoint(node->rect().topLeft()),
                              canvas->widgetPoint(node->rect().bottomRight()));
        return QRectF();
    };
    // Added one after the other, the second is stepped aside so that the first still shows.
    EXPECT_FALSE(rectOf(second).contains(rectOf(first))) << "the second shape landed on the first";
    if (rectOf(first).intersects(rectOf(second))) {
        // As a user would: the one on top is dragged aside, so that the connection can be tried.
        const QPointF from = rectOf(second).center();
        // Moves by the first shape's width plus 150. If both start at the same left edge and the
        // first is 160 wide, the second moves by 310 and leaves a gap of 150.
        drag(canvas, from, from + QPointF(rectOf(first).width() + 150, 0));
        ASSERT_TRUE(eventually([&] { return !rectOf(first).intersects(rectOf(second)); }))
            << "the shape on top did not move aside";
    }

    // The first shape selected, its connection point dragged onto the second.
    click(canvas, rectOf(first).center());
    // Selection and handle are awaited together, because the drag below starts from the handle's
    // centre, which means nothing while its rectangle is empty.
    ASSERT_TRUE(eventually([&] {
        return canvas->selectedId() == first && !canvas->connectHandleRect().isEmpty();
    })) << "the clicked shape shows no connection point";
    drag(canvas, canvas->connectHandleRect().center(), rectOf(second).center(), 20);
    EXPECT_TRUE(eventually([&] { return canvas->controller()->scene()->edges().size() == 1; }))
        << "dropping on the second shape made no connection";
    // The connection is awaited in the store before the next edit begins, so a failure here is not
    // mixed up with one from typing into the shape.
    EXPECT_TRUE(storedSoon(QStringLiteral("Mind map"), [](const DocumentPtr &page) {
        return page && page->canvas() && page->canvas()->edges().size() == 1;
    })) << "the connection is not stored";

    // Text typed into a shape shows as it is typed, not only once the shape is let go.
    doubleClick(canvas, rectOf(second).center());
    // Keys go to whatever has the focus, so the field has to have it before the text is typed.
    ASSERT_TRUE(eventually([&] { return canvas->textEditor() && canvas->textEditor()->hasFocus(); }))
        << "a double click on the shape opened no field for its text";
    type(QStringLiteral("Plan WW"));
    // Dark grey pixels where the field is, as the screen shows it: the letters (and the caret), not
    // a coloured frame.
    const auto letters = [&] {
        const QImage shown = onScreen(canvas->textEditor());
        int dark = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                // The gap between the strongest and the weakest channel tells grey from colour:
                // (80, 85, 90) has a spread of 10, (30, 60, 200) one of 170.
                const int spread =
                    std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
                // A pixel has to be dark and nearly colourless. (80, 85, 90) has grey value 84 and
                // counts; (30, 60, 200) is darker at 71 but is left out for its spread.
                dark += qGray(c.rgb()) < 110 && spread < 24 ? 1 : 0;
            }
        return dark;
    };
    // More than 60 dark pixels are asked for, so a thin caret alone does not pass: one pixel wide
    // and 20 high, it would give 20.
    EXPECT_TRUE(eventually([&] { return letters() > 60; }, std::chrono::seconds(5)))
        << "the letters typed into the shape are not seen: " << letters();
    key(Qt::Key_Escape);
    EXPECT_TRUE(storedSoon(QStringLiteral("Mind map"), [](const DocumentPtr &page) {
        return page && page->canvas() &&
               std::ranges::any_of(page->canvas()->nodes(), [](const NodePtr &node) {
                   // Other kinds of node give null here, such as the card made from the page's own
                   // line, so the pointer is tested before its text is read.
                   const auto *shape = node->as<ShapeNode>();
                   return shape && shape->text() == u"Plan WW";
               });
    })) << "the shape's text is not stored";
}

// A row deleted from its menu comes back with Ctrl+Z and opens its page; the page is a live one
// in the store, with its text and sub-page, also after the program quit.
TEST(Journeys, UndoARowDeletionAndOpenTheRow) {
    JourneyHome home;
    // The backup goes in before the start, so the scene finds the page, its rows and their pages
    // already stored.
    ASSERT_TRUE(home.importBackup(journey_backup::errandsBackup(QDate::currentDate())));
    ASSERT_TRUE(home.start(QStringLiteral("DeleteARowUndoItAndOpenIt")));
    const auto databases =
        blocksOf<DatabaseBlock>(storedPage(home.databasePath(), QStringLiteral("Errands")));
    ASSERT_EQ(databases.size(), 1);
    ASSERT_EQ(databases.first()->rows().size(), 3);
    // Index 1 is the row the scene deletes and brings back. Finding it there also shows that undo
    // put it in its old place.
    const QString pageId = databases.first()->rows()[1].pageId().value_or(QString());
    // The row that comes back names a page with a new id, not the one from the backup. The queries
    // below therefore go by the id read from the row.
    EXPECT_NE(pageId, QString::fromLatin1(journey_backup::kPassportPageId));
    // The deletion flag is selected rather than filtered on, so a page still marked as deleted
    // fails its own check instead of looking as if it were missing.
    const auto stored = home.rows(
        QStringLiteral("SELECT title, is_deleted, content FROM knowledge_items WHERE id = '%1'").arg(pageId));
    ASSERT_EQ(stored.size(), 1) << "the row names a page that is not stored";
    EXPECT_EQ(stored[0].value(QStringLiteral("title")).toString(), QStringLiteral("Renew the passport"));
    EXPECT_EQ(stored[0].value(QStringLiteral("is_deleted")).toInt(), 0);
    EXPECT_TRUE(stored[0].value(QStringLiteral("content")).toString().contains(QStringLiteral("this week")));
    // Sub-pages are found through the new page's id. One still hanging on the old page would not
    // be counted.
    const auto subPages = home.rows(
        QStringLiteral("SELECT content FROM knowledge_items WHERE parent_id = '%1' AND is_deleted = 0")
            .arg(pageId));
    ASSERT_EQ(subPages.size(), 1) << "the sub-page did not come back with its page";
    EXPECT_TRUE(
        subPages[0].value(QStringLiteral("content")).toString().contains(QStringLiteral("old passport")));
}

TEST_F(PageScene, DeleteARowUndoItAndOpenIt) {
    MainPage *main = continueAsGuest();
    ASSERT_TRUE(main);
    auto *nav = findVisible<DesktopBottomNavBar>(main);
    ASSERT_TRUE(nav);
    click(nav->button(1));
    KnowledgeCardGrid *grid = nullptr;
    ReorderableGridCard *card = nullptr;
    // The card is looked up by the page's fixed id and may be null until the grid has loaded, so
    // each try starts again from the grid.
    ASSERT_TRUE(eventually([&] {
        grid = findVisible<KnowledgeCardGrid>(main);
        card = grid ? grid->cardFor(QString::fromLatin1(journey_backup::kErrandsPageId)) : nullptr;
        return card && card->isVisible();
    })) << "the page is not on the grid";
    click(card);
    KnowledgeEditorPage *editor = nullptr;
    DatabaseBlockWidget *database = nullptr;
    DatabaseTableView *table = nullptr;
    // Each lookup depends on the one before, and a null anywhere simply makes the try fail. All
    // three rows must be there before the second one is deleted.
    ASSERT_TRUE(eventually([&] {
        editor = findVisible<KnowledgeEditorPage>(main);
        database = editor ? findVisible<DatabaseBlockWidget>(editor) : nullptr;
        table = database ? database->tableView() : nullptr;
        return table && table->isVisible() && database->block()->rows().size() == 3;
    })) << "the page with its database did not open";
    // Reads the block again on each call, so the waits below see the deletion and the undo.
    const auto rowCount = [&] { return database->block()->rows().size(); };

    // The second row's handle, shown while the pointer is over the row, opens its menu.
    moveTo(table, table->cellRectOf(1, 0).center());
    // The handle fades in with the table's gutter, so the click waits until it is practically
    // opaque.
    ASSERT_TRUE(eventually([&] { return table->gutterShownOpacity() > 0.99; }));
    click(table, table->handleRectOf(1).center());
    AnchoredMenu *menu = nullptr;
    ASSERT_TRUE(eventually([&] { return (menu = findVisible<AnchoredMenu>(&window())) != nullptr; }))
        << "the handle opened no menu";
    ASSERT_TRUE(eventually([&] { return cameIn(menu); })) << "the handle's menu never came in";
    // Row 0 of the menu is "Delete row", as the failure message below says.
    click(menu, menu->rowRect(0).center());
    ASSERT_TRUE(eventually([&] { return rowCount() == 2; })) << "\"Delete row\" left the row";
    // Waits for the menu to go, so that Ctrl+Z is pressed with no menu in the way. The result is
    // not checked: a slow fade is no failure in itself.
    eventually([&] { return findVisible<AnchoredMenu>(&window()) == nullptr; });

    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(eventually([&] { return rowCount() == 3; })) << "Ctrl+Z did not bring the row back";
    // The title at index 1 shows that the row returned to its place between the others and not to
    // the end.
    EXPECT_EQ(database->block()->rows()[1].cachedTitle(), QStringLiteral("Renew the passport"));

    // Opened from the icon beside its title, the row shows its page with its line. The pointer
    // comes over the row anew, as it does when the user reaches for the icon.
    moveTo(table, table->cellRectOf(0, 0).center());
    // Leaving for the first row and coming back makes the table see the pointer enter the second
    // row, which a move within the same row would not do.
    moveTo(table, table->cellRectOf(1, 0).center());
    ASSERT_TRUE(eventually([&] { return table->hoveredRowId() == database->block()->rows()[1].id(); }))
        << "hovered: " << table->hoveredRowId().value_or(u"none"_qs).toStdString() << "; under the pointer:"
        << describe(window().childAt(table->mapTo(&window(), table->cellRectOf(1, 0).center().toPoint())));
    idle(std::chrono::milliseconds(200));
    click(table, table->openIconRectOf(1).center());
    KnowledgeEditorPage *rowPage = nullptr;
    // The page with the table can still be among the children, so it is skipped, and the visible
    // page that is left is the row's.
    ASSERT_TRUE(eventually([&] {
        for (KnowledgeEditorPage *page : main->findChildren<KnowledgeEditorPage *>())
            if (page != editor && page->isVisible()) rowPage = page;
        return rowPage != nullptr;
    })) << "opening the row does nothing";
    EXPECT_EQ(rowPage->cubit().state().title, QStringLiteral("Renew the passport"));
    const auto blocks = rowPage->editor()->state().document()->blocks();
    ASSERT_FALSE(blocks.isEmpty());
    // Another kind of block gives null here, so this has to hold before the text is read on the
    // next line.
    ASSERT_TRUE(blocks[0]->as<TextBlock>());
    EXPECT_EQ(blocks[0]->as<TextBlock>()->text(), QStringLiteral("Renew the passport this week"));
    EXPECT_GT(paintedShare(onScreen(rowPage->editor())), 0.002) << "the row's page shows nothing";
    // The owner page stores the row as it names the page now, before the program quits.
    EXPECT_TRUE(storedSoon(QStringLiteral("Errands"), [&](const DocumentPtr &page) {
        // Comparing with the open page's id also fails if the row has no page, since an empty
        // optional equals no string.
        const auto databases = blocksOf<DatabaseBlock>(page);
        return !databases.isEmpty() && databases.first()->rows().size() == 3 &&
               databases.first()->rows()[1].pageId() == rowPage->cubit().state().id;
    }));
}

// Another device's edit of the page's first line arrives while the caret is in it, twice; the
// user goes on typing at the end of the line each time. Both edits show in the line, and what is
// typed lands where the user sees it.
TEST(Journeys, AnotherDevicesEditShowsInTheLineBeingTypedIn) {
    JourneyHome home;
    ASSERT_TRUE(home.start(QStringLiteral("TypeOnInALineAnotherDeviceChanged")));
    const auto texts = blocksOf<TextBlock>(storedPage(home.databasePath(), QStringLiteral("Clock")));
    ASSERT_FALSE(texts.isEmpty());
    // The text records every step in order: "A live edit" replaced the first words, " plus B" was
    // typed, " again" came from the other device, and " zz" was typed last. A lost or misplaced
    // edit changes it.
    EXPECT_EQ(texts.first()->text(), QStringLiteral("A live edit plus B again zz"));
}

class PeerEditScene : public PageScene {
protected:
    // The first line of the page as another device stored it, written as LAN sync and the server
    // sync write what they receive: stamped a second after this device's clock.
    bool anotherDeviceWrites(const QString &title, const QString &firstLine) {
        // The page's id is generated when the scene creates it, so it is looked up by title first.
        const QString id =
            readValue(databasePath(),
                      QStringLiteral("SELECT id FROM knowledge_items WHERE title = '%1'").arg(title))
                .toString();
        // Three layers: the outer optional says that the read has ended, the result says whether
        // it worked, and the inner optional says whether the page exists.
        std::optional<DbResult<std::optional<KnowledgeItemModel>>> read;
        auto reading = test_support::awaitInto(sl.get<AppDatabase>().knowledgeDao().getById(id), read);
        // The layers are tested from the outside in, each making the next one readable. After this
        // line the three dereferences below are valid.
        if (!eventually([&] { return read.has_value(); }) || !*read || !**read) return false;
        KnowledgeItemModel copy = ***read;
        const auto document = BlockSerializer::deserialize(copy.content);
        if (!document) return false;
        // The blocks are copied into a list of their own, so the line is changed there and the
        // document that was read stays as it is.
        BlockList blocks = (*document)->blocks();
        // The first text block need not be the first block, so blocks of other kinds before it are
        // passed over and kept.
        const auto first = std::ranges::find_if(blocks, [](const BlockPtr &b) { return b->as<TextBlock>(); });
        if (first == blocks.end()) return false;
        *first = (*first)->as<TextBlock>()->copyWith({.text = firstLine});
        copy.content = BlockSerializer::serialize(*(*document)->copyWith({.blocks = blocks}));
        // The later stamp makes this copy the newer of the two, so that it is not taken for an
        // outdated version of the page.
        copy.updatedAt = QDateTime::currentDateTime().addSecs(1);
        // The same form in which a sync delivers its pages: a list under "knowledge", here with a
        // single entry.
        WireJson data = {{"knowledge", WireJson::array({DataTransformer::knowledgeToJson(copy)})}};
        std::optional<WireResult<AppliedChanges>> applied;
        auto applying =
            test_support::awaitInto(sl.get<ServerDataApplier>().applyServerData(std::move(data)), applied);
        // True if the apply finished in time and also succeeded, so a timeout and an error both
        // come back as false.
        return eventually([&] { return applied.has_value(); }) && *applied;
    }
    // Whether the page's editor paints `text` and not `gone`.
    bool paints(KnowledgeEditorPage *editor, const QString &text, const QString &gone) {
        // Records what the editor paints rather than what its document holds, so a change that
        // reached the data but not the screen is noticed.
        const QList<TextRecorder::Text> texts = TextRecorder::record(&window(), editor->editor());
        const auto has = [&](const QString &wanted) {
            // Whole texts are compared, not parts of them. That matters in the second round, where
            // the old line "A live edit plus B" is the beginning of the new one.
            return std::ranges::any_of(texts, [&](const TextRecorder::Text &t) { return t.text == wanted; });
        };
        return has(text) && !has(gone);
    }
    bool firstLineStored(const QString &title, const QString &text) {
        return storedSoon(title, [&](const DocumentPtr &page) {
            const auto texts = blocksOf<TextBlock>(page);
            return !texts.isEmpty() && texts.first()->text() == text;
        });
    }
};

TEST_F(PeerEditScene, TypeOnInALineAnotherDeviceChanged) {
    const QString title = QStringLiteral("Clock");
    KnowledgeEditorPage *editor = newPage(title);
    ASSERT_TRUE(editor);
    type(QStringLiteral("A clock test"));
    ASSERT_TRUE(firstLineStored(title, QStringLiteral("A clock test")));
    // The other device's edit should meet a page with nothing left to save, so the test waits for
    // that beyond the stored text.
    ASSERT_TRUE(eventually([&] { return !editor->cubit().hasUnsavedWork(); }));
    // A click into the line, at its end.
    const std::optional<QRectF> caret = editor->editor()->caretRect();
    // The caret's rectangle gives the point to click, so the scene cannot go on without it.
    ASSERT_TRUE(caret) << "the line has no caret";
    click(editor->editor(), caret->center() - QPointF(2, 0));

    ASSERT_TRUE(anotherDeviceWrites(title, QStringLiteral("A live edit")));
    // Polled, since the change travels from the store to the open page. The new text must be
    // painted and the old one gone within the same recording.
    EXPECT_TRUE(eventually([&] {
        return paints(editor, QStringLiteral("A live edit"), QStringLiteral("A clock test"));
    })) << "the page does not show the other device's line: "
        << TextRecorder::describe(TextRecorder::record(&window(), editor->editor()));
    // The line was replaced by a shorter one, 11 characters instead of 12, so the caret is sent to
    // the end of what is shown now before typing goes on.
    key(Qt::Key_End);
    type(QStringLiteral(" plus B"));
    EXPECT_TRUE(firstLineStored(title, QStringLiteral("A live edit plus B")));
    // The second edit from outside again waits until the typed words are saved, so both rounds
    // start from the same state.
    ASSERT_TRUE(eventually([&] { return !editor->cubit().hasUnsavedWork(); }));

    // This time the incoming line extends what was just typed, instead of replacing different
    // words as in the first round.
    ASSERT_TRUE(anotherDeviceWrites(title, QStringLiteral("A live edit plus B again")));
    EXPECT_TRUE(eventually([&] {
        return paints(editor, QStringLiteral("A live edit plus B again"),
                      QStringLiteral("A live edit plus B"));
    })) << "the page does not show the other device's line: "
        << TextRecorder::describe(TextRecorder::record(&window(), editor->editor()));
    key(Qt::Key_End);
    type(QStringLiteral(" zz"));
    EXPECT_TRUE(firstLineStored(title, QStringLiteral("A live edit plus B again zz")));
    // The screen is checked once more after the store, so a line that was saved correctly but is
    // still painted in its old form fails too.
    EXPECT_TRUE(
        paints(editor, QStringLiteral("A live edit plus B again zz"), QStringLiteral("A live edit plus B")));
}

} // namespace
