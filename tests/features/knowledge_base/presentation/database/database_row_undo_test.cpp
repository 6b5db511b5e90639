// Undoing the deletion of a database row over the real store: the row's page comes back with its
// sub-pages and text, as pages that the sync sends to the other devices, and redo deletes it again.
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"

#include "app/app_test_support.h"
#include "core/api/sync_coordinator.h"
#include "core/database/daos/knowledge_dao.h"
#include "core/database/daos/sync_queue_dao.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/database_block.h"
#include "features/knowledge_base/domain/document/page_ref_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/knowledge_base/presentation/cubit/knowledge_editor_cubit.h"
#include "features/knowledge_base/presentation/database/database_block_widget.h"
#include "features/knowledge_base/presentation/editor/block_text_editing_controller.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "shared/animations/page_navigator.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// All stored pages share this fixed time, so a copy that keeps its page's creation time can be
// told from one stamped at the moment of the undo.
const QDateTime kWritten(QDate(2026, 2, 20), QTime(18, 30));

// Puts the blocks into a whole document first, so the text has the same form as a saved page and
// can be read back by the serializer.
QString textOf(const BlockList &blocks) {
    return BlockSerializer::serialize(*EditorDocument::create(blocks));
}

// The rows of the owner page's database, each with its page, by the row's title.
struct Row {
    QString id;
    QString pageId;
    QString title;
};
// The order counts: the tests expect the ids as r1, r2, r3. Only p2, the page of r2, gets a
// sub-page.
const Row kRows[] = {
    {"r1", "p1", "Call the plumber"}, {"r2", "p2", "Renew the passport"}, {"r3", "p3", "Book the flights"}};

