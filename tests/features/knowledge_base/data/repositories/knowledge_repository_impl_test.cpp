/*
 * Checks how pages are listed, stamped, changed, deleted and restored by the repository, on an
 * SQLite file. Tests write through the repository and then look from outside it: at rows through
 * the DAO, at the file through RawFile, and at watched lists and write events gathered by a
 * Recorder. The repository takes its time from a manual clock that moves only when a test advances
 * it, so stamps are compared exactly. Where events are counted, settle() runs before the Recorder
 * is made, so that the writes of the setup are not among them. Two tests also prove that a page's
 * text is left unread, one by changing it behind the program's back and one through SQLite's
 * authorizer.
 */
#include "features/knowledge_base/data/repositories/knowledge_repository_impl.h"

#include "core/clock/manual_clock.h"
#include "core/database/daos/knowledge_dao.h"
#include "core/database/database_test_support.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/database_block.h"
#include "features/knowledge_base/domain/document/page_ref_block.h"
#include "features/knowledge_base/domain/document/text_block.h"

#include <sqlite3.h>

#include <atomic>
#include <tuple>
#include <type_traits>

using namespace database_test;

namespace {

const QDateTime kKnowledgeNow(QDate(2026, 3, 10), QTime(12, 0));

// The title is made from the id, by which the restore test finds copies whose new ids it cannot
// know. The text is "{}" and the creation time one day back unless told otherwise.
KnowledgeItem aPage(const QString &id, std::optional<int> sortOrder = std::nullopt,
                    const QDateTime &createdAt = kKnowledgeNow.addDays(-1),
                    std::optional<QString> parentId = std::nullopt) {
    return KnowledgeItem({.id = id,
                          .title = "Page " + id,
                          .content = "{}",
                          .parentId = parentId,
                          .createdAt = createdAt,
                          .sortOrder = sortOrder});
}

// A page's text as a page of twelve photos holds it: tens of kilobytes of picture data each.
QString twelvePictures() {
    // Each picture is 64 * 1024 = 65,536 characters of one letter, A for the first and L for the
    // twelfth, so the whole is a little over 786,000 characters. The text ends in "]}", which lets
    // a test cut two characters and append a block.
    QString blocks;
    for (int i = 0; i < 12; ++i)
        blocks += QStringLiteral(R"(%1{"type":"image","data":"%2"})")
                      .arg(i ? "," : "", QString(64 * 1024, QChar(u'A' + i)));
    return QStringLiteral(R"({"blocks":[%1]})").arg(blocks);
}

// What the statements the connection prepares do with the pages' text, as SQLite's authorizer
// tells it when each is prepared.
struct ContentUse {
    // Atomic because SQLite calls back on whichever thread prepares the statement, while the test
    // reads the flags on its own.
    std::atomic<bool> read = false;
    std::atomic<bool> written = false;
};

// Only watches: it answers SQLITE_OK to everything, so no statement is refused. The signature is
// the one sqlite3_set_authorizer asks for, and `use` is the pointer handed over with it.
int noteContentUse(void *use, int action, const char *table, const char *column, const char *, const char *) {
    auto &seen = *static_cast<ContentUse *>(use);
    // Table and column are null for actions that have none, so both are checked before they are
    // compared.
    const bool pages = table && qstrcmp(table, "knowledge_items") == 0;
    const bool content = pages && column && qstrcmp(column, "content") == 0;
    if (action == SQLITE_READ && content) seen.read = true;
    // An update names the column it sets, but an insert names only the table. Any insert of a page
    // therefore counts as writing its text.
    if ((action == SQLITE_UPDATE && content) || (action == SQLITE_INSERT && pages)) seen.written = true;
    return SQLITE_OK;
}

// Whether a write went through, whatever it answers besides.
template <typename T>
QCoro::Task<Result<void>> outcomeOf(QCoro::Task<Result<T>> task) {
    // The task is taken by value and moved, so this coroutine owns it while it waits. The value is
    // dropped and the error kept, which lets writes with different answers stand in one table of
    // cases.
    const Result<T> result = co_await std::move(task);
    if (!result) co_return std::unexpected(result.error());
    co_return Result<void>();
}

QStringList idsOf(const QList<KnowledgeItem> &items) {
    QStringList ids;
    for (const auto &item : items)
        ids.append(item.id());
    return ids;
}

} // namespace

class KnowledgeRepositoryImplTest : public DatabaseTest {
protected:
    KnowledgeDao &dao() { return database().knowledgeDao(); }
    // Built on first use, and again after reopenStore() has dropped it, so that it works on the
    // DAO of the database open now. It shares `m_clock` with the test, so advancing the clock
    // moves the next stamp.
    KnowledgeRepositoryImpl &repository() {
        if (!m_repository) m_repository = std::make_unique<KnowledgeRepositoryImpl>(dao(), m_clock);
        return *m_repository;
    }
    // A failed ASSERT here leaves only this helper; the test itself goes on. The repository sets
    // the stamp, so tests that need a stamp of their own put the row through the DAO instead.
    void add(const KnowledgeItem &item) { ASSERT_TRUE(await(repository().addItem(item))); }
    // Reads the row by id whether it is deleted or not. A row that is not there fails the test and
    // gives an empty model, so the caller's checks can still run.
    KnowledgeItemModel stored(const QString &id) {
        auto row = await(dao().getById(id));
        EXPECT_TRUE(row && *row);
        return row && *row ? **row : KnowledgeItemModel{};
    }

    // From now on, every statement the connection prepares tells `m_contentUse` what it does
    // with the pages' text. Statements prepared before are not seen: open the file anew first.
    void watchContentUse() {
        // The database and the flags come as parameters and not as captures: a coroutine keeps its
        // parameters in its frame, but captures live in the lambda object and go with it.
        auto install = [](AppDatabase &db, ContentUse &use) -> QCoro::Task<DbResult<void>> {
            auto job = [&use](DbSession &session) {
                // Set inside a database job, so it takes hold on the very connection the
                // repository's statements are prepared on.
                sqlite3_set_authorizer(session.sql().handle(), noteContentUse, &use);
                return DbResult<void>();
            };
            auto call = db.run(std::move(job));
            co_return co_await call;
        };
        m_contentUse.read = false;
        m_contentUse.written = false;
        ASSERT_TRUE(await(install(database(), m_contentUse)));
    }
    void reopenStore() {
        // The repository was built on the DAO of the database about to be reopened, so it has to
        // go first.
        m_repository.reset();
        reopen();
    }

    ManualClock m_clock{kKnowledgeNow};
    ContentUse m_contentUse;
    std::unique_ptr<KnowledgeRepositoryImpl> m_repository;
};

