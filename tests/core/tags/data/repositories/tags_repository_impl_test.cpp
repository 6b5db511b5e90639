/*
 * Runs TagsRepositoryImpl on a database file with a clock that moves only when a test advances it.
 * Changes go in through the repository, and the results are read back as rows through the DAO or
 * with plain SQL on the file. Recorders collect what watchers see and which writes are announced.
 * A test that counts announcements first lets earlier writes settle and then attaches its
 * recorder, or the preparation would be counted too.
 */
#include "core/tags/data/repositories/tags_repository_impl.h"

#include "core/clock/manual_clock.h"
#include "core/database/daos/tags_dao.h"
#include "core/database/database_test_support.h"

using namespace database_test;

namespace {

const QDateTime kTagsNow(QDate(2026, 3, 10), QTime(12, 0));

// Leaves updatedAt empty, so a stamp found on a stored tag was put there by the write.
Tag aTag(const QString &id, std::optional<int> sortOrder = std::nullopt,
         const QDateTime &createdAt = kTagsNow) {
    return Tag(
        {.id = id, .name = "Tag " + id, .color = 0xFF00FF00, .sortOrder = sortOrder, .createdAt = createdAt});
}

// Order checks compare ids alone, because stored tags carry a stamp that the tags built here lack.
QStringList idsOf(const QList<Tag> &tags) {
    QStringList ids;
    for (const auto &tag : tags)
        ids.append(tag.id());
    return ids;
}

} // namespace

class TagsRepositoryImplTest : public DatabaseTest {
protected:
    TagsDao &dao() { return database().tagsDao(); }
    TagsRepositoryImpl &repository() {
        // Built at the first call and kept, so that a test works with one repository throughout.
        if (!m_repository) m_repository = std::make_unique<TagsRepositoryImpl>(dao(), m_clock);
        return *m_repository;
    }
    // Returns void because ASSERT_TRUE leaves the function with a plain return.
    void add(const Tag &tag) { ASSERT_TRUE(await(repository().addTag(tag))); }
    TagModel stored(const QString &id) {
        auto row = await(dao().getById(id));
        // Two things can go wrong: the query fails, or it finds no row. Either one marks the test
        // as failed and gives an empty model, so the caller can go on without reading an empty
        // optional.
        EXPECT_TRUE(row && *row);
        return row && *row ? **row : TagModel{};
    }

    // Declared before the repository that is given it, so it is destroyed after it.
    ManualClock m_clock{kTagsNow};
    std::unique_ptr<TagsRepositoryImpl> m_repository;
};

TEST_F(TagsRepositoryImplTest, ARowWithOnlyTheRequiredColumnsIsLiveWithNothingElse) {
    // The insert below goes straight to the file and needs the tags table there, so a query
    // through the DAO comes first.
    ASSERT_TRUE(await(dao().getAll()));
    ASSERT_TRUE(RawFile(filePath())
                    .execute("INSERT INTO tags (id, name, color, created_at) VALUES "
                             "('t', 'Raw', 255, '2026-03-01T00:00:00.000')"));
    const TagModel row = stored("t");
    EXPECT_FALSE(row.isDeleted);
    EXPECT_FALSE(row.iconName || row.sortOrder || row.updatedAt || row.version);
}

TEST_F(TagsRepositoryImplTest, ListsLiveTagsByPositionWithNoneAsZeroThenNewestFirst) {
    add(aTag("one", 1));
    add(aTag("none"));
    add(aTag("minusTwo", -2));
    add(aTag("olderZero", 0, kTagsNow.addDays(-1)));
    // At -9 this tag would head the list if deleted tags were still shown.
    add(aTag("gone", -9));
    ASSERT_TRUE(await(repository().deleteTag(QStringLiteral("gone"))));
    const auto tags = await(repository().getTags());
    ASSERT_TRUE(tags);
    // The tag without a position counts as 0 and ties with olderZero. It was created a day later,
    // so it comes first of the two, between -2 and 1.
    EXPECT_EQ(idsOf(*tags), QStringList({"minusTwo", "none", "olderZero", "one"}));
    Recorder<QList<Tag>> watched(repository().watchTags());
    ASSERT_TRUE(watched.waitForValues(1));
    EXPECT_EQ(idsOf(watched.values[0]), idsOf(*tags));
}

TEST_F(TagsRepositoryImplTest, AddingAnswersAndAnnouncesTheStampedTag) {
    // Attached before the write, because the announcement goes out as a result of it.
    Recorder<DbWriteEvent> announced(database().writeNotifier().events());
    const auto added = await(repository().addTag(aTag("t")));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->updatedAt(), kTagsNow);
    EXPECT_EQ(stored("t").updatedAt, kTagsNow);
    ASSERT_TRUE(announced.waitForValues(1));
    EXPECT_EQ(announced.values[0], (DbWriteEvent{"tag", "t", kTagsNow}));
}

