// The pages' list holds no page's content, so every write that starts from a listed page must
// leave the stored content as it is: over a real store, a page of pictures is changed in every way
// a list, a panel, an open editor or a sync changes it, and its content stays byte for byte.
#include "core/api/data_transformer.h"
#include "core/api/server_data_applier.h"
#include "core/api/server_write_registry.h"
#include "core/clock/manual_clock.h"
#include "core/database/daos/knowledge_dao.h"
#include "core/database/database_test_support.h"
#include "features/knowledge_base/data/repositories/knowledge_repository_impl.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/editor_document.h"
#include "features/knowledge_base/domain/document/knowledge_content_utils.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/usecases/add_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/delete_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/reorder_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/update_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/watch_knowledge_items.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/knowledge_base/presentation/cubit/knowledge_editor_cubit.h"
#include "features/knowledge_base/presentation/database/child_page_actions.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <functional>

using namespace database_test;

namespace {

// Stored pages were made and last updated at this time. The test clock starts three days later, so
// changes made through the bloc are newer than the rows, and an incoming copy dated a day before
// this is older.
const QDateTime kMade(QDate(2026, 3, 1), QTime(8, 0));

// A page as the editor stores a photo: a line of text and about 3 MB of picture data.
QString pictureContent() {
    // The array may start uninitialized because fillRange writes every byte: its size divides
    // evenly into 32-bit words. Base64 turns three bytes into four characters, so these 2 MB
    // become about 2.8 million characters.
    QByteArray picture(2 * 1024 * 1024, Qt::Uninitialized);
    // A fixed seed gives the same picture on every run, so a failure can be repeated.
    QRandomGenerator random(11);
    random.fillRange(reinterpret_cast<quint32 *>(picture.data()), picture.size() / 4);
    return QStringLiteral(R"({"version":1,"blocks":[{"type":"text","id":"t","text":"Holiday **photos**"},)"
                          R"({"type":"image","id":"i","data":"%1"}]})")
        .arg(QString::fromLatin1(picture.toBase64()));
}

// The knowledge state holder over the real repository of a store.
struct Knowledge {
    explicit Knowledge(AppDatabase &database, Clock &clock) : repository(database.knowledgeDao(), clock) {}

    // Declared first because the use cases are built on it and the bloc on them; destruction runs
    // the other way, the bloc first.
    KnowledgeRepositoryImpl repository;
    AddKnowledgeItem addItem{repository};
    DeleteKnowledgeItem deleteItem{repository};
    GetKnowledgeItems getItems{repository};
    ReorderKnowledgeItems reorderItems{repository};
    UpdateKnowledgeItem updateItem{repository};
    WatchKnowledgeItems watchItems{repository};
    GetKnowledgeItem getItem{repository};
    KnowledgeBloc bloc{{addItem, deleteItem, getItems, reorderItems, updateItem, watchItems, getItem}};
};

} // namespace

// Sets up a real database with two pages, "album" at order 0 holding the pictures and "other" at
// order 1, and a bloc that watches them. A test takes the page as the list shows it from listed(),
// changes it through the bloc or beside it, waits with settleWrites() and then compares the row
// that stored() reads straight from the database.
class KnowledgeListWritesTest : public DatabaseTest {
public:
    void SetUp() override {
        m_pictures = pictureContent();
        KnowledgeItemModel album{.id = "album",
                                 .title = "Album",
                                 .content = m_pictures,
                                 .createdAt = kMade,
                                 .updatedAt = kMade,
                                 .sortOrder = 0};
        KnowledgeItemModel other{.id = "other",
                                 .title = "Other",
                                 .content = "{}",
                                 .createdAt = kMade,
                                 .updatedAt = kMade,
                                 .sortOrder = 1};
        // The rows go in through the DAO before the bloc exists, so the full content is stored
        // without passing through any of the writes under test.
        ASSERT_TRUE(await(database().knowledgeDao().put(album)));
        ASSERT_TRUE(await(database().knowledgeDao().put(other)));
        m_knowledge = std::make_unique<Knowledge>(database(), m_clock);
        bloc().add(WatchKnowledgeItemsEvent{});
        // Tests begin by taking the album from the list, so the watch must have delivered it
        // first.
        ASSERT_TRUE(pumpUntil([&] { return listed("album").has_value(); }));
    }
    // The bloc and its repository work on the base class's database, so they are taken down while
    // it is still there.
    void TearDown() override { m_knowledge.reset(); }

    KnowledgeBloc &bloc() { return m_knowledge->bloc; }
    AppDatabase &store() { return database(); }
    // Gives nothing both while no list is loaded and when the page is not in it, so it also serves
    // as a condition to wait on. The page is returned as a copy and stays valid when the next list
    // replaces the state.
    std::optional<KnowledgeItem> listed(const QString &id) {
        if (const auto *loaded = std::get_if<KnowledgeLoaded>(&bloc().state())) {
            for (const KnowledgeItem &item : loaded->items)
                if (item.id() == id) return item;
        }
        return std::nullopt;
    }
    // The read can fail or find no row. Either fails the test, and an empty model is returned so
    // that the caller has something to compare and nothing empty is dereferenced.
    KnowledgeItemModel stored(const QString &id) {
        auto row = await(database().knowledgeDao().getById(id));
        EXPECT_TRUE(row && *row);
        return row && *row ? **row : KnowledgeItemModel{};
    }
    // Every write handed to the holder has landed and the list has been read again.
    void settleWrites() {
        // The writes come first: settling the database while one is still under way could return
        // before its change and the new list have arrived.
        pumpUntil([&] { return bloc().pendingWrites().count() == 0; });
        settle(database());
    }

