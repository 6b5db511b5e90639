/*
 * Checks how DataTransformer turns activities, exceptions, tags and knowledge pages into wire JSON
 * and back. The row readers give either a model or an error text, and take a `now` that fills in a
 * missing creation time. Enum readers fall back to a default instead of failing, and the list and
 * date readers are also tested on their own. Many tests write a model, read it back and compare,
 * while the failure tests start from a row known to be good and spoil one key.
 */
#include "core/api/data_transformer.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A fixed local time handed to the readers as `now`, so that a creation time filled in by default
// can be compared exactly.
const QDateTime kNow(QDate(2026, 3, 4), QTime(9, 0));

// The three keys are enough for an activity to be read. Tests add or replace one key on top, so a
// refusal can only come from that key.
WireJson minimalActivity() {
    return WireJson{{"id", "a1"}, {"title", "Run"}, {"updated_at", "2026-03-01T10:00:00.000"}};
}

TEST(DataTransformerTest, ColoursDropAlphaOnTheWireAndReadBackOpaque) {
    // The alpha 80 is lost here, and the reader puts FF in its place: 0x80FF8800 goes out as
    // #FF8800 and comes back as 0xFFFF8800. The next case shows that small values are padded to
    // six digits.
    EXPECT_EQ(DataTransformer::colorToHex(0x80FF8800), QStringLiteral("#FF8800"));
    EXPECT_EQ(DataTransformer::colorToHex(0x0000000A), QStringLiteral("#00000A"));
    EXPECT_EQ(DataTransformer::hexToColor(QStringLiteral("#FF8800")).value(), 0xFFFF8800);
    EXPECT_FALSE(DataTransformer::hexToColor(QStringLiteral("#GG0000")).has_value());
    // Eight digits would make a value wider than 32 bits; it is kept to the low 32.
    EXPECT_EQ(DataTransformer::hexToColor(QStringLiteral("#80FF8800")).value(), 0x80FF8800);
    // Twelve digits are refused outright, unlike the eight above, which are cut to 32 bits.
    EXPECT_FALSE(DataTransformer::hexToColor(QStringLiteral("#123456789ABC")).has_value());
}

TEST(DataTransformerTest, EnumsReadByNameIndexOrDefault) {
    struct Case {
        const char *name;
        // A plain function pointer is enough because the four enum readers share one signature and
        // need no object.
        int (*read)(const WireJson &);
        WireJson value;
        int expected;
    };
    // Unknown input gives 0 for periodicity and status, and 1 for type and priority. Names must
    // match in case, so "Weekly" gives 0 where "weekly" gives 4. Indexes outside the enum, such as
    // 42 or -1, also give the default, and so does 2.0, since a number with a fraction part is not
    // taken as an index.
    const Case cases[] = {
        {"periodicity_name", DataTransformer::periodicityFromJson, "weekly", 4},
        {"periodicity_other_case", DataTransformer::periodicityFromJson, "Weekly", 0},
        {"periodicity_index", DataTransformer::periodicityFromJson, 4, 4},
        {"periodicity_index_beyond", DataTransformer::periodicityFromJson, 42, 0},
        {"periodicity_negative", DataTransformer::periodicityFromJson, -1, 0},
        {"status_in_progress", DataTransformer::statusFromJson, "in_progress", 1},
        {"status_not_started", DataTransformer::statusFromJson, "not_started", 0},
        {"status_unknown", DataTransformer::statusFromJson, "paused", 0},
        {"status_beyond", DataTransformer::statusFromJson, 9, 0},
        {"type_unknown", DataTransformer::activityTypeFromJson, "chore", 1},
        {"type_beyond", DataTransformer::activityTypeFromJson, 3, 1},
        {"priority_unknown", DataTransformer::priorityFromJson, true, 1},
        {"priority_fraction", DataTransformer::priorityFromJson, 2.0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.read(c.value), c.expected);
    }
}

