/*
 * Exercises how a store's rows are collected, read in pages, packed into messages and written into
 * a second store. Rows are put through the DAOs of one database; a snapshot over it yields them as
 * JSON, either as one object or through a reader in batches, and a second snapshot over the peer's
 * database applies such an object. The change tests depend on order: pending announcements are
 * settled before a mark is taken, so that a mark cleanly separates earlier writes from later ones.
 * The packer test needs no database and compares its messages byte for byte with the JSON
 * library's output.
 */
#include "core/lan_sync/database_lan_snapshot.h"

#include "core/api/data_transformer.h"
#include "core/api/sync_store_fixture.h"
#include "core/lan_sync/lan_snapshot_packer.h"

namespace {

using database_test::await;

const QDateTime kT1(QDate(2026, 3, 1), QTime(10, 0));

// A second device: its own database and applier.
class DatabaseLanSnapshotTest : public SyncStoreFixture {
protected:
    // The peer gets its own file in the fixture's directory, so a row found there can have arrived
    // through `applyPeerData` alone. `dir` and `clock` come from the base class, which is
    // constructed before these members.
    DatabaseLanSnapshotTest()
        : peerDatabase(dir.filePath(QStringLiteral("peer.sqlite"))), peerRegistry(clock),
          peerApplier(peerDatabase, peerRegistry, clock) {}

    // Keep this order: members are constructed as declared, and the applier is given references to
    // the database and registry above it. Destruction runs in reverse, so the applier goes first.
    AppDatabase peerDatabase;
    ServerWriteRegistry peerRegistry;
    ServerDataApplier peerApplier;
};

// The comparison is with an explicit empty object because a default-constructed JSON value is
// null, which is not equal to `{}`.
TEST_F(DatabaseLanSnapshotTest, AnEmptyStoreSendsAnEmptyObject) {
    DatabaseLanSnapshot snapshot(database, applier);
    EXPECT_EQ(await(snapshot.collectAllLocalData()), nlohmann::ordered_json::object());
}

// A soft-deleted row has to be sent like any other; if it were filtered out, the peer would have
// no way to learn of the deletion and would keep its own copy.
TEST_F(DatabaseLanSnapshotTest, SoftDeletedRowsTravelAndThePeerWritesThem) {
    ActivityModel kept = activity(QStringLiteral("kept"), 1, kT1);
    ActivityModel deleted = activity(QStringLiteral("gone"), 2, kT1);
    deleted.isDeleted = true;
    ASSERT_TRUE(await(database.activitiesDao().putActivity(kept)));
    ASSERT_TRUE(await(database.activitiesDao().putActivity(deleted)));

    DatabaseLanSnapshot local(database, applier);
    const nlohmann::ordered_json sent = await(local.collectAllLocalData());
    ASSERT_TRUE(sent.contains("activities"));
    EXPECT_EQ(sent["activities"].size(), 2u);
    // A kind without rows gets no key at all, rather than an empty array.
    EXPECT_FALSE(sent.contains("tags"));

    DatabaseLanSnapshot peer(peerDatabase, peerApplier);
    ASSERT_TRUE(await(peer.applyPeerData(sent)));
    // Two layers are unwrapped here: `value()` takes the query's result, and what remains is an
    // optional that is empty when no such row exists. The assertion below therefore has to come
    // before the dereference.
    const auto gone = await(peerDatabase.activitiesDao().getActivity(QStringLiteral("gone"))).value();
    ASSERT_TRUE(gone);
    EXPECT_TRUE(gone->isDeleted);
    EXPECT_TRUE(await(peerDatabase.activitiesDao().getActivity(QStringLiteral("kept"))).value());
}

// A peer in a zone without this change may send a local time that Berlin's spring change skips
// (02:00-03:00 on 29 March 2026): the snapshot is taken, each time moved past the change.
TEST_F(DatabaseLanSnapshotTest, LocalTimesThatAClockChangeSkipsAreTakenMovedPastIt) {
    // Starts from a complete, valid row and overwrites just the times. The strings carry no
    // offset, so they are read as local time.
    nlohmann::ordered_json row = DataTransformer::activityToJson(activity(QStringLiteral("a"), 1, kT1));
    row["updated_at"] = "2026-03-29T02:30:00.000";
    row["due_time"] = "2026-03-29T02:05:00.000";
    row["completed_dates"] = {"2026-03-29T02:59:00"};
    // 02:00 exactly is the first moment the change skips, so this covers the edge of the gap, as
    // 02:59 above covers its end.
    const nlohmann::ordered_json exception = {{"id", "x"},
                                              {"series_id", "a"},
                                              {"original_date", "2026-03-29T02:00:00"},
                                              {"updated_at", "2026-03-29T02:00:00.000"}};
    DatabaseLanSnapshot peer(peerDatabase, peerApplier);
    ASSERT_TRUE(await(peer.applyPeerData({{"activities", {row}}, {"activity_exceptions", {exception}}})));

    // The expected times keep their minutes and move on by the skipped hour: 02:30 becomes 03:30
    // and 02:59 becomes 03:59. These `QDateTime` values are local too, so the test relies on the
    // process running in a zone with Berlin's rules.
    const QDate day(2026, 3, 29);
    const auto stored = await(peerDatabase.activitiesDao().getActivity(QStringLiteral("a"))).value();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->updatedAt, QDateTime(day, QTime(3, 30)));
    EXPECT_EQ(stored->dueTime, QDateTime(day, QTime(3, 5)));
    EXPECT_EQ(stored->completedDates, QList<QDateTime>{QDateTime(day, QTime(3, 59))});
    const auto storedException =
        await(peerDatabase.activitiesDao().getException(QStringLiteral("x"))).value();
    ASSERT_TRUE(storedException);
    EXPECT_EQ(storedException->originalDate, QDateTime(day, QTime(3, 0)));
}