    // Declared before m_knowledge, whose repository uses it, so that it is destroyed after it.
    ManualClock m_clock{QDateTime(QDate(2026, 3, 4), QTime(9, 0))};
    QString m_pictures;
    std::unique_ptr<Knowledge> m_knowledge;
};

TEST_F(KnowledgeListWritesTest, TheListHoldsEachPagesPreviewAndNoContent) {
    const auto album = listed("album");
    ASSERT_TRUE(album);
    EXPECT_FALSE(album->hasContent());
    // The stored text is "Holiday **photos**", so the preview is the words without their markup.
    // The next check ties it to the function that makes a preview from whole content.
    EXPECT_EQ(album->preview(), "Holiday photos");
    EXPECT_EQ(album->preview(), KnowledgeContentUtils::getContentPreview(m_pictures).value());

    // The page read by its id holds its content.
    auto read = await(bloc().readPage("album"));
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->content());
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print millions of characters on a
    // failure.
    EXPECT_TRUE(*read->content() == m_pictures);

    // A sync's reload lists pages the same way.
    auto reloaded = await(m_knowledge->getItems.call(NoParams{}));
    ASSERT_TRUE(reloaded);
    for (const KnowledgeItem &page : *reloaded)
        EXPECT_FALSE(page.hasContent()) << page.id().toStdString();
}