TEST(DataTransformerTest, EveryPeriodicityRoundTrips) {
    // Covers the indexes 0 to 7. A periodicity whose written name the reader did not know would
    // come back as 0, so a gap between the two name tables shows here.
    for (int index = 0; index < 8; ++index) {
        ActivityModel model;
        model.id = QStringLiteral("a");
        model.periodicity = index;
        model.updatedAt = kNow;
        auto back = DataTransformer::activityFromJson(DataTransformer::activityToJson(model), kNow);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->periodicity, index);
    }
}

TEST(DataTransformerTest, ActivityRoundTripKeepsTheWireFields) {
    ActivityModel model;
    model.id = QStringLiteral("a1");
    model.title = QStringLiteral("Run");
    model.description = QStringLiteral("five km");
    model.type = 0;
    model.status = 2;
    model.priority = 3;
    model.periodicity = 5;
    model.dueDate = QDateTime(QDate(2026, 3, 29), QTime(0, 0));
    model.dueTime = QDateTime(QDate(2026, 3, 29), QTime(7, 30));
    model.iconName = QStringLiteral("run");
    model.createdAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0));
    // The 123 milliseconds are there to show that the wire text keeps them.
    model.updatedAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0, 123));
    model.completedDates = {QDateTime(QDate(2026, 3, 2), QTime(0, 0))};
    model.repeatDays = {1, 3};
    model.repeatInterval = 2;
    model.tagIds = {QStringLiteral("t1")};
    // Must be opaque: the wire has no alpha, so any other value would come back changed and fail
    // the comparison.
    model.colorValue = 0xFF112233;
    model.version = 4;
    model.parentActivityId = QStringLiteral("p");
    model.relatedActivityIds = {QStringLiteral("r")};
    model.sortOrder = 7;
    // Not on the wire.
    model.weekOfMonth = 2;

    const WireJson json = DataTransformer::activityToJson(model);
    // The exact count makes a key that is added to or dropped from the wire show up, even if no
    // line below compares it.
    EXPECT_EQ(json.size(), 32u);
    // The keys stay in the order they are written; sorted by name, "completed_dates" would come
    // before "id".
    EXPECT_EQ(json.begin().key(), "id");
    EXPECT_EQ(json["status"], "completed");
    EXPECT_EQ(json["updated_at"], "2026-03-01T10:00:00.123");
    auto back = DataTransformer::activityFromJson(json, kNow);
    ASSERT_TRUE(back.has_value());
    ActivityModel expected = model;
    // The field was set to 2 on the model but has no wire key, so it must come back unset.
    expected.weekOfMonth.reset();
    EXPECT_EQ(back->dueTime, expected.dueTime);
    EXPECT_EQ(back->createdAt, expected.createdAt);
    EXPECT_EQ(back->updatedAt, expected.updatedAt);
    EXPECT_EQ(back->completedDates, expected.completedDates);
    EXPECT_EQ(back->repeatDays, expected.repeatDays);
    EXPECT_EQ(back->colorValue, expected.colorValue);
    EXPECT_EQ(back->weekOfMonth, std::nullopt);
    // Writing the read model again covers the wire fields not compared one by one above, such as
    // the tags and the parent.
    EXPECT_EQ(DataTransformer::activityToJson(*back), json);
}

TEST(DataTransformerTest, ActivityReaderDefaults) {
    WireJson json = minimalActivity();
    // An explicit null is accepted for the description and reads as empty text; for `updated_at` a
    // null is refused, as the failure cases show.
    json["description"] = nullptr;
    auto read = DataTransformer::activityFromJson(json, kNow);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->description, QString());
    EXPECT_EQ(read->repeatInterval, 1);
    EXPECT_TRUE(read->showOnTimeline && read->showInList && read->showInCategories);
    // With no `created_at` in the row, the caller's `now` is used.
    EXPECT_EQ(read->createdAt, kNow);
    EXPECT_EQ(read->type, 1);
    EXPECT_EQ(read->priority, 1);
}