// Positions decide first: -1, then 0, then 2. "none" counts as 0 and ties with "zero", and the
// newer of the two, created one day ago and not three, comes first. "gone" has the lowest position
// and would lead the list if deleted pages were in it.
TEST_F(KnowledgeRepositoryImplTest, ListsLivePagesByPositionWithNoneAsZeroThenNewestFirst) {
    EXPECT_TRUE(await(repository().getItems())->isEmpty());
    add(aPage("two", 2));
    add(aPage("none", std::nullopt, kKnowledgeNow.addDays(-1)));
    add(aPage("minusOne", -1));
    add(aPage("zero", 0, kKnowledgeNow.addDays(-3)));
    add(aPage("gone", -5));
    ASSERT_TRUE(await(repository().deleteItem(QStringLiteral("gone"))));
    const auto items = await(repository().getItems());
    ASSERT_TRUE(items);
    EXPECT_EQ(idsOf(*items), QStringList({"minusOne", "none", "zero", "two"}));

    Recorder<QList<KnowledgeItem>> watched(repository().watchItems());
    ASSERT_TRUE(watched.waitForValues(1));
    EXPECT_EQ(idsOf(watched.values[0]), idsOf(*items));

    // A read by id finds a deleted page too; only an id that was never stored is an error.
    const auto deleted = await(repository().getItemById(QStringLiteral("gone")));
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->id(), "gone");
    const auto missing = await(repository().getItemById(QStringLiteral("nowhere")));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), DatabaseFailure("knowledge.db.notFound"));
}