// Another writer (a paired device, another screen) recoloured the tag after this one read it: a
// rename writes its name onto the row as stored now and leaves the colour.
TEST_F(TagsRepositoryImplTest, AnUpdateWritesOnlyItsFieldsOntoTheTagAsStoredNow) {
    add(aTag("t", 3, kTagsNow.addDays(-5)).copyWith({.iconName = QStringLiteral("star")}));
    // Deleted on purpose: an update must also reach a deleted row, and must not bring it back to
    // life.
    ASSERT_TRUE(await(repository().deleteTag(QStringLiteral("t"))));
    TagModel recoloured = stored("t");
    recoloured.color = 0xFF0000FF;
    // Writing through the DAO plays the other writer, as it goes past the repository.
    ASSERT_TRUE(await(dao().put(recoloured)));
    // Moves the clock on, so the stamp of the update, 12:01, can be told from the earlier ones.
    m_clock.advance(std::chrono::minutes(1));

    // An id and a creation time among the changes are ignored: the row stays t and keeps the date
    // from five days before.
    const auto renamed = await(repository().updateTag(
        QStringLiteral("t"), {.id = "other", .name = "Renamed", .createdAt = kTagsNow.addYears(1)}));
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->updatedAt(), kTagsNow.addSecs(60));
    TagModel row = stored("t");
    EXPECT_EQ(renamed->fields(), row.toEntity().fields());
    EXPECT_EQ(row.name, "Renamed");
    EXPECT_EQ(row.color, 0xFF0000FF);
    EXPECT_EQ(row.iconName, QStringLiteral("star"));
    EXPECT_EQ(row.sortOrder, 3);
    EXPECT_EQ(row.createdAt, kTagsNow.addDays(-5));
    EXPECT_TRUE(row.isDeleted);

    // The flag is what clears the icon, since an icon left out means no change. That rule shows in
    // the name, which is not given here and stays Renamed.
    ASSERT_TRUE(await(repository().updateTag(QStringLiteral("t"), {.sortOrder = -1, .resetIconName = true})));
    row = stored("t");
    EXPECT_EQ(row.name, "Renamed");
    EXPECT_FALSE(row.iconName);
    EXPECT_EQ(row.sortOrder, -1);

    // Updating an unknown tag is a failure, unlike deleting one, which succeeds.
    const auto missing = await(repository().updateTag(QStringLiteral("nowhere"), {.name = "Renamed"}));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), CacheFailure("Tag not found"));
}

TEST_F(TagsRepositoryImplTest, DeletingIsASoftDeleteAnnouncedOnce) {
    add(aTag("t"));
    settle(database());
    Recorder<DbWriteEvent> announced(database().writeNotifier().events());
    m_clock.advance(std::chrono::minutes(1));
    // Succeeds without a row to change and announces nothing; the count of one at the end covers
    // both deletes.
    ASSERT_TRUE(await(repository().deleteTag(QStringLiteral("nowhere"))));
    ASSERT_TRUE(await(repository().deleteTag(QStringLiteral("t"))));
    EXPECT_EQ(RawFile(filePath()).column("SELECT is_deleted || '|' || updated_at FROM tags"),
              QStringList({"1|2026-03-10T12:01:00.000"}));
    ASSERT_TRUE(announced.waitForValues(1));
    // Gives a second announcement time to arrive. Without this the count could be taken too early
    // and pass by luck.
    settle(database());
    EXPECT_EQ(announced.values.size(), 1u);
}