TEST_F(KnowledgeListWritesTest, EveryWriteFromAListedPageKeepsItsPicturesByteForByte) {
    struct Case {
        const char *name;
        // Given the page as the list holds it.
        std::function<void(KnowledgeListWritesTest &, const KnowledgeItem &)> act;
        // Checks that the change itself reached the row; without it, a write that did nothing
        // would also leave the pictures intact and pass.
        std::function<void(const KnowledgeItemModel &)> did;
    };
    // The cases run in this order on the same stored page, so each one meets what those before it
    // left: the star set by the second is the one the third takes away.
    const Case cases[] = {
        {"renamed as a database row",
         [](KnowledgeListWritesTest &t, const KnowledgeItem &) {
             ChildPageActions actions(t.bloc(), t.m_clock);
             ASSERT_TRUE(actions.renameChildPage("album", "Trip"));
         },
         [](const KnowledgeItemModel &row) { EXPECT_EQ(row.title, "Trip"); }},
        {"starred on its card",
         [](KnowledgeListWritesTest &t, const KnowledgeItem &page) {
             t.bloc().add(UpdateKnowledgeItemEvent{page.id(), {.isFavorite = !page.isFavorite()}});
         },
         [](const KnowledgeItemModel &row) { EXPECT_TRUE(row.isFavorite); }},
        {"unstarred by a swipe",
         [](KnowledgeListWritesTest &t, const KnowledgeItem &page) {
             t.bloc().add(UpdateKnowledgeItemEvent{page.id(), {.isFavorite = false}});
         },
         [](const KnowledgeItemModel &row) { EXPECT_FALSE(row.isFavorite); }},
        {"given an icon and tags from another page",
         [](KnowledgeListWritesTest &t, const KnowledgeItem &page) {
             t.bloc().add(
                 UpdateKnowledgeItemEvent{page.id(), {.iconName = "camera", .tagIds = QStringList{"trip"}}});
         },
         [](const KnowledgeItemModel &row) {
             EXPECT_EQ(row.iconName, "camera");
             EXPECT_EQ(row.tagIds, QStringList{"trip"});
         }},
        {"reordered",
         [](KnowledgeListWritesTest &t, const KnowledgeItem &page) {
             // The album is handed over second, so its order goes from 0 to 1.
             t.bloc().add(ReorderKnowledgeItemsEvent{{*t.listed("other"), page}});
         },
         [](const KnowledgeItemModel &row) { EXPECT_EQ(row.sortOrder, 1); }},
        {"added again from its listed copy",
         [](KnowledgeListWritesTest &t, const KnowledgeItem &page) {
             // The id is stored already and the listed copy has no content, so this add must
             // change the existing row without emptying its content.
             t.bloc().add(AddKnowledgeItemEvent{page.copyWith({.title = QString("Added")})});
         },
         [](const KnowledgeItemModel &row) { EXPECT_EQ(row.title, "Added"); }},
        {"updated whole from its listed copy",
         [](KnowledgeListWritesTest &t, const KnowledgeItem &page) {
             // Goes past the bloc to the repository with a whole page, where missing content has
             // to mean "leave it as it is" and not "clear it".
             ASSERT_TRUE(
                 await(t.m_knowledge->repository.updateItem(page.copyWith({.title = QString("Whole")}))));
         },
         [](const KnowledgeItemModel &row) { EXPECT_EQ(row.title, "Whole"); }},
        {"made full width and left out of the graph in its editor before its text was read",
         [](KnowledgeListWritesTest &t, const KnowledgeItem &page) {
             // A listed page brings no content, so the editor starts out loading it. The settings
             // are changed and the editor closed before the loop has run, so these writes are made
             // without the text being known.
             KnowledgeEditorCubit editor({}, page, t.bloc(), t.m_clock);
             ASSERT_TRUE(editor.state().isLoadingContent);
             editor.setFullWidth(true);
             editor.setHideFromGraph(true);
             editor.toggleFavorite();
             editor.close();
         },
         [](const KnowledgeItemModel &row) {
             EXPECT_TRUE(row.isFullWidth);
             EXPECT_TRUE(row.hideFromGraph);
         }},
        {"starred and given tags in its editor once its text was read",
         [](KnowledgeListWritesTest &t, const KnowledgeItem &page) {
             KnowledgeEditorCubit editor({}, page, t.bloc(), t.m_clock);
             // Here the stored text has arrived before the changes, so the editor holds the full
             // pictures when it writes the star and the tags.
             ASSERT_TRUE(pumpUntil([&] { return !editor.state().isLoadingContent; }));
             EXPECT_TRUE(editor.state().content == t.m_pictures);
             editor.toggleFavorite();
             editor.setTags({"sea"});
             editor.close();
         },
         [](const KnowledgeItemModel &row) { EXPECT_EQ(row.tagIds, QStringList{"sea"}); }},
        {"an older copy from a paired device or the server",
         [](KnowledgeListWritesTest &t, const KnowledgeItem &) {
             ServerWriteRegistry registry{t.m_clock};
             ServerDataApplier applier(t.store(), registry, t.m_clock);
             // Starts from the current row and changes its title and content, but dates it a day
             // before the page was made. Applying it has to succeed and still leave the newer row
             // alone.
             KnowledgeItemModel older = t.stored("album");
             older.title = "Older";
             older.content = "{}";
             older.updatedAt = kMade.addDays(-1);
             WireJson data = {{"knowledge", WireJson::array({DataTransformer::knowledgeToJson(older)})}};
             ASSERT_TRUE(await(applier.applyServerData(std::move(data))));
         },
         [](const KnowledgeItemModel &row) { EXPECT_NE(row.title, "Older"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a later time than the one before, so no two changes carry the same
        // moment.
        m_clock.advance(std::chrono::minutes(1));
        // Taken from the list anew each time, because the case before has changed the page.
        const auto page = listed("album");
        ASSERT_TRUE(page);
        // The cases mean something only if the copy they start from has no content to write back.
        ASSERT_FALSE(page->hasContent());
        c.act(*this, *page);
        settleWrites();
        const KnowledgeItemModel row = stored("album");
        EXPECT_TRUE(row.content == m_pictures) << "the page's pictures changed";
        c.did(row);
    }
}

// A whole text given to the editor before the stored one was read (as a canvas or a test gives
// it) was made without the stored one: it is not taken, its save never comes, and the read shows
// the pictures. Once they are read, a text given is the page's text, saved whole.
TEST_F(KnowledgeListWritesTest, AWholeTextIsTakenOnlyOnceTheStoredOneWasRead) {
    const auto page = listed("album");
    ASSERT_TRUE(page);
    KnowledgeEditorCubit editor({}, *page, bloc(), m_clock);
    ASSERT_TRUE(editor.state().isLoadingContent);
    const DocumentPtr given = EditorDocument::create({TextBlock::create(QStringLiteral("Given whole"))});
    // The text is offered both as a document and as serialized content, and neither may end the
    // loading or leave a save waiting.
    editor.setDocument(given);
    editor.setContent(BlockSerializer::serialize(*given));
    EXPECT_TRUE(editor.state().isLoadingContent);
    EXPECT_FALSE(editor.hasPendingAutoSave());
    // If a save were waiting after all, this much time would make it due before the stored text is
    // read; the checks below find the pictures both in the editor and in the row.
    m_clock.advance(KnowledgeEditorCubit::kLongestUnsaved);
    ASSERT_TRUE(pumpUntil([&] { return !editor.state().isLoadingContent; }));
    settleWrites();
    EXPECT_TRUE(editor.state().content == m_pictures);
    EXPECT_TRUE(stored("album").content == m_pictures);

    // The same document as before is accepted now, because the stored content has been read.
    editor.setDocument(given);
    m_clock.advance(KnowledgeEditorCubit::kAutoSaveDelay);
    // Both flags have to clear: the change is no longer open and its save is not still running.
    ASSERT_TRUE(pumpUntil([&] { return !editor.state().isDirty && !editor.state().isSaving; }));
    settleWrites();
    EXPECT_EQ(editor.state().document, given);
    EXPECT_TRUE(stored("album").content == BlockSerializer::serialize(*given));
    editor.close();
}