// Every row the reader gives, as "kind id" and in the order given.
QStringList readAllRows(LanSnapshotReader &reader, int *batches = nullptr) {
    QStringList rows;
    for (;;) {
        auto batch = await(reader.next());
        EXPECT_TRUE(batch);
        // A failed read ends the loop as well, since there is no batch to look into; the
        // expectation above has already recorded it. A successful read holding an empty optional
        // is the normal end and is not counted as a batch.
        if (!batch || !*batch) return rows;
        if (batches) ++*batches;
        for (const LanRow &row : (*batch)->rows) {
            rows << QString::fromLatin1(LanSnapshotPacker::listName((*batch)->kind)) + u' ' + row.id;
            EXPECT_EQ(nlohmann::ordered_json::parse(row.json.toStdString())["id"], row.id.toStdString());
        }
    }
}

// Five activities more than `kPageRows` force a second page, so the batch count shows that reading
// resumes after a full page without losing or repeating a row.
TEST_F(DatabaseLanSnapshotTest, EveryRowIsReadAPageAtATimeInSnapshotOrder) {
    QList<ActivityModel> activities;
    // Zero-padding to five digits makes text order agree with number order; unpadded, `a10` would
    // sort before `a2` and the expected list would depend on how the reader sorts.
    for (int i = 0; i < DatabaseLanSnapshot::kPageRows + 5; ++i)
        activities.append(activity(QStringLiteral("a%1").arg(i, 5, 10, QChar(u'0')), 1, kT1));
    ASSERT_TRUE(await(database.activitiesDao().putAllActivities(activities)));
    TagModel tag;
    tag.id = QStringLiteral("t");
    tag.name = QStringLiteral("Home");
    tag.createdAt = kT1;
    ASSERT_TRUE(await(database.tagsDao().put(tag)));
    KnowledgeItemModel page;
    page.id = QStringLiteral("p");
    page.title = QStringLiteral("Plans");
    page.createdAt = kT1;
    ASSERT_TRUE(await(database.knowledgeDao().put(page)));

    DatabaseLanSnapshot snapshot(database, applier);
    int batches = 0;
    const QStringList rows = readAllRows(*snapshot.readAll(), &batches);
    QStringList expected{QStringLiteral("tags t")};
    for (const ActivityModel &model : activities)
        expected << QStringLiteral("activities ") + model.id;
    expected << QStringLiteral("knowledge p");
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(batches, 4) << "one page of tags, two of activities, one of pages";
}