// A watcher sees the new order once, not a tag at a time in between; a failure keeps every
// position as it was.
TEST_F(TagsRepositoryImplTest, ReorderingWritesEveryTagInOneTransaction) {
    // The tags share position 7, so each position found later comes from the reorder.
    add(aTag("A", 7));
    add(aTag("B", 7));
    add(aTag("C", 7, kTagsNow.addDays(-1)));
    settle(database());
    Recorder<DbWriteEvent> announced(database().writeNotifier().events());
    Recorder<QList<Tag>> watched(repository().watchTags());
    ASSERT_TRUE(watched.waitForValues(1));
    ASSERT_TRUE(await(repository().reorderTags({"C", "X", "B", "A"})));
    settle(database());
    // One value from the start of the watch and one for the whole reorder. Written tag by tag,
    // there would be more.
    ASSERT_EQ(watched.values.size(), 2u);
    EXPECT_EQ(idsOf(watched.values[1]), QStringList({"C", "B", "A"}));
    // Positions are indexes in the given list, and the unknown X uses up index 1: C 0, B 2, A 3. X
    // gets no announcement either.
    EXPECT_EQ(stored("C").sortOrder, 0);
    EXPECT_EQ(stored("B").sortOrder, 2);
    EXPECT_EQ(stored("A").sortOrder, 3);
    ASSERT_TRUE(announced.waitForValues(3));
    EXPECT_EQ(announced.values[0].id, "C");
    EXPECT_EQ(announced.values[1].id, "B");
    EXPECT_EQ(announced.values[2].id, "A");

    // The trigger refuses B, which comes last in the next call. A and C have been written by then,
    // as 0 and 1, so finding 3 and 0 afterwards shows that the transaction was rolled back.
    ASSERT_TRUE(RawFile(filePath())
                    .execute("CREATE TRIGGER refuse BEFORE UPDATE ON tags WHEN NEW.id = 'B' "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const auto failed = await(repository().reorderTags({"A", "C", "B"}));
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().message().startsWith("Failed to reorder tags: "));
    EXPECT_EQ(stored("A").sortOrder, 3);
    EXPECT_EQ(stored("C").sortOrder, 0);
    EXPECT_EQ(stored("B").sortOrder, 2);
}

// A tag that came from a device whose clock runs ahead is changed here: each write is stamped just
// after it, or now over a tag stamped earlier, so the change wins on every device.
TEST_F(TagsRepositoryImplTest, EveryWriteIsStampedAfterTheTagItChanges) {
    struct Case {
        const char *name;
        std::function<QCoro::Task<bool>(TagsRepositoryImpl &)> write;
    };
    // The repository methods answer with different result types. This reduces each of them to
    // whether it succeeded, so that they fit into one table.
    const auto succeeds = []<typename T>(QCoro::Task<Result<T>> task) -> QCoro::Task<bool> {
        const auto result = co_await task;
        co_return result.has_value();
    };
    const Case cases[] = {
        {"added_again", [&](TagsRepositoryImpl &r) { return succeeds(r.addTag(aTag("t", 1))); }},
        {"renamed",
         [&](TagsRepositoryImpl &r) {
             return succeeds(r.updateTag(QStringLiteral("t"), {.name = "Renamed"}));
         }},
        {"deleted", [&](TagsRepositoryImpl &r) { return succeeds(r.deleteTag(QStringLiteral("t"))); }},
        {"reordered",
         [&](TagsRepositoryImpl &r) {
             return succeeds(r.reorderTags({"other", "t"}));
         }},
    };
    struct Stored {
        const char *name;
        QDateTime at;
        const char *written;
    };
    // The stamp is the later of now and one millisecond after the old stamp. With now at 12:00, a
    // tag stamped 14:00 gets 14:00:00.001, and one stamped 11:00 gets 12:00.
    const Stored storedAt[] = {
        {"from_a_clock_two_hours_ahead", kTagsNow.addSecs(7200), "2026-03-10T14:00:00.001"},
        {"from_an_hour_ago", kTagsNow.addSecs(-3600), "2026-03-10T12:00:00.000"}};
    for (const Case &c : cases) {
        // In this loop stored is the case and hides the fixture's helper of that name.
        for (const Stored &stored : storedAt) {
            SCOPED_TRACE(std::string(c.name) + ", " + stored.name);
            TagModel row = TagModel::fromEntity(aTag("t", 3));
            row.updatedAt = stored.at;
            // Put through the DAO so that the chosen stamp is kept. It also resets the row for
            // each combination, which undoes a delete made by an earlier one.
            ASSERT_TRUE(await(dao().put(row)));
            ASSERT_TRUE(await(c.write(repository())));
            EXPECT_EQ(RawFile(filePath())
                          .column("SELECT updated_at FROM tags WHERE id = 't'")
                          .join(u' ')
                          .toStdString(),
                      stored.written);
        }
    }
}

TEST_F(TagsRepositoryImplTest, ClearingEmptiesTheTableQuietly) {
    add(aTag("t"));
    settle(database());
    Recorder<DbWriteEvent> announced(database().writeNotifier().events());
    Recorder<QList<TagModel>> watched(dao().watchAll());
    ASSERT_TRUE(watched.waitForValues(1));
    // Watchers of the table learn that it is empty, but the write notifier stays silent, so
    // clearing does not look like a series of deleted tags.
    ASSERT_TRUE(await(dao().clearAll()));
    ASSERT_TRUE(watched.waitForValues(2));
    EXPECT_TRUE(watched.values[1].isEmpty());
    settle(database());
    EXPECT_TRUE(announced.values.empty());
}
