/*
 * Turns the rows of a backup into JSON text and turns such text back into checked rows. Encoding
 * builds one object per row with the small writer functions, gathers the objects in five arrays
 * and prints them under one root. Decoding checks size, syntax and version first, then wraps each
 * array element in a Row, through which the reader functions fetch typed values. A value that
 * cannot be accepted throws Invalid, which unwinds to decode and becomes its error, so a caller
 * gets the whole contents or none. The key strings are spelled out separately in writers and
 * readers and have to stay the same on both sides.
 */
#include "core/services/backup/backup_codec.h"

#include "core/database/converters/iso_date_time_converter.h"
#include "core/utils/json_field.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

using Json = nlohmann::ordered_json;
// Reading needs no key order, and a sorted map finds each of a row's keys faster.
using InJson = nlohmann::json;

// Writers: the storage records' field names, in the file's order.

Json text(const QString &value) {
    return value.toStdString();
}
// An absent value is written as null, so its key stays in the object. The explicit Json(nullptr)
// gives both branches of the conditional the same type; the date, number and texts overloads for
// optionals do likewise.
Json text(const std::optional<QString> &value) {
    return value ? text(*value) : Json(nullptr);
}
// Uses the same converter that Row::dateOf reads with, so a change of the written format has to
// remain readable there.
Json date(const QDateTime &value) {
    return IsoDateTimeConverter::toText(value).toStdString();
}
Json date(const std::optional<QDateTime> &value) {
    return value ? date(*value) : Json(nullptr);
}
template <typename T>
Json number(const std::optional<T> &value) {
    return value ? Json(*value) : Json(nullptr);
}
// Starts from Json::array() because a default Json is null: an empty list has to come out as []
// and not as null. For the optional lists of an exception the two mean different things, an empty
// override and no override.
Json texts(const QStringList &values) {
    Json list = Json::array();
    for (const QString &value : values)
        list.push_back(value.toStdString());
    return list;
}
Json texts(const std::optional<QStringList> &values) {
    return values ? texts(*values) : Json(nullptr);
}
Json dates(const QList<QDateTime> &values) {
    Json list = Json::array();
    for (const QDateTime &value : values)
        list.push_back(date(value));
    return list;
}
// As with texts, an empty list is written as [].
Json numbers(const QList<qint64> &values) {
    Json list = Json::array();
    for (qint64 value : values)
        list.push_back(value);
    return list;
}

// Each inner pair starts with a string, which is what makes the library build an object from the
// braces instead of an array. The ordered map keeps the pairs in the order written here. A field
// added here also needs a line in activityFromJson, or it is dropped when the file is read.
Json activityToJson(const ActivityModel &m) {
    return Json{{"id", text(m.id)},
                {"title", text(m.title)},
                {"description", text(m.description)},
                {"type", m.type},
                {"status", m.status},
                {"priority", m.priority},
                {"periodicity", m.periodicity},
                {"dueDate", date(m.dueDate)},
                {"endDate", date(m.endDate)},
                {"dueTime", date(m.dueTime)},
                {"endTime", date(m.endTime)},
                {"iconName", text(m.iconName)},
                {"tagIds", texts(m.tagIds)},
                {"knowledgeItemIds", texts(m.knowledgeItemIds)},
                {"relatedActivityIds", texts(m.relatedActivityIds)},
                {"createdAt", date(m.createdAt)},
                {"updatedAt", date(m.updatedAt)},
                {"lastCompletedOn", date(m.lastCompletedOn)},
                {"completedDates", dates(m.completedDates)},
                {"sortOrder", number(m.sortOrder)},
                {"repeatDays", numbers(m.repeatDays)},
                {"repeatEndDate", date(m.repeatEndDate)},
                {"repeatInterval", m.repeatInterval},
                {"repeatCount", number(m.repeatCount)},
                {"monthlyPattern", number(m.monthlyPattern)},
                {"weekOfMonth", number(m.weekOfMonth)},
                {"pinnedToTimeline", m.pinnedToTimeline},
                {"showOnTimeline", m.showOnTimeline},
                {"showInList", m.showInList},
                {"showInCategories", m.showInCategories},
                {"colorValue", number(m.colorValue)},
                {"notificationMinutesBefore", number(m.notificationMinutesBefore)},
                {"isDeleted", m.isDeleted},
                {"version", number(m.version)},
                {"rootSeriesId", text(m.rootSeriesId)},
                {"originalDueDate", date(m.originalDueDate)},
                {"parentActivityId", text(m.parentActivityId)}};
}

