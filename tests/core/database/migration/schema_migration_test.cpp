/*
 * Builds database files as earlier schema versions had them, opens them through AppDatabase and
 * inspects the result with a separate SQLite connection. makeFile writes the tables and the
 * version number, open() triggers the upgrade, and query() closes the application's connection
 * before it reads. Because of that close, the next open() after a query starts from the file
 * again, which the retry case relies on. A finished upgrade leaves version 9, while a failed or
 * refused one must leave the file's version, tables and rows as they were.
 */
#include "core/clock/manual_clock.h"
#include "core/database/daos/settings_dao.h"
#include "core/database/database_test_support.h"
#include "core/settings/data/repositories/settings_repository_impl.h"

using namespace database_test;

namespace {

// The "settings" table as files before version 4 had it: no time format and no dark shade.
const char *const kOldSettings =
    "CREATE TABLE settings (id TEXT NOT NULL PRIMARY KEY, language TEXT NOT NULL DEFAULT 'ru', "
    "theme_mode TEXT NOT NULL DEFAULT 'system', ui_scale REAL NOT NULL DEFAULT 1.0, "
    "desktop_nav_placement TEXT NOT NULL DEFAULT 'bottom', desktop_left_nav_style TEXT NOT NULL DEFAULT "
    "'wide', "
    "show_tags_button INTEGER NOT NULL DEFAULT 1, activity_mode_order TEXT NOT NULL, "
    "knowledge_default_view TEXT NOT NULL DEFAULT 'list', sync_mode TEXT NOT NULL DEFAULT 'cloud', "
    "device_name TEXT NULL, created_at TEXT NOT NULL, updated_at TEXT NULL)";

// "activity_exceptions" before version 2, without the status override.
QByteArray oldExceptionsTable() {
    // Made from today's column definitions with one left out, so a column added there later also
    // appears in this old table. The key clause comes last and takes up the comma after the final
    // column.
    QByteArray sql = "CREATE TABLE activity_exceptions (";
    for (const auto &column : activityExceptionsTable().columns()) {
        if (QByteArrayView(column.name) == "override_status") continue;
        sql += column.definition() + ", ";
    }
    return sql + "PRIMARY KEY (id))";
}

// The other columns take the defaults of the table. The mode order and the creation time have no
// default in the old table, so they must be given here.
void insertSettingsRow(const RawFile &file, const char *id, const char *theme) {
    const QByteArray sql =
        QByteArray("INSERT INTO settings (id, theme_mode, activity_mode_order, created_at) VALUES ('") + id +
        "', '" + theme + "', '[\"list\"]', '2024-01-01T00:00:00.000')";
    ASSERT_TRUE(file.execute(sql.constData()));
}

} // namespace

// Adds old files to the plain database fixture. The file must be made before the first call that
// opens the database, or the application would create a current one in its place.
class SchemaMigrationTest : public DatabaseTest {
protected:
    // A file of `version` with the tables every version had, the given "settings" table and
    // the exceptions table of before version 2 when asked for.
    void makeFile(int version, const char *settingsTable = kOldSettings, bool oldExceptions = false) {
        // Opening creates the file if it is missing. The connection closes when this method
        // returns, so the application does not meet it.
        RawFile file(filePath());
        ASSERT_TRUE(file.execute(activitiesTable().createSql().constData()));
        ASSERT_TRUE(file.execute(oldExceptions ? oldExceptionsTable().constData()
                                               : activityExceptionsTable().createSql().constData()));
        for (const QByteArray &sql : {tagsTable().createSql(), knowledgeItemsTable().createSql(),
                                      syncQueueTable().createSql(), appMetaTable().createSql()}) {
            ASSERT_TRUE(file.execute(sql.constData()));
        }
        ASSERT_TRUE(file.execute(settingsTable));
        ASSERT_TRUE(file.execute(("PRAGMA user_version = " + QByteArray::number(version)).constData()));
    }
    // The key does not matter: any read has to open the file first, so a failed upgrade comes back
    // as a failed read.
    bool open() { return await(database().getMeta(QStringLiteral("x"))).has_value(); }
    QStringList query(const char *sql) {
        reopen();
        return RawFile(filePath()).column(sql);
    }
};

