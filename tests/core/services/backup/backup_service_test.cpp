/*
 * Drives BackupService from end to end over a real database in a temporary folder, with a clock
 * set by hand, scripted file dialogs and a captured log. Most data enters as JSON text through
 * importBytes and is checked by reading the store back with buildBackup. Tests of refused files
 * take a snapshot of the seeded store first and expect the same text afterwards. The later tests
 * listen to the database's write notifier to check what a restore announces, in which order, and
 * what happens when the service goes away meanwhile. Several expected times hold only when the
 * local time zone is that of Berlin.
 */
#include "core/clock/manual_clock.h"
#include "core/services/backup/backup_service.h"
#include "core/services/backup/backup_test_support.h"
#include "shared/utils/logger.h"
#include "support/fake_file_dialogs.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QFile>

using database_test::await;
using database_test::Recorder;
using database_test::settle;

namespace {

using Json = nlohmann::ordered_json;

class BackupServiceTest : public ::testing::Test {
protected:
    BackupServiceTest() {
        // The sink captures this fixture, so the destructor has to put the previous one back
        // before the members go; otherwise a later log line would reach a dead object.
        previousSink = Logger::installSink([this](const QString &line) { logged << line; });
    }
    ~BackupServiceTest() override { Logger::installSink(previousSink); }

