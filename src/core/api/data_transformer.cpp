/*
 * Translates activities, occurrence exceptions, knowledge items and tags between the program's
 * models and the JSON sent over the wire. Each reader first checks the fields that can fail,
 * through small typed helpers and TRY_READ, and fills a model only when all of them passed, so a
 * caller gets a whole model or an error. Strict fields refuse the record, while lenient ones fall
 * back to none, an empty list or a default. The writers put null where an optional value is
 * missing, except where they choose a default, and the helpers for reading treat null like an
 * absent key.
 */
#include "core/api/data_transformer.h"

#include "core/database/converters/iso_date_time_converter.h"
#include "core/utils/json_field.h"

#include <array>
#include <string_view>

namespace {

// Keeps the low 32 bits. The value is positive in 64 bits, so a masked colour is never negative.
constexpr qint64 kColorMask = 0xFFFFFFFF;

// The models hold the position in these lists and the wire carries the name. Reordering or
// inserting names would change the meaning of numbers already stored.
constexpr std::array<std::string_view, 3> kTypeNames{"habit", "task", "event"};
constexpr std::array<std::string_view, 4> kStatusNames{"pending", "inProgress", "completed", "cancelled"};
constexpr std::array<std::string_view, 4> kPriorityNames{"low", "medium", "high", "critical"};
constexpr std::array<std::string_view, 8> kPeriodicityNames{"none",   "daily",   "weekdays", "weekends",
                                                            "weekly", "monthly", "yearly",   "custom"};
// Positions in the lists above: a task, pending, of medium priority, not repeated.
constexpr int kDefaultType = 1;
constexpr int kDefaultStatus = 0;
constexpr int kDefaultPriority = 1;
constexpr int kDefaultPeriodicity = 0;

// An index outside the list gives the name at `fallback`: a priority of 7 is written as "medium".
// The fallback itself is not checked and must lie inside the list.
template <size_t N>
std::string enumToName(const std::array<std::string_view, N> &names, int index, int fallback) {
    const auto at = index >= 0 && index < int(N) ? size_t(index) : size_t(fallback);
    return std::string(names[at]);
}

// An integer inside the enum is its index; anything else, an integer beyond the enum included, is
// the enum's default, so a stored index always names a value.
template <size_t N>
int enumFromJson(const std::array<std::string_view, N> &names, const WireJson &value, int fallback) {
    if (value.is_number_integer()) {
        // An unsigned number too large for the signed type turns negative here and so fails the
        // range test like any other bad index.
        const auto index = value.get<std::int64_t>();
        return index >= 0 && index < std::int64_t(N) ? int(index) : fallback;
    }
    if (value.is_string()) {
        const auto &text = value.get_ref<const std::string &>();
        // Names must match exactly, case included: "Task" is not "task" and gives the fallback.
        for (size_t i = 0; i < N; ++i)
            if (text == names[i]) return int(i);
    }
    return fallback;
}

// The key's value, or none when it is absent or null.
const WireJson *valueOf(const WireJson &object, const char *key) {
    // The pointer leads into `object` and is good only as long as that lives unchanged.
    return json_field::find(object, key);
}

QString textOf(const WireJson &value) {
    return json_field::textOf(value);
}

// The bare error converts to a WireResult of any type, so readers of text, numbers and colours can
// all return it. For "title" the message reads: "title" must be text.
std::unexpected<QString> wrongType(const char *key, const char *expected) {
    return std::unexpected(
        QStringLiteral("\"%1\" must be %2").arg(QLatin1StringView(key), QLatin1StringView(expected)));
}

WireResult<QString> requiredText(const WireJson &object, const char *key) {
    const auto value = json_field::text(valueOf(object, key));
    // The outer test catches a value of the wrong type, the inner one an absent or null key; both
    // give the same error. Empty text passes.
    if (!value || !*value) return wrongType(key, "text");
    return **value;
}

// An absent or null key succeeds with no text. Only a value that is not text is an error.
WireResult<std::optional<QString>> optionalText(const WireJson &object, const char *key) {
    const auto value = json_field::text(valueOf(object, key));
    if (!value) return wrongType(key, "text");
    return *value;
}

WireResult<bool> boolean(const WireJson &object, const char *key, bool fallback) {
    const auto value = json_field::boolean(valueOf(object, key));
    if (!value) return wrongType(key, "a boolean");
    // The fallback stands in for an absent or null key only; a value that could not be read has
    // already been refused.
    return value->value_or(fallback);
}

// Any number, its fraction dropped; one whose whole part is beyond 64 bits is refused, so that
// every value that fits is kept exactly.
WireResult<std::optional<qint64>> optionalInt(const WireJson &object, const char *key) {
    // A value of 3.9 gives 3, and an absent or null key succeeds with no number.
    const auto value = json_field::integer<qint64>(valueOf(object, key), json_field::Numbers::truncated,
                                                   json_field::Beyond::refused);
    // Told apart from a wrong type because "must be a number" would mislead for a value that is a
    // number but does not fit.
    if (!value && value.error() == json_field::Fault::outOfRange)
        return std::unexpected(QStringLiteral("\"%1\" is beyond 64 bits").arg(QLatin1StringView(key)));
    if (!value) return wrongType(key, "a number");
    return *value;
}

WireJson dateOrNull(const std::optional<QDateTime> &value) {
    // An invalid date is written as null too, so no text that fails to read back as a date goes
    // out for it.
    if (!value || !value->isValid()) return nullptr;
    return DataTransformer::dateToText(*value).toStdString();
}

WireJson textOrNull(const std::optional<QString> &value) {
    if (!value) return nullptr;
    return value->toStdString();
}

WireJson intOrNull(const std::optional<qint64> &value) {
    if (!value) return nullptr;
    return *value;
}

WireJson stringArray(const QStringList &values) {
    WireJson array = WireJson::array();
    for (const QString &value : values)
        array.push_back(value.toStdString());
    return array;
}

WireJson colorOrNull(const std::optional<qint64> &value) {
    if (!value) return nullptr;
    return DataTransformer::colorToHex(*value).toStdString();
}

// Takes text only: a number is an error here, while parseColor, used for tags, accepts one. An
// absent key means no colour, not the default.
WireResult<std::optional<qint64>> optionalColor(const WireJson &object, const char *key) {
    const WireJson *value = valueOf(object, key);
    if (!value) return std::optional<qint64>();
    if (!value->is_string()) return wrongType(key, "colour text");
    auto color = DataTransformer::hexToColor(textOf(*value));
    if (!color) return std::unexpected(color.error());
    return std::optional<qint64>(*color);
}

std::optional<QDateTime> dateFromText(const std::string &text) {
    auto parsed = IsoDateTimeConverter::fromSql(text);
    // A text that cannot be converted and one that converts to an invalid date both give none. The
    // callers decide whether that is an error.
    if (!parsed || !parsed->isValid()) return std::nullopt;
    return *parsed;
}

// Some lists arrive as text that itself holds JSON, such as "[1,2]". Parsing runs with exceptions
// off, so broken text yields a discarded value, which becomes none here.
std::optional<WireJson> decodedText(const WireJson &value) {
    if (!value.is_string()) return std::nullopt;
    auto decoded = WireJson::parse(value.get_ref<const std::string &>(), nullptr, false);
    if (decoded.is_discarded()) return std::nullopt;
    return decoded;
}

// Declares `name` with the value read, or returns the error from the enclosing function, which
// must therefore return a WireResult. It expands to several statements and so needs a block of its
// own after an `if`. The error starts with the variable's name, not the wire key: a bad
// "notification_minutes_before" is reported under "minutesBefore". Both texts are filled in by one
// arg() call, so a percent sign in the error is not taken for a placeholder.
#define TRY_READ(name, expression)                                                                           \
    auto name##Read = (expression);                                                                          \
    if (!name##Read)                                                                                         \
        return std::unexpected(QStringLiteral("%1: %2").arg(QLatin1StringView(#name), name##Read.error()));  \
    auto name = std::move(*name##Read)

} // namespace

QString DataTransformer::dateToText(const QDateTime &value) {
    return IsoDateTimeConverter::toText(value);
}

QString DataTransformer::colorToHex(qint64 color) {
    // The alpha byte is dropped: 0xFF00AB12 becomes 0x00AB12, then "AB12", padded to "#00AB12".
    // hexToColor puts FF in front again, so opaque colours survive the round trip while others
    // come back opaque.
    return u'#' + QString::number(color & 0xFFFFFF, 16).toUpper().rightJustified(6, u'0');
}

WireResult<qint64> DataTransformer::hexToColor(const QString &text) {
    QString digits = text;
    if (const auto hash = digits.indexOf(u'#'); hash >= 0) digits.remove(hash, 1);
    // Makes six digits opaque: "#1A2B3C" gives 0xFF1A2B3C. With eight digits the added FF lies
    // above the low 32 bits and the mask removes it, so "80FF0000" keeps its own alpha of 80.
    digits.prepend(QStringLiteral("FF"));
    // Ten digits at most: "FF" and eight more; anything wider is not a colour.
    if (digits.size() > 10) return std::unexpected(QStringLiteral("colour is not hexadecimal"));
    for (QChar c : digits) {
        // A character beyond ASCII is replaced by 'x', which is no hexadecimal digit, so it is
        // refused and isxdigit never gets a negative value.
        if (!isxdigit(c.unicode() < 128 ? c.toLatin1() : 'x'))
            return std::unexpected(QStringLiteral("colour is not hexadecimal"));
    }
    return qint64(digits.toULongLong(nullptr, 16)) & kColorMask;
}

// A missing value, a fraction or any other type gives the default colour; only text that is not a
// colour is an error.
WireResult<qint64> DataTransformer::parseColor(const WireJson *value) {
    if (!value) return kDefaultTagColor;
    if (value->is_number_integer()) {
        // Either sign ends up as the same 32 bits: -16776961 and 4278190335 both give 0xFF0000FF.
        // Unsigned numbers are masked before the conversion, so large ones do not overflow.
        return value->is_number_unsigned() ? qint64(value->get<std::uint64_t>() & kColorMask)
                                           : qint64(value->get<std::int64_t>() & kColorMask);
    }
    if (value->is_string()) return hexToColor(textOf(*value));
    return kDefaultTagColor;
}

// The lenient reader: an unreadable date looks the same as a missing one. Where that difference
// matters, parseStrictDate is used.
std::optional<QDateTime> DataTransformer::parseDate(const WireJson *value) {
    if (!value || !value->is_string()) return std::nullopt;
    return dateFromText(value->get_ref<const std::string &>());
}

WireResult<QDateTime> DataTransformer::parseStrictDate(const WireJson *value) {
    if (!value || !value->is_string()) return std::unexpected(QStringLiteral("date must be text"));
    auto date = dateFromText(value->get_ref<const std::string &>());
    if (!date) return std::unexpected(QStringLiteral("invalid date format"));
    return *date;
}

// Never fails: a shape that is not understood gives an empty list, so bad tags or links do not
// cost the whole record.
QStringList DataTransformer::parseStringList(const WireJson *value) {
    if (!value) return {};
    const auto elementText = [](const WireJson &element) {
        // Elements that are not text are written out as JSON, so 7 becomes "7" and null becomes
        // "null".
        return element.is_string() ? textOf(element) : QString::fromStdString(element.dump());
    };
    QStringList list;
    if (value->is_array()) {
        for (const auto &element : *value)
            list.append(elementText(element));
    } else if (value->is_object()) {
        // Of an object only the keys count: {"a": true, "b": false} gives "a" and "b", whatever
        // their values.
        for (const auto &[key, element] : value->items())
            list.append(QString::fromStdString(key));
    } else if (auto decoded = decodedText(*value); decoded && decoded->is_array()) {
        for (const auto &element : *decoded)
            list.append(elementText(element));
    }
    return list;
}

WireResult<QList<qint64>> DataTransformer::parseIntList(const WireJson *value) {
    if (!value) return QList<qint64>();
    const auto numbers = [](const WireJson &container) -> WireResult<QList<qint64>> {
        QList<qint64> list;
        for (const auto &element : container) {
            // One bad element fails the whole list. Fractions are cut off, so [1, 2.7] gives 1 and
            // 2.
            if (!element.is_number()) return std::unexpected(QStringLiteral("list holds a non-number"));
            const auto number = json_field::toInteger<qint64>(element, json_field::Numbers::truncated,
                                                              json_field::Beyond::refused);
            if (!number) return std::unexpected(QStringLiteral("list holds a number beyond 64 bits"));
            list.append(*number);
        }
        return list;
    };
    // For an object the values are taken, unlike parseStringList, which takes the keys.
    if (value->is_array() || value->is_object()) return numbers(*value);
    if (auto decoded = decodedText(*value); decoded && decoded->is_array()) {
        auto list = numbers(*decoded);
        // A list that came as text is read leniently: the error is dropped and the list is empty,
        // where the same elements in a real array would refuse the record.
        return list ? *list : QList<qint64>();
    }
    return QList<qint64>();
}

WireResult<QList<QDateTime>> DataTransformer::parseDateList(const WireJson *value) {
    if (!value) return QList<QDateTime>();
    const auto dates = [](const WireJson &array) -> WireResult<QList<QDateTime>> {
        QList<QDateTime> list;
        for (const auto &element : array) {
            auto date = parseStrictDate(&element);
            // In a real array a single unreadable date fails the list, and with it the activity
            // that holds it.
            if (!date) return std::unexpected(date.error());
            list.append(*date);
        }
        return list;
    };
    if (value->is_array()) return dates(*value);
    if (auto decoded = decodedText(*value); decoded && decoded->is_array()) {
        auto list = dates(*decoded);
        return list ? *list : QList<QDateTime>();
    }
    // An object ends up here as well and gives no dates, unlike in parseIntList.
    return QList<QDateTime>();
}

int DataTransformer::activityTypeFromJson(const WireJson &value) {
    return enumFromJson(kTypeNames, value, kDefaultType);
}

int DataTransformer::statusFromJson(const WireJson &value) {
    // Other spellings of names in the list. Without this step "in_progress" would match nothing
    // and fall back to pending.
    if (value.is_string()) {
        const auto &text = value.get_ref<const std::string &>();
        if (text == "notStarted" || text == "not_started") return 0;
        if (text == "in_progress") return 1;
    }
    return enumFromJson(kStatusNames, value, kDefaultStatus);
}

int DataTransformer::priorityFromJson(const WireJson &value) {
    return enumFromJson(kPriorityNames, value, kDefaultPriority);
}

int DataTransformer::periodicityFromJson(const WireJson &value) {
    return enumFromJson(kPeriodicityNames, value, kDefaultPeriodicity);
}

WireJson DataTransformer::activityToJson(const ActivityModel &m) {
    // Keys without a value are still written, as null, so the object has the same keys for every
    // activity.
    WireJson json = WireJson::object();
    json["id"] = m.id.toStdString();
    json["title"] = m.title.toStdString();
    json["description"] = m.description.toStdString();
    // The names go out rather than the positions. An index outside its list is written as the
    // default's name, so the receiver always gets a known one.
    json["type"] = enumToName(kTypeNames, m.type, kDefaultType);
    json["status"] = enumToName(kStatusNames, m.status, kDefaultStatus);
    json["priority"] = enumToName(kPriorityNames, m.priority, kDefaultPriority);
    json["periodicity"] = enumToName(kPeriodicityNames, m.periodicity, kDefaultPeriodicity);
    json["due_date"] = dateOrNull(m.dueDate);
    json["end_date"] = dateOrNull(m.endDate);
    json["due_time"] = dateOrNull(m.dueTime);
    json["end_time"] = dateOrNull(m.endTime);
    json["icon_name"] = textOrNull(m.iconName);
    json["pinned_to_timeline"] = m.pinnedToTimeline;
    json["show_on_timeline"] = m.showOnTimeline;
    json["show_in_list"] = m.showInList;
    json["show_in_categories"] = m.showInCategories;
    WireJson completed = WireJson::array();
    for (const QDateTime &date : m.completedDates)
        completed.push_back(dateToText(date).toStdString());
    json["completed_dates"] = std::move(completed);
    WireJson days = WireJson::array();
    for (qint64 day : m.repeatDays)
        days.push_back(day);
    json["repeat_days"] = std::move(days);
    json["repeat_interval"] = m.repeatInterval;
    json["repeat_end_date"] = dateOrNull(m.repeatEndDate);
    // A missing order is written as 0 and therefore comes back as 0, not as missing.
    json["order_index"] = m.sortOrder.value_or(0);
    json["last_completed_on"] = dateOrNull(m.lastCompletedOn);
    json["tag_ids"] = stringArray(m.tagIds);
    json["knowledge_item_ids"] = stringArray(m.knowledgeItemIds);
    json["is_deleted"] = m.isDeleted;
    json["created_at"] = dateOrNull(m.createdAt);
    json["updated_at"] = dateOrNull(m.updatedAt);
    json["color_value"] = colorOrNull(m.colorValue);
    json["notification_minutes_before"] = intOrNull(m.notificationMinutesBefore);
    // A missing version goes out as null, which ConflictResolver counts as its `missingVersion`.
    json["version"] = intOrNull(m.version);
    json["parent_activity_id"] = textOrNull(m.parentActivityId);
    json["related_activity_ids"] = stringArray(m.relatedActivityIds);
    return json;
}

// `now` is used only as the creation time when the record has no readable one.
WireResult<ActivityModel> DataTransformer::activityFromJson(const WireJson &json, const QDateTime &now) {
    if (!json.is_object()) return std::unexpected(QStringLiteral("activity must be an object"));
    // All reads that can fail come before the model is built, and the first failure ends the call.
    TRY_READ(id, requiredText(json, "id"));
    TRY_READ(title, requiredText(json, "title"));
    TRY_READ(description, optionalText(json, "description"));
    TRY_READ(pinned, boolean(json, "pinned_to_timeline", false));
    TRY_READ(onTimeline, boolean(json, "show_on_timeline", true));
    TRY_READ(inList, boolean(json, "show_in_list", true));
    TRY_READ(inCategories, boolean(json, "show_in_categories", true));
    TRY_READ(completedDates, parseDateList(valueOf(json, "completed_dates")));
    TRY_READ(repeatDays, parseIntList(valueOf(json, "repeat_days")));
    TRY_READ(repeatInterval, optionalInt(json, "repeat_interval"));
    TRY_READ(sortOrder, optionalInt(json, "order_index"));
    TRY_READ(deleted, boolean(json, "is_deleted", false));
    // Required and strict, because the update time decides between two copies of equal version.
    TRY_READ(updatedAt, parseStrictDate(valueOf(json, "updated_at")));
    TRY_READ(color, optionalColor(json, "color_value"));
    TRY_READ(minutesBefore, optionalInt(json, "notification_minutes_before"));
    TRY_READ(version, optionalInt(json, "version"));
    TRY_READ(iconName, optionalText(json, "icon_name"));
    TRY_READ(parentId, optionalText(json, "parent_activity_id"));
    // An absent or null key is passed on as JSON null, which each reader turns into its default.
    // The model therefore always gets a valid index.
    const auto enumOf = [&](const char *key, int (*read)(const WireJson &)) {
        const WireJson *value = valueOf(json, key);
        return value ? read(*value) : read(WireJson());
    };
    ActivityModel model;
    model.id = std::move(id);
    model.title = std::move(title);
    model.description = description.value_or(QString());
    model.type = enumOf("type", activityTypeFromJson);
    model.status = enumOf("status", statusFromJson);
    model.priority = enumOf("priority", priorityFromJson);
    model.periodicity = enumOf("periodicity", periodicityFromJson);
    // An unreadable due or end date is taken as none and the activity is still accepted.
    model.dueDate = parseDate(valueOf(json, "due_date"));
    model.endDate = parseDate(valueOf(json, "end_date"));
    model.dueTime = parseDate(valueOf(json, "due_time"));
    model.endTime = parseDate(valueOf(json, "end_time"));
    model.iconName = std::move(iconName);
    model.pinnedToTimeline = pinned;
    model.showOnTimeline = onTimeline;
    model.showInList = inList;
    model.showInCategories = inCategories;
    model.completedDates = std::move(completedDates);
    model.repeatDays = std::move(repeatDays);
    // A missing interval becomes 1, but a given one is taken as it is, zero or negative included.
    model.repeatInterval = repeatInterval.value_or(1);
    model.repeatEndDate = parseDate(valueOf(json, "repeat_end_date"));
    model.sortOrder = sortOrder;
    model.lastCompletedOn = parseDate(valueOf(json, "last_completed_on"));
    model.tagIds = parseStringList(valueOf(json, "tag_ids"));
    model.knowledgeItemIds = parseStringList(valueOf(json, "knowledge_item_ids"));
    model.isDeleted = deleted;
    model.createdAt = parseDate(valueOf(json, "created_at")).value_or(now);
    model.updatedAt = updatedAt;
    model.colorValue = color;
    model.notificationMinutesBefore = minutesBefore;
    model.version = version;
    model.parentActivityId = std::move(parentId);
    model.relatedActivityIds = parseStringList(valueOf(json, "related_activity_ids"));
    return model;
}

WireJson DataTransformer::activityExceptionToJson(const ActivityExceptionModel &m) {
    // A missing override must stay apart from one that is set, so it goes out as null. A set index
    // beyond its list still gets the default's name.
    const auto enumOrNull = [](const auto &names, const std::optional<int> &index, int fallback) -> WireJson {
        if (!index) return nullptr;
        return enumToName(names, *index, fallback);
    };
    // Null and an empty list differ here: null means no override, [] an override that holds no
    // entries.
    const auto listOrNull = [](const std::optional<QStringList> &list) -> WireJson {
        if (!list) return nullptr;
        return stringArray(*list);
    };
    WireJson json = WireJson::object();
    json["id"] = m.id.toStdString();
    json["series_id"] = m.seriesId.toStdString();
    json["original_date"] = dateOrNull(m.originalDate);
    json["override_due_time"] = dateOrNull(m.overrideDueTime);
    json["override_end_time"] = dateOrNull(m.overrideEndTime);
    json["override_notification_minutes_before"] = intOrNull(m.overrideNotificationMinutesBefore);
    json["override_title"] = textOrNull(m.overrideTitle);
    json["override_icon_name"] = textOrNull(m.overrideIconName);
    json["override_description"] = textOrNull(m.overrideDescription);
    json["override_type"] = enumOrNull(kTypeNames, m.overrideType, kDefaultType);
    json["override_priority"] = enumOrNull(kPriorityNames, m.overridePriority, kDefaultPriority);
    json["override_status"] = enumOrNull(kStatusNames, m.overrideStatus, kDefaultStatus);
    json["override_color_value"] = colorOrNull(m.overrideColorValue);
    json["override_tag_ids"] = listOrNull(m.overrideTagIds);
    json["override_knowledge_item_ids"] = listOrNull(m.overrideKnowledgeItemIds);
    json["is_deleted"] = m.isDeleted;
    json["created_at"] = dateOrNull(m.createdAt);
    json["updated_at"] = dateOrNull(m.updatedAt);
    // A missing version goes out as 1, not null. ConflictResolver::kMissingExceptionVersion has to
    // stay equal to this number, or a row without a version and its own copy on the wire would no
    // longer tie.
    json["version"] = m.version.value_or(1);
    return json;
}

WireResult<ActivityExceptionModel> DataTransformer::activityExceptionFromJson(const WireJson &json,
                                                                              const QDateTime &now) {
    if (!json.is_object()) return std::unexpected(QStringLiteral("exception must be an object"));
    TRY_READ(id, requiredText(json, "id"));
    TRY_READ(seriesId, requiredText(json, "series_id"));
    // The original date is required, so an exception without a readable one is refused.
    TRY_READ(originalDate, parseStrictDate(valueOf(json, "original_date")));
    TRY_READ(minutesBefore, optionalInt(json, "override_notification_minutes_before"));
    TRY_READ(title, optionalText(json, "override_title"));
    TRY_READ(iconName, optionalText(json, "override_icon_name"));
    TRY_READ(description, optionalText(json, "override_description"));
    TRY_READ(color, optionalColor(json, "override_color_value"));
    TRY_READ(deleted, boolean(json, "is_deleted", false));
    TRY_READ(updatedAt, parseStrictDate(valueOf(json, "updated_at")));
    TRY_READ(version, optionalInt(json, "version"));
    QDateTime createdAt = now;
    // Stricter than for activities: a missing creation time becomes `now`, but one that is present
    // and unreadable refuses the exception. The braces give the names declared by TRY_READ their
    // own scope.
    if (const WireJson *created = valueOf(json, "created_at")) {
        TRY_READ(strictCreated, parseStrictDate(created));
        createdAt = strictCreated;
    }
    // Unlike the reader for activities, an absent key stays none and does not become the default.
    // An unknown name that is present does give the default, and so counts as an override.
    const auto enumOf = [&](const char *key, int (*read)(const WireJson &)) -> std::optional<int> {
        const WireJson *value = valueOf(json, key);
        if (!value) return std::nullopt;
        return read(*value);
    };
    const auto listOf = [&](const char *key) -> std::optional<QStringList> {
        const WireJson *value = valueOf(json, key);
        // An absent list means no override. A present value that is not understood, such as the
        // number 5, becomes an empty list and so an override without entries.
        if (!value) return std::nullopt;
        return parseStringList(value);
    };
    ActivityExceptionModel model;
    model.id = std::move(id);
    model.seriesId = std::move(seriesId);
    model.originalDate = originalDate;
    model.overrideDueTime = parseDate(valueOf(json, "override_due_time"));
    model.overrideEndTime = parseDate(valueOf(json, "override_end_time"));
    model.overrideNotificationMinutesBefore = minutesBefore;
    model.overrideTitle = std::move(title);
    model.overrideIconName = std::move(iconName);
    model.overrideDescription = std::move(description);
    model.overrideType = enumOf("override_type", activityTypeFromJson);
    model.overridePriority = enumOf("override_priority", priorityFromJson);
    model.overrideStatus = enumOf("override_status", statusFromJson);
    model.overrideColorValue = color;
    model.overrideTagIds = listOf("override_tag_ids");
    model.overrideKnowledgeItemIds = listOf("override_knowledge_item_ids");
    model.isDeleted = deleted;
    model.createdAt = createdAt;
    model.updatedAt = updatedAt;
    // Stays none when the record had no version; the 1 is put in only when writing.
    model.version = version;
    return model;
}

WireJson DataTransformer::knowledgeToJson(const KnowledgeItemModel &m) {
    WireJson json = WireJson::object();
    json["id"] = m.id.toStdString();
    json["title"] = m.title.toStdString();
    json["content"] = m.content.toStdString();
    // A fixed value that does not depend on the item, and knowledgeFromJson does not read it.
    json["content_type"] = "markdown";
    json["icon_name"] = textOrNull(m.iconName);
    json["is_favorite"] = m.isFavorite;
    json["tag_ids"] = stringArray(m.tagIds);
    json["order_index"] = m.sortOrder.value_or(0);
    json["is_deleted"] = m.isDeleted;
    json["parent_id"] = textOrNull(m.parentId);
    json["hide_from_graph"] = m.hideFromGraph;
    json["is_full_width"] = m.isFullWidth;
    json["created_at"] = dateOrNull(m.createdAt);
    json["updated_at"] = dateOrNull(m.updatedAt);
    json["version"] = intOrNull(m.version);
    return json;
}

WireResult<KnowledgeItemModel> DataTransformer::knowledgeFromJson(const WireJson &json,
                                                                  const QDateTime &now) {
    if (!json.is_object()) return std::unexpected(QStringLiteral("knowledge item must be an object"));
    TRY_READ(id, requiredText(json, "id"));
    TRY_READ(title, requiredText(json, "title"));
    // The key must be there and hold text, but the text may be empty, so a blank item is accepted.
    TRY_READ(content, requiredText(json, "content"));
    TRY_READ(iconName, optionalText(json, "icon_name"));
    TRY_READ(favorite, boolean(json, "is_favorite", false));
    TRY_READ(sortOrder, optionalInt(json, "order_index"));
    TRY_READ(deleted, boolean(json, "is_deleted", false));
    TRY_READ(parentId, optionalText(json, "parent_id"));
    TRY_READ(hidden, boolean(json, "hide_from_graph", false));
    TRY_READ(fullWidth, boolean(json, "is_full_width", false));
    TRY_READ(updatedAt, parseStrictDate(valueOf(json, "updated_at")));
    TRY_READ(version, optionalInt(json, "version"));
    KnowledgeItemModel model;
    model.id = std::move(id);
    model.title = std::move(title);
    model.content = std::move(content);
    model.iconName = std::move(iconName);
    model.isFavorite = favorite;
    model.tagIds = parseStringList(valueOf(json, "tag_ids"));
    model.sortOrder = sortOrder;
    model.isDeleted = deleted;
    model.parentId = std::move(parentId);
    model.hideFromGraph = hidden;
    model.isFullWidth = fullWidth;
    // Lenient: an unreadable creation time becomes `now`, while a bad "updated_at" has already
    // refused the item.
    model.createdAt = parseDate(valueOf(json, "created_at")).value_or(now);
    model.updatedAt = updatedAt;
    model.version = version;
    return model;
}

WireJson DataTransformer::tagToJson(const TagModel &m) {
    WireJson json = WireJson::object();
    json["id"] = m.id.toStdString();
    json["name"] = m.name.toStdString();
    // A tag always has a colour, so this is never null. No creation time is written here, which
    // means that a tag read back from this JSON gets the reader's `now`.
    json["color"] = colorToHex(m.color).toStdString();
    json["icon"] = textOrNull(m.iconName);
    json["order_index"] = m.sortOrder.value_or(0);
    json["is_deleted"] = m.isDeleted;
    json["updated_at"] = dateOrNull(m.updatedAt);
    json["version"] = intOrNull(m.version);
    return json;
}

WireResult<TagModel> DataTransformer::tagFromJson(const WireJson &json, const QDateTime &now) {
    if (!json.is_object()) return std::unexpected(QStringLiteral("tag must be an object"));
    TRY_READ(id, requiredText(json, "id"));
    TRY_READ(name, requiredText(json, "name"));
    // Accepts a number as well as text, and a missing colour gives the default.
    TRY_READ(color, parseColor(valueOf(json, "color")));
    // Takes "icon_name" when it has a value, else "icon", the key tagToJson writes. A null
    // "icon_name" counts as absent, so it does not hide a set "icon".
    TRY_READ(iconName, optionalText(json, valueOf(json, "icon_name") ? "icon_name" : "icon"));
    TRY_READ(sortOrder, optionalInt(json, "order_index"));
    TRY_READ(deleted, boolean(json, "is_deleted", false));
    TRY_READ(version, optionalInt(json, "version"));
    // Unlike the other records, a tag may come without an update time, and ConflictResolver then
    // counts it as older than one that has a time. A time that is present but unreadable still
    // refuses the tag.
    std::optional<QDateTime> updatedAt;
    if (const WireJson *updated = valueOf(json, "updated_at")) {
        TRY_READ(strictUpdated, parseStrictDate(updated));
        updatedAt = strictUpdated;
    }
    QDateTime createdAt = now;
    if (const WireJson *created = valueOf(json, "created_at")) {
        TRY_READ(strictCreated, parseStrictDate(created));
        createdAt = strictCreated;
    }
    TagModel model;
    model.id = std::move(id);
    model.name = std::move(name);
    model.color = color;
    model.iconName = std::move(iconName);
    model.sortOrder = sortOrder;
    model.createdAt = createdAt;
    model.updatedAt = updatedAt;
    model.isDeleted = deleted;
    model.version = version;
    return model;
}