TEST_F(SchemaMigrationTest, FromVersionSevenABlackThemeBecomesDarkWithTheBlackShade) {
    makeFile(7);
    RawFile file(filePath());
    // The old table above lacks this column, which a file of version 7 already has. Its default is
    // "h12" here, unlike the "h24" that the upgrade from version 1 gives, so the result shows that
    // the column was kept and not added anew.
    file.execute("ALTER TABLE settings ADD COLUMN time_format TEXT NOT NULL DEFAULT 'h12'");
    insertSettingsRow(file, "black", "black");
    insertSettingsRow(file, "light", "light");
    ASSERT_TRUE(open());
    // The black theme is split in two: "black" becomes theme "dark" with shade "black". The light
    // row keeps its theme and gets the default shade, "dark".
    EXPECT_EQ(
        query("SELECT id || ':' || theme_mode || ':' || dark_variant || ':' || time_format FROM settings "
              "ORDER BY id"),
        QStringList({"black:dark:black:h12", "light:light:dark:h12"}));
    EXPECT_EQ(query("PRAGMA user_version"), QStringList({"9"}));
}

// Each row is a set of old preferences, inserted as SQL values, and the theme and shade expected
// after the upgrade.
TEST_F(SchemaMigrationTest, FromVersionTwoTheThemeComesFromTheFirstPreferencesRow) {
    struct Case {
        const char *name;
        const char *preferences;
        const char *expected;
    };
    // The settings row starts as "dark", so any other theme must come from the preferences. Number
    // 3 passes through "black" and is then split into "dark:black" by the later step. An unknown 7
    // falls back to "system", and of two rows, 1 and 2, the first gives "light". A null inserts no
    // row, and "dark" stays.
    const Case cases[] = {
        {"black_ends_as_dark_with_black_shade", "(3)", "dark:black"},
        {"light", "(1)", "light:dark"},
        {"unknown_number", "(7)", "system:dark"},
        {"first_row_counts", "(1), (2)", "light:dark"},
        {"no_rows_keeps_theme", nullptr, "dark:dark"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The connection of the previous round must be gone before its file is removed; otherwise
        // the application would go on with the deleted file.
        reopen();
        QFile::remove(filePath());
        makeFile(2);
        {
            // The inner block closes this connection before the application opens the file.
            RawFile file(filePath());
            ASSERT_TRUE(file.execute("CREATE TABLE user_preferences (theme_mode INTEGER NOT NULL)"));
            if (c.preferences) {
                ASSERT_TRUE(file.execute(
                    ("INSERT INTO user_preferences VALUES " + QByteArray(c.preferences)).constData()));
            }
            insertSettingsRow(file, "app_settings", "dark");
        }
        ASSERT_TRUE(open());
        EXPECT_EQ(query("SELECT theme_mode || ':' || dark_variant FROM settings"), QStringList({c.expected}));
        // The old table must be dropped once its theme has been taken over.
        EXPECT_EQ(query("SELECT count(*) FROM sqlite_master WHERE name = 'user_preferences'"),
                  QStringList({"0"}));
    }
}

TEST_F(SchemaMigrationTest, FromVersionOneEveryMissingColumnAndTableIsAdded) {
    makeFile(1, kOldSettings, true);
    insertSettingsRow(RawFile(filePath()), "app_settings", "light");
    RawFile(filePath())
        .execute("INSERT INTO activity_exceptions (id, series_id, original_date, created_at, "
                 "updated_at) VALUES ('e1', 'a1', '2024-01-01', '2024-01-01', '2024-01-01')");
    ASSERT_TRUE(open());
    // The outer check is for a read that succeeded, the inner one for a row that exists.
    const auto settings = await(database().settingsDao().get());
    ASSERT_TRUE(settings && *settings);
    // The time format and the shade were not in the old file, so these are the defaults of the
    // added columns. The theme and the mode order come from the row inserted above.
    EXPECT_EQ((*settings)->timeFormat, "h24");
    EXPECT_EQ((*settings)->darkVariant, "dark");
    EXPECT_EQ((*settings)->themeMode, "light");
    EXPECT_EQ((*settings)->activityModeOrder, QStringList({"list"}));
    EXPECT_EQ(
        query("SELECT count(*) FROM pragma_table_info('activity_exceptions') WHERE name = 'override_status'"),
        QStringList({"1"}));
    EXPECT_EQ(query("SELECT count(*) FROM sqlite_master WHERE name = 'activity_templates'"),
              QStringList({"1"}));
    // The row inserted before the upgrade must still be there after the table has gained its
    // column.
    EXPECT_EQ(query("SELECT id FROM activity_exceptions"), QStringList({"e1"}));
}

TEST_F(SchemaMigrationTest, ExistingTemplatesAndSettingsValuesSurviveTheUpgrade) {
    makeFile(5);
    RawFile file(filePath());
    ASSERT_TRUE(file.execute("ALTER TABLE settings ADD COLUMN time_format TEXT NOT NULL DEFAULT 'h24'"));
    // Language, scale and time format all differ from the defaults "ru", 1.0 and "h24", so a row
    // rebuilt from defaults would be noticed.
    ASSERT_TRUE(
        file.execute("INSERT INTO settings (id, language, ui_scale, device_name, time_format, "
                     "activity_mode_order, created_at, updated_at) VALUES ('app_settings', 'en', 1.25, "
                     "'Desk', 'h12', '[\"days\",\"list\"]', '2024-01-01T00:00:00.000', "
                     "'2024-02-01T00:00:00.000')"));
    ASSERT_TRUE(file.execute(activityTemplatesTable().createSql().constData()));
    // There is no column list, so the six values must follow the column order of
    // activity_templates.
    ASSERT_TRUE(file.execute("INSERT INTO activity_templates VALUES ('t1', 'Morning', 0, '{}', "
                             "'2024-01-01T00:00:00.000', '2024-01-01T00:00:00.000')"));
    ASSERT_TRUE(open());
    EXPECT_EQ(query("SELECT name FROM activity_templates"), QStringList({"Morning"}));
    EXPECT_EQ(
        query("SELECT language || ':' || ui_scale || ':' || device_name || ':' || time_format || ':' || "
              "activity_mode_order || ':' || updated_at FROM settings"),
        QStringList({"en:1.25:Desk:h12:[\"days\",\"list\"]:2024-02-01T00:00:00.000"}));
}

TEST_F(SchemaMigrationTest, AFailedUpgradeLeavesTheOldFileIntactAndIsRetriedAtTheNextOpen) {
    // Without "activity_mode_order", which has no default, the rebuild of "settings" cannot
    // carry the row over.
    makeFile(
        3, "CREATE TABLE settings (id TEXT NOT NULL PRIMARY KEY, theme_mode TEXT NOT NULL DEFAULT 'system', "
           "created_at TEXT NOT NULL)");
    ASSERT_TRUE(
        RawFile(filePath()).execute("INSERT INTO settings VALUES ('app_settings', 'black', '2024-01-01')"));
    EXPECT_FALSE(open());
    // The version, the three columns, the absence of temporary tables and the "black" theme show
    // together that the whole upgrade was undone, not just its last step.
    EXPECT_EQ(query("PRAGMA user_version"), QStringList({"3"}));
    EXPECT_EQ(query("SELECT count(*) FROM pragma_table_info('settings')"), QStringList({"3"}));
    EXPECT_EQ(query("SELECT count(*) FROM sqlite_master WHERE name LIKE 'tmp_for_copy_%'"),
              QStringList({"0"}));
    EXPECT_EQ(query("SELECT theme_mode FROM settings"), QStringList({"black"}));

    // SQLite adds a NOT NULL column to a table only with a default that is not null. With the
    // column in place the row can be carried over.
    ASSERT_TRUE(RawFile(filePath())
                    .execute("ALTER TABLE settings ADD COLUMN activity_mode_order TEXT NOT NULL "
                             "DEFAULT '[]'"));
    EXPECT_TRUE(open());
    EXPECT_EQ(query("SELECT theme_mode || ':' || dark_variant FROM settings"), QStringList({"dark:black"}));
    EXPECT_EQ(query("PRAGMA user_version"), QStringList({"9"}));
}

// Neither an upgrade step, the journal mode nor the default settings row may touch it.
TEST_F(SchemaMigrationTest, ANewerFileIsRefusedBeforeAnythingIsWrittenToIt) {
    // Version 12 lies above the 9 that this program writes.
    makeFile(12);
    EXPECT_FALSE(open());
    ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0))};
    // A second try, by way of the repository that would otherwise supply the default settings, has
    // to fail as well.
    SettingsRepositoryImpl settings(database().settingsDao(), clock);
    EXPECT_FALSE(await(settings.getSettings()));
    EXPECT_EQ(query("PRAGMA user_version"), QStringList({"12"}));
    EXPECT_EQ(query("SELECT count(*) FROM pragma_table_info('settings') WHERE name = 'dark_variant'"),
              QStringList({"0"}));
    // "delete" is SQLite's default mode. A switch to write-ahead logging is stored in the file and
    // would show here.
    EXPECT_EQ(query("PRAGMA journal_mode"), QStringList({"delete"}));
    EXPECT_EQ(query("SELECT count(*) FROM settings"), QStringList({"0"}));
    EXPECT_EQ(query("SELECT count(*) FROM sqlite_master WHERE name = 'activity_templates'"),
              QStringList({"0"}));
}

TEST_F(SchemaMigrationTest, ACurrentFileIsLeftAsItIs) {
    ASSERT_TRUE(open());
    reopen();
    // The missing table serves as a probe: if the upgrade steps ran on a file of the current
    // version, the table would be back after the next open.
    ASSERT_TRUE(RawFile(filePath()).execute("DROP TABLE activity_templates"));
    ASSERT_TRUE(open());
    EXPECT_EQ(query("SELECT count(*) FROM sqlite_master WHERE name = 'activity_templates'"),
              QStringList({"0"}));
}
