/*
 * Exercises the template repository against a test database file. Writes go through the repository
 * and are then judged by the returned result, by the lists its watch stream delivers, or by plain
 * SQL run on the same file. The fixture supplies the database's DAO and a hand-driven clock, so
 * stamped times can be compared exactly. Refused and failed writes are covered too, with a look at
 * what stays stored afterwards.
 */
#include "features/activities/data/repositories/activity_templates_repository_impl.h"

#include "core/clock/manual_clock.h"
#include "core/database/daos/activity_templates_dao.h"
#include "core/database/database_test_support.h"
#include "support/activity_builder.h"

using namespace database_test;

namespace {

// The SQL expectations below spell this time out as text, 12:00 and 12:01 a minute later, so a
// change here must be carried over to them.
const QDateTime kTemplatesNow(QDate(2026, 3, 10), QTime(12, 0));

// Creation and update time start out equal, so an update time that differs later can only come
// from the repository.
ActivityTemplate aTemplate(const QString &id, int sortOrder, const QDateTime &createdAt) {
    return ActivityTemplate({.id = id,
                             .name = "Template " + id,
                             .sortOrder = sortOrder,
                             .activity = ActivityTemplate::blueprintFromActivity(anActivity().build()),
                             .createdAt = createdAt,
                             .updatedAt = createdAt});
}

QStringList idsOf(const QList<ActivityTemplate> &templates) {
    QStringList ids;
    for (const auto &t : templates)
        ids.append(t.id());
    return ids;
}

} // namespace

class ActivityTemplatesRepositoryImplTest : public DatabaseTest {
protected:
    // Built on the first call and reused after that, so a watch and the writes that follow it
    // within a test go through the same object.
    ActivityTemplatesRepositoryImpl &repository() {
        if (!m_repository) {
            m_repository =
                std::make_unique<ActivityTemplatesRepositoryImpl>(database().activityTemplatesDao(), m_clock);
        }
        return *m_repository;
    }
    // A failed ASSERT returns from this helper only; the calling test records the failure and goes
    // on.
    void add(const ActivityTemplate &t) { ASSERT_TRUE(await(repository().addTemplate(t))); }

    // Declared before the repository that is built with it, so it is destroyed after it.
    ManualClock m_clock{kTemplatesNow};
    std::unique_ptr<ActivityTemplatesRepositoryImpl> m_repository;
};

TEST_F(ActivityTemplatesRepositoryImplTest, ListsByPositionThenOldestFirst) {
    // Recording starts ahead of the first write, so it covers the three adds and both deletes,
    // none of which may announce a write event.
    Recorder<DbWriteEvent> announced(database().writeNotifier().events());
    // Insertion order differs from the expected one: "one" goes in first but has position 1, and
    // of the two at position 0 the one created two days ago precedes yesterday's.
    add(aTemplate("one", 1, kTemplatesNow.addDays(-3)));
    add(aTemplate("newZero", 0, kTemplatesNow.addDays(-1)));
    add(aTemplate("oldZero", 0, kTemplatesNow.addDays(-2)));
    Recorder<QList<ActivityTemplate>> watched(repository().watchTemplates());
    ASSERT_TRUE(watched.waitForValues(1));
    EXPECT_EQ(idsOf(watched.values[0]), QStringList({"oldZero", "newZero", "one"}));
    // The blueprint has a creation time of its own: the template "oldZero" is two days old, yet
    // its activity reads as created now.
    EXPECT_EQ(watched.values[0][0].activity().createdAt(), kTemplatesNow);

    ASSERT_TRUE(await(repository().deleteTemplate(QStringLiteral("newZero"))));
    // Deleting an id that is not stored counts as success.
    ASSERT_TRUE(await(repository().deleteTemplate(QStringLiteral("unknown"))));
    ASSERT_TRUE(watched.waitForValues(2));
    EXPECT_EQ(idsOf(watched.values[1]), QStringList({"oldZero", "one"}));
    settle(database());
    EXPECT_TRUE(announced.values.empty());
}

TEST_F(ActivityTemplatesRepositoryImplTest, AddingStoresAsGivenAndUpdatingStampsTheTime) {
    const ActivityTemplate given = aTemplate("t1", 0, kTemplatesNow.addDays(-2));
    const auto added = await(repository().addTemplate(given));
    ASSERT_TRUE(added);
    EXPECT_EQ(*added, given);

    // Moves the clock so that the update's stamp, 12:01, differs from both the starting time and
    // the time given.
    m_clock.advance(std::chrono::minutes(1));
    const auto updated =
        await(repository().updateTemplate(given.copyWith({.name = QStringLiteral("Renamed")})));
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->updatedAt(), kTemplatesNow.addSecs(60));
    EXPECT_EQ(updated->createdAt(), given.createdAt());
    EXPECT_EQ(RawFile(filePath()).column("SELECT name || '|' || updated_at FROM activity_templates"),
              QStringList({"Renamed|2026-03-10T12:01:00.000"}));
}