// Override fields are written as null when they are not set, and exceptionFromJson brings them
// back as unset. Replacing null with a default value here would turn "no override" into an
// override with that value.
Json exceptionToJson(const ActivityExceptionModel &m) {
    return Json{{"id", text(m.id)},
                {"seriesId", text(m.seriesId)},
                {"originalDate", date(m.originalDate)},
                {"overrideDueTime", date(m.overrideDueTime)},
                {"overrideEndTime", date(m.overrideEndTime)},
                {"overrideNotificationMinutesBefore", number(m.overrideNotificationMinutesBefore)},
                {"overrideTitle", text(m.overrideTitle)},
                {"overrideIconName", text(m.overrideIconName)},
                {"overrideDescription", text(m.overrideDescription)},
                {"overrideType", number(m.overrideType)},
                {"overridePriority", number(m.overridePriority)},
                {"overrideStatus", number(m.overrideStatus)},
                {"overrideColorValue", number(m.overrideColorValue)},
                {"overrideTagIds", texts(m.overrideTagIds)},
                {"overrideKnowledgeItemIds", texts(m.overrideKnowledgeItemIds)},
                {"isDeleted", m.isDeleted},
                {"version", number(m.version)},
                {"createdAt", date(m.createdAt)},
                {"updatedAt", date(m.updatedAt)}};
}

// The payload goes out as one JSON text, with its quotes escaped, and not as a nested object;
// templateFromJson expects a text there.
Json templateToJson(const ActivityTemplateModel &m) {
    return Json{
        {"id", text(m.id)},           {"name", text(m.name)},           {"sortOrder", m.sortOrder},
        {"payload", text(m.payload)}, {"createdAt", date(m.createdAt)}, {"updatedAt", date(m.updatedAt)}};
}

Json tagToJson(const TagModel &m) {
    return Json{{"id", text(m.id)},
                {"name", text(m.name)},
                {"color", m.color},
                {"iconName", text(m.iconName)},
                {"sortOrder", number(m.sortOrder)},
                {"createdAt", date(m.createdAt)},
                {"updatedAt", date(m.updatedAt)},
                {"isDeleted", m.isDeleted},
                {"version", number(m.version)}};
}

// The fields tags and tagIds are two separate lists and are both carried.
Json knowledgeItemToJson(const KnowledgeItemModel &m) {
    return Json{{"id", text(m.id)},
                {"title", text(m.title)},
                {"content", text(m.content)},
                {"tags", texts(m.tags)},
                {"categoryId", text(m.categoryId)},
                {"iconName", text(m.iconName)},
                {"tagIds", texts(m.tagIds)},
                {"createdAt", date(m.createdAt)},
                {"updatedAt", date(m.updatedAt)},
                {"sortOrder", number(m.sortOrder)},
                {"isFavorite", m.isFavorite},
                {"isFullWidth", m.isFullWidth},
                {"hideFromGraph", m.hideFromGraph},
                {"isDeleted", m.isDeleted},
                {"version", number(m.version)},
                {"parentId", text(m.parentId)}};
}

// Readers. A bad value anywhere rejects the whole file, named by its place in it.

struct Invalid {
    QString message;
};

