/*
 * Checks SettingsRepositoryImpl against a database file. Calls go through the repository and are
 * awaited, while raw SQL on the same file shows what was really written or changes the row without
 * the repository knowing. The time comes from a manual clock that stands still until a test
 * advances it, so creation and update times can be compared exactly.
 */
#include "core/settings/data/repositories/settings_repository_impl.h"

#include "core/clock/manual_clock.h"
#include "core/database/daos/settings_dao.h"
#include "core/database/database_test_support.h"

using namespace database_test;

namespace {
const QDateTime kSettingsNow(QDate(2026, 3, 10), QTime(12, 0));
}

class SettingsRepositoryImplTest : public DatabaseTest {
protected:
    // Built on the first call, so that database() is not asked for while the fixture is still
    // being constructed. Later calls return the same object.
    SettingsRepositoryImpl &repository() {
        if (!m_repository)
            m_repository = std::make_unique<SettingsRepositoryImpl>(database().settingsDao(), m_clock);
        return *m_repository;
    }
    // Returns one string per row of a single column, which is why the queries join several columns
    // with '|'.
    QStringList rows(const char *sql) { return RawFile(filePath()).column(sql); }

    // The repository must see later advances of this clock, so it works with this very object.
    // Declared before the repository, the clock is also destroyed after it.
    ManualClock m_clock{kSettingsNow};
    std::unique_ptr<SettingsRepositoryImpl> m_repository;
};

TEST_F(SettingsRepositoryImplTest, TheFirstReadStoresTheDefaultRecordAndLaterReadsReturnIt) {
    const auto first = await(repository().getSettings());
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, Settings::defaultRecord(kSettingsNow));
    // In SQL, joining anything with NULL gives NULL, so the two columns that may be empty go
    // through ifnull; without it the whole row would read as NULL.
    EXPECT_EQ(
        rows("SELECT id || '|' || language || '|' || theme_mode || '|' || dark_variant || '|' || ui_scale || "
             "'|' || desktop_nav_placement || '|' || desktop_left_nav_style || '|' || show_tags_button || "
             "'|' || activity_mode_order || '|' || knowledge_default_view || '|' || time_format || '|' || "
             "sync_mode || '|' || ifnull(device_name, 'NULL') || '|' || ifnull(updated_at, 'NULL') "
             "FROM settings"),
        QStringList({"app_settings|ru|system|dark|1.0|bottom|wide|1|[\"list\",\"days\",\"timeline\","
                     "\"calendar\"]|list|h24|cloud|NULL|NULL"}));

    // Had the second read made a new default instead of returning the stored row, its creation
    // time would be 13:00, not 12:00.
    m_clock.advance(std::chrono::hours(1));
    const auto second = await(repository().getSettings());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->createdAt(), kSettingsNow);
}

TEST_F(SettingsRepositoryImplTest, WatchingEmitsADefaultWithoutStoringItThenTheStoredRecord) {
    Recorder<Settings> watched(repository().watchSettings());
    ASSERT_TRUE(watched.waitForValues(1));
    EXPECT_EQ(watched.values[0], Settings::defaultRecord(kSettingsNow));
    // Watching alone must not write: the default that was just emitted exists only in memory.
    EXPECT_EQ(rows("SELECT count(*) FROM settings"), QStringList({"0"}));

    // The table is still empty here, so this update has to create the row from the default record
    // and put the language on it.
    ASSERT_TRUE(await(repository().updateSettings({.language = QStringLiteral("en")})));
    ASSERT_TRUE(watched.waitForValues(2));
    EXPECT_EQ(watched.values[1],
              Settings::defaultRecord(kSettingsNow).copyWith({.language = "en", .updatedAt = kSettingsNow}));
}