// Holds the app over its real store, with an "owner" page whose database has three rows. Tests
// open a page, act on m_table or through the undo and redo keys, then call settle() or pump until
// the store has caught up, and compare what the table shows with what is stored.
class DatabaseRowUndoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come first, as everything below takes its objects from the locator.
        app.initLocator();
        // Made now, so that its queue hears every write from here on.
        app.locator.get<SyncCoordinator>();
        QList<DbRow> rows;
        for (const Row &row : kRows)
            rows.append(DbRow(row.id, row.pageId, row.title));
        // The table is block 0 of the owner page and an empty text line follows it. A test further
        // down deletes the table by that position.
        const auto table = DatabaseBlock::empty(u"Name"_qs)->copyWith({.rows = rows});
        store(page(u"owner"_qs, u"Errands"_qs, textOf({table, TextBlock::create(u""_qs)})));
        // Each row's page holds a line; the second one's also a sub-page of its own.
        for (const Row &row : kRows) {
            // The line is the row's title plus " this week", which lets a test recognise the page
            // by its text after it has been copied.
            BlockList blocks{TextBlock::create(row.title + u" this week"_qs)};
            // The reference becomes block 1 of p2, after its line of text, and p2's stored content
            // then names the sub-page by its id.
            if (row.pageId == u"p2")
                blocks.append(PageRefBlock::create(std::nullopt, u"sub"_qs, u"Documents"_qs));
            store(page(row.pageId, row.title, textOf(blocks), u"owner"_qs));
        }
        store(page(u"sub"_qs, u"Documents"_qs, textOf({TextBlock::create(u"Photo, old passport"_qs)}),
                   u"p2"_qs));
        // Lets the writes of the setup reach the queue before a test looks at it.
        settle();
        // The bloc starts watching only once the pages are stored; the wait that follows makes
        // sure it lists all five before a page is opened.
        bloc().add(WatchKnowledgeItemsEvent{});
        ASSERT_TRUE(loaded({u"owner"_qs, u"p1"_qs, u"p2"_qs, u"p3"_qs, u"sub"_qs}));
        navigator.resize(1000, 700);
        // The navigator counts as shown, so its pages are laid out and take key events, but no
        // window appears on the screen.
        navigator.setAttribute(Qt::WA_DontShowOnScreen);
        // The plain root widget stays at the bottom of the stack, so a depth of 1 means that no
        // editor page is open.
        navigator.setRoot(new QWidget);
        navigator.show();
    }

    // Without a parentId the page lies at the top level, as the owner page does.
    static KnowledgeItem page(const QString &id, const QString &title, const QString &content,
                              std::optional<QString> parentId = std::nullopt) {
        return KnowledgeItem({.id = id,
                              .title = title,
                              .content = content,
                              .parentId = std::move(parentId),
                              .createdAt = kWritten,
                              .updatedAt = kWritten});
    }
    // A failed ASSERT here ends only this function, though it still marks the test as failed.
    void store(const KnowledgeItem &item) {
        ASSERT_TRUE(AppFixture::run(database().knowledgeDao().put(KnowledgeItemModel::fromEntity(item))));
    }
    AppDatabase &database() { return app.locator.get<AppDatabase>(); }
    KnowledgeBloc &bloc() { return app.locator.get<KnowledgeBloc>(); }
    // Two rounds, because work finished in the first may start another timed write, which the
    // second then lets through. One second each is well past the 300 ms.
    void settle() {
        // The queue gathers for 300 ms on the app's clock before it stores.
        app.clock.advance(1s);
        database_test::settle(database());
        app.clock.advance(1s);
        database_test::settle(database());
    }
    // The outer result tells whether the read worked, the inner optional whether the page exists.
    // A failed read is reported and gives nullopt; a page that is not there gives nullopt without
    // a failure, so callers that dereference must know it exists.
    std::optional<KnowledgeItemModel> stored(const QString &id) {
        const auto row = AppFixture::run(database().knowledgeDao().getById(id));
        EXPECT_TRUE(row);
        return row ? *row : std::nullopt;
    }
    // Live pages whose parent is `parentId`.
    QList<KnowledgeItemModel> liveChildrenOf(const QString &parentId) {
        // Deleted pages remain in the store with a mark, so they have to be left out by hand.
        QList<KnowledgeItemModel> children;
        const auto rows = AppFixture::run(database().knowledgeDao().getAll());
        for (const KnowledgeItemModel &row : rows.value())
            if (!row.isDeleted && row.parentId == parentId) children.append(row);
        return children;
    }
    bool loaded(const QStringList &ids) {
        // The list may hold further pages; only the ones asked for must be there. Until the bloc
        // has reached its loaded state the condition is false and the wait goes on.
        return database_test::pumpUntil([&] {
            const auto *list = std::get_if<KnowledgeLoaded>(&bloc().state());
            if (!list) return false;
            QSet<QString> listed;
            for (const KnowledgeItem &item : list->items)
                listed.insert(item.id());
            return std::ranges::all_of(ids, [&](const QString &id) { return listed.contains(id); });
        });
    }
    // Ids of the knowledge pages waiting in the sync queue; entries of other types are skipped.
    QStringList queuedPages() {
        QStringList ids;
        const auto queued = AppFixture::run(database().syncQueueDao().getAll());
        for (const auto &[key, entry] : queued.value())
            if (entry.type == u"knowledge") ids.append(entry.entityId);
        return ids;
    }

    // Pushes an editor for the stored page and points m_page and m_table at it. The other helpers
    // work on those two, so they act on the page opened last through here, not on a row's page
    // that the table opens itself.
    KnowledgeEditorPage *open(const QString &id = u"owner"_qs) {
        KnowledgeRepository &repository = app.locator.get<KnowledgeRepository>();
        auto *page = new KnowledgeEditorPage(
            {.knowledgeBloc = bloc(),
             .clock = app.clock,
             .pageStates =
                 [&repository](QStringList ids) { return repository.getPageStoreStates(std::move(ids)); }},
            stored(id)->toEntity());
        // Without a transition the new page is in place at once, and the events are handled before
        // its children are searched.
        navigator.push(page, {}, RouteTransition::none);
        QCoreApplication::processEvents();
        m_page = page;
        // On a page without a database value(0) gives a null pointer, which is why tests that need
        // the table assert it first.
        m_table = page->findChildren<DatabaseBlockWidget *>().value(0);
        return page;
    }
    // The row's page as the database names it now.
    QString pageOfRow(const QString &rowId) {
        // Reads the open table, not the store. The result is empty both when the row is gone and
        // when it has no page.
        for (const DbRow &row : m_table->block()->rows())
            if (row.id() == rowId) return row.pageId().value_or(QString());
        return {};
    }
    QStringList rowIds() {
        QStringList ids;
        for (const DbRow &row : m_table->block()->rows())
            ids.append(row.id());
        return ids;
    }
    // The keys as the user presses them, in the page's editor.
    void undo() {
        // The key goes to the editor of m_page, so the undo runs in that page's history even if
        // the change was made in its table.
        QTest::keyClick(m_page->editor(), Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    void redo() {
        QTest::keyClick(m_page->editor(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCoreApplication::processEvents();
    }
    // A page that is not stored at all is neither deleted nor live, so this and isLive() can both
    // be false.
    bool isDeleted(const QString &id) {
        const auto row = stored(id);
        return row && row->isDeleted;
    }
    bool isLive(const QString &id) {
        const auto row = stored(id);
        return row && !row->isDeleted;
    }
    // The page as the owner page's stored text names it for that row, once saved.
    QString storedPageOfRow(const QString &rowId) {
        // Parses the saved text instead of asking the widget, so it changes only after the owner
        // page has been saved. Text that cannot be read gives an empty id.
        const auto document = BlockSerializer::deserialize(stored(u"owner"_qs)->content);
        if (!document) return {};
        for (const BlockPtr &block : (*document)->blocks())
            if (const auto *table = block->as<DatabaseBlock>())
                for (const DbRow &row : table->rows())
                    if (row.id() == rowId) return row.pageId().value_or(QString());
        return {};
    }

    // Members are destroyed in reverse order, so the navigator goes before the app whose bloc and
    // clock the opened pages refer to. Keep app first.
    AppFixture app;
    PageNavigator navigator;
    KnowledgeEditorPage *m_page = nullptr;
    DatabaseBlockWidget *m_table = nullptr;
};

// Follows one row through delete, undo, redo and undo again. Each undo must bring the row back
// with a page under a new id, and the copies are compared with the pages as they were stored
// before the deletion.
TEST_F(DatabaseRowUndoTest, UndoBringsTheRowsPageBackWithItsSubPageAndRedoDeletesItAgain) {
    // Taken before the deletion, as the reference for everything the copy must match.
    const KnowledgeItemModel page = *stored(u"p2"_qs);
    const KnowledgeItemModel subPage = *stored(u"sub"_qs);
    open();
    ASSERT_TRUE(m_table);
    m_table->deleteRow(u"r2"_qs);
    settle();
    ASSERT_EQ(rowIds(), (QStringList{u"r1"_qs, u"r3"_qs}));
    ASSERT_TRUE(isDeleted(u"p2"_qs) && isDeleted(u"sub"_qs));
    // Shows below that the copy's id got into the queue through the undo and was not there
    // already.
    const QStringList queuedBefore = queuedPages();

    undo();
    ASSERT_EQ(rowIds(), (QStringList{u"r1"_qs, u"r2"_qs, u"r3"_qs}));
    // The table names the copy right after the undo, while the page itself is written a little
    // later, so the test waits for it.
    const QString copyId = pageOfRow(u"r2"_qs);
    ASSERT_NE(copyId, u"p2"_qs) << "the same page made live again would not reach the other devices";
    ASSERT_TRUE(database_test::pumpUntil([&] { return isLive(copyId); })) << "the row's page stays deleted";
    settle();
    const KnowledgeItemModel copy = *stored(copyId);
    const QList<KnowledgeItemModel> subPages = liveChildrenOf(copyId);
    ASSERT_EQ(subPages.size(), 1) << "the sub-page comes back with it";
    const KnowledgeItemModel subCopy = subPages[0];
    // The sub-page is a copy as well; its old id belongs to a deleted page.
    EXPECT_NE(subCopy.id, u"sub"_qs);
    EXPECT_EQ(copy.title, page.title);
    EXPECT_EQ(copy.parentId, u"owner"_qs);
    EXPECT_EQ(copy.createdAt, page.createdAt);
    // The copy's text may differ in one place, the sub-page's id. The quotes are part of the
    // search, so only the whole value "sub" is replaced and not those letters inside a word; the
    // QString is a copy because replace() works in place.
    EXPECT_EQ(copy.content, QString(page.content).replace(u"\"sub\""_qs, u'"' + subCopy.id + u'"'))
        << "byte for byte, naming the sub-page's copy";
    EXPECT_EQ(subCopy.title, subPage.title);
    EXPECT_EQ(subCopy.content, subPage.content);
    EXPECT_TRUE(isDeleted(u"p2"_qs) && isDeleted(u"sub"_qs)) << "the deletion the other devices hold stands";
    // Written like any edit: the sync sends the copies to the server and the paired devices.
    const QStringList queued = queuedPages();
    EXPECT_TRUE(queued.contains(copyId) && queued.contains(subCopy.id)) << queued.join(u' ').toStdString();
    EXPECT_FALSE(queuedBefore.contains(copyId));
    // The owner page saves itself only after this delay, and until then its stored text does not
    // name the copy.
    app.clock.advance(KnowledgeEditorCubit::kAutoSaveDelay);
    ASSERT_TRUE(database_test::pumpUntil([&] { return storedPageOfRow(u"r2"_qs) == copyId; }))
        << "the stored page names the copy, also after a restart";

    // The row opens its page, with its text.
    ASSERT_TRUE(loaded({copyId}));
    m_table->openRow(u"r2"_qs);
    app.clock.advance(600ms);
    QCoreApplication::processEvents();
    // The owner page is an editor page too, so the cast alone would succeed even if nothing had
    // opened. That is why the result is also compared with m_page.
    auto *rowPage = qobject_cast<KnowledgeEditorPage *>(navigator.currentPage());
    ASSERT_TRUE(rowPage && rowPage != m_page) << "opening the row does nothing";
    EXPECT_EQ(rowPage->cubit().state().id, copyId);
    EXPECT_EQ(rowPage->editor()->state().document()->blocks()[0]->as<TextBlock>()->text(),
              u"Renew the passport this week"_qs);
    navigator.pop();
    // The owner page must be on top again before the redo key is sent to its editor.
    ASSERT_TRUE(database_test::pumpUntil([&] { return navigator.currentPage() == m_page; }));

    redo();
    EXPECT_EQ(rowIds(), (QStringList{u"r1"_qs, u"r3"_qs}));
    // Redo has to delete the copies, whose ids did not exist when the row was first deleted.
    // Deleting p2 and its sub-page again would leave these two live.
    ASSERT_TRUE(database_test::pumpUntil([&] { return isDeleted(copyId) && isDeleted(subCopy.id); }))
        << "redo deletes the row's page again";
    settle();

    // Once more: another copy, the text still the same.
    undo();
    // The second undo does not bring the first copy back to life but makes another, since that id
    // is by now a deleted page as well.
    const QString again = pageOfRow(u"r2"_qs);
    EXPECT_NE(again, copyId);
    ASSERT_TRUE(database_test::pumpUntil([&] { return isLive(again); }));
    settle();
    EXPECT_EQ(stored(again)->title, page.title);
    EXPECT_EQ(liveChildrenOf(again).size(), 1);
}

// Two rows deleted one after the other are two steps: each undo brings one back, each redo takes
// one away again, and the rows left alone keep their pages.
TEST_F(DatabaseRowUndoTest, SeveralRowsComeBackOneStepEachAndGoAgain) {
    open();
    ASSERT_TRUE(m_table);
    // Both rows go without a pause between them, yet they must stay two separate steps.
    m_table->deleteRow(u"r1"_qs);
    m_table->deleteRow(u"r3"_qs);
    settle();
    ASSERT_EQ(rowIds(), QStringList{u"r2"_qs});

    // The last deletion is undone first: r3 returns behind r2, then r1 in front of it, each in its
    // old place.
    undo();
    EXPECT_EQ(rowIds(), (QStringList{u"r2"_qs, u"r3"_qs}));
    undo();
    EXPECT_EQ(rowIds(), (QStringList{u"r1"_qs, u"r2"_qs, u"r3"_qs}));
    const QString first = pageOfRow(u"r1"_qs), third = pageOfRow(u"r3"_qs);
    EXPECT_NE(first, u"p1"_qs);
    EXPECT_NE(third, u"p3"_qs);
    // r2 was never deleted, so it must still name its original page and not a copy.
    EXPECT_EQ(pageOfRow(u"r2"_qs), u"p2"_qs);
    ASSERT_TRUE(database_test::pumpUntil([&] { return isLive(first) && isLive(third); }));
    EXPECT_EQ(stored(first)->title, u"Call the plumber"_qs);
    EXPECT_EQ(stored(third)->title, u"Book the flights"_qs);

    // The redos run in the order of the deletions, r1 and then r3, and must delete the pages made
    // by the undo.
    redo();
    redo();
    EXPECT_EQ(rowIds(), QStringList{u"r2"_qs});
    ASSERT_TRUE(database_test::pumpUntil([&] { return isDeleted(first) && isDeleted(third); }));
    EXPECT_TRUE(isLive(u"p2"_qs) && isLive(u"sub"_qs));
}

// A row renamed on its own page, then an undo in the database's page that takes the table's copy
// of the title back: opening the row again keeps the page's own title, and the copy follows it.
TEST_F(DatabaseRowUndoTest, OpeningARowKeepsItsPagesOwnTitleOverAnOlderCopyInTheTable) {
    // The title as the table holds it, which can differ from the one stored with the page.
    const auto rowTitle = [&] {
        for (const DbRow &row : m_table->block()->rows())
            if (row.id() == u"r2") return row.cachedTitle();
        return QString();
    };
    // Uses EXPECT because a lambda that returns a value cannot hold an ASSERT; callers must check
    // the pointer for null themselves.
    const auto openRowPage = [&] {
        m_table->openRow(u"r2"_qs);
        app.clock.advance(600ms);
        QCoreApplication::processEvents();
        auto *rowPage = qobject_cast<KnowledgeEditorPage *>(navigator.currentPage());
        EXPECT_TRUE(rowPage && rowPage != m_page) << "opening the row does nothing";
        return rowPage;
    };
    // Settles after leaving, so a title typed on the row's page is both stored and passed on to
    // the table before anything is compared.
    const auto back = [&] {
        navigator.pop();
        ASSERT_TRUE(database_test::pumpUntil([&] { return navigator.currentPage() == m_page; }));
        settle();
    };
    open();
    ASSERT_TRUE(m_table);
    KnowledgeEditorPage *rowPage = openRowPage();
    ASSERT_TRUE(rowPage);
    BlockTextEditingController *title = rowPage->editor()->state().titleController();
    // With start and end both at the end of the text the replaced range is empty, so " T2" is
    // added and the rest of the title stays.
    const int end = int(title->logicalText().size());
    title->replace(end, end, u" T2"_qs);
    back();
    ASSERT_EQ(stored(u"p2"_qs)->title, u"Renew the passport T2"_qs);
    ASSERT_EQ(rowTitle(), u"Renew the passport T2"_qs);

    // Takes back the title in the owner page's table only. The row's page still has "T2", so the
    // two now disagree on purpose.
    undo();
    ASSERT_EQ(rowTitle(), u"Renew the passport"_qs) << "the table's copy, as it was before";
    rowPage = openRowPage();
    ASSERT_TRUE(rowPage);
    // The page must open with its stored title and not with the older one from the row it was
    // opened from.
    EXPECT_EQ(rowPage->cubit().state().title, u"Renew the passport T2"_qs);
    settle();
    // Checked while the page is open and once more after going back, because either step could
    // write the older title over the stored one.
    EXPECT_EQ(stored(u"p2"_qs)->title, u"Renew the passport T2"_qs);
    back();
    EXPECT_EQ(stored(u"p2"_qs)->title, u"Renew the passport T2"_qs);
    EXPECT_EQ(rowTitle(), u"Renew the passport T2"_qs) << "the copy follows the page";
}

// Steps that take away what names pages without deleting them: the pages stay live throughout,
// and the undone step names them again.
TEST_F(DatabaseRowUndoTest, BlocksThatNamePagesTakeNoPageWithThem) {
    // The page to open and the pages named by the block that is deleted there.
    struct Case {
        const char *name;
        QString page;
        QStringList named;
    };
    const Case cases[] = {
        {"a database deleted with its rows", u"owner"_qs, {u"p1"_qs, u"p2"_qs, u"p3"_qs}},
        {"a sub-page line deleted", u"p2"_qs, {u"sub"_qs}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KnowledgeEditorPage *editorPage = open(c.page);
        KnowledgeBlockEditorState &editor = editorPage->editor()->state();
        // Keeps the document as it was, to compare with after the undo.
        const DocumentPtr before = editor.document();
        // Block 0 of the owner page is the database; block 1 of p2 is the sub-page line, after its
        // text.
        editor.deleteBlockById(before->blocks()[c.page == u"owner" ? 0 : 1]->id());
        settle();
        // The deletion has settled by now, so a page deleted along with the block would already
        // show as such in the store.
        for (const QString &id : c.named)
            EXPECT_TRUE(isLive(id)) << id.toStdString();
        undo();
        // Compares the serialized text, so the check is about content and not about both being the
        // same object.
        EXPECT_EQ(BlockSerializer::serialize(*editor.document()), BlockSerializer::serialize(*before));
        settle();
        for (const QString &id : c.named)
            EXPECT_TRUE(isLive(id)) << id.toStdString();
        navigator.pop();
        // Back at the root alone, so the next case opens its page on an empty stack.
        ASSERT_TRUE(database_test::pumpUntil([&] { return navigator.depth() == 1; }));
    }
}

} // namespace