// Typed access to one JSON object, with the place of that object kept for error messages. Absence
// and a wrong type are kept apart: the optional getters answer an absent key with none, the
// fallback getters with their default, and the required ones fail, while a value of the wrong type
// fails in all of them.
class Row {
public:
    Row(const InJson &object, QString place) : m_object(object), m_place(std::move(place)) {
        // Runs after the members are set, as fail builds its message from m_place; the parameter
        // place has been moved from by now. The other methods look up keys and rely on this check.
        if (!object.is_object()) fail(QString(), QStringLiteral("is not an object"));
    }

    // Only absence is refused; a text that is present but empty passes.
    QString requiredText(const char *key) const {
        auto value = optionalText(key);
        if (!value) fail(key, QStringLiteral("is required"));
        return *value;
    }
    std::optional<QString> optionalText(const char *key) const {
        return taken(json_field::text(find(key)), key, "is not a text");
    }

    // The stored integers: every value of 64 bits is kept exactly, any other refused.
    std::optional<qint64> optionalInteger(const char *key) const {
        return integerOf<qint64>(find(key), key, json_field::Beyond::refused);
    }
    // The fallback stands in for an absent value only. A value that is not whole or does not fit
    // 64 bits still rejects the file.
    qint64 integer(const char *key, qint64 fallback) const { return optionalInteger(key).value_or(fallback); }
    qint64 requiredInteger(const char *key) const {
        auto value = optionalInteger(key);
        if (!value) fail(key, QStringLiteral("is required"));
        return *value;
    }
    // Indexes of enums and the file's version: brought into the type's range, as reading a
    // stored row does.
    template <typename T = int>
    std::optional<T> optionalClamped(const char *key) const {
        return integerOf<T>(find(key), key, json_field::Beyond::clamped);
    }
    template <typename T = int>
    T clamped(const char *key, T fallback) const {
        return optionalClamped<T>(key).value_or(fallback);
    }

    // The fallback covers an absent key; a value of another type fails and is not replaced by the
    // fallback.
    bool boolean(const char *key, bool fallback) const {
        return taken(json_field::boolean(find(key)), key, "is not a boolean").value_or(fallback);
    }

    // None means absent. A text that is present but cannot be parsed as a date goes through dateOf
    // and fails, so a damaged date never passes for a missing one.
    std::optional<QDateTime> optionalDate(const char *key) const {
        const InJson *value = find(key);
        if (value == nullptr) return std::nullopt;
        return dateOf(*value, key);
    }
    QDateTime requiredDate(const char *key) const {
        auto value = optionalDate(key);
        if (!value) fail(key, QStringLiteral("is required"));
        return *value;
    }

    // Missing or null: empty.
    QStringList texts(const char *key) const { return optionalTexts(key).value_or(QStringList()); }
    // Missing or null: none; an empty array stays an empty list.
    std::optional<QStringList> optionalTexts(const char *key) const {
        const InJson *value = arrayOf(key);
        if (value == nullptr) return std::nullopt;
        QStringList list;
        list.reserve(qsizetype(value->size()));
        for (const InJson &element : *value) {
            // One element of another type, null included, rejects the file. The message names the
            // key but not the position inside the list.
            if (!element.is_string()) fail(key, QStringLiteral("holds a value that is not a text"));
            list.append(json_field::textOf(element));
        }
        return list;
    }
    QList<QDateTime> dates(const char *key) const {
        const InJson *value = arrayOf(key);
        if (value == nullptr) return {};
        QList<QDateTime> list;
        list.reserve(qsizetype(value->size()));
        for (const InJson &element : *value)
            list.append(dateOf(element, key));
        return list;
    }
    // List elements follow the rule of optionalInteger: a number beyond 64 bits is refused and not
    // clamped.
    QList<qint64> integers(const char *key) const {
        const InJson *value = arrayOf(key);
        if (value == nullptr) return {};
        QList<qint64> list;
        list.reserve(qsizetype(value->size()));
        for (const InJson &element : *value)
            list.append(*integerOf<qint64>(&element, key, json_field::Beyond::refused));
        return list;
    }