// The pages a peer sent come back in the reads made for it while they arrive: those it holds as
// stored are left out, even when they end the table, and one written here since is read whole.
TEST_F(DatabaseLanSnapshotTest, PagesThePeerHoldsAsStoredAreLeftOutOfItsReads) {
    QList<KnowledgeItemModel> pages;
    for (const char *id : {"mine", "sent 1", "sent 2", "sent 3"}) {
        KnowledgeItemModel page;
        page.id = QString::fromLatin1(id);
        page.title = page.id;
        page.content = QStringLiteral("text of ") + page.id;
        page.createdAt = kT1;
        page.updatedAt = kT1;
        ASSERT_TRUE(await(database.knowledgeDao().put(page)));
        pages.append(page);
    }
    // Exceptions come after knowledge in snapshot order. As the last two pages are left out, this
    // row shows that the reader still moves on to the next kind.
    ActivityExceptionModel exception{.id = QStringLiteral("x"),
                                     .seriesId = QStringLiteral("a"),
                                     .originalDate = QDateTime(QDate(2026, 3, 4), QTime(0, 0))};
    exception.createdAt = exception.updatedAt = kT1;
    ASSERT_TRUE(await(database.activitiesDao().putException(exception)));

    LanRowStamps held;
    const auto stampOf = [](const KnowledgeItemModel &page) {
        return lanRowStamp(DataTransformer::knowledgeToJson(page));
    };
    for (const KnowledgeItemModel &page : pages.sliced(1))
        held[size_t(LanRowKind::knowledge)].insert(page.id, stampOf(page));
    // The peer's copy of "sent 1" is older than the one stored here.
    KnowledgeItemModel older = pages[1];
    // The stamp inserted next takes the place of the one the loop stored for `sent 1`. It no
    // longer matches the stored row, so that page must be read although the peer holds its id.
    older.updatedAt = kT1.addSecs(-60);
    held[size_t(LanRowKind::knowledge)].insert(older.id, stampOf(older));
    // Captures `held` by reference and copies it on each call, so `held` must outlive the readers
    // given this function.
    const LanHeldThere heldThere = [&held] { return held; };

    // Rows named by id are read together with the changes after the mark, so the two kinds of read
    // below must give the same list.
    LanRowIds every;
    for (const KnowledgeItemModel &page : pages)
        every[size_t(LanRowKind::knowledge)].append(page.id);
    every[size_t(LanRowKind::exception)].append(exception.id);
    DatabaseLanSnapshot snapshot(database, applier);
    const quint64 now = snapshot.changeMark();
    EXPECT_EQ(readAllRows(*snapshot.readAll(heldThere)),
              (QStringList{"knowledge mine", "knowledge sent 1", "activity_exceptions x"}));
    EXPECT_EQ(readAllRows(*snapshot.readChangedSince(now, every, heldThere)),
              (QStringList{"knowledge mine", "knowledge sent 1", "activity_exceptions x"}));
    const QStringList everyRow{"knowledge mine", "knowledge sent 1", "knowledge sent 2", "knowledge sent 3",
                               "activity_exceptions x"};
    EXPECT_EQ(readAllRows(*snapshot.readAll()), everyRow);
    EXPECT_EQ(readAllRows(*snapshot.readChangedSince(now, every, {})), everyRow);
}

// `edited` is written twice after the mark and `old` is soft-deleted; each must come back once.
TEST_F(DatabaseLanSnapshotTest, OnlyRowsWrittenAfterAMarkAreReadAsChanges) {
    ASSERT_TRUE(await(database.activitiesDao().putAllActivities(
        {activity(QStringLiteral("old"), 1, kT1), activity(QStringLiteral("edited"), 1, kT1)})));
    DatabaseLanSnapshot snapshot(database, applier);
    // Lets the two setup writes be announced before the mark is taken. Otherwise they could be
    // recorded after it and count as changes.
    database_test::settle(database);
    const quint64 before = snapshot.changeMark();

    ActivityModel edited = activity(QStringLiteral("edited"), 2, kT1.addSecs(60));
    ASSERT_TRUE(await(database.activitiesDao().putActivity(edited)));
    ActivityModel deleted = activity(QStringLiteral("old"), 2, kT1.addSecs(60));
    deleted.isDeleted = true;
    ASSERT_TRUE(await(database.activitiesDao().putActivity(deleted)));
    TagModel tag;
    tag.id = QStringLiteral("new tag");
    tag.createdAt = kT1;
    ASSERT_TRUE(await(database.tagsDao().put(tag)));
    ActivityModel twice = activity(QStringLiteral("edited"), 3, kT1.addSecs(120));
    ASSERT_TRUE(await(database.activitiesDao().putActivity(twice)));
    // Writes are announced from the event loop.
    database_test::settle(database);
    const quint64 after = snapshot.changeMark();

    EXPECT_EQ(readAllRows(*snapshot.readChangedSince(before, {}, {})),
              (QStringList{"tags new tag", "activities edited", "activities old"}))
        << "one entry a row, kinds in snapshot order, deletions included";
    EXPECT_TRUE(readAllRows(*snapshot.readChangedSince(after, {}, {})).isEmpty());

    // What no reader asks for any more is let go.
    snapshot.forgetChangesThrough(after - 1);
    EXPECT_EQ(snapshot.journalSize(), 1);
    EXPECT_EQ(readAllRows(*snapshot.readChangedSince(after - 1, {}, {})), QStringList{"activities edited"});
}