TEST_F(SettingsRepositoryImplTest, UpdatesWriteTheirFieldsOntoTheStoredRowAndStampTheirTime) {
    ASSERT_TRUE(await(repository().getSettings()));
    // Written behind the repository's back: an update must keep what it does not name.
    ASSERT_TRUE(RawFile(filePath()).execute("UPDATE settings SET language = 'en', device_name = 'Desk'"));
    // From 12:00 to 12:05: the update time becomes 300 seconds after kSettingsNow, while the
    // creation time stays where it was.
    m_clock.advance(std::chrono::minutes(5));
    const auto stored = await(repository().updateSettings({.themeMode = QStringLiteral("dark")}));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->themeMode(), "dark");
    EXPECT_EQ(stored->language(), "en");
    EXPECT_EQ(stored->deviceName(), "Desk");
    EXPECT_EQ(stored->updatedAt(), kSettingsNow.addSecs(300));
    EXPECT_EQ(stored->createdAt(), kSettingsNow);
    EXPECT_EQ(rows("SELECT count(*) FROM settings"), QStringList({"1"}));
    EXPECT_EQ(
        rows("SELECT theme_mode || '|' || language || '|' || device_name || '|' || updated_at FROM settings"),
        QStringList({"dark|en|Desk|2026-03-10T12:05:00.000"}));
    // Reads the row back to show that the record returned by the update equals the one that was
    // stored, with its times intact after being written as text.
    const auto read = await(repository().getSettings());
    EXPECT_EQ(*read, *stored);
}

// If both updates started from the same old record, the later write would undo the earlier one's
// fields. The theme and the scale must both survive.
TEST_F(SettingsRepositoryImplTest, UpdatesInFlightTogetherEachKeepTheirFields) {
    // Asked together, before the first is answered, as two screens would; on an empty table too.
    auto look = repository().updateSettings(
        {.themeMode = QStringLiteral("dark"), .darkVariant = QStringLiteral("black")});
    auto scale = repository().updateSettings({.uiScale = 1.15});
    // Asked for last, before either update was awaited, and still expected to show both of them.
    auto reading = repository().getSettings();
    ASSERT_TRUE(await(std::move(look)));
    ASSERT_TRUE(await(std::move(scale)));
    const auto read = await(std::move(reading));
    ASSERT_TRUE(read);
    EXPECT_EQ(
        *read,
        Settings::defaultRecord(kSettingsNow)
            .copyWith(
                {.themeMode = "dark", .darkVariant = "black", .uiScale = 1.15, .updatedAt = kSettingsNow}));
}

TEST_F(SettingsRepositoryImplTest, StoredNamesReadLeniently) {
    struct Case {
        const char *timeFormat;
        const char *syncMode;
        TimeFormat expectedFormat;
        SyncMode expectedMode;
    };
    // Names must match exactly, including case. "H12", "LAN" and empty text are not errors but
    // fall back to h24 and cloud.
    const Case cases[] = {{"system", "lan", TimeFormat::system, SyncMode::lan},
                          {"h12", "hybrid", TimeFormat::h12, SyncMode::hybrid},
                          {"H12", "LAN", TimeFormat::h24, SyncMode::cloud},
                          {"", "", TimeFormat::h24, SyncMode::cloud}};
    // The first read creates the row; without it the UPDATE statements below would match nothing.
    ASSERT_TRUE(await(repository().getSettings()));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.timeFormat);
        // The order column is emptied as well: empty text reads as an empty list, not as a failure
        // and not as the default order.
        const QByteArray sql = QByteArray("UPDATE settings SET time_format = '") + c.timeFormat +
                               "', sync_mode = '" + c.syncMode + "', activity_mode_order = ''";
        ASSERT_TRUE(RawFile(filePath()).execute(sql.constData()));
        const auto read = await(repository().getSettings());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->timeFormat(), c.expectedFormat);
        EXPECT_EQ(read->syncMode(), c.expectedMode);
        EXPECT_TRUE(read->activityModeOrder().isEmpty());
    }
}

TEST_F(SettingsRepositoryImplTest, AnUnreadableRowIsACacheFailureWithTheReason) {
    ASSERT_TRUE(await(repository().getSettings()));
    // Valid JSON, but an object where a list is expected, so the row cannot be read.
    ASSERT_TRUE(RawFile(filePath()).execute("UPDATE settings SET activity_mode_order = '{}'"));
    const auto read = await(repository().getSettings());
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().isCache());
    EXPECT_TRUE(read.error().message().startsWith("Failed to get settings: "));
    // A message longer than its prefix proves that a reason follows, without tying the test to its
    // wording.
    EXPECT_GT(read.error().message().size(), QStringLiteral("Failed to get settings: ").size());
}