    // Throws in every case, which lets callers use a value right after their check without another
    // branch. With the place "activities[3]", the key "title" and the text "is required", the
    // message is "activities[3].title is required".
    [[noreturn]] void fail(const char *key, const QString &what) const {
        throw Invalid{m_place + (key ? QStringLiteral(".") + QString::fromLatin1(key) : QString()) + u' ' +
                      what};
    }
    // The unnamed first parameter only selects this overload, for faults of the row as a whole: an
    // element of the tags array that is a number gives "tags[0] is not an object".
    [[noreturn]] void fail(const QString &, const QString &what) const {
        throw Invalid{m_place + u' ' + what};
    }

private:
    const InJson *find(const char *key) const { return json_field::find(m_object, key); }

    // Splits the two layers of a json_field read: a failed read is a wrong type and throws, while
    // a successful one may still hold none, which is passed on for the caller to treat as absent.
    template <typename T>
    std::optional<T> taken(const json_field::Read<T> &read, const char *key, const char *wrongType) const {
        if (!read) fail(key, QString::fromLatin1(wrongType));
        return *read;
    }

    // Returns null for an absent array and throws for a value that is not an array, so callers
    // test for null alone. The pointer leads into the parsed document and is not owned.
    const InJson *arrayOf(const char *key) const {
        return taken(json_field::array(find(key)), key, "is not an array").value_or(nullptr);
    }

    // Whole numbers only, a number written with a fraction part of zero among them.
    template <typename T>
    std::optional<T> integerOf(const InJson *value, const char *key, json_field::Beyond beyond) const {
        // Only the beyond argument differs between callers: clamped pulls a number that is too
        // large to the edge of T, refused turns it into the outOfRange fault below.
        const auto read = json_field::integer<T>(value, json_field::Numbers::whole, beyond);
        if (!read) {
            // The first two cases need no break because fail does not return. A wrong type leaves
            // the switch and gets the general message after it.
            switch (read.error()) {
            case json_field::Fault::notWhole:
                fail(key, QStringLiteral("is not a whole number"));
            case json_field::Fault::outOfRange:
                fail(key, QStringLiteral("is beyond 64 bits"));
            case json_field::Fault::wrongType:
                break;
            }
            fail(key, QStringLiteral("is not an integer"));
        }
        return *read;
    }

    QDateTime dateOf(const InJson &value, const char *key) const {
        // Has to come before get_ref, which throws the library's own exception on a value that is
        // not a string; decode catches Invalid only, so that exception would escape it.
        if (!value.is_string()) fail(key, QStringLiteral("is not a date text"));
        auto parsed = IsoDateTimeConverter::fromSql(value.get_ref<const std::string &>());
        // Two ways to be refused: the converter finds no date in the text, or it returns a
        // QDateTime that is not valid.
        if (!parsed || !parsed->isValid()) fail(key, QStringLiteral("is not a date"));
        return *parsed;
    }

    // A reference into the document parsed by decode, so a Row must not outlive that document. The
    // readers copy what they need into their model and keep no Row.
    const InJson &m_object;
    // Where the object sits in the file, such as "tags[4]"; it is the start of each message from
    // fail.
    QString m_place;
};

// Moves an index into 0..last. With last = 2, a 7 becomes 2 and a -1 becomes 0.
int clampIndex(int value, int last) {
    return std::clamp(value, 0, last);
}

