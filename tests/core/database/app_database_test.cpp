/*
 * Exercises the SQLite-backed database and its DAOs on a real file: opening, the order of jobs,
 * write announcements, refused dates and watches. Tests push writes through a DAO or a raw job and
 * take each result with await. Streams are gathered in a Recorder, which is waited on until it
 * holds the expected number of values. RawFile goes to the same file beside the database, to look
 * at what was stored or to plant a trigger or a damaged row. Where a test expects that nothing
 * more arrives, there is no count to wait for, so it calls settle first and checks afterwards.
 */
#include "core/database/app_database.h"
#include "core/database/daos/activities_dao.h"
#include "core/database/daos/activity_templates_dao.h"
#include "core/database/daos/knowledge_dao.h"
#include "core/database/daos/settings_dao.h"
#include "core/database/daos/tags_dao.h"
#include "core/database/database_test_support.h"
#include "core/settings/data/models/settings_model.h"
#include "support/activity_builder.h"

#include <QTimeZone>

#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <numeric>

using namespace database_test;

namespace {

// Pages made here share the same two dates and differ by id and title, so the date in an
// announcement can be compared with that of any other page.
KnowledgeItemModel page(const QString &id, const QString &title = QStringLiteral("Page")) {
    return KnowledgeItemModel{.id = id,
                              .title = title,
                              .content = QStringLiteral("{}"),
                              .createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0)),
                              .updatedAt = QDateTime(QDate(2026, 3, 2), QTime(9, 0))};
}

// A write that names the row it changed but has no row in hand, as a raw statement.
QCoro::Task<DbResult<void>> renameElsewhere(AppDatabase &database) {
    auto job = [](DbSession &session) -> DbResult<void> {
        auto done =
            session.sql().execute("UPDATE knowledge_items SET title = 'Elsewhere' WHERE id = 'album'");
        // The job itself names the table and the key it touched, and does so once the statement
        // has succeeded, so a failed update reports no change.
        if (done) session.changed("knowledge_items", {QStringLiteral("album")});
        return done;
    };
    auto call = database.run(std::move(job));
    co_return co_await call;
}

// A read-and-write job of the page's store, its rows left out.
QCoro::Task<DbResult<void>> changed(QCoro::Task<DbResult<ChangedRows<KnowledgeItemModel>>> change) {
    // Drops the rows but passes the error on, which gives a change the same result type as a plain
    // put; the case table further down needs one type for its writes.
    auto done = co_await change;
    if (!done) co_return std::unexpected(done.error());
    co_return DbResult<void>();
}

} // namespace

class AppDatabaseTest : public DatabaseTest {};

// Constructing the object is not enough to create the file; that is left to the first statement,
// which later tests rely on when they read a value just to get the file opened.
TEST_F(AppDatabaseTest, MakingTheDatabaseTouchesNoFile) {
    database();
    EXPECT_FALSE(QFileInfo::exists(filePath()));
}

// A mere read of a missing key is the first statement here, and it is enough to build the whole
// schema.
TEST_F(AppDatabaseTest, FirstOpenCreatesTheTablesInOrderAtTheCurrentVersionInWalMode) {
    ASSERT_TRUE(await(database().getMeta(QStringLiteral("desktop_tabs"))));
    reopen();
    RawFile file(filePath());
    // Rowids in sqlite_master grow as tables are added, so sorting by them gives the order of
    // creation. A new table has to be added to this list at its place in that order.
    EXPECT_EQ(file.column("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"),
              QStringList({"activities", "activity_exceptions", "activity_templates", "tags",
                           "knowledge_items", "settings", "sync_queue", "app_meta"}));
    EXPECT_EQ(file.column("PRAGMA user_version"), QStringList({"9"}));
    EXPECT_EQ(file.column("PRAGMA journal_mode"), QStringList({"wal"}));
}

TEST_F(AppDatabaseTest, MetaValuesAreUpsertedByKey) {
    // A key that was never set is a successful read holding an empty optional, not an error.
    EXPECT_EQ(await(database().getMeta(QStringLiteral("desktop_tabs"))).value(), std::optional<QString>());
    ASSERT_TRUE(await(database().setMeta(QStringLiteral("desktop_tabs"), QStringLiteral("[1]"))));
    ASSERT_TRUE(await(database().setMeta(QStringLiteral("desktop_tabs"), QStringLiteral("[2]"))));
    EXPECT_EQ(await(database().getMeta(QStringLiteral("desktop_tabs"))).value(),
              std::optional<QString>("[2]"));
    reopen();
    RawFile file(filePath());
    // Selects without a key, so a second row left by the second write would show up as an extra
    // entry.
    EXPECT_EQ(file.column("SELECT value FROM app_meta"), QStringList({"[2]"}));
}