TEST(DataTransformerTest, ActivityReadFailures) {
    struct Case {
        const char *name;
        const char *key;
        WireJson value;
    };
    // Scalars are not converted: "true" is no boolean, "3" is no number, and an activity's colour
    // must be text, not a number. One bad element in a list refuses the whole row. Enum fields are
    // absent here because they default instead of failing.
    const Case cases[] = {
        {"no_update_time", "updated_at", nullptr},
        {"update_time_not_a_date", "updated_at", "yesterday"},
        {"title_not_text", "title", 5},
        {"boolean_as_text", "is_deleted", "true"},
        {"number_as_text", "version", "3"},
        {"colour_as_number", "color_value", 0xFF0000},
        {"int_list_with_text", "repeat_days", WireJson::array({"x"})},
        {"date_list_with_bad_date", "completed_dates", WireJson::array({"soon"})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WireJson json = minimalActivity();
        // Replaces the key if the minimal row has it and adds it otherwise.
        json[c.key] = c.value;
        EXPECT_FALSE(DataTransformer::activityFromJson(json, kNow).has_value());
    }
    // A row that is not a JSON object is refused through the same error result.
    EXPECT_FALSE(DataTransformer::activityFromJson(WireJson::array(), kNow).has_value());
}

TEST(DataTransformerTest, ListReaders) {
    // This is a JSON string whose text is itself a JSON array, not an array. The list readers
    // parse such text a second time, so it gives the same two entries as a real array.
    const WireJson textArray = "[\"a\",\"b\"]";
    const WireJson object = {{"a", 1}, {"b", 2}};
    const WireJson number = 5;
    EXPECT_EQ(DataTransformer::parseStringList(&textArray), (QStringList{"a", "b"}));
    // An object gives its keys as the list and drops the values; a bare number gives an empty
    // list.
    EXPECT_EQ(DataTransformer::parseStringList(&object), (QStringList{"a", "b"}));
    EXPECT_EQ(DataTransformer::parseStringList(&number), QStringList());
    // Elements that are not text keep their JSON spelling.
    const WireJson mixed = WireJson::parse(R"([5, null, true, 1.5, {"a": 1}, "x"])");
    EXPECT_EQ(DataTransformer::parseStringList(&mixed),
              (QStringList{"5", "null", "true", "1.5", R"({"a":1})", "x"}));
    // The readers take a pointer, and a null one reads as an empty list, not as an error.
    EXPECT_EQ(DataTransformer::parseStringList(nullptr), QStringList());

    // Fractions are cut, not rounded: 1.7 becomes 1. A value such as 1e300, which no 64-bit
    // integer can hold, refuses the list.
    const WireJson fractions = WireJson::array({1.7, 3});
    const WireJson huge = WireJson::array({1e300});
    const WireJson textOfWords = "[\"x\"]";
    EXPECT_EQ(DataTransformer::parseIntList(&fractions).value(), (QList<qint64>{1, 3}));
    EXPECT_FALSE(DataTransformer::parseIntList(&huge).has_value());
    // A wrong element inside a text array gives an empty list, while the same element in a real
    // array is an error, as "int_list_with_text" shows. Dates follow the same split below.
    EXPECT_EQ(DataTransformer::parseIntList(&textOfWords).value(), QList<qint64>());

    const WireJson datesText = "[\"2026-03-04\"]";
    const WireJson badDatesText = "[\"never\"]";
    EXPECT_EQ(DataTransformer::parseDateList(&datesText).value().size(), 1);
    EXPECT_EQ(DataTransformer::parseDateList(&badDatesText).value(), QList<QDateTime>());
}

TEST(DataTransformerTest, DatesReadWithOrWithoutZone) {
    // A trailing Z makes the time UTC. The forms without a zone are read as local time, with
    // midnight for a bare date.
    const WireJson utc = "2026-03-04T08:00:00Z";
    const WireJson blank = "2026-03-04 09:30:00.5";
    const WireJson dateOnly = "2026-03-04";
    const WireJson garbage = "04/03/2026";
    EXPECT_EQ(DataTransformer::parseDate(&utc), QDateTime(QDate(2026, 3, 4), QTime(8, 0), Qt::UTC));
    // A blank may stand in place of the T, and ".5" is half a second, so it reads as 500
    // milliseconds and not 5.
    EXPECT_EQ(DataTransformer::parseDate(&blank), QDateTime(QDate(2026, 3, 4), QTime(9, 30, 0, 500)));
    EXPECT_EQ(DataTransformer::parseDate(&dateOnly), QDateTime(QDate(2026, 3, 4), QTime(0, 0)));
    // Slashes are not an accepted date form; the lenient reader answers with nothing instead of
    // guessing the order of day and month.
    EXPECT_EQ(DataTransformer::parseDate(&garbage), std::nullopt);
    // A UTC time is written with a Z and always three digits of milliseconds, even when they are
    // zero.
    EXPECT_EQ(DataTransformer::dateToText(QDateTime(QDate(2026, 3, 4), QTime(8, 0), Qt::UTC)),
              QStringLiteral("2026-03-04T08:00:00.000Z"));
    // An offset is read as the instant it names and written again in UTC.
    const WireJson offset = "2026-03-04T10:00:00+02:00";
    EXPECT_EQ(DataTransformer::dateToText(*DataTransformer::parseDate(&offset)),
              QStringLiteral("2026-03-04T08:00:00.000Z"));
}

// Berlin skips 02:00-03:00 on 29 March 2026. A peer or server in another zone may still name such
// a local time: every reader, strict or lenient, takes it as the wall clock moved past the change.
TEST(DataTransformerTest, LocalTimesThatAClockChangeSkipsAreMovedPastIt) {
    // The expected values hold only when the process runs in a local zone with this clock change.
    // In UTC, for example, 02:30 exists on that day and would be read unchanged.
    const QDate day(2026, 3, 29);
    const QDateTime now(QDate(2026, 4, 1), QTime(12, 0));
    // Puts a skipped time in the update time, in the due time and inside a date list, so each of
    // these paths is checked.
    const WireJson activity = {{"id", "a"},
                               {"title", "t"},
                               {"updated_at", "2026-03-29T02:30:00"},
                               {"due_time", "2026-03-29T02:10:00.000"},
                               {"completed_dates", {"2026-03-29T02:00:00.000"}}};
    const auto readActivity = DataTransformer::activityFromJson(activity, now);
    ASSERT_TRUE(readActivity) << readActivity.error().toStdString();
    // The missing hour is added and the minutes stay: 02:30 becomes 03:30, and 02:10 becomes
    // 03:10.
    EXPECT_EQ(readActivity->updatedAt, QDateTime(day, QTime(3, 30)));
    EXPECT_EQ(readActivity->dueTime, QDateTime(day, QTime(3, 10)));
    EXPECT_EQ(readActivity->completedDates, QList<QDateTime>{QDateTime(day, QTime(3, 0))});

    // Here the skipped time has no seconds, a shorter form that must be moved just the same.
    const WireJson exception = {
        {"id", "x"}, {"series_id", "a"}, {"original_date", "2026-03-29T02:00"}, {"updated_at", "2026-03-29"}};
    const auto readException = DataTransformer::activityExceptionFromJson(exception, now);
    ASSERT_TRUE(readException) << readException.error().toStdString();
    EXPECT_EQ(readException->originalDate, QDateTime(day, QTime(3, 0)));

    // Seconds and milliseconds must survive the move: 02:45:30.250 becomes 03:45:30.250.
    const WireJson tag = {{"id", "t"}, {"name", "T"}, {"updated_at", "2026-03-29T02:45:30.250"}};
    const auto readTag = DataTransformer::tagFromJson(tag, now);
    ASSERT_TRUE(readTag) << readTag.error().toStdString();
    EXPECT_EQ(readTag->updatedAt, QDateTime(day, QTime(3, 45, 30, 250)));

    const WireJson page = {
        {"id", "p"}, {"title", "P"}, {"content", ""}, {"updated_at", "2026-03-29T02:01:00"}};
    const auto readPage = DataTransformer::knowledgeFromJson(page, now);
    ASSERT_TRUE(readPage) << readPage.error().toStdString();
    EXPECT_EQ(readPage->updatedAt, QDateTime(day, QTime(3, 1)));
}

TEST(DataTransformerTest, TagsReadIconColourAndTimes) {
    // When both keys are present `icon_name` wins; `icon` is used only when it stands alone, as in
    // the next row.
    WireJson both = {{"id", "t"}, {"name", "Home"}, {"icon_name", "house"}, {"icon", "old"}};
    // The colour needs 33 bits and is cut to its low 32, which leaves 0xFF00FF00. Unlike an
    // activity's colour, a tag's may be a number.
    WireJson onlyIcon = {{"id", "t"}, {"name", "Home"}, {"icon", "house"}, {"color", 0x1FF00FF00}};
    WireJson badColour = {{"id", "t"}, {"name", "Home"}, {"color", "blue"}};
    auto first = DataTransformer::tagFromJson(both, kNow);
    auto second = DataTransformer::tagFromJson(onlyIcon, kNow);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->iconName, QStringLiteral("house"));
    EXPECT_EQ(first->color, DataTransformer::kDefaultTagColor);
    // A tag may come without an update time and then has none. Activities and knowledge pages
    // without one are refused.
    EXPECT_EQ(first->updatedAt, std::nullopt);
    EXPECT_EQ(first->createdAt, kNow);
    EXPECT_EQ(second->iconName, QStringLiteral("house"));
    EXPECT_EQ(second->color, 0xFF00FF00);
    EXPECT_FALSE(DataTransformer::tagFromJson(badColour, kNow).has_value());

    TagModel tag{.id = "t", .name = "Home", .color = 0xFF112233, .iconName = "house"};
    const WireJson written = DataTransformer::tagToJson(tag);
    // An unset creation time is left out of the row, so that the reader on the other side fills in
    // its own `now`.
    EXPECT_FALSE(written.contains("created_at"));
    EXPECT_EQ(DataTransformer::tagFromJson(written, kNow)->iconName, QStringLiteral("house"));
}