// Builds one activity row, or throws at the first value it cannot accept. Only id, title and
// createdAt have to be present; the other fields become unset, empty or a default when their key
// is absent.
ActivityModel activityFromJson(const Row &row) {
    ActivityModel m;
    m.id = row.requiredText("id");
    m.title = row.requiredText("title");
    m.description = row.optionalText("description").value_or(QString());
    // Enums out of range are brought into range, as reading a stored row does.
    m.type = clampIndex(row.clamped("type", 0), 2);
    // Two steps: row.clamped first fits the number into an int, then clampIndex fits it into the
    // enum. A status of 5000000000 becomes the largest int and then 3. The upper bounds in this
    // block have to grow with the enums, or new values are folded into the old last one.
    m.status = clampIndex(row.clamped("status", 0), 3);
    m.priority = clampIndex(row.clamped("priority", 0), 3);
    m.periodicity = clampIndex(row.clamped("periodicity", 0), 7);
    m.dueDate = row.optionalDate("dueDate");
    m.endDate = row.optionalDate("endDate");
    m.dueTime = row.optionalDate("dueTime");
    m.endTime = row.optionalDate("endTime");
    m.iconName = row.optionalText("iconName");
    m.tagIds = row.texts("tagIds");
    m.knowledgeItemIds = row.texts("knowledgeItemIds");
    m.relatedActivityIds = row.texts("relatedActivityIds");
    m.createdAt = row.requiredDate("createdAt");
    m.updatedAt = row.optionalDate("updatedAt");
    m.lastCompletedOn = row.optionalDate("lastCompletedOn");
    m.completedDates = row.dates("completedDates");
    m.sortOrder = row.optionalInteger("sortOrder");
    m.repeatDays = row.integers("repeatDays");
    m.repeatEndDate = row.optionalDate("repeatEndDate");
    // An absent interval means 1, while the optional repeat fields around it stay unset.
    m.repeatInterval = row.integer("repeatInterval", 1);
    m.repeatCount = row.optionalInteger("repeatCount");
    // Clamped only when present, so that an absent pattern stays unset and does not turn into
    // pattern 0.
    if (auto pattern = row.optionalClamped("monthlyPattern")) m.monthlyPattern = clampIndex(*pattern, 2);
    m.weekOfMonth = row.optionalInteger("weekOfMonth");
    m.pinnedToTimeline = row.boolean("pinnedToTimeline", false);
    // The three show flags default to true, unlike the other flags here: an activity whose keys
    // are absent is shown and not hidden.
    m.showOnTimeline = row.boolean("showOnTimeline", true);
    m.showInList = row.boolean("showInList", true);
    m.showInCategories = row.boolean("showInCategories", true);
    m.colorValue = row.optionalInteger("colorValue");
    m.notificationMinutesBefore = row.optionalInteger("notificationMinutesBefore");
    m.isDeleted = row.boolean("isDeleted", false);
    m.version = row.optionalInteger("version");
    m.rootSeriesId = row.optionalText("rootSeriesId");
    m.originalDueDate = row.optionalDate("originalDueDate");
    m.parentActivityId = row.optionalText("parentActivityId");
    return m;
}

// Here the identity fields, the original date and both timestamps are required, while each
// override may be absent. An absent override stays unset, lists included, so none of them gets a
// fallback.
ActivityExceptionModel exceptionFromJson(const Row &row) {
    ActivityExceptionModel m;
    m.id = row.requiredText("id");
    m.seriesId = row.requiredText("seriesId");
    m.originalDate = row.requiredDate("originalDate");
    m.overrideDueTime = row.optionalDate("overrideDueTime");
    m.overrideEndTime = row.optionalDate("overrideEndTime");
    m.overrideNotificationMinutesBefore = row.optionalInteger("overrideNotificationMinutesBefore");
    m.overrideTitle = row.optionalText("overrideTitle");
    m.overrideIconName = row.optionalText("overrideIconName");
    m.overrideDescription = row.optionalText("overrideDescription");
    // The three enum overrides are only fitted into an int here. Unlike in activityFromJson no
    // enum bounds are applied; the toEntity check at the end decides whether the row is accepted.
    m.overrideType = row.optionalClamped("overrideType");
    m.overridePriority = row.optionalClamped("overridePriority");
    m.overrideStatus = row.optionalClamped("overrideStatus");
    m.overrideColorValue = row.optionalInteger("overrideColorValue");
    m.overrideTagIds = row.optionalTexts("overrideTagIds");
    m.overrideKnowledgeItemIds = row.optionalTexts("overrideKnowledgeItemIds");
    m.isDeleted = row.boolean("isDeleted", false);
    m.version = row.optionalInteger("version");
    m.createdAt = row.requiredDate("createdAt");
    m.updatedAt = row.requiredDate("updatedAt");
    // An override that reading the row back would refuse must not get into the table.
    if (auto entity = m.toEntity(); !entity) row.fail(QString(), entity.error().message);
    return m;
}