    // The whole store as backup text, so that two states compare in one check.
    QByteArray snapshot() {
        // The clock stands still, so the export time in the text is the same for every snapshot in
        // a test and only the rows can make two of them differ.
        auto contents = await(service.buildBackup());
        EXPECT_TRUE(contents);
        return BackupCodec::encode(*contents, clock.now());
    }
    BackupResult importText(const QByteArray &text) { return await(service.importBytes(text)); }
    QString path(const QString &name) const { return dir.filePath(name); }
    Json exported() {
        // Unlike snapshot(), this takes the user's path: the dialog gives a file name, the service
        // writes the file, and the file is parsed from disk.
        dialogs.savePath = path("out.json");
        EXPECT_TRUE(await(service.exportBackup()).success);
        QFile file(path("out.json"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return Json::parse(file.readAll().toStdString());
    }
    // The text is pasted in as it stands, so a caller can pass several rows separated by commas,
    // or broken ones.
    QByteArray withActivity(const char *activity) {
        return QByteArray(R"({"version": 2, "activities": [)") + activity + "]}";
    }

    // The order of declaration matters. The database opens a path inside the folder, and the
    // service is built from the database, the dialogs and the clock, so each must exist before it
    // and outlive it.
    QTemporaryDir dir;
    AppDatabase database{dir.filePath("t.sqlite")};
    ManualClock clock{QDateTime(QDate(2025, 3, 5), QTime(9, 7, 42))};
    FakeFileDialogs dialogs;
    BackupService service{database, dialogs, clock};
    QStringList logged;
    Logger::Sink previousSink;
};

TEST_F(BackupServiceTest, ExportThenImportRestoresTheSameRowsSoftDeletedOnesIncluded) {
    backup_test::seed(database);
    const QByteArray before = snapshot();
    const Json file = exported();
    // The suggested name takes its time from the clock, cut to the minute: 09:07:42 becomes 09-07.
    EXPECT_EQ(dialogs.asked, QStringList{"tarnel_backup_2025-03-05_09-07.json|json"});
    EXPECT_EQ(file["version"], 2);
    // The file states UTC. Berlin is one hour ahead on 5 March, so 09:07:42 local time is written
    // as 08:07:42.
    EXPECT_EQ(file["exportedAt"], "2025-03-05T08:07:42.000Z");
    EXPECT_EQ(file["activities"].size(), 2u);
    // These counts pin the number of keys in a row of each table. A field added to or dropped from
    // the format fails here and needs its count changed deliberately.
    EXPECT_EQ(file["activities"][0].size(), 37u);
    EXPECT_EQ(file["activityExceptions"][0].size(), 19u);
    EXPECT_EQ(file["activityTemplates"][0].size(), 6u);
    EXPECT_EQ(file["tags"][0].size(), 9u);
    EXPECT_EQ(file["knowledgeItems"][0].size(), 16u);
    // An empty override list is written as an empty array; the import tells that apart from null.
    EXPECT_EQ(file["activityExceptions"][0]["overrideTagIds"], Json::array());

    ASSERT_TRUE(await(service.clearAllData()));
    // Shows that clearing did change the store; without it the final comparison would also pass if
    // neither the clearing nor the import did anything.
    EXPECT_NE(snapshot(), before);
    dialogs.openPath = path("out.json");
    EXPECT_EQ(await(service.importBackup()), BackupResult{.success = true});
    EXPECT_EQ(snapshot(), before);
}

TEST_F(BackupServiceTest, CancelledDialogsChangeNothingAndAreNoFailure) {
    backup_test::seed(database);
    // Neither path of the fake dialogs is set, which stands for a cancelled dialog. The result is
    // a default one and nothing is logged, so cancelling can be told apart from a failed export or
    // import.
    EXPECT_EQ(await(service.exportBackup()), BackupResult{});
    EXPECT_EQ(await(service.importBackup()), BackupResult{});
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(BackupServiceTest, RefusesUnsupportedVersionsWithoutTouchingTheData) {
    backup_test::seed(database);
    const QByteArray before = snapshot();
    // A file without a version is handled as version 0, so the last two cases expect the same
    // message.
    const std::pair<const char *, const char *> cases[] = {
        {R"({"version": 3, "activities": []})", "Unsupported backup version: 3"},
        {R"({"version": 0, "activities": []})", "Unsupported backup version: 0"},
        {R"({"activities": []})", "Unsupported backup version: 0"},
    };
    for (const auto &[text, message] : cases) {
        // Cleared for each case, since a message left by the one before could satisfy the check:
        // two cases share theirs.
        logged.clear();
        const BackupResult result = importText(text);
        EXPECT_FALSE(result.success) << text;
        EXPECT_EQ(result.failure, QString(message)) << text;
        EXPECT_TRUE(logged.join('\n').contains(message)) << text;
    }
    EXPECT_EQ(snapshot(), before);
}

// A file that cannot be read whole changes nothing, even when its first rows are fine.
TEST_F(BackupServiceTest, ABadFileNeverLosesOrHalfRestoresData) {
    backup_test::seed(database);
    const QByteArray before = snapshot();
    // A valid row to put in front of a fault. An import that wrote rows as it read them would
    // leave "n1" behind, and the closing snapshot would show it.
    const QByteArray good = R"({"id": "n1", "title": "New", "createdAt": "2026-01-01T08:00:00"})";
    // The cases go from text that is no complete JSON object, through wrong types at the top
    // level, to single bad rows: a missing id, an unreadable date, a fraction or a string for an
    // integer, a number for a tag id or a flag. The last three put the fault in another table: an
    // override status out of range, a template payload that is no blueprint, and a tag without a
    // color. The override status is refused, while an activity's own type or status is brought
    // into range.
    const QByteArray cases[] = {
        "",
        "not json",
        "[1, 2]",
        R"({"version": 2, "activities": [)" + good,
        "\xff\xfe{}",
        R"({"version": "2"})",
        R"({"version": 2, "activities": {}})",
        withActivity(good + R"(, {"title": "No id", "createdAt": "2026-01-01T08:00:00"})"),
        withActivity(R"({"id": "a", "title": "t", "createdAt": "yesterday"})"),
        withActivity(R"({"id": "a", "title": "t", "createdAt": "2026-01-01T08:00:00", "sortOrder": 1.5})"),
        withActivity(R"({"id": "a", "title": "t", "createdAt": "2026-01-01T08:00:00", "sortOrder": "3"})"),
        withActivity(R"({"id": "a", "title": "t", "createdAt": "2026-01-01T08:00:00", "tagIds": [1]})"),
        withActivity(R"({"id": "a", "title": "t", "createdAt": "2026-01-01T08:00:00", "showInList": 1})"),
        R"({"version": 2, "activities": [)" + good +
            R"(], "activityExceptions": [{"id": "x", "seriesId": "n1",
            "originalDate": "2026-01-02T00:00:00", "overrideStatus": 9, "createdAt": "2026-01-01T08:00:00",
            "updatedAt": "2026-01-01T08:00:00"}]})",
        R"({"version": 2, "activities": [)" + good + R"(], "activityTemplates": [{"id": "tp", "name": "T",
            "payload": "not a blueprint", "createdAt": "2026-01-01T08:00:00", "updatedAt": "2026-01-01T08:00:00"}]})",
        R"({"version": 1, "tags": [{"id": "t", "name": "T", "createdAt": "2026-01-01T08:00:00"}]})",
    };
    for (const QByteArray &text : cases) {
        logged.clear();
        const BackupResult result = importText(text);
        EXPECT_FALSE(result.success) << text.toStdString();
        ASSERT_TRUE(result.failure) << text.toStdString();
        EXPECT_TRUE(result.failure->startsWith("Import failed")) << result.failure->toStdString();
        EXPECT_TRUE(logged.join('\n').contains("Import failed")) << text.toStdString();
    }
    // One comparison after the loop covers all the cases, as none of them may leave a trace.
    EXPECT_EQ(snapshot(), before);
}