TEST_F(ActivityTemplatesRepositoryImplTest, ReorderingGivesPositionsAndOneTimeInOneTransaction) {
    add(aTemplate("A", 5, kTemplatesNow.addDays(-2)));
    add(aTemplate("B", 6, kTemplatesNow.addDays(-1)));
    // "X" is not stored but still uses up its index: B gets 0, X would get 1, A gets 2. No row is
    // created for it, as the count shows.
    ASSERT_TRUE(await(repository().reorderTemplates({"B", "X", "A"})));
    EXPECT_EQ(RawFile(filePath())
                  .column("SELECT id || '|' || sort_order || '|' || updated_at FROM activity_templates "
                          "ORDER BY id"),
              QStringList({"A|2|2026-03-10T12:00:00.000", "B|0|2026-03-10T12:00:00.000"}));
    EXPECT_EQ(RawFile(filePath()).column("SELECT count(*) FROM activity_templates"), QStringList({"2"}));

    // Makes the database refuse updates of A, so that the next reorder fails partway.
    ASSERT_TRUE(RawFile(filePath())
                    .execute("CREATE TRIGGER refuse BEFORE UPDATE ON activity_templates WHEN "
                             "NEW.id = 'A' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const auto failed = await(repository().reorderTemplates({"A", "B"}));
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().message().startsWith("Failed to reorder templates: "));
    // The failed call would have moved B from 0 to 1; B keeping 0 shows that no part of the new
    // order was stored.
    EXPECT_EQ(RawFile(filePath()).column("SELECT sort_order FROM activity_templates WHERE id = 'B'"),
              QStringList({"0"}));
}

TEST_F(ActivityTemplatesRepositoryImplTest, AnUnreadablePayloadIsAnErrorOnTheStream) {
    add(aTemplate("A", 0, kTemplatesNow));
    // Still valid JSON, but its type is a number, which the repository cannot turn into an
    // activity.
    ASSERT_TRUE(RawFile(filePath()).execute(R"(UPDATE activity_templates SET payload = '{"type":5}')"));
    Recorder<QList<ActivityTemplate>> watched(repository().watchTemplates());
    ASSERT_TRUE(watched.waitForErrors(1));
    EXPECT_TRUE(watched.values.empty());
    // Adding an id that exists replaces its row, which mends the payload. The same watch then
    // delivers a list, so the earlier error did not end it.
    add(aTemplate("A", 0, kTemplatesNow));
    ASSERT_TRUE(watched.waitForValues(1));
    EXPECT_EQ(watched.values[0].size(), 1);
}

// A blueprint time past the years the store can hold would be written cut short inside the payload
// and fail every later read of the list: the write is refused as invalid input instead.
TEST_F(ActivityTemplatesRepositoryImplTest, ADatePastTheYearsStoredIsRefusedAsInvalid) {
    add(aTemplate("A", 0, kTemplatesNow));
    const QDateTime far(QDate(1'000'000, 1, 1), QTime(9, 0));
    const ActivityTemplate farOff =
        ActivityTemplate({.id = "B",
                          .name = "Far",
                          .sortOrder = 1,
                          .activity = anActivity().with([&](auto &f) { f.dueTime = far; }),
                          .createdAt = kTemplatesNow,
                          .updatedAt = kTemplatesNow});
    // Carries the far date under the id of the stored row, so the update is refused for its date
    // and not for a missing template.
    ActivityTemplate::Fields farA = aTemplate("A", 0, kTemplatesNow).fields();
    farA.activity = farOff.activity();
    for (const Result<ActivityTemplate> &written :
         {await(repository().addTemplate(farOff)),
          await(repository().updateTemplate(ActivityTemplate(farA)))}) {
        ASSERT_FALSE(written);
        EXPECT_TRUE(written.error().isValidation());
    }
    // Neither refused write left a trace: B is absent, and A still has no due time.
    Recorder<QList<ActivityTemplate>> watched(repository().watchTemplates());
    ASSERT_TRUE(watched.waitForValues(1));
    EXPECT_TRUE(watched.errors.empty());
    ASSERT_EQ(idsOf(watched.values[0]), QStringList({"A"}));
    EXPECT_EQ(watched.values[0][0].activity().dueTime(), std::nullopt);
}