// The entity made from the model is used as a check and then dropped; the model itself is
// returned. The conversion needs a time, so readAt is handed down from decode. A refusal is
// reported under the key "payload", as in "activityTemplates[0].payload" followed by the reason.
ActivityTemplateModel templateFromJson(const Row &row, const QDateTime &readAt) {
    ActivityTemplateModel m;
    m.id = row.requiredText("id");
    m.name = row.requiredText("name");
    m.sortOrder = row.integer("sortOrder", 0);
    m.payload = row.requiredText("payload");
    m.createdAt = row.requiredDate("createdAt");
    m.updatedAt = row.requiredDate("updatedAt");
    if (auto entity = m.toEntity(readAt); !entity) row.fail("payload", entity.error().message);
    return m;
}

TagModel tagFromJson(const Row &row) {
    TagModel m;
    m.id = row.requiredText("id");
    m.name = row.requiredText("name");
    // A tag has no default colour, so a missing one rejects the file. The value keeps its full
    // 64-bit range.
    m.color = row.requiredInteger("color");
    m.iconName = row.optionalText("iconName");
    m.sortOrder = row.optionalInteger("sortOrder");
    m.createdAt = row.requiredDate("createdAt");
    m.updatedAt = row.optionalDate("updatedAt");
    m.isDeleted = row.boolean("isDeleted", false);
    m.version = row.optionalInteger("version");
    return m;
}

// Content may be absent and then becomes an empty text, whereas a missing title is an error. The
// three display flags and isDeleted default to false.
KnowledgeItemModel knowledgeItemFromJson(const Row &row) {
    KnowledgeItemModel m;
    m.id = row.requiredText("id");
    m.title = row.requiredText("title");
    m.content = row.optionalText("content").value_or(QString());
    m.tags = row.texts("tags");
    m.categoryId = row.optionalText("categoryId");
    m.iconName = row.optionalText("iconName");
    m.tagIds = row.texts("tagIds");
    m.createdAt = row.requiredDate("createdAt");
    m.updatedAt = row.optionalDate("updatedAt");
    m.sortOrder = row.optionalInteger("sortOrder");
    m.isFavorite = row.boolean("isFavorite", false);
    m.isFullWidth = row.boolean("isFullWidth", false);
    m.hideFromGraph = row.boolean("hideFromGraph", false);
    m.isDeleted = row.boolean("isDeleted", false);
    m.version = row.optionalInteger("version");
    m.parentId = row.optionalText("parentId");
    return m;
}

// A missing or null top-level array counts as empty.
template <typename Model, typename Read>
QList<Model> readArray(const InJson &root, const char *key, Read read) {
    // Two layers again: the outer one fails when the key holds something other than an array, the
    // inner one is empty when there is nothing to read.
    const auto list = json_field::array(json_field::find(root, key));
    if (!list) throw Invalid{QStringLiteral("%1 is not an array").arg(QLatin1String(key))};
    const InJson *items = list->value_or(nullptr);
    if (items == nullptr) return {};
    QList<Model> models;
    models.reserve(qsizetype(items->size()));
    qsizetype index = 0;
    for (const InJson &element : *items) {
        // The place is built from key and index, counted from 0, so the third activity is
        // "activities[2]". The Row is a temporary that lives until the end of this statement, long
        // enough for read to return its model.
        models.append(read(Row(element, QStringLiteral("%1[%2]").arg(QLatin1String(key)).arg(index))));
        ++index;
    }
    return models;
}

} // namespace