// A restore replaces the whole store and does not merge into it: the seeded templates, exceptions
// and pages are gone afterwards because the file has none.
TEST_F(BackupServiceTest, AVersionOneFileWithoutTemplatesRestoresTheRestAndLeavesNoTemplates) {
    backup_test::seed(database);
    // Type 7 and monthly pattern -2 lie outside their ranges and come back as the nearest allowed
    // index, 2 and 0. The unknown key in the tag is ignored, so a file with additional keys still
    // reads.
    const QByteArray text = R"({"version": 1, "activities": [{"id": "a", "title": "Walk",
        "createdAt": "2026-01-01T08:00:00", "type": 7, "monthlyPattern": -2}],
        "tags": [{"id": "t", "name": "T", "color": 5, "createdAt": "2026-01-01T08:00:00", "futureKey": 1}]})";
    ASSERT_TRUE(importText(text).success);
    auto contents = await(service.buildBackup());
    ASSERT_TRUE(contents);
    EXPECT_TRUE(contents->templates.isEmpty());
    EXPECT_TRUE(contents->exceptions.isEmpty());
    EXPECT_TRUE(contents->knowledgeItems.isEmpty());
    ASSERT_EQ(contents->activities.size(), 1);
    const ActivityModel &walk = contents->activities[0];
    // The file names none of the next four fields. They take defaults, and these are not all zero:
    // the interval is 1 and the activity is shown in the list.
    EXPECT_EQ(walk.repeatInterval, 1);
    EXPECT_TRUE(walk.showInList);
    EXPECT_FALSE(walk.pinnedToTimeline);
    EXPECT_EQ(walk.description, "");
    EXPECT_EQ(walk.type, 2);
    EXPECT_EQ(walk.monthlyPattern, 0);
    ASSERT_EQ(contents->tags.size(), 1);
    EXPECT_FALSE(contents->tags[0].isDeleted);
}

