/*
 * Checks the conversion of an activity blueprint to its JSON payload and back. payloadOf() writes
 * the text and blueprintOf() reads it, giving nothing when the text is refused. The payload
 * carries neither id nor creation time: a blueprint read back has an empty id and the time passed
 * by the caller, so the expected values are built that way. The cases go from an empty payload
 * through a full round trip to malformed text and the limits of the integers.
 */
#include "features/activities/data/models/activity_template_model.h"

#include "support/activity_builder.h"

#include <gtest/gtest.h>

namespace {
// Handed to each read and expected back as the creation time, so no test depends on the real
// clock.
const QDateTime kReadAt(QDate(2026, 3, 10), QTime(12, 0));
}

TEST(ActivityTemplateModelTest, AnEmptyPayloadReadsAsTheDefaultBlueprint) {
    const auto blueprint = ActivityTemplateModel::blueprintOf(QStringLiteral("{}"), kReadAt);
    ASSERT_TRUE(blueprint);
    const Activity expected({.id = "",
                             .title = "",
                             .description = "",
                             .type = ActivityType::task,
                             .status = ActivityStatus::notStarted,
                             .priority = ActivityPriority::medium,
                             .periodicity = ActivityPeriodicity::none,
                             .createdAt = kReadAt});
    EXPECT_EQ(*blueprint, expected);
    // A key that is present with null must read the same as a missing key, for text, number, flag
    // and list alike.
    EXPECT_EQ(*ActivityTemplateModel::blueprintOf(
                  QStringLiteral(R"({"title":null,"repeatInterval":null,"showInList":null,"tagIds":null})"),
                  kReadAt),
              expected);
}

TEST(ActivityTemplateModelTest, APayloadRoundTripKeepsEveryBlueprintKey) {
    // The id is set on purpose: it must not survive the round trip, as the expected value below
    // shows.
    Activity::Fields f = anActivity().id("ignored").build().fields();
    f.title = "Gym \"legs\"";
    f.description = "Squats";
    f.type = ActivityType::habit;
    f.priority = ActivityPriority::critical;
    f.periodicity = ActivityPeriodicity::monthly;
    f.dueTime = QDateTime(QDate(2026, 1, 1), QTime(7, 30));
    // Seconds and milliseconds are set so that a format which cut the time to minutes or seconds
    // would fail the comparison.
    f.endTime = QDateTime(QDate(2026, 1, 1), QTime(8, 45, 10, 5));
    f.iconName = "dumbbell";
    f.tagIds = {"t1", "t2"};
    f.knowledgeItemIds = {"k1"};
    f.relatedActivityIds = {"r1"};
    f.repeatDays = {1, 4};
    f.repeatEndDate = QDateTime(QDate(2026, 12, 31), QTime(0, 0));
    f.repeatInterval = 2;
    f.repeatCount = 10;
    f.monthlyPattern = MonthlyPattern::weekOfMonth;
    f.weekOfMonth = 2;
    f.pinnedToTimeline = true;
    f.showOnTimeline = false;
    f.showInList = false;
    f.showInCategories = false;
    f.colorValue = 0xFF336699;
    f.notificationMinutesBefore = 15;
    const Activity blueprint(f);

    const QString payload = ActivityTemplateModel::payloadOf(blueprint).value();
    // Fixes the order of the first keys, the escaping of quotes and the enums as numbers: habit is
    // written as 0 and critical as 3.
    EXPECT_TRUE(
        payload.startsWith(R"({"title":"Gym \"legs\"","description":"Squats","type":0,"priority":3,)"));
    EXPECT_TRUE(payload.contains(R"("repeatDays":[1,4])"));
    const auto read = ActivityTemplateModel::blueprintOf(payload, kReadAt);
    ASSERT_TRUE(read);
    // Only the id and the creation time may differ from what was written; all other fields are
    // compared through the whole activity.
    Activity::Fields expected = f;
    expected.id = "";
    expected.createdAt = kReadAt;
    EXPECT_EQ(*read, Activity(expected));
}

TEST(ActivityTemplateModelTest, PayloadsThatCannotBeReadAreRefused) {
    // Covers text that is not a JSON object, enum numbers outside their range, values of the wrong
    // type, also inside a list, and a date that cannot be parsed. An empty string is refused,
    // although an empty object is accepted.
    for (const char *payload : {"", "[]", "not json", R"({"type":5})", R"({"priority":-1})", R"({"title":7})",
                                R"({"repeatInterval":"2"})", R"({"dueTime":"soon"})", R"({"tagIds":[1]})",
                                R"({"pinnedToTimeline":1})", R"({"monthlyPattern":3})"}) {
        SCOPED_TRACE(payload);
        EXPECT_FALSE(ActivityTemplateModel::blueprintOf(QString::fromUtf8(payload), kReadAt));
    }
}

// The blueprint's integers keep 64 bits; beyond them the payload is refused.
TEST(ActivityTemplateModelTest, BlueprintIntegersKeepSixtyFourBits) {
    // The first value no longer fits a signed 32-bit integer. The second, 9007199254740993, has no
    // exact double and would come back as 9007199254740992 if it passed through one. The last two
    // are the ends of the 64-bit range.
    for (const qint64 v : {qint64(1) << 31, (qint64(1) << 53) + 1, std::numeric_limits<qint64>::max(),
                           std::numeric_limits<qint64>::min()}) {
        SCOPED_TRACE(v);
        Activity::Fields f = anActivity().id("").build().fields();
        f.createdAt = kReadAt;
        f.repeatDays = {v};
        f.repeatInterval = v;
        f.repeatCount = v;
        f.weekOfMonth = v;
        f.colorValue = v;
        f.notificationMinutesBefore = v;
        const auto read = ActivityTemplateModel::blueprintOf(
            ActivityTemplateModel::payloadOf(Activity(f)).value(), kReadAt);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->repeatDays(), QList<qint64>{v});
        EXPECT_EQ(read->repeatInterval(), v);
        EXPECT_EQ(read->repeatCount(), v);
        EXPECT_EQ(read->weekOfMonth(), v);
        EXPECT_EQ(read->colorValue(), v);
        EXPECT_EQ(read->notificationMinutesBefore(), v);
    }
    // The first and last numbers lie just outside the signed range, at 2^63 and -2^63 - 1. The
    // middle one is 2^64 - 1, which would turn into -1 if its bits were simply taken as signed.
    for (const char *payload :
         {R"({"repeatCount":9223372036854775808})", R"({"repeatDays":[18446744073709551615]})",
          R"({"notificationMinutesBefore":-9223372036854775809})"}) {
        SCOPED_TRACE(payload);
        EXPECT_FALSE(ActivityTemplateModel::blueprintOf(QString::fromUtf8(payload), kReadAt));
    }
}