// Converts each table's rows in list order, without sorting or filtering, so rows marked as
// deleted are written as well.
QByteArray BackupCodec::encode(const BackupContents &contents, const QDateTime &exportedAt) {
    Json activities = Json::array();
    for (const auto &m : contents.activities)
        activities.push_back(activityToJson(m));
    Json exceptions = Json::array();
    for (const auto &m : contents.exceptions)
        exceptions.push_back(exceptionToJson(m));
    Json templates = Json::array();
    for (const auto &m : contents.templates)
        templates.push_back(templateToJson(m));
    Json tags = Json::array();
    for (const auto &m : contents.tags)
        tags.push_back(tagToJson(m));
    Json knowledgeItems = Json::array();
    for (const auto &m : contents.knowledgeItems)
        knowledgeItems.push_back(knowledgeItemToJson(m));
    // The version written is kVersion, which decode has to accept. The export time is converted to
    // UTC; decode does not read it, so it has no effect on a restore.
    const Json root{{"version", kVersion},
                    {"exportedAt", date(exportedAt.toUTC())},
                    {"activities", std::move(activities)},
                    {"activityExceptions", std::move(exceptions)},
                    {"activityTemplates", std::move(templates)},
                    {"tags", std::move(tags)},
                    {"knowledgeItems", std::move(knowledgeItems)}};
    // Texts come from QString, so they are valid UTF-8; replace rather than throw regardless.
    const std::string text = root.dump(2, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

// The checks run from cheap to costly: size, syntax, root type, version, then the rows. The first
// fault ends the work, so an error names one place even if the file has several. Ids are not
// compared between rows or arrays.
std::expected<BackupContents, BackupCodec::Error> BackupCodec::decode(const QByteArray &bytes,
                                                                      const QDateTime &readAt) {
    using Kind = Error::Kind;
    if (bytes.size() > kMaxFileBytes)
        return std::unexpected(Error{Kind::invalid, QStringLiteral("The file is too large")});
    // The parser checks that texts are well-formed UTF-8.
    const InJson root = InJson::parse(bytes.begin(), bytes.end(), nullptr, false);
    // The last argument of parse turns its exceptions off, so a syntax error arrives as a
    // discarded value and has to be tested here before root is used.
    if (root.is_discarded())
        return std::unexpected(Error{Kind::invalid, QStringLiteral("The file is not JSON")});
    if (!root.is_object())
        return std::unexpected(Error{Kind::invalid, QStringLiteral("The file is not a JSON object")});
    try {
        // The place "backup" appears in messages about the version, such as "backup.version is not
        // an integer".
        const Row top(root, QStringLiteral("backup"));
        // Clamped and not refused, so that a huge number is reported as an unsupported version and
        // not as a bad value. A missing version becomes 0, which the next check turns down.
        const qint64 version = top.clamped<qint64>("version", 0);
        // Tested before any row is read, so a file of version 3 yields unsupportedVersion with 3
        // even if its rows would not pass. Raising kVersion needs a change here too, or decode
        // refuses what encode writes.
        if (version != 1 && version != 2)
            return std::unexpected(Error{Kind::unsupportedVersion,
                                         QStringLiteral("Unsupported backup version: %1").arg(version),
                                         version});
        BackupContents contents;
        contents.activities = readArray<ActivityModel>(root, "activities", activityFromJson);
        contents.exceptions =
            readArray<ActivityExceptionModel>(root, "activityExceptions", exceptionFromJson);
        // The lambda adds readAt, as readArray calls its reader with the Row alone. Capturing by
        // reference is enough because the lambda is used only during this call.
        contents.templates = readArray<ActivityTemplateModel>(
            root, "activityTemplates", [&readAt](const Row &row) { return templateFromJson(row, readAt); });
        contents.tags = readArray<TagModel>(root, "tags", tagFromJson);
        contents.knowledgeItems =
            readArray<KnowledgeItemModel>(root, "knowledgeItems", knowledgeItemFromJson);
        return contents;
    } catch (const Invalid &invalid) {
        return std::unexpected(Error{Kind::invalid, invalid.message});
    }
}