TEST(DataTransformerTest, ExceptionOverridesKeepNullApartFromEmpty) {
    ActivityExceptionModel exception;
    exception.id = QStringLiteral("e");
    exception.seriesId = QStringLiteral("a");
    exception.originalDate = QDateTime(QDate(2026, 3, 4), QTime(0, 0));
    exception.createdAt = kNow;
    exception.updatedAt = kNow;
    // No override is set, so each must come back as "not overridden". An empty list in its place
    // would mean that this occurrence has no tags at all.
    auto none =
        DataTransformer::activityExceptionFromJson(DataTransformer::activityExceptionToJson(exception), kNow);
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->overrideTagIds, std::nullopt);
    EXPECT_EQ(none->overrideKnowledgeItemIds, std::nullopt);
    EXPECT_EQ(none->version, 1);

    // A list that is set but empty is an override of its own: it takes the series' tags away for
    // this occurrence, and must not come back as unset.
    exception.overrideTagIds = QStringList();
    exception.overrideStatus = 1;
    WireJson json = DataTransformer::activityExceptionToJson(exception);
    // The written spelling is "inProgress", not the "in_progress" that the status reader is given
    // above.
    EXPECT_EQ(json["override_status"], "inProgress");
    // 17 lies beyond the known types, so it reads as the default 1, as it does for an activity.
    json["override_type"] = 17;
    // An unknown name overrides with the default; only null keeps the series' value.
    json["override_priority"] = "urgent";
    auto empty = DataTransformer::activityExceptionFromJson(json, kNow);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->overrideTagIds, QStringList());
    EXPECT_EQ(empty->overrideType, 1);
    EXPECT_EQ(empty->overridePriority, 1);
    // The defaults put in for the bad type and priority must still make a model that converts to
    // an entity.
    EXPECT_TRUE(empty->toEntity().has_value());
}