// Every stored integer keeps its 64 bits, through the file, the database and the entities.
TEST_F(BackupServiceTest, SixtyFourBitIntegersComeBackExactly) {
    // Each value catches a different loss. 2^31 no longer fits a signed 32-bit integer; 2^53 + 1
    // is 9007199254740993, which a double would round to 9007199254740992; the two limits leave no
    // room for an offset or a change of sign.
    for (const qint64 v : {qint64(1) << 31, (qint64(1) << 53) + 1, std::numeric_limits<qint64>::max(),
                           std::numeric_limits<qint64>::min()}) {
        SCOPED_TRACE(v);
        const Json created = "2026-01-01T08:00:00";
        // The extra pair of braces around each row makes the table an array holding one object.
        const Json file{
            {"version", 2},
            {"activities",
             {{{"id", "a"},
               {"title", "t"},
               {"createdAt", created},
               {"sortOrder", v},
               {"repeatDays", {v, 3}},
               {"repeatInterval", v},
               {"repeatCount", v},
               {"weekOfMonth", v},
               {"colorValue", v},
               {"notificationMinutesBefore", v},
               {"version", v}}}},
            {"activityExceptions",
             {{{"id", "e"},
               {"seriesId", "a"},
               {"originalDate", created},
               {"overrideNotificationMinutesBefore", v},
               {"overrideColorValue", v},
               {"version", v},
               {"createdAt", created},
               {"updatedAt", created}}}},
            {"activityTemplates",
             {{{"id", "p"},
               {"name", "P"},
               {"sortOrder", v},
               {"payload", "{}"},
               {"createdAt", created},
               {"updatedAt", created}}}},
            {"tags",
             {{{"id", "g"},
               {"name", "G"},
               {"color", v},
               {"sortOrder", v},
               {"version", v},
               {"createdAt", created}}}},
            {"knowledgeItems",
             {{{"id", "k"}, {"title", "K"}, {"sortOrder", v}, {"version", v}, {"createdAt", created}}}},
        };
        ASSERT_TRUE(importText(QByteArray::fromStdString(file.dump())).success)
            << logged.join('\n').toStdString();

        // Written to the database and read back, then through the file once more.
        auto stored = await(service.buildBackup());
        ASSERT_TRUE(stored);
        auto again = BackupCodec::decode(BackupCodec::encode(*stored, clock.now()), clock.now());
        ASSERT_TRUE(again) << again.error().message.toStdString();
        // The rows read from the database and those sent through the file again must both hold.
        // Each is also turned into an entity, as a narrower type there would lose digits that the
        // model still has.
        for (const BackupContents &contents : {*stored, *again}) {
            ASSERT_EQ(contents.activities.size(), 1);
            const Activity activity = contents.activities[0].toEntity();
            EXPECT_EQ(activity.sortOrder(), v);
            EXPECT_EQ(activity.repeatDays(), (QList<qint64>{v, 3}));
            EXPECT_EQ(activity.repeatInterval(), v);
            EXPECT_EQ(activity.repeatCount(), v);
            EXPECT_EQ(activity.weekOfMonth(), v);
            EXPECT_EQ(activity.colorValue(), v);
            EXPECT_EQ(activity.notificationMinutesBefore(), v);
            EXPECT_EQ(activity.version(), v);
            ASSERT_EQ(contents.exceptions.size(), 1);
            const auto exception = contents.exceptions[0].toEntity();
            ASSERT_TRUE(exception);
            EXPECT_EQ(exception->overrideNotificationMinutesBefore(), v);
            EXPECT_EQ(exception->overrideColorValue(), v);
            EXPECT_EQ(exception->version(), v);
            ASSERT_EQ(contents.templates.size(), 1);
            EXPECT_EQ(contents.templates[0].toEntity(clock.now())->sortOrder(), v);
            ASSERT_EQ(contents.tags.size(), 1);
            const Tag tag = contents.tags[0].toEntity();
            EXPECT_EQ(tag.color(), v);
            EXPECT_EQ(tag.sortOrder(), v);
            EXPECT_EQ(tag.version(), v);
            ASSERT_EQ(contents.knowledgeItems.size(), 1);
            const KnowledgeItem page = contents.knowledgeItems[0].toEntity();
            EXPECT_EQ(page.sortOrder(), v);
            EXPECT_EQ(page.version(), v);
        }
    }
}