// Queues twenty jobs without awaiting any of them in between, then compares the order in which
// they ran with the order in which they were handed in.
TEST_F(AppDatabaseTest, JobsRunInArrivalOrder) {
    std::vector<int> order;
    std::vector<QCoro::Task<DbResult<void>>> tasks;
    for (int i = 0; i < 20; ++i) {
        // The lambda is a temporary that dies at the end of this statement while its coroutine may
        // still be suspended. Captures would dangle then, so everything comes in as parameters,
        // which are kept in the coroutine frame. The vector holds on to the tasks, and order must
        // outlive the jobs that write to it.
        tasks.push_back([](AppDatabase &db, std::vector<int> &order, int i) -> QCoro::Task<DbResult<void>> {
            auto job = [&order, i](DbSession &) {
                order.push_back(i);
                return DbResult<void>();
            };
            co_return co_await db.run(std::move(job));
        }(database(), order, i));
    }
    settle(database());
    std::vector<int> expected(20);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(order, expected);
}

TEST_F(AppDatabaseTest, AnUnopenableFileFailsTheStatementThatOpensIt) {
    for (const QString &path :
         {m_folder.filePath(QStringLiteral("missing/folder/tarnel.sqlite")), QString()}) {
        SCOPED_TRACE(path.toStdString());
        // Construction has nowhere to report a failure, so the bad path comes to light in the
        // result of the first read, with a message. Neither path can be opened as a database file:
        // one lies in a folder that does not exist, the other is a null string.
        AppDatabase broken(path);
        const auto read = await(broken.getMeta(QStringLiteral("x")));
        ASSERT_FALSE(read);
        EXPECT_FALSE(read.error().message.isEmpty());
    }
}

