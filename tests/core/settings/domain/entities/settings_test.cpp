/*
 * Checks the settings record as a plain value: what a default one holds, how copyWith changes some
 * fields and keeps the rest, and how a list of activity modes is cleaned up. No repository or
 * event loop is involved.
 */
#include "core/settings/domain/entities/settings.h"

#include <gtest/gtest.h>

TEST(SettingsTest, DefaultRecordHoldsTheDocumentedValues) {
    const QDateTime now(QDate(2026, 3, 4), QTime(9, 0));
    const Settings s = Settings::defaultRecord(now);
    EXPECT_EQ(s.id(), "app_settings");
    EXPECT_EQ(s.language(), "ru");
    EXPECT_EQ(s.themeMode(), "system");
    EXPECT_EQ(s.darkVariant(), "dark");
    EXPECT_EQ(s.uiScale(), 1.0);
    EXPECT_EQ(s.desktopNavPlacement(), "bottom");
    EXPECT_EQ(s.desktopLeftNavStyle(), "wide");
    EXPECT_TRUE(s.showTagsButton());
    EXPECT_EQ(s.timeFormat(), TimeFormat::h24);
    EXPECT_EQ(s.activityModeOrder(), (QStringList{"list", "days", "timeline", "calendar"}));
    EXPECT_EQ(s.knowledgeDefaultView(), "list");
    EXPECT_EQ(s.syncMode(), SyncMode::cloud);
    EXPECT_FALSE(s.deviceName());
    EXPECT_EQ(s.createdAt(), now);
    // A default record has a creation time but no update time, so a record never updated can be
    // told from one that was.
    EXPECT_FALSE(s.updatedAt());
}

TEST(SettingsTest, CopyChangesNamedFieldsAndKeepsTheFixedOnes) {
    // These three fields differ from the defaults and are not named in the copy below. A copy that
    // took them from a default record instead of the source would fail the comparison.
    auto fields = Settings::defaultRecord(QDateTime(QDate(2026, 3, 4), QTime(9, 0))).fields();
    fields.showTagsButton = false;
    fields.syncMode = SyncMode::hybrid;
    fields.deviceName = "desk";
    const Settings s(fields);
    const QDateTime later(QDate(2026, 3, 5), QTime(9, 0));

    const Settings copy = s.copyWith({.language = "en",
                                      .themeMode = "dark",
                                      .darkVariant = "black",
                                      .uiScale = 1.25,
                                      .desktopNavPlacement = "left",
                                      .desktopLeftNavStyle = "narrow",
                                      .timeFormat = TimeFormat::h12,
                                      .activityModeOrder = QStringList{"days"},
                                      .knowledgeDefaultView = "graph",
                                      .updatedAt = later});
    // The expected record is built by setting the fields directly, without copyWith. Comparing
    // whole records also catches a change to a field nobody named.
    auto expected = fields;
    expected.language = "en";
    expected.themeMode = "dark";
    expected.darkVariant = "black";
    expected.uiScale = 1.25;
    expected.desktopNavPlacement = "left";
    expected.desktopLeftNavStyle = "narrow";
    expected.timeFormat = TimeFormat::h12;
    expected.activityModeOrder = {"days"};
    expected.knowledgeDefaultView = "graph";
    expected.updatedAt = later;
    EXPECT_EQ(copy, Settings(expected));
    EXPECT_EQ(s.copyWith({}), s);
    // Equal records must have equal hashes, or lookups in hashed containers would miss them.
    EXPECT_EQ(qHash(s.copyWith({})), qHash(s));
}

TEST(ActivityModeOrderTest, SanitizeKeepsKnownModesOnceThenAddsTheMissing) {
    struct Case {
        const char *name;
        QStringList given;
        QStringList expected;
    };
    // In the first case "timeline" is kept, "graph" is unknown and dropped, the second "timeline"
    // is a repeat, and "list" is kept. The missing "days" and "calendar" then follow in default
    // order. "List" with a capital counts as unknown, so "list" is added after "days".
    const Case cases[] = {
        {"repeats_and_unknown",
         {"timeline", "graph", "timeline", "list"},
         {"timeline", "list", "days", "calendar"}},
        {"empty", {}, {"list", "days", "timeline", "calendar"}},
        {"already_full", {"calendar", "timeline", "days", "list"}, {"calendar", "timeline", "days", "list"}},
        {"case_matters", {"List", "days"}, {"days", "list", "timeline", "calendar"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sanitizeActivityModeOrder(c.given), c.expected);
    }
}