// Beyond 64 bits a value cannot be kept: the file is refused, naming the field, and nothing changes.
// Enum indexes still come into range, as a stored row's do.
TEST_F(BackupServiceTest, IntegersBeyondSixtyFourBitsRefuseTheFileNamingTheField) {
    backup_test::seed(database);
    const QByteArray before = snapshot();
    // This and the next text are pieces of a row without its closing brace, so that each case can
    // append one more key.
    const QByteArray activity = R"("id": "a", "title": "t", "createdAt": "2026-01-01T08:00:00")";
    const QByteArray created = R"("createdAt": "2026-01-01T08:00:00", "updatedAt": "2026-01-01T08:00:00")";
    struct Case {
        QByteArray file;
        const char *field;
    };
    QList<Case> cases;
    // The first value is 2^63, one above the largest qint64. The other two are written as floating
    // point numbers and lie far outside on either side. Each of the three goes through 17 fields,
    // which makes 51 files.
    for (const QByteArray &beyond :
         {QByteArray("9223372036854775808"), QByteArray("1e30"), QByteArray("-1e30")}) {
        for (const char *key : {"sortOrder", "repeatInterval", "repeatCount", "weekOfMonth", "colorValue",
                                "notificationMinutesBefore", "version"}) {
            cases.append({withActivity("{" + activity + ", \"" + key + "\": " + beyond + "}"), key});
        }
        // The bad number is the second element here, after a valid 3, and the message still has to
        // name the list's key.
        cases.append(
            {withActivity("{" + activity + R"(, "repeatDays": [3, )" + beyond + "]}"), "repeatDays"});
        for (const char *key : {"overrideNotificationMinutesBefore", "overrideColorValue", "version"}) {
            cases.append({R"({"version": 2, "activityExceptions": [{"id": "e", "seriesId": "a",
                "originalDate": "2026-01-02T00:00:00", )" +
                              created + ", \"" + key + "\": " + beyond + "}]}",
                          key});
        }
        cases.append({R"({"version": 2, "activityTemplates": [{"id": "p", "name": "P", "payload": "{}", )" +
                          created + R"(, "sortOrder": )" + beyond + "}]}",
                      "sortOrder"});
        for (const char *key : {"color", "sortOrder", "version"}) {
            cases.append({R"({"version": 2, "tags": [{"id": "g", "name": "G", "color": 1, )" + created +
                              ", \"" + key + "\": " + beyond + "}]}",
                          key});
        }
        for (const char *key : {"sortOrder", "version"}) {
            cases.append({R"({"version": 2, "knowledgeItems": [{"id": "k", "title": "K", )" + created +
                              ", \"" + key + "\": " + beyond + "}]}",
                          key});
        }
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const BackupResult result = importText(c.file);
        EXPECT_FALSE(result.success);
        ASSERT_TRUE(result.failure);
        // The dot in front ties the match to the start of the field's name, so a longer name that
        // merely ends in the same letters does not pass.
        EXPECT_TRUE(
            result.failure->contains(QStringLiteral(".%1 is beyond 64 bits").arg(QLatin1StringView(c.field))))
            << result.failure->toStdString();
    }
    EXPECT_EQ(snapshot(), before);

    // 4294967296 is 2^32, whose low 32 bits are all zero. The expected type 2 therefore shows that
    // the value is brought into range before it is narrowed; cutting it first would give 0. The
    // status goes to the lower end, 0.
    ASSERT_TRUE(
        importText(withActivity("{" + activity + R"(, "type": 4294967296, "status": -1e30})")).success);
    auto contents = await(service.buildBackup());
    ASSERT_EQ(contents->activities.size(), 1);
    EXPECT_EQ(contents->activities[0].type, 2);
    EXPECT_EQ(contents->activities[0].status, 0);
}