// Lists hold no page's content, only the preview line and the text for search worked out as the
// rows were read; each write is followed, and a page read by its id holds its content.
TEST_F(KnowledgeRepositoryImplTest, ListedPagesCarryTheirPreviewAndTextAndNoContentThroughEveryWrite) {
    const auto withContent = [](const QString &id, const QString &content) {
        auto fields = aPage(id, 0).fields();
        fields.content = content;
        return KnowledgeItem(fields);
    };
    const QString pictures = twelvePictures();
    add(withContent("album", pictures));
    add(withContent("note", R"({"blocks":[{"type":"text","text":"# First **line**"}]})"));
    add(withContent("legacy", "Plain\n\ntext"));
    Recorder<QList<KnowledgeItem>> watched(repository().watchItems());
    ASSERT_TRUE(watched.waitForValues(1));
    const auto previewOf = [](const QList<KnowledgeItem> &items, const QString &id) {
        for (const KnowledgeItem &item : items) {
            EXPECT_FALSE(item.hasContent()) << item.id().toStdString();
            if (item.id() == id) return item.preview();
        }
        return QStringLiteral("<none>");
    };
    const auto textOf = [](const QList<KnowledgeItem> &items, const QString &id) {
        for (const KnowledgeItem &item : items)
            if (item.id() == id) return item.searchText();
        return QStringLiteral("<none>");
    };
    EXPECT_EQ(previewOf(watched.values.back(), "album"), "");
    // The preview drops the Markdown marks and the search text below keeps them. Text that is not
    // JSON is taken as it is: its blank line becomes one space in the preview and stays in the
    // search text.
    EXPECT_EQ(previewOf(watched.values.back(), "note"), "First line");
    EXPECT_EQ(previewOf(watched.values.back(), "legacy"), "Plain text");
    EXPECT_EQ(textOf(watched.values.back(), "album"), "") << "no picture data";
    EXPECT_EQ(textOf(watched.values.back(), "note"), "# First **line**");
    EXPECT_EQ(textOf(watched.values.back(), "legacy"), "Plain\n\ntext");

    // Cutting two characters takes off the closing "]}". A text block is then put after the
    // twelfth picture and the list is closed again, so the page gets its first words.
    ASSERT_TRUE(await(repository().changeItem(
        "album", {.content = pictures.chopped(2) + R"(,{"type":"text","text":"Sea"}]})"})));
    ASSERT_TRUE(watched.waitForValues(2));
    EXPECT_EQ(previewOf(watched.values.back(), "album"), "Sea");
    EXPECT_EQ(textOf(watched.values.back(), "album"), "Sea");
    ASSERT_TRUE(await(repository().changeItem("note", {.title = QStringLiteral("Renamed")})));
    ASSERT_TRUE(watched.waitForValues(3));
    EXPECT_EQ(previewOf(watched.values.back(), "note"), "First line");
    EXPECT_EQ(textOf(watched.values.back(), "note"), "# First **line**");
    // The watched list is carried from write to write, so it is compared with one read anew from
    // the store.
    const auto reloaded = await(repository().getItems());
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(previewOf(*reloaded, "album"), "Sea");
    EXPECT_EQ(textOf(*reloaded, "album"), "Sea");

    const auto read = await(repository().getItemById("album"));
    ASSERT_TRUE(read && read->content());
    EXPECT_TRUE(read->content()->endsWith(R"(,{"type":"text","text":"Sea"}]})"));
}

// A write that keeps a page's content (a star, an order, a deletion) does not read the content
// again for the list: the preview and the text for search stay what they were. Proven by a change
// of the content behind the program's back, which only a read would find.
TEST_F(KnowledgeRepositoryImplTest, AWriteThatKeepsTheContentKeepsThePreviewAndTextUnread) {
    // One text stands at the top and one inside a toggle without a title. The preview shows the
    // first only, while the search text holds both with a line break between: "Before" and
    // "Before\nZebra".
    const auto page = [](const QString &top, const QString &inToggle) {
        return QStringLiteral(R"({"blocks":[{"type":"text","text":"%1"},{"type":"toggle","title":"",)"
                              R"("children":[{"type":"text","text":"%2"}]}]})")
            .arg(top, inToggle);
    };
    auto fields = aPage("album", 0).fields();
    fields.content = page("Before", "Zebra");
    add(KnowledgeItem(fields));
    add(aPage("other", 1));
    Recorder<QList<KnowledgeItem>> watched(repository().watchItems());
    ASSERT_TRUE(watched.waitForValues(1));
    // The JSON holds no single quote, so it can stand in an SQL literal as it is. This write goes
    // past the repository, so from here on the file says "Behind" while the list still says
    // "Before".
    const QByteArray behind =
        ("UPDATE knowledge_items SET content = '" + page("Behind", "Lion") + "' WHERE id = 'album'").toUtf8();
    ASSERT_TRUE(RawFile(filePath()).execute(behind.constData()));
    const auto listedNow = [&] {
        for (const KnowledgeItem &item : watched.values.back())
            if (item.id() == "album") return item.preview() + " | " + item.searchText();
        return QString();
    };
    struct Case {
        const char *name;
        std::function<QCoro::Task<Result<void>>(KnowledgeRepositoryImpl &)> act;
    };
    const Case cases[] = {
        {"starred",
         [](KnowledgeRepositoryImpl &r) -> QCoro::Task<Result<void>> {
             KnowledgeItemPatch starred{.isFavorite = true};
             auto stamped = co_await r.changeItem("album", std::move(starred));
             if (!stamped) co_return std::unexpected(stamped.error());
             co_return {};
         }},
        {"reordered",
         [](KnowledgeRepositoryImpl &r) {
             // "album" moves from 0 to 1 and "other" from 1 to 0, so both rows really change.
             return r.reorderItems({aPage("other"), aPage("album")});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each write must bring one more list. The star takes the count from 1 to 2 and the
        // reorder from 2 to 3.
        const size_t before = watched.values.size();
        ASSERT_TRUE(await(c.act(repository())));
        ASSERT_TRUE(watched.waitForValues(before + 1));
        EXPECT_EQ(listedNow(), "Before | Before\nZebra");
    }
    // A write of the content reads it.
    ASSERT_TRUE(await(repository().changeItem("album", {.content = page("After", "Okapi")})));
    // The fourth list follows the first one, the star and the reorder. It shows the new text, so
    // the unread one above was not simply a list that had stopped changing.
    ASSERT_TRUE(watched.waitForValues(4));
    EXPECT_EQ(listedNow(), "After | After\nOkapi");
}

// A page written without content, as a list holds it, keeps the stored content; a new one gets
// an empty one.
TEST_F(KnowledgeRepositoryImplTest, AWriteOfAPageWithoutContentKeepsTheStoredOne) {
    const QString pictures = twelvePictures();
    add(KnowledgeItem([&] {
        auto fields = aPage("album", 0).fields();
        fields.content = pictures;
        return fields;
    }()));
    auto listed = await(repository().getItems());
    ASSERT_TRUE(listed && listed->size() == 1);
    const KnowledgeItem page = listed->front();
    ASSERT_FALSE(page.hasContent());
    // Adding a page whose id is already stored goes through another path than updating it, so both
    // are tried with the same copy out of the list.
    add(page.copyWith({.title = QStringLiteral("Added")}));
    // Compared with == inside EXPECT_TRUE, because EXPECT_EQ would print hundreds of kilobytes
    // twice on a mismatch.
    EXPECT_TRUE(stored("album").content == pictures);
    EXPECT_EQ(stored("album").title, "Added");
    ASSERT_TRUE(await(repository().updateItem(page.copyWith({.title = QStringLiteral("Updated")}))));
    EXPECT_TRUE(stored("album").content == pictures);
    EXPECT_EQ(stored("album").title, "Updated");
    KnowledgeItem::Fields fresh = aPage("fresh").fields();
    // Without content is not the same as with an empty one. There is no stored row to keep a text
    // from here, so the new row gets the empty string.
    fresh.content.reset();
    add(KnowledgeItem(fresh));
    EXPECT_EQ(stored("fresh").content, "");
}

TEST_F(KnowledgeRepositoryImplTest, AddingStampsTheTimeReplacesTheRowAndRevivesIt) {
    // The page claims a change nine days back, which must not reach the row: the stamp comes from
    // the clock.
    const auto added =
        await(repository().addItem(aPage("p").copyWith({.updatedAt = kKnowledgeNow.addDays(-9)})));
    ASSERT_TRUE(added);
    EXPECT_EQ(*added, kKnowledgeNow) << "it answers the time it stamped";
    EXPECT_EQ(stored("p").updatedAt, kKnowledgeNow);
    ASSERT_TRUE(await(repository().deleteItem(QStringLiteral("p"))));
    EXPECT_TRUE(stored("p").isDeleted);
    // Adding the deleted page again clears its deleted mark and takes over the new parent and
    // position.
    add(aPage("p", 3, kKnowledgeNow.addDays(-2), QStringLiteral("parent")));
    const KnowledgeItemModel row = stored("p");
    EXPECT_FALSE(row.isDeleted);
    EXPECT_EQ(row.parentId, "parent");
    EXPECT_EQ(row.sortOrder, 3);
}

// A page that came from a device whose clock runs ahead is changed here: each write is stamped just
// after it, or now over a page stamped earlier, so the change wins on every device. A write that
// answers its stamp answers the one it wrote, by which the editor tells its own save.
TEST_F(KnowledgeRepositoryImplTest, EveryWriteIsStampedAfterThePageItChanges) {
    using Answer = std::optional<QDateTime>;
    // Brings three kinds of answer to one type: a write that answers nothing, one that answers its
    // stamp, and one that answers a stamp only if it wrote.
    const auto answering = []<typename T>(QCoro::Task<Result<T>> task) -> QCoro::Task<Result<Answer>> {
        auto result = co_await std::move(task);
        if (!result) co_return std::unexpected(result.error());
        if constexpr (std::is_void_v<T>)
            co_return Answer();
        else
            co_return Answer(*result);
    };
    KnowledgeItem::Fields listed = aPage("p").fields();
    // Stands for a copy out of a list, which carries no content.
    listed.content.reset();
    struct Case {
        const char *name;
        std::function<QCoro::Task<Result<Answer>>(KnowledgeRepositoryImpl &)> write;
    };
    const Case cases[] = {
        {"added_with_its_text", [&](KnowledgeRepositoryImpl &r) { return answering(r.addItem(aPage("p"))); }},
        {"added_from_a_listed_copy",
         [&](KnowledgeRepositoryImpl &r) { return answering(r.addItem(KnowledgeItem(listed))); }},
        {"updated_whole", [&](KnowledgeRepositoryImpl &r) { return answering(r.updateItem(aPage("p"))); }},
        {"starred",
         [&](KnowledgeRepositoryImpl &r) { return answering(r.changeItem("p", {.isFavorite = true})); }},
        {"its_text_changed",
         [&](KnowledgeRepositoryImpl &r) {
             // The row holds "{}" already, yet a new stamp is expected. A text handed over counts
             // as a write even when it is the same.
             return answering(r.changeItem("p", {.content = QStringLiteral("{}")}));
         }},
        {"reordered", [&](KnowledgeRepositoryImpl &r) { return answering(r.reorderItems({aPage("p")})); }},
        {"deleted", [&](KnowledgeRepositoryImpl &r) { return answering(r.deleteItem("p")); }},
        {"replaced_by_its_copy",
         [&](KnowledgeRepositoryImpl &r) {
             // "p" is live here, so the restore deletes it in favour of the copy. That deletion is
             // the write whose stamp is checked.
             return answering(r.restorePagesAsCopies({{"p", "copy"}}));
         }},
    };
    struct Stored {
        const char *name;
        QDateTime at;
        const char *written;
    };
    // The new stamp is the later of the clock's time and one millisecond after the stored one.
    // With the clock at 12:00, a row from 14:00 gets 14:00:00.001, and a row from 11:00 gets 12:00
    // sharp.
    const Stored storedAt[] = {
        {"from_a_clock_two_hours_ahead", kKnowledgeNow.addSecs(7200), "2026-03-10T14:00:00.001"},
        {"from_an_hour_ago", kKnowledgeNow.addSecs(-3600), "2026-03-10T12:00:00.000"}};
    for (const Case &c : cases) {
        for (const Stored &stored : storedAt) {
            SCOPED_TRACE(std::string(c.name) + ", " + stored.name);
            // Each pairing of a write and a stored stamp starts from an empty table, so neither a
            // copy nor a deleted mark is left over from the one before.
            ASSERT_TRUE(await(dao().clearAll()));
            KnowledgeItemModel page = KnowledgeItemModel::fromEntity(aPage("p"));
            page.updatedAt = stored.at;
            // The DAO keeps the stamp it is given here, while the repository would put its own in
            // its place.
            ASSERT_TRUE(await(dao().put(page)));
            const auto answered = await(c.write(repository()));
            ASSERT_TRUE(answered);
            // Reads the text in the file and not a parsed time, so the milliseconds and the format
            // are checked as well. The id is named because the restore leaves a second row.
            EXPECT_EQ(RawFile(filePath())
                          .column("SELECT updated_at FROM knowledge_items WHERE id = 'p'")
                          .join(u' ')
                          .toStdString(),
                      stored.written);
            if (*answered) {
                // The loop variable hides the method of the same name, hence `this->`.
                EXPECT_EQ(**answered, this->stored("p").updatedAt);
            }
        }
    }
}

// A deletion stamps the page and every page below it alike, after the latest of theirs: a restore
// finds what one deletion took by that stamp.
TEST_F(KnowledgeRepositoryImplTest, ADeletionStampsItsPagesAlikeAfterTheLatestOfThem) {
    // The stamps are 11:59, 14:00 and 11:58, and the latest belongs to the page in the middle of
    // the chain. One millisecond after it is 14:00:00.001, which all three rows must get.
    for (const auto &[id, parent, at] : {std::tuple("root", "", kKnowledgeNow.addSecs(-60)),
                                         std::tuple("ahead", "root", kKnowledgeNow.addSecs(7200)),
                                         std::tuple("below", "ahead", kKnowledgeNow.addSecs(-120))}) {
        KnowledgeItemModel page = KnowledgeItemModel::fromEntity(aPage(QString::fromLatin1(id)));
        // The root's parent is an empty string here, so it is left without one.
        if (*parent) page.parentId = QString::fromLatin1(parent);
        page.updatedAt = at;
        ASSERT_TRUE(await(dao().put(page)));
    }
    ASSERT_TRUE(await(repository().deleteItem(QStringLiteral("root"))));
    EXPECT_EQ(RawFile(filePath())
                  .column("SELECT is_deleted || ' ' || updated_at FROM knowledge_items")
                  .join(u',')
                  .toStdString(),
              "1 2026-03-10T14:00:00.001,1 2026-03-10T14:00:00.001,1 2026-03-10T14:00:00.001");

    // The clock now says 12:01, still well before the stamp of the deletion. The restore must go
    // by equal stamps and not by how they stand to the present.
    m_clock.advance(std::chrono::minutes(1));
    ASSERT_TRUE(await(repository().restorePagesAsCopies({{QStringLiteral("root"), QStringLiteral("copy")}})));
    const auto live = await(repository().getItems());
    ASSERT_TRUE(live);
    EXPECT_EQ(live->size(), 3) << "the page comes back with both pages deleted along with it";
}

TEST_F(KnowledgeRepositoryImplTest, UpdatingKeepsTheStoredIdentityAndClearsARemovedIcon) {
    KnowledgeItem::Fields original =
        aPage("p", 4, kKnowledgeNow.addDays(-2), QStringLiteral("parent")).fields();
    original.iconName = "book";
    original.categoryId = "c";
    original.tags = {"legacy"};
    original.version = 7;
    add(KnowledgeItem(original));
    // Deleted before the update, to show below that an update does not bring the page back.
    ASSERT_TRUE(await(repository().deleteItem(QStringLiteral("p"))));

    // Differs from the stored row in nearly every field. The title, the icon and the star are
    // taken over, while position, parent, category, tags, creation time and version must stay as
    // stored.
    KnowledgeItem::Fields changed = original;
    changed.title = "New title";
    changed.iconName.reset();
    changed.sortOrder.reset();
    changed.parentId.reset();
    changed.categoryId.reset();
    changed.tags.clear();
    changed.createdAt = kKnowledgeNow;
    changed.version = 1;
    changed.isFavorite = true;
    m_clock.advance(std::chrono::minutes(1));
    ASSERT_TRUE(await(repository().updateItem(KnowledgeItem(changed))));
    const KnowledgeItemModel row = stored("p");
    EXPECT_EQ(row.title, "New title");
    // An update treats an empty icon as taken away, unlike an empty position, parent or category,
    // which leaves the stored value.
    EXPECT_FALSE(row.iconName);
    EXPECT_EQ(row.sortOrder, 4);
    EXPECT_EQ(row.parentId, "parent");
    EXPECT_EQ(row.categoryId, "c");
    EXPECT_EQ(row.tags, QStringList({"legacy"}));
    EXPECT_EQ(row.createdAt, original.createdAt);
    EXPECT_EQ(row.version, 7);
    EXPECT_TRUE(row.isDeleted);
    EXPECT_TRUE(row.isFavorite);
    EXPECT_EQ(row.updatedAt, kKnowledgeNow.addSecs(60));

    const auto missing = await(repository().updateItem(aPage("nowhere")));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), DatabaseFailure("knowledge.db.notFound"));
    // Still one row: updating an unknown page fails and does not insert it.
    EXPECT_EQ(RawFile(filePath()).column("SELECT count(*) FROM knowledge_items"), QStringList({"1"}));
}

// A panel or menu holds the page as it was when it opened; its action sets one field on the row
// as it is stored when the write runs.
TEST_F(KnowledgeRepositoryImplTest, AChangeSetsItsFieldsOnThePageAsStoredNowAndAnnouncesIt) {
    KnowledgeItem::Fields held = aPage("p", 4).fields();
    held.iconName = "book";
    held.isFavorite = true;
    add(KnowledgeItem(held));
    // The editor stores a sentence after the panel took its copy.
    KnowledgeItem::Fields saved = held;
    saved.title = "Typed title";
    saved.content = "{\"typed\":true}";
    m_clock.advance(std::chrono::seconds(2));
    ASSERT_TRUE(await(repository().updateItem(KnowledgeItem(saved))));
    // Lets the events of the add and the update pass before the Recorder starts to listen.
    settle(database());
    Recorder<DbWriteEvent> announced(database().writeNotifier().events());

    struct Case {
        const char *name;
        KnowledgeItemPatch patch;
        std::function<void(const KnowledgeItemModel &)> check;
    };
    // The cases build on one another on the same row. An empty icon handed over on purpose clears
    // the stored one; a field left out of the patch is not touched.
    const Case cases[] = {
        {"favourite out",
         {.isFavorite = false},
         [](const KnowledgeItemModel &row) { EXPECT_FALSE(row.isFavorite); }},
        {"icon taken away",
         {.iconName = std::optional<QString>()},
         [](const KnowledgeItemModel &row) { EXPECT_FALSE(row.iconName); }},
        {"renamed",
         {.title = QStringLiteral("Renamed")},
         [](const KnowledgeItemModel &row) { EXPECT_EQ(row.title, "Renamed"); }},
        {"every setting",
         {.tagIds = QStringList{"t1"}, .isFavorite = true, .isFullWidth = true, .hideFromGraph = true},
         [](const KnowledgeItemModel &row) {
             EXPECT_EQ(row.tagIds, QStringList{"t1"});
             EXPECT_TRUE(row.isFavorite && row.isFullWidth && row.hideFromGraph);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_clock.advance(std::chrono::minutes(1));
        const KnowledgeItemModel before = stored("p");
        // Emptied before each write, so the first event seen afterwards belongs to this case.
        announced.values.clear();
        const auto changed = await(repository().changeItem(QStringLiteral("p"), c.patch));
        ASSERT_TRUE(changed);
        EXPECT_EQ(*changed, m_clock.now()) << "it answers the time it stamped";
        const KnowledgeItemModel row = stored("p");
        c.check(row);
        EXPECT_EQ(row.content, "{\"typed\":true}") << "the sentence stored meanwhile stays";
        // Only the renaming case sets a title. In the others it must stay as it was, so the title
        // held by the panel never overwrites the typed one.
        if (!c.patch.title) {
            EXPECT_EQ(row.title, before.title);
        }
        EXPECT_EQ(row.sortOrder, 4);
        EXPECT_EQ(row.updatedAt, m_clock.now());
        ASSERT_TRUE(announced.waitForValues(1)) << "the row reaches the sync queue";
        EXPECT_EQ(announced.values[0], (DbWriteEvent{"knowledge", "p", m_clock.now()}));
    }

    // A change the row holds already writes nothing: no newer stamp, nothing sent again.
    const KnowledgeItemModel before = stored("p");
    // Moved on so that a stamp written by mistake would differ from the old one. The star is
    // already set by the last case above.
    m_clock.advance(std::chrono::minutes(1));
    announced.values.clear();
    const auto unchanged = await(repository().changeItem(QStringLiteral("p"), {.isFavorite = true}));
    ASSERT_TRUE(unchanged);
    // The call succeeds and the optional inside it is empty, which is how a caller tells that
    // nothing was written.
    EXPECT_FALSE(*unchanged) << "it stamped nothing";
    // An event that should not come can only be ruled out once the database has finished its work.
    settle(database());
    EXPECT_EQ(stored("p").updatedAt, before.updatedAt);
    EXPECT_TRUE(announced.values.empty());

    // A deleted page stays deleted; a page never stored is not found and not made.
    ASSERT_TRUE(await(repository().deleteItem(QStringLiteral("p"))));
    // The star is set at this point, so this is a true change on a deleted row. It must be stored
    // without making the page live.
    ASSERT_TRUE(await(repository().changeItem(QStringLiteral("p"), {.isFavorite = false})));
    EXPECT_TRUE(stored("p").isDeleted);
    EXPECT_FALSE(stored("p").isFavorite);
    const auto missing = await(repository().changeItem(QStringLiteral("nowhere"), {.isFavorite = true}));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), DatabaseFailure("knowledge.db.notFound"));
    EXPECT_EQ(RawFile(filePath()).column("SELECT count(*) FROM knowledge_items"), QStringList({"1"}));
}

// Writes handed to the store together run one after the other: none reads a row, waits, and
// writes it back over what another wrote meanwhile.
TEST_F(KnowledgeRepositoryImplTest, AWriteQueuedWhileAnotherRunsIsKept) {
    struct Case {
        const char *name;
        std::function<QCoro::Task<Result<void>>(KnowledgeRepositoryImpl &)> first;
        std::function<void(const KnowledgeItemModel &)> firstDid;
    };
    const Case cases[] = {
        {"a reorder",
         [](KnowledgeRepositoryImpl &r) {
             return r.reorderItems({aPage("c"), aPage("a"), aPage("b")});
         },
         [](const KnowledgeItemModel &a) { EXPECT_EQ(a.sortOrder, 1); }},
        {"its delete", [](KnowledgeRepositoryImpl &r) { return r.deleteItem(QStringLiteral("a")); },
         [](const KnowledgeItemModel &a) { EXPECT_TRUE(a.isDeleted); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Adding again puts the text and the position back and clears the deleted mark, so the
        // second case starts like the first.
        for (const char *id : {"a", "b", "c"})
            add(aPage(id, 0));
        const KnowledgeItem typed = KnowledgeItem([] {
            auto fields = aPage("a").fields();
            fields.content = "{\"typed\":true}";
            return fields;
        }());
        // A QCoro task starts running when it is called, so both writes are under way before
        // either is awaited. The update carries neither the new position nor the deletion and must
        // undo neither.
        auto first = c.first(repository());
        auto saving = repository().updateItem(typed);
        ASSERT_TRUE(await(std::move(first)));
        ASSERT_TRUE(await(std::move(saving)));
        const KnowledgeItemModel a = stored("a");
        EXPECT_EQ(a.content, "{\"typed\":true}");
        c.firstDid(a);
    }
}

TEST_F(KnowledgeRepositoryImplTest, DeletingAPageDeletesItsDescendantsLevelByLevelInOneBatch) {
    add(aPage("root"));
    add(aPage("child1", std::nullopt, kKnowledgeNow, QStringLiteral("root")));
    // Added before its parent "child2", so the order in which rows were stored is not the order of
    // the tree.
    add(aPage("grandchild", std::nullopt, kKnowledgeNow, QStringLiteral("child2")));
    add(aPage("child2", std::nullopt, kKnowledgeNow, QStringLiteral("root")));
    add(aPage("deepest", std::nullopt, kKnowledgeNow, QStringLiteral("grandchild")));
    add(aPage("unrelated"));
    // child2 alone is deleted already, as a page deleted on another device arrives.
    ASSERT_TRUE(await(dao().put(stored("child2").copyWith({.isDeleted = true}))));
    settle(database());
    Recorder<DbWriteEvent> announced(database().writeNotifier().events());
    m_clock.advance(std::chrono::minutes(1));

    ASSERT_TRUE(await(repository().deleteItem(QStringLiteral("root"))));
    ASSERT_TRUE(announced.waitForValues(4));
    // Four events have arrived by now; settling lets a fifth show up too, which the comparison of
    // the ids would then catch.
    settle(database());
    QStringList ids;
    for (const auto &event : announced.values) {
        ids.append(event.id);
        EXPECT_EQ(event.updatedAt, kKnowledgeNow.addSecs(60));
    }
    // child2 was deleted already: not written again, but its own children are reached through it.
    EXPECT_EQ(ids, QStringList({"root", "child1", "grandchild", "deepest"}));
    EXPECT_FALSE(stored("unrelated").isDeleted);
    // It keeps its earlier stamp, one minute behind the others, because the deletion did not write
    // it.
    EXPECT_EQ(stored("child2").updatedAt, kKnowledgeNow);

    // Deleting an id that is not stored counts as success, while updating or changing one is an
    // error.
    ASSERT_TRUE(await(repository().deleteItem(QStringLiteral("nowhere"))));
}

// From A the walk reaches B, whose child is A again. A page already met is not taken a second
// time, so there are two events and the walk ends.
TEST_F(KnowledgeRepositoryImplTest, AParentCycleEndsTheWalk) {
    add(aPage("A", std::nullopt, kKnowledgeNow, QStringLiteral("B")));
    add(aPage("B", std::nullopt, kKnowledgeNow, QStringLiteral("A")));
    settle(database());
    Recorder<DbWriteEvent> announced(database().writeNotifier().events());
    ASSERT_TRUE(await(repository().deleteItem(QStringLiteral("A"))));
    ASSERT_TRUE(announced.waitForValues(2));
    settle(database());
    ASSERT_EQ(announced.values.size(), 2u);
    EXPECT_EQ(announced.values[0].id, "A");
    EXPECT_EQ(announced.values[1].id, "B");
}

// A page's position is its index in the list handed over. "X" is not stored but still uses up
// index 1, so "B" gets 2 and not 1.
TEST_F(KnowledgeRepositoryImplTest, ReorderingKeepsPositionsOfMissingPages) {
    add(aPage("A", 9));
    add(aPage("B", 9));
    ASSERT_TRUE(await(repository().reorderItems({aPage("A"), aPage("X"), aPage("B")})));
    EXPECT_EQ(stored("A").sortOrder, 0);
    EXPECT_EQ(stored("B").sortOrder, 2);
}

// A page that was never stored has a state of its own, so a caller can tell it from a deleted one
// and need not treat it as gone.
TEST_F(KnowledgeRepositoryImplTest, StoreStatesTellDeletedPagesFromPagesNotSyncedYet) {
    add(aPage("live"));
    add(aPage("gone"));
    ASSERT_TRUE(await(repository().deleteItem(QStringLiteral("gone"))));
    const auto states = await(repository().getPageStoreStates({"live", "gone", "later"}));
    ASSERT_TRUE(states);
    EXPECT_EQ(states->value("live"), PageStoreState::live);
    EXPECT_EQ(states->value("gone"), PageStoreState::deleted);
    EXPECT_EQ(states->value("later"), PageStoreState::notStored);
}

TEST_F(KnowledgeRepositoryImplTest, DatabaseErrorsBecomeTheirKeys) {
    add(aPage("A"));
    // Taking the table away through the file itself makes the repository's statements fail while
    // it stays open.
    ASSERT_TRUE(RawFile(filePath()).execute("DROP TABLE knowledge_items"));
    struct Case {
        const char *key;
        Result<void> result;
    };
    // The calls run while this table is being filled; the loop below only compares. Each kind of
    // write has its own key, and the three reads after it share one.
    const Case cases[] = {
        {"knowledge.db.addFailed", await(outcomeOf(repository().addItem(aPage("B"))))},
        {"knowledge.db.updateFailed", await(repository().updateItem(aPage("A")))},
        {"knowledge.db.updateFailed",
         await(outcomeOf(repository().changeItem(QStringLiteral("A"), {.isFavorite = true})))},
        {"knowledge.db.deleteFailed", await(repository().deleteItem(QStringLiteral("A")))},
        {"knowledge.db.reorderFailed", await(repository().reorderItems({aPage("A")}))},
        {"knowledge.db.restoreFailed",
         await(repository().restorePagesAsCopies({{QStringLiteral("A"), QStringLiteral("A2")}}))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_FALSE(c.result);
        EXPECT_EQ(c.result.error(), DatabaseFailure(c.key));
    }
    EXPECT_EQ(await(repository().getItems()).error(), DatabaseFailure("knowledge.db.loadFailed"));
    EXPECT_EQ(await(repository().getItemById(QStringLiteral("A"))).error(),
              DatabaseFailure("knowledge.db.loadFailed"));
    EXPECT_EQ(await(repository().getPageStoreStates({"A"})).error(),
              DatabaseFailure("knowledge.db.loadFailed"));
}

// A page's text naming other pages: a line, a sub-page line and a database row backed by a page.
QString textNaming(const QString &subPageId, const QString &rowPageId) {
    // Built from blocks and written by the serializer, so the ids stand in the text just as a
    // saved page holds them.
    return BlockSerializer::serialize(*EditorDocument::create(
        {TextBlock::create(QStringLiteral("Call the plumber")),
         PageRefBlock::create(std::nullopt, subPageId, QStringLiteral("Sub-page")),
         DatabaseBlock::create(QStringLiteral("v"), {}, {},
                               {.rows = {DbRow(QStringLiteral("r"), rowPageId, QStringLiteral("Row"))}})}));
}

// With its quotes an id matches only as a whole JSON string, so a replacement cannot touch the
// same letters inside a longer text.
QString quoted(const QString &text) {
    return u'"' + text + u'"';
}

// A page deleted with the pages below it comes back under new ids: every copy live, stamped now,
// as stored before otherwise, its text byte for byte but for the ids of the copies it names; the
// deleted pages stay deleted. What was deleted before, or apart, stays as it is.
TEST_F(KnowledgeRepositoryImplTest, RestoringADeletedPageCopiesItWithWhatWasDeletedAlongWithIt) {
    const QString pageText = textNaming(QStringLiteral("sub-page"), QStringLiteral("row-page"));
    KnowledgeItem::Fields page =
        aPage("page", 3, kKnowledgeNow.addDays(-5), QStringLiteral("owner")).fields();
    page.content = pageText;
    page.iconName = "book";
    page.version = 4;
    add(aPage("owner"));
    add(KnowledgeItem(page));
    const QString subPageText = QStringLiteral(R"({"blocks":[{"type":"text","id":"t","text":"Below"}]})");
    add(KnowledgeItem([&] {
        auto fields = aPage("sub-page", std::nullopt, kKnowledgeNow, QStringLiteral("page")).fields();
        fields.content = subPageText;
        return fields;
    }()));
    add(aPage("row-page", std::nullopt, kKnowledgeNow, QStringLiteral("page")));
    add(aPage("grandchild", std::nullopt, kKnowledgeNow, QStringLiteral("sub-page")));
    add(aPage("gone-before", std::nullopt, kKnowledgeNow, QStringLiteral("page")));
    // Deleted at 12:00, one minute before its parent. The two stamps differ, so the restore must
    // leave this page out.
    ASSERT_TRUE(await(repository().deleteItem(QStringLiteral("gone-before"))));
    m_clock.advance(std::chrono::minutes(1));
    ASSERT_TRUE(await(repository().deleteItem(QStringLiteral("page"))));
    settle(database());
    // Taken after the deletion, so the deleted originals can be compared field by field with what
    // the restore leaves behind.
    const auto before = await(dao().getAll());
    ASSERT_TRUE(before);
    Recorder<DbWriteEvent> announced(database().writeNotifier().events());

    m_clock.advance(std::chrono::minutes(1));
    ASSERT_TRUE(await(repository().restorePagesAsCopies({{QStringLiteral("page"), QStringLiteral("copy")}})));
    ASSERT_TRUE(announced.waitForValues(4));
    settle(database());
    EXPECT_EQ(announced.values.size(), 4u) << "the page, its two sub-pages and the grandchild";

    const auto after = await(dao().getAll());
    ASSERT_TRUE(after);
    // Only the id of the top copy is chosen by the caller. The other copies get ids the test
    // cannot foresee, so they are looked up by title, which a copy keeps.
    QHash<QString, KnowledgeItemModel> copies;
    for (const KnowledgeItemModel &row : *after) {
        // A row whose id was there before must equal its old self in every field; a row with a new
        // id is a copy.
        const auto old = std::ranges::find_if(*before, [&](const auto &o) { return o.id == row.id; });
        if (old != before->end())
            EXPECT_EQ(row, *old) << "an original is left as it was: " << row.id.toStdString();
        else
            copies.insert(row.title, row);
    }
    ASSERT_EQ(copies.size(), 4);
    const KnowledgeItemModel copy = copies.value(QStringLiteral("Page page"));
    const KnowledgeItemModel subPage = copies.value(QStringLiteral("Page sub-page"));
    const KnowledgeItemModel rowPage = copies.value(QStringLiteral("Page row-page"));
    const KnowledgeItemModel grandchild = copies.value(QStringLiteral("Page grandchild"));
    EXPECT_EQ(copy.id, "copy");
    EXPECT_EQ(copy.parentId, "owner");
    // The expected text is the original with the two quoted ids exchanged, so any other
    // difference, even in spacing, fails.
    EXPECT_EQ(copy.content, QString(pageText)
                                .replace(quoted("sub-page"), quoted(subPage.id))
                                .replace(quoted("row-page"), quoted(rowPage.id)));
    EXPECT_EQ(subPage.parentId, "copy");
    EXPECT_EQ(subPage.content, subPageText);
    EXPECT_EQ(rowPage.parentId, "copy");
    // The copies hang under one another and not under the originals: the grandchild's parent is
    // the new id of the sub-page.
    EXPECT_EQ(grandchild.parentId, subPage.id);
    EXPECT_EQ(copy.iconName, "book");
    EXPECT_EQ(copy.sortOrder, 3);
    EXPECT_EQ(copy.createdAt, page.createdAt);
    for (const KnowledgeItemModel &row : copies) {
        SCOPED_TRACE(row.title.toStdString());
        EXPECT_FALSE(row.isDeleted);
        // 120 seconds: one minute passed before the deletion and one more before the restore.
        EXPECT_EQ(row.updatedAt, kKnowledgeNow.addSecs(120));
        EXPECT_FALSE(row.version) << "a new row to every other device";
    }
    // Events may name copies only. One for an original would send a deleted page out again without
    // a change.
    for (const DbWriteEvent &event : announced.values)
        EXPECT_TRUE(std::ranges::any_of(copies, [&](const auto &row) { return row.id == event.id; }));

    // Asks for the same copy once more, and for the copy of a page that does not exist. Both are
    // passed over without an error, so repeating a restore does no harm.
    const auto again =
        await(repository().restorePagesAsCopies({{QStringLiteral("page"), QStringLiteral("copy")},
                                                 {QStringLiteral("nowhere"), QStringLiteral("x")}}));
    ASSERT_TRUE(again);
    EXPECT_EQ(await(dao().getAll())->size(), after->size()) << "a new id taken, or no page: nothing written";
}

// A page that is live when its copy is asked for (its deletion failed) gives way to the copy, with
// the pages below it, so that one live page stands where the document names the copy.
TEST_F(KnowledgeRepositoryImplTest, RestoringALivePageReplacesItByItsCopy) {
    add(aPage("page", std::nullopt, kKnowledgeNow, QStringLiteral("owner")));
    add(aPage("child", std::nullopt, kKnowledgeNow, QStringLiteral("page")));
    m_clock.advance(std::chrono::minutes(1));
    ASSERT_TRUE(await(repository().restorePagesAsCopies({{QStringLiteral("page"), QStringLiteral("copy")}})));
    const auto live = await(repository().getItems());
    ASSERT_TRUE(live);
    ASSERT_EQ(live->size(), 2);
    const auto copy = await(repository().getItemById(QStringLiteral("copy")));
    ASSERT_TRUE(copy);
    // The copy keeps its parent's id even though no page "owner" is stored in this test.
    EXPECT_EQ(copy->parentId(), "owner");
    // The child's copy has an id of its own making, so it is recognised by its parent, the new
    // page.
    for (const KnowledgeItem &item : *live)
        EXPECT_TRUE(item.id() == "copy" || item.parentId() == "copy") << item.id().toStdString();
    EXPECT_TRUE(stored("page").isDeleted);
    EXPECT_TRUE(stored("child").isDeleted);
}

// A write the disk cannot hold (SQLite's own limit on the file's size) is told as a full disk, so
// that the screen can say so; the stored page stays as it was.
TEST_F(KnowledgeRepositoryImplTest, AWriteTheDiskCannotHoldIsRefusedAsAFullDisk) {
    add(aPage("p", 0));
    auto limit = [](AppDatabase &db) -> QCoro::Task<DbResult<void>> {
        // SQLite does not lower this limit below the file's present size, so 1 means that the file
        // cannot grow any more. The limit belongs to the connection, so it is set in a job on the
        // repository's own.
        auto job = [](DbSession &session) { return session.sql().execute("PRAGMA max_page_count = 1"); };
        auto call = db.run(std::move(job));
        co_return co_await call;
    };
    ASSERT_TRUE(await(limit(database())));
    const KnowledgeItem large = KnowledgeItem([] {
        auto fields = aPage("p", 0).fields();
        // 600 * 1024 = 614,400 characters, more than fits into the pages the file already has, so
        // the write needs room it cannot get.
        fields.content = QString(600 * 1024, u'x');
        return fields;
    }());
    for (const bool update : {true, false}) {
        SCOPED_TRACE(update ? "update" : "add");
        const auto written =
            await(update ? repository().updateItem(large) : outcomeOf(repository().addItem(large)));
        ASSERT_FALSE(written);
        // The key still names the action that failed; the full disk is told apart from it by the
        // store reason.
        EXPECT_EQ(written.error().message(), update ? "knowledge.db.updateFailed" : "knowledge.db.addFailed");
        EXPECT_EQ(written.error().storeReason(), Failure::StoreReason::diskFull);
        EXPECT_FALSE(written.error().storeDetail().isEmpty());
        // The failed write must leave nothing half done, and the second round relies on that as
        // well.
        EXPECT_EQ(stored("p").content, "{}");
    }
}

// A page of pictures is megabytes of text. An action that leaves the text as it is (the star, an
// icon, tags, a rename in a panel, the order, a delete) neither reads nor writes it; the text stays
// as stored, also when a save of typed text was handed to the store just before or after it.
TEST_F(KnowledgeRepositoryImplTest, AnActionThatLeavesAPageOfPicturesNeitherReadsNorWritesItsText) {
    struct Case {
        const char *name;
        std::function<QCoro::Task<Result<void>>(KnowledgeRepositoryImpl &)> act;
        std::function<void(const KnowledgeItemModel &)> did;
    };
    const Case cases[] = {
        {"starred",
         [](KnowledgeRepositoryImpl &r) {
             return outcomeOf(r.changeItem(QStringLiteral("album"), {.isFavorite = true}));
         },
         [](const KnowledgeItemModel &row) { EXPECT_TRUE(row.isFavorite); }},
        {"given an icon, tags and the full width",
         [](KnowledgeRepositoryImpl &r) {
             return outcomeOf(r.changeItem(
                 QStringLiteral("album"),
                 {.iconName = QStringLiteral("camera"), .tagIds = QStringList{"trip"}, .isFullWidth = true}));
         },
         [](const KnowledgeItemModel &row) {
             EXPECT_EQ(row.iconName, "camera");
             EXPECT_EQ(row.tagIds, QStringList{"trip"});
             EXPECT_TRUE(row.isFullWidth);
         }},
        {"renamed in a panel",
         [](KnowledgeRepositoryImpl &r) {
             return outcomeOf(r.changeItem(QStringLiteral("album"), {.title = QStringLiteral("Holiday")}));
         },
         [](const KnowledgeItemModel &row) { EXPECT_EQ(row.title, "Holiday"); }},
        {"reordered",
         [](KnowledgeRepositoryImpl &r) {
             return r.reorderItems({aPage("other"), aPage("album")});
         },
         [](const KnowledgeItemModel &row) { EXPECT_EQ(row.sortOrder, 1); }},
        {"deleted", [](KnowledgeRepositoryImpl &r) { return r.deleteItem(QStringLiteral("album")); },
         [](const KnowledgeItemModel &row) { EXPECT_TRUE(row.isDeleted); }},
    };
    // Made once and shared by the cases, which only read it.
    const QString pictures = twelvePictures();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh connection has no statements prepared earlier, which the authorizer would not
        // report.
        reopenStore();
        add(KnowledgeItem([&] {
            auto fields = aPage("album", 0).fields();
            fields.content = pictures;
            return fields;
        }()));
        add(aPage("other", 0));
        // Installed after the two adds, since adding a page writes its text and would set the
        // flag.
        watchContentUse();
        m_clock.advance(std::chrono::minutes(1));
        ASSERT_TRUE(await(c.act(repository())));
        // Both flags are looked at before stored() runs, because that read fetches the text
        // itself.
        EXPECT_FALSE(m_contentUse.read) << "the page's text was read";
        EXPECT_FALSE(m_contentUse.written) << "the page's text was written";
        KnowledgeItemModel row = stored("album");
        EXPECT_TRUE(row.content == pictures) << "the page's text changed";
        EXPECT_EQ(row.updatedAt, m_clock.now());
        c.did(row);

        for (const bool saveFirst : {true, false}) {
            SCOPED_TRACE(saveFirst ? "a save queued before" : "a save queued after");
            // The typed text differs between the two rounds, so what the first one stored cannot
            // pass for the save of the second.
            const QString typed =
                pictures + (saveFirst ? QStringLiteral("typed before") : QStringLiteral("typed after"));
            const auto save = [&] {
                return outcomeOf(repository().changeItem(QStringLiteral("album"), {.content = typed}));
            };
            // Both tasks are started here, in the order the round asks for, and awaited only
            // afterwards, so the second is handed over while the first may still be running.
            auto first = saveFirst ? save() : c.act(repository());
            auto second = saveFirst ? c.act(repository()) : save();
            ASSERT_TRUE(await(std::move(first)));
            ASSERT_TRUE(await(std::move(second)));
            row = stored("album");
            EXPECT_TRUE(row.content == typed) << "the typed text was lost";
            // By now the action has run more than once, and a save has been made around it. Its
            // effect must still stand: in the last case the text is stored on a page that stays
            // deleted.
            c.did(row);
        }
    }
}