TEST(DataTransformerTest, KnowledgeIgnoresContentTypeAndNeedsUpdateTime) {
    WireJson json = {{"id", "k"},
                     {"title", "Notes"},
                     {"content", "[{\"type\":\"text\"}]"},
                     {"updated_at", "2026-03-01T10:00:00.000"}};
    auto plain = DataTransformer::knowledgeFromJson(json, kNow);
    // The same row is read with and without this key, and the content must not differ.
    json["content_type"] = "html";
    auto typed = DataTransformer::knowledgeFromJson(json, kNow);
    ASSERT_TRUE(plain && typed);
    EXPECT_EQ(plain->content, typed->content);
    EXPECT_EQ(plain->content, QStringLiteral("[{\"type\":\"text\"}]"));
    json.erase("updated_at");
    EXPECT_FALSE(DataTransformer::knowledgeFromJson(json, kNow).has_value());
}

// The integers of the four kinds keep their 64 bits on the wire; beyond that a row is refused,
// naming the key.
TEST(DataTransformerTest, SixtyFourBitIntegersTravelExactlyAndBeyondIsRefused) {
    // Each value is a limit where integers get damaged: 2^31 no longer fits a signed 32-bit
    // integer, 2^53 + 1 is the first whole number that a double cannot hold, and the last two are
    // the ends of the 64-bit range.
    for (const qint64 v : {qint64(1) << 31, (qint64(1) << 53) + 1, std::numeric_limits<qint64>::max(),
                           std::numeric_limits<qint64>::min()}) {
        SCOPED_TRACE(v);
        ActivityModel activity{.id = "a", .title = "Run", .updatedAt = kNow};
        // One value goes into several fields at once, and each is compared by itself below, so a
        // single field that is narrowed on the way can be told from the rest.
        activity.sortOrder = activity.repeatInterval = v;
        activity.notificationMinutesBefore = activity.version = v;
        activity.repeatDays = {v, 2};
        // Through text, as it travels.
        const auto activityBack = DataTransformer::activityFromJson(
            WireJson::parse(DataTransformer::activityToJson(activity).dump()), kNow);
        ASSERT_TRUE(activityBack) << activityBack.error().toStdString();
        EXPECT_EQ(activityBack->sortOrder, v);
        EXPECT_EQ(activityBack->repeatInterval, v);
        EXPECT_EQ(activityBack->notificationMinutesBefore, v);
        EXPECT_EQ(activityBack->version, v);
        EXPECT_EQ(activityBack->repeatDays, (QList<qint64>{v, 2}));

        ActivityExceptionModel exception{.id = "e", .seriesId = "a", .originalDate = kNow, .updatedAt = kNow};
        exception.overrideNotificationMinutesBefore = exception.version = v;
        const auto exceptionBack = DataTransformer::activityExceptionFromJson(
            WireJson::parse(DataTransformer::activityExceptionToJson(exception).dump()), kNow);
        ASSERT_TRUE(exceptionBack) << exceptionBack.error().toStdString();
        EXPECT_EQ(exceptionBack->overrideNotificationMinutesBefore, v);
        EXPECT_EQ(exceptionBack->version, v);

        KnowledgeItemModel page{.id = "k", .title = "K", .content = "", .updatedAt = kNow};
        page.sortOrder = page.version = v;
        const auto pageBack = DataTransformer::knowledgeFromJson(
            WireJson::parse(DataTransformer::knowledgeToJson(page).dump()), kNow);
        ASSERT_TRUE(pageBack) << pageBack.error().toStdString();
        EXPECT_EQ(pageBack->sortOrder, v);
        EXPECT_EQ(pageBack->version, v);

        TagModel tag{.id = "g", .name = "G", .updatedAt = kNow};
        tag.sortOrder = tag.version = v;
        const auto tagBack =
            DataTransformer::tagFromJson(WireJson::parse(DataTransformer::tagToJson(tag).dump()), kNow);
        ASSERT_TRUE(tagBack) << tagBack.error().toStdString();
        EXPECT_EQ(tagBack->sortOrder, v);
        EXPECT_EQ(tagBack->version, v);
    }

    using Read = std::function<WireResult<bool>(const WireJson &)>;
    // Keeps the error text and drops the model, since the cases below ask only whether the row was
    // taken and what the error says.
    const auto ok = [](const auto &read) -> WireResult<bool> {
        if (!read) return std::unexpected(read.error());
        return true;
    };
    const WireJson exception{{"id", "e"},
                             {"series_id", "a"},
                             {"original_date", "2026-03-01"},
                             {"updated_at", "2026-03-01T10:00:00.000"}};
    const WireJson page{
        {"id", "k"}, {"title", "K"}, {"content", ""}, {"updated_at", "2026-03-01T10:00:00.000"}};
    // Has no update time, which a tag may do without; the other base rows need theirs.
    const WireJson tag{{"id", "g"}, {"name", "G"}};
    struct Case {
        WireJson base;
        const char *key;
        Read read;
    };
    const Case cases[] = {
        {minimalActivity(), "order_index",
         [&](const WireJson &j) { return ok(DataTransformer::activityFromJson(j, kNow)); }},
        {minimalActivity(), "repeat_interval",
         [&](const WireJson &j) { return ok(DataTransformer::activityFromJson(j, kNow)); }},
        {minimalActivity(), "notification_minutes_before",
         [&](const WireJson &j) { return ok(DataTransformer::activityFromJson(j, kNow)); }},
        {minimalActivity(), "version",
         [&](const WireJson &j) { return ok(DataTransformer::activityFromJson(j, kNow)); }},
        {exception, "override_notification_minutes_before",
         [&](const WireJson &j) { return ok(DataTransformer::activityExceptionFromJson(j, kNow)); }},
        {exception, "version",
         [&](const WireJson &j) { return ok(DataTransformer::activityExceptionFromJson(j, kNow)); }},
        {page, "order_index",
         [&](const WireJson &j) { return ok(DataTransformer::knowledgeFromJson(j, kNow)); }},
        {page, "version", [&](const WireJson &j) { return ok(DataTransformer::knowledgeFromJson(j, kNow)); }},
        {tag, "order_index", [&](const WireJson &j) { return ok(DataTransformer::tagFromJson(j, kNow)); }},
        {tag, "version", [&](const WireJson &j) { return ok(DataTransformer::tagFromJson(j, kNow)); }},
    };
    for (const Case &c : cases) {
        // The untouched row must be readable first, or the refusals below could come from
        // something other than the key under test.
        ASSERT_TRUE(c.read(c.base)) << c.key;
        // The first is 2^63, one more than the largest signed 64-bit value, and would still fit an
        // unsigned one. The other two are far outside on either side and are parsed as floating
        // point.
        for (const char *beyond : {"9223372036854775808", "1e30", "-1e30"}) {
            SCOPED_TRACE(std::string(c.key) + " " + beyond);
            WireJson json = c.base;
            // Parsed so that the value is a number. As text it would be refused for its type, and
            // the range check would not be reached.
            json[c.key] = WireJson::parse(beyond);
            const auto read = c.read(json);
            ASSERT_FALSE(read);
            // The error quotes the wire key, for example "order_index", so that the bad field can
            // be found in the row.
            EXPECT_TRUE(read.error().contains(QStringLiteral("\"%1\" is beyond 64 bits").arg(c.key)))
                << read.error().toStdString();
        }
    }
    WireJson days = minimalActivity();
    // The 1 is fine, but the second element is 2^63, and this one element refuses the whole row
    // instead of being skipped.
    days["repeat_days"] = WireJson::parse("[1, 9223372036854775808]");
    const auto read = DataTransformer::activityFromJson(days, kNow);
    ASSERT_FALSE(read);
    // For a list the error starts with the name repeatDays, not with the wire key repeat_days.
    EXPECT_TRUE(read.error().startsWith(QStringLiteral("repeatDays: "))) << read.error().toStdString();
}

} // namespace