// Local times that the spring clock change skips (02:00-03:00 on 29 March 2026 in Berlin) read as
// the wall clock moved past the change, never as a refused file.
TEST_F(BackupServiceTest, LocalTimesThatAClockChangeSkipsAreMovedPastIt) {
    // Times from 02:00 up to 03:00 do not exist on that day and move forward by the missing hour:
    // 02:30 becomes 03:30, and 02:59:59.999 becomes 03:59:59.999. In the list 02:15 becomes 03:15
    // while the valid 03:00 stays, and the two keep their places although they are no longer
    // ascending.
    const QByteArray text = withActivity(R"({"id": "a", "title": "t", "createdAt": "2026-03-29T02:30:00.000",
        "dueTime": "2026-03-29T02:00:00", "endTime": "2026-03-29T02:59:59.999",
        "completedDates": ["2026-03-29T02:15:00.000", "2026-03-29T03:00:00.000"]})");
    ASSERT_TRUE(importText(text).success) << logged.join('\n').toStdString();
    auto contents = await(service.buildBackup());
    ASSERT_EQ(contents->activities.size(), 1);
    const ActivityModel &a = contents->activities[0];
    const QDate day(2026, 3, 29);
    EXPECT_EQ(a.createdAt, QDateTime(day, QTime(3, 30)));
    EXPECT_EQ(a.dueTime, QDateTime(day, QTime(3, 0)));
    EXPECT_EQ(a.endTime, QDateTime(day, QTime(3, 59, 59, 999)));
    EXPECT_EQ(a.completedDates,
              (QList<QDateTime>{QDateTime(day, QTime(3, 15)), QDateTime(day, QTime(3, 0))}));
}

// Null means that no list is given, and an empty array is a list with nothing in it. The
// difference has to survive the database as well, since the rows are read back from there.
TEST_F(BackupServiceTest, ExceptionOverrideListsKeepNullApartFromEmpty) {
    const QByteArray text = R"({"version": 2, "activityExceptions": [
        {"id": "x1", "seriesId": "s", "originalDate": "2026-01-02T00:00:00", "overrideTagIds": null,
         "createdAt": "2026-01-01T08:00:00", "updatedAt": "2026-01-01T08:00:00"},
        {"id": "x2", "seriesId": "s", "originalDate": "2026-01-03T00:00:00", "overrideTagIds": [],
         "createdAt": "2026-01-01T08:00:00", "updatedAt": "2026-01-01T08:00:00"}]})";
    ASSERT_TRUE(importText(text).success);
    auto contents = await(service.buildBackup());
    ASSERT_EQ(contents->exceptions.size(), 2);
    EXPECT_EQ(contents->exceptions[0].overrideTagIds, std::nullopt);
    EXPECT_EQ(contents->exceptions[1].overrideTagIds, QStringList());
}

TEST_F(BackupServiceTest, RestoredRowsAreAnnouncedOneByOneAfterTheCommitTemplatesExcepted) {
    backup_test::seed(database);
    const Json file = exported();
    ASSERT_TRUE(await(service.clearAllData()));
    // Starts listening only after the clearing, so that the recorded events belong to the restore.
    Recorder<DbWriteEvent> announced(database.writeNotifier().events());
    ASSERT_TRUE(importText(QByteArray::fromStdString(file.dump())).success);
    ASSERT_TRUE(announced.waitForValues(6));
    // Lets surplus events arrive before the list is compared; a template announced by mistake
    // would otherwise come too late to be noticed.
    settle(database);
    QStringList seen;
    for (const DbWriteEvent &event : announced.values)
        seen << event.entityType + u':' + event.id;
    // Events follow the tables in this order, and within a table the order of the file.
    EXPECT_EQ(seen, QStringList({"activity:run", "activity:gone", "activity_exception:x1", "tag:t1", "tag:t2",
                                 "knowledge:p1"}));
    // The event carries the row's own time of change from the file, not the time of the import:
    // the clock here stands in 2025.
    EXPECT_EQ(announced.values[0].updatedAt, QDateTime(QDate(2026, 2, 2), QTime(9, 30)));
}