// `target` is a message's size limit in bytes, envelope included. `rows` are added in the order
// listed, each with its kind and the text used as its id.
struct PackerCase {
    const char *name;
    qsizetype target;
    std::vector<std::pair<LanRowKind, std::string>> rows;
    // The rows each message holds, by their index in `rows`.
    std::vector<std::vector<int>> messages;
};

TEST(LanSnapshotPackerTest, MessagesHoldRowsInOrderUnderTheTargetAndAsTheLibraryWritesThem) {
    // A small row is 49 bytes: 40 of text and 9 of `{"id":""}`. With 24 bytes of envelope and 15
    // for the `activities` list, one row makes 88 bytes, two with a comma 138, and a third would
    // make 188, over the target of 150. A tag and a page together need 146, over 130.
    const std::string small(40, 's'), large(400, 'l');
    const PackerCase kCases[] = {
        {"all kinds in one",
         4096,
         {{LanRowKind::tag, small},
          {LanRowKind::activity, small},
          {LanRowKind::activity, small},
          {LanRowKind::knowledge, small},
          {LanRowKind::exception, small}},
         {{0, 1, 2, 3, 4}}},
        {"split within a kind",
         150,
         {{LanRowKind::activity, small}, {LanRowKind::activity, small}, {LanRowKind::activity, small}},
         {{0, 1}, {2}}},
        {"split between kinds", 130, {{LanRowKind::tag, small}, {LanRowKind::knowledge, small}}, {{0}, {1}}},
        {"a row over the target goes alone",
         150,
         {{LanRowKind::activity, small}, {LanRowKind::knowledge, large}, {LanRowKind::knowledge, small}},
         {{0}, {1}, {2}}},
    };
    for (const PackerCase &c : kCases) {
        SCOPED_TRACE(c.name);
        LanSnapshotPacker packer("sync_full", c.target);
        std::vector<QByteArray> messages;
        for (const auto &[kind, text] : c.rows) {
            const QByteArray row = QByteArray::fromStdString(nlohmann::ordered_json{{"id", text}}.dump());
            // `add` hands back a message when the new row does not fit with those waiting; that
            // row then opens the next message. What is still waiting at the end comes from
            // `finish`, and a second `finish` has nothing left to give.
            if (auto message = packer.add(kind, row)) messages.push_back(*message);
        }
        if (auto message = packer.finish()) messages.push_back(*message);
        EXPECT_FALSE(packer.finish());
        // Has to stop the test on a mismatch, because the loop below indexes both lists with the
        // same `m`.
        ASSERT_EQ(messages.size(), c.messages.size());
        for (size_t m = 0; m < messages.size(); ++m) {
            nlohmann::ordered_json expected = {{"t", "sync_full"}, {"d", nlohmann::ordered_json::object()}};
            for (int index : c.messages[m]) {
                const auto &[kind, text] = c.rows[size_t(index)];
                // Indexing a missing kind creates a null value, which `push_back` turns into an
                // array. The ordered type keeps keys as inserted, so the text comparison also
                // checks the order of kinds.
                expected["d"][LanSnapshotPacker::listName(kind)].push_back({{"id", text}});
            }
            EXPECT_EQ(messages[m].toStdString(), expected.dump());
            // A row larger than the target still has to be sent, so the limit binds just the
            // messages that hold more than one.
            if (c.messages[m].size() > 1) {
                EXPECT_LE(messages[m].size(), c.target);
            }
        }
    }
}

// The list is a number where an array of rows belongs. The peer must answer with a database error
// instead of throwing or reporting success.
TEST_F(DatabaseLanSnapshotTest, AMalformedSnapshotIsAFailure) {
    DatabaseLanSnapshot peer(peerDatabase, peerApplier);
    const auto applied = await(peer.applyPeerData({{"activities", 3}}));
    ASSERT_FALSE(applied);
    EXPECT_TRUE(applied.error().isDatabase());
}

} // namespace