// One batch gives one event per row, in the order of the list.
TEST_F(AppDatabaseTest, BatchWritesAreAnnouncedInOrderAfterTheBatchAndFailedOnesNotAtAll) {
    Recorder<DbWriteEvent> announced(database().writeNotifier().events());
    KnowledgeDao &dao = database().knowledgeDao();
    ASSERT_TRUE(await(dao.putAll({page("a"), page("b"), page("c")})));
    ASSERT_TRUE(announced.waitForValues(3));
    std::vector<QString> ids;
    for (const auto &event : announced.values) {
        EXPECT_EQ(event.entityType, "knowledge");
        // The event carries the row's own updatedAt, not the moment of the write; page("x") serves
        // merely as a source of that shared date.
        EXPECT_EQ(event.updatedAt, page("x").updatedAt);
        ids.push_back(event.id);
    }
    EXPECT_EQ(ids, std::vector<QString>({"a", "b", "c"}));

    // The second record is refused, so the whole batch is.
    RawFile(filePath())
        .execute("CREATE TRIGGER refuse BEFORE INSERT ON knowledge_items WHEN NEW.id = 'bad' "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The acceptable row comes first on purpose: it would be left behind if rows were kept one at
    // a time. Its absence below shows that the batch stands or falls as a whole.
    const auto failed = await(dao.putAll({page("d"), page("bad")}));
    EXPECT_FALSE(failed);
    // Two layers are checked here: the read succeeds, and the optional inside it is empty because
    // there is no such row.
    EXPECT_EQ(await(dao.getById(QStringLiteral("d")))->has_value(), false);
    settle(database());
    // The count is still that of the first batch, so the rolled-back row "d" was not announced
    // either.
    EXPECT_EQ(announced.values.size(), 3u);
}

// A year of 1,000,000 has no text the stored form can hold. Every writer, one row or a batch as
// the sync and LAN appliers and the backup restore write them, refuses it: nothing is stored (a
// batch keeps none of its rows), nothing is announced, and the watches still read their tables.
TEST_F(AppDatabaseTest, DatesPastSixYearDigitsAreRefusedByEveryWriter) {
    const QDateTime far(QDate(1'000'000, 1, 1), QTime(9, 0));
    const QDateTime farBack(QDate(-1'000'000, 1, 1), QTime(9, 0), Qt::UTC);
    // Held with an offset, it is written as its UTC moment, which is in the year 1,000,000.
    const QDateTime farByOffset(QDate(999'999, 12, 31), QTime(23, 0), QTimeZone(-5 * 3600));
    const QDateTime near(QDate(2026, 3, 1), QTime(9, 0));

    // Builds a valid activity and lets the caller spoil a single field, so that a refusal can be
    // put down to that field.
    const auto activity = [&](const QString &id, const std::function<void(ActivityModel &)> &change) {
        ActivityModel model = ActivityModel::fromEntity(anActivity().id(id).build());
        change(model);
        return model;
    };
    const auto exception = [&](const QString &id, const QDateTime &originalDate) {
        return ActivityExceptionModel{
            .id = id, .seriesId = "a1", .originalDate = originalDate, .createdAt = near, .updatedAt = near};
    };
    const auto tag = [&](const QString &id, const QDateTime &createdAt) {
        return TagModel{.id = id, .name = "Health", .createdAt = createdAt};
    };
    SettingsModel settings{.id = "s", .language = "en", .createdAt = near, .updatedAt = far};
    ActivityTemplateModel preset{
        .id = "t", .name = "Run", .payload = "{}", .createdAt = farBack, .updatedAt = near};

    AppDatabase &db = database();
    // Opens the file before the cases run. A refusal may come before any statement is executed,
    // and then RawFile would find no tables to count.
    ASSERT_TRUE(await(db.getMeta(QStringLiteral("opened")))) << "the file is open";
    Recorder<DbWriteEvent> announced(db.writeNotifier().events());
    struct Case {
        const char *name;
        const char *table;
        std::function<DbResult<void>()> write;
    };
    // The unwritable dates are spread over different columns and over both ends of the range, so a
    // writer that checks just one of its dates fails its case. In the batches, most often a good
    // "ok" row precedes the bad one; the count of zero then proves that it was not kept.
    const Case cases[] = {
        {"activity due date", "activities",
         [&] {
             return await(db.activitiesDao().putActivity(activity("a", [&](auto &m) { m.dueDate = far; })));
         }},
        {"activity completed days", "activities",
         [&] {
             // One bad date among good ones in the list is enough to refuse the whole activity.
             return await(db.activitiesDao().putActivity(activity("a", [&](auto &m) {
                 m.completedDates = {near, farBack};
             })));
         }},
        {"activities batch", "activities",
         [&] {
             return await(db.activitiesDao().putAllActivities(
                 {activity("ok", [](auto &) {}), activity("b", [&](auto &m) { m.endTime = farByOffset; })}));
         }},
        {"exception", "activity_exceptions",
         [&] { return await(db.activitiesDao().putException(exception("e", far))); }},
        {"exceptions batch", "activity_exceptions",
         [&] {
             return await(
                 db.activitiesDao().putAllExceptions({exception("ok", near), exception("e", farBack)}));
         }},
        {"template", "activity_templates", [&] { return await(db.activityTemplatesDao().put(preset)); }},
        {"tag", "tags", [&] { return await(db.tagsDao().put(tag("t", farByOffset))); }},
        {"tags batch", "tags",
         [&] {
             return await(db.tagsDao().putAll({tag("ok", near), tag("t", far)}));
         }},
        {"knowledge item", "knowledge_items",
         [&] {
             KnowledgeItemModel item = page("k");
             item.updatedAt = far;
             return await(db.knowledgeDao().put(item));
         }},
        {"knowledge batch", "knowledge_items",
         [&] {
             KnowledgeItemModel item = page("k");
             item.createdAt = farBack;
             return await(db.knowledgeDao().putAll({page("ok"), item}));
         }},
        {"settings", "settings", [&] { return await(db.settingsDao().put(settings)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DbResult<void> written = c.write();
        ASSERT_FALSE(written);
        // A write that fails for some other reason, such as an SQL error, must not pass for a
        // refusal, hence the flag is checked as well as the failure.
        EXPECT_TRUE(written.error().refused);
        // Counts through a separate connection, so rows are looked for in the file and not in
        // anything the database object may hold. The tables stay empty from case to case, which is
        // why zero is right each time.
        const QByteArray count = "SELECT count(*) FROM " + QByteArray(c.table);
        EXPECT_EQ(RawFile(filePath()).column(count.constData()), QStringList{"0"});
    }
    settle(db);
    EXPECT_TRUE(announced.values.empty());

    // The last year that fits is written and read back as it was.
    const QDateTime last(QDate(999'999, 12, 31), QTime(23, 59));
    // A local time is stored as its wall clock without conversion to UTC, so the last day of
    // 999,999 stays inside the range, unlike the value with the offset above.
    ASSERT_TRUE(await(db.activitiesDao().putActivity(activity("a", [&](auto &m) { m.dueDate = last; }))));
    const auto stored = await(db.activitiesDao().getActivity(QStringLiteral("a")));
    ASSERT_TRUE(stored && *stored);
    EXPECT_EQ((*stored)->dueDate, last);
    // A refused row that had slipped into the table would make this first read fail, and the
    // failure would land in errors.
    Recorder<QList<TagModel>> tags(db.tagsDao().watchAll());
    ASSERT_TRUE(tags.waitForValues(1));
    EXPECT_TRUE(tags.errors.empty());
}

TEST_F(AppDatabaseTest, AListenerHearsOnlyWritesAnnouncedAfterItSubscribed) {
    KnowledgeDao &dao = database().knowledgeDao();
    ASSERT_TRUE(await(dao.put(page("early"))));
    Recorder<DbWriteEvent> late(database().writeNotifier().events());
    ASSERT_TRUE(await(dao.put(page("late"))));
    ASSERT_TRUE(late.waitForValues(1));
    // The wait above ends at the first event. Settling gives a second, unwanted one the time to
    // arrive before the size is checked.
    settle(database());
    ASSERT_EQ(late.values.size(), 1u);
    EXPECT_EQ(late.values[0].id, "late");
}

// Closing the notifier silences the announcements alone: the put still reports success and the row
// can be read back.
TEST_F(AppDatabaseTest, AClosedNotifierAnnouncesNothingButTheWriteStays) {
    Recorder<DbWriteEvent> announced(database().writeNotifier().events());
    database().writeNotifier().close();
    ASSERT_TRUE(await(database().knowledgeDao().put(page("a"))));
    settle(database());
    EXPECT_TRUE(announced.values.empty());
    EXPECT_TRUE(await(database().knowledgeDao().getById(QStringLiteral("a")))->has_value());
}

// Counts emissions step by step: one on subscribing, one for the rename, one for the batch, one
// for the removal, and none for a removal that finds an empty table.
TEST_F(AppDatabaseTest, WatchesEmitOnSubscribeAfterWritesAndAfterRemovalsThatRemovedRows) {
    KnowledgeDao &dao = database().knowledgeDao();
    ASSERT_TRUE(await(dao.put(page("a", "First"))));
    Recorder<QList<KnowledgeItemModel>> watched(dao.watchAll());
    ASSERT_TRUE(watched.waitForValues(1));
    EXPECT_EQ(watched.values[0].size(), 1);

    ASSERT_TRUE(await(dao.put(page("a", "Renamed"))));
    ASSERT_TRUE(await(dao.putAll({page("b"), page("c")})));
    // Three values, not four: the two rows of the batch arrive together in a single emission, so
    // the third list grows from one row to three.
    ASSERT_TRUE(watched.waitForValues(3));
    EXPECT_EQ(watched.values[1].at(0).title, "Renamed");
    ASSERT_EQ(watched.values[2].size(), 3);
    EXPECT_EQ(watched.values[2].at(2).id, "c");

    ASSERT_TRUE(await(dao.clearAll()));
    ASSERT_TRUE(watched.waitForValues(4));
    EXPECT_TRUE(watched.values[3].isEmpty());

    // Nothing left to remove: no new emission.
    ASSERT_TRUE(await(dao.clearAll()));
    settle(database());
    EXPECT_EQ(watched.values.size(), 4u);
}

// Does not wait between the writes, so the number of emissions is left open and just the newest
// list counts. It must hold a, the changed c, d and e.
TEST_F(AppDatabaseTest, AWatchMatchesAFreshSelectAfterMixedWrites) {
    KnowledgeDao &dao = database().knowledgeDao();
    Recorder<QList<KnowledgeItemModel>> watched(dao.watchAll());
    ASSERT_TRUE(await(dao.putAll({page("a"), page("b"), page("c"), page("d")})));
    ASSERT_TRUE(await(database().deleteByKey(database().knowledgeItems(), QStringLiteral("b"))));
    ASSERT_TRUE(await(dao.put(page("c", "Changed"))));
    ASSERT_TRUE(await(dao.put(page("e"))));
    settle(database());
    const auto fresh = await(dao.getAll());
    ASSERT_TRUE(fresh);
    ASSERT_FALSE(watched.values.empty());
    const auto &last = watched.values.back();
    ASSERT_EQ(last.size(), fresh->size());
    // Compares position by position, so a list with the right rows in another order than the
    // select fails too.
    for (qsizetype i = 0; i < last.size(); ++i) {
        EXPECT_EQ(last[i].id, fresh->at(i).id);
        EXPECT_EQ(last[i].title, fresh->at(i).title);
    }
}

// One write may remove some rows and change others: each row the watch reads again lands in its
// own place, not in the place of a row removed before it in the same write.
TEST_F(AppDatabaseTest, AWatchMatchesAFreshSelectAfterOneWriteRemovedRowsAndChangedOthers) {
    KnowledgeDao &dao = database().knowledgeDao();
    ASSERT_TRUE(await(dao.putAll({page("a"), page("b"), page("c"), page("d")})));
    Recorder<QList<KnowledgeItemModel>> watched(dao.watchAll());
    ASSERT_TRUE(watched.waitForValues(1));
    auto removeAndRename = [](AppDatabase &db) -> QCoro::Task<DbResult<void>> {
        auto job = [](DbSession &session) -> DbResult<void> {
            // The list was a, b, c, d. Removing the first two moves c from index 2 to index 0, so
            // an index worked out before the removals would put the new c in the wrong place.
            auto done = session.sql().execute("DELETE FROM knowledge_items WHERE id IN ('a', 'b')");
            if (done)
                done = session.sql().execute("UPDATE knowledge_items SET title = 'Changed' WHERE id = 'c'");
            // Removed and changed rows are named together in one call; the watch has to find out
            // by reading which of the three keys still exist.
            if (done) session.changed("knowledge_items", {"a", "b", "c"});
            return done;
        };
        auto call = db.run(std::move(job));
        co_return co_await call;
    };
    ASSERT_TRUE(await(removeAndRename(database())));
    ASSERT_TRUE(watched.waitForValues(2));
    QStringList rows;
    for (const KnowledgeItemModel &row : watched.values.back())
        rows.append(row.id + ":" + row.title);
    EXPECT_EQ(rows, QStringList({"c:Changed", "d:Page"}));
}

// A page of pictures read back after a write is held once: a text the write left as it was stays
// shared with the list delivered before, and a text it changed is shared with the row the write
// had in hand, whether the watch reads the written rows again or the whole table.
TEST_F(AppDatabaseTest, AWatchSharesTheTextsItReadsBackWithTheRowsItHadOrWasGiven) {
    KnowledgeDao &dao = database().knowledgeDao();
    KnowledgeItemModel album = page("album");
    // The text has over a million letters (1 << 20 is 1,048,576), and a few characters outside
    // ASCII, whose UTF-8 form is longer than one byte, so byte and character counts differ.
    album.content = QStringLiteral(R"({"blocks":[{"type":"image","data":"%1"}],"t":"é – ✓"})")
                        .arg(QString(1 << 20, u'A'));
    ASSERT_TRUE(await(dao.put(album)));
    Recorder<QList<KnowledgeItemModel>> watched(dao.watchAll());
    ASSERT_TRUE(watched.waitForValues(1));
    // Looks the album up by id because its position changes once the many pages are added. It must
    // be in the newest list, since the result of the search is dereferenced unchecked. The
    // returned copy shares its text with the list.
    const auto listedAlbum = [&] {
        const auto &rows = watched.values.back();
        return *std::find_if(rows.cbegin(), rows.cend(), [](const auto &row) { return row.id == "album"; });
    };
    const auto renamed = [&](const QString &title) {
        // Copying the row keeps the content pointing at the same characters, and setting the title
        // does not touch them.
        KnowledgeItemModel row = listedAlbum();
        row.title = title;
        return row;
    };
    QList<KnowledgeItemModel> many;
    for (int i = 0; i < 70; ++i)
        many.append(page(QStringLiteral("page-%1").arg(i)));
    // Index 20 is the "i" of "image" and index 21 its "m", so the texts read "Bmage" and then
    // "BCage": still valid JSON of the same length. Writing through the index detaches the string,
    // which leaves album.content as it was.
    QString oneLetterChanged = album.content;
    oneLetterChanged[20] = u'B';
    QString twoLettersChanged = oneLetterChanged;
    twoLettersChanged[21] = u'C';
    struct Case {
        const char *name;
        std::function<QCoro::Task<DbResult<void>>()> write;
        // The text the list should then share: the one it had, or the one written.
        std::function<QString()> sharedWith;
    };
    // Refilled by the loop ahead of each write; the cases capture it by reference and read it
    // afterwards. The cases build on one another, so their order matters: the last one differs by
    // one letter from the list only because an earlier one has already changed the other.
    QString before;
    const Case cases[] = {
        {"renamed", [&] { return dao.put(renamed("Renamed")); }, [&] { return before; }},
        // More rows than a watch reads one by one: the table is read again whole.
        {"renamed_among_many", [&] { return dao.putAll(many + QList{renamed("Renamed among many")}); },
         [&] { return before; }},
        {"renamed_by_a_job_with_no_rows", [&] { return renameElsewhere(database()); },
         [&] { return before; }},
        {"one_letter_changed",
         [&] {
             KnowledgeItemModel changed = listedAlbum();
             changed.content = oneLetterChanged;
             return dao.put(changed);
         },
         [&] { return oneLetterChanged; }},
        // A change that leaves the text does not read it: the list keeps its own.
        {"renamed_by_a_change_that_keeps_the_text",
         [&] {
             return changed(dao.change({QStringLiteral("album")}, KnowledgeDao::Content::kept,
                                       [](const KnowledgeItemModel &row) {
                                           KnowledgeItemModel next = row;
                                           next.title = QStringLiteral("Changed");
                                           return std::optional(next);
                                       }));
         },
         [&] { return before; }},
        {"one_letter_changed_by_a_change",
         [&] {
             return changed(dao.change({QStringLiteral("album")}, KnowledgeDao::Content::replaced,
                                       [text = twoLettersChanged](const KnowledgeItemModel &row) {
                                           KnowledgeItemModel next = row;
                                           // The captured string shares its characters with
                                           // twoLettersChanged, so the row written here leads back
                                           // to the very buffer that the case compares with.
                                           next.content = text;
                                           return std::optional(next);
                                       }));
         },
         [&] { return twoLettersChanged; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the write, so that the wait below is for the emission this write causes and
        // not for one already there.
        const qsizetype seen = qsizetype(watched.values.size());
        before = listedAlbum().content;
        ASSERT_TRUE(await(c.write()));
        ASSERT_TRUE(watched.waitForValues(seen + 1));
        const QString after = listedAlbum().content;
        const QString expected = c.sharedWith();
        EXPECT_EQ(after, expected);
        // Equal text is not enough: the two strings must point at the same characters, which shows
        // that no second copy was kept.
        EXPECT_EQ(after.constData(), expected.constData()) << "read back as a copy of its own";
    }
}

TEST_F(AppDatabaseTest, AnUnreadableRowReachesTheWatcherAsAnError) {
    KnowledgeDao &dao = database().knowledgeDao();
    ASSERT_TRUE(await(dao.put(page("a"))));
    settle(database());
    // Plants a JSON object where the column should hold a list, going around the DAO, which would
    // not write such a text. The watch starts afterwards, so its very first read meets the damaged
    // row.
    RawFile(filePath()).execute("UPDATE knowledge_items SET tag_ids = '{\"not\": \"a list\"}'");
    Recorder<QList<KnowledgeItemModel>> watched(dao.watchAll());
    ASSERT_TRUE(watched.waitForErrors(1));
    // The message names the column, which is what leads a reader of the log to the damaged field.
    EXPECT_TRUE(watched.errors[0].message().contains("tag_ids"));
    EXPECT_FALSE(await(dao.getAll()));
}

TEST_F(AppDatabaseTest, ACancelledWatchDeliversNothingMore) {
    KnowledgeDao &dao = database().knowledgeDao();
    Recorder<QList<KnowledgeItemModel>> watched(dao.watchAll());
    // Waits for the first list, empty here, so that the cancellation hits a watch that is known to
    // deliver.
    ASSERT_TRUE(watched.waitForValues(1));
    watched.cancel();
    ASSERT_TRUE(await(dao.put(page("a"))));
    settle(database());
    EXPECT_EQ(watched.values.size(), 1u);
}