// A restore announces its rows a slice at a time, with turns of the event loop between: rows on
// either side of a slice boundary, and the last partial slice, must all arrive, in order, once.
TEST_F(BackupServiceTest, ALargeRestoreAnnouncesEveryRowOnceInOrderAcrossItsSlices) {
    BackupContents contents;
    for (int i = 0; i < 1001; ++i) {
        ActivityModel m;
        m.id = QStringLiteral("a%1").arg(i);
        m.title = m.id;
        m.createdAt = clock.now();
        // A different time for each row, so that an event pairing one row's id with another row's
        // time is caught.
        m.updatedAt = clock.now().addSecs(i);
        contents.activities.append(m);
    }
    // A single row of a second table, to show that it is announced after the last activity: 1001
    // activities and one page make 1002 events.
    KnowledgeItemModel page;
    page.id = QStringLiteral("p");
    page.title = page.id;
    page.createdAt = clock.now();
    contents.knowledgeItems.append(page);
    Recorder<DbWriteEvent> announced(database.writeNotifier().events());
    ASSERT_TRUE(await(service.restore(contents)));
    // The finished restore does not show that every announcement has been made, so these are
    // waited for separately.
    ASSERT_TRUE(announced.waitForValues(1002));
    // Gives a repeated announcement the chance to arrive before the exact count is checked.
    settle(database);
    ASSERT_EQ(announced.values.size(), 1002u);
    for (int i = 0; i < 1001; ++i) {
        ASSERT_EQ(announced.values[i].id, QStringLiteral("a%1").arg(i));
        ASSERT_EQ(announced.values[i].updatedAt, clock.now().addSecs(i));
    }
    EXPECT_EQ(announced.values.back().entityType, QStringLiteral("knowledge"));
}

// The service may go while a restore still announces (the window closes): the rest is dropped.
TEST_F(BackupServiceTest, AServiceDestroyedWhileAnnouncingStopsQuietly) {
    BackupContents contents;
    // Enough rows that announcements are still outstanding when the first one arrives; with too
    // few, the service would be destroyed after the work was done.
    for (int i = 0; i < 3000; ++i) {
        ActivityModel m;
        m.id = QStringLiteral("a%1").arg(i);
        m.title = m.id;
        m.createdAt = clock.now();
        contents.activities.append(m);
    }
    Recorder<DbWriteEvent> announced(database.writeNotifier().events());
    auto doomed = std::make_unique<BackupService>(database, dialogs, clock);
    // Not awaited, because the service has to be destroyed in the middle. The fixture's own
    // service stays alive and reads the store at the end.
    auto restoring = doomed->restore(contents);
    ASSERT_TRUE(announced.waitForValues(1));
    doomed.reset();
    // Gives whatever is left of the announcing its turns to run while the service is already gone.
    // It has to stop there without using it.
    settle(database);
    settle(database);
    // Fewer events than rows shows that the rest was dropped. All 3000 rows are stored
    // nevertheless, because announcing starts only after the commit.
    EXPECT_LT(announced.values.size(), 3000u);
    // What was stored stays stored.
    EXPECT_EQ(await(service.buildBackup())->activities.size(), 3000);
}

TEST_F(BackupServiceTest, AFailedExportWriteIsReportedAsAFailure) {
    backup_test::seed(database);
    // The dialog does return a path, but its folder does not exist, so the write itself fails.
    // Unlike a cancelled dialog, this must carry a failure text.
    dialogs.savePath = path("missing-folder/out.json");
    const BackupResult result = await(service.exportBackup());
    EXPECT_FALSE(result.success);
    ASSERT_TRUE(result.failure);
    EXPECT_TRUE(result.failure->startsWith("Export failed"));
}

} // namespace
