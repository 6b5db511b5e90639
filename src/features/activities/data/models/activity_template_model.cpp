/*
 * Stores an activity template as a row whose activity is a JSON text, and reads it back. payloadOf
 * writes the activity's fields and blueprintOf reads them through a reader that remembers the
 * first bad key, so a single check after the last read decides the outcome. Both sides must agree
 * on key names and kinds of value. The payload holds no id, status or creation time: reading gives
 * an empty id, the not-started status and the caller's readAt.
 */
#include "features/activities/data/models/activity_template_model.h"

#include "core/database/converters/iso_date_time_converter.h"
#include "core/utils/json_field.h"

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace {

// A default-built Json is null, so an empty optional is written as a null member, which the reader
// treats as missing.
Json textOrNull(const std::optional<QString> &value) {
    return value ? Json(value->toStdString()) : Json();
}

// An invalid date is written as null too, and so reads back as none.
Json dateOrNull(const std::optional<QDateTime> &value) {
    return value && value->isValid() ? Json(IsoDateTimeConverter::toText(*value).toStdString()) : Json();
}

template <typename T>
Json numberOrNull(const std::optional<T> &value) {
    return value ? Json(*value) : Json();
}

Json texts(const QStringList &values) {
    Json array = Json::array();
    for (const QString &value : values)
        array.push_back(value.toStdString());
    return array;
}

// Reads one payload key: missing and null give `fallback`, a value of another kind fails.
class PayloadReader {
public:
    explicit PayloadReader(const Json &object) : m_object(object) {}

    QString error() const { return m_error; }
    // The message doubles as the error state, which works because refuse() always sets a non-empty
    // text.
    bool ok() const { return m_error.isEmpty(); }

    // A value of the wrong kind also ends as an empty string here, so the result counts only once
    // ok() has been checked.
    QString text(const char *key) { return optionalText(key).value_or(QString()); }
    std::optional<QString> optionalText(const char *key) { return taken(json_field::text(find(key)), key); }
    // JSON integers only; one beyond 64 bits is refused.
    std::optional<qint64> optionalInteger(const char *key) {
        return taken(json_field::integer<qint64>(find(key), json_field::Numbers::integersOnly,
                                                 json_field::Beyond::refused),
                     key);
    }
    qint64 integer(const char *key, qint64 fallback) { return optionalInteger(key).value_or(fallback); }
    bool boolean(const char *key, bool fallback) {
        return taken(json_field::boolean(find(key)), key).value_or(fallback);
    }
    // Fails in two ways: a value that is not a string is recorded by optionalText, and a string
    // the converter cannot read is refused here.
    std::optional<QDateTime> optionalDate(const char *key) {
        const auto text = optionalText(key);
        if (!text) return std::nullopt;
        auto date = IsoDateTimeConverter::fromSql(text->toStdString());
        if (!date) return refuse(key), std::nullopt;
        return *date;
    }
    QStringList textList(const char *key) {
        // A missing, null or wrongly typed member ends as a null pointer, but only the wrong type
        // leaves an error behind.
        const Json *list = taken(json_field::array(find(key)), key).value_or(nullptr);
        QStringList values;
        if (!list) return values;
        for (const Json &element : *list) {
            // One bad element refuses the whole list; it is not skipped. The comma operator
            // records the fault before the empty list is returned.
            if (!element.is_string()) return refuse(key), QStringList();
            values.append(json_field::textOf(element));
        }
        return values;
    }
    QList<qint64> integerList(const char *key) {
        const Json *list = taken(json_field::array(find(key)), key).value_or(nullptr);
        QList<qint64> values;
        if (!list) return values;
        for (const Json &element : *list) {
            // An element cannot be missing as a member can, so it goes straight to toInteger,
            // where a null counts as the wrong type and refuses the list.
            const auto value = json_field::toInteger<qint64>(element, json_field::Numbers::integersOnly,
                                                             json_field::Beyond::refused);
            if (!value) return refuse(key), QList<qint64>();
            values.append(*value);
        }
        return values;
    }
    template <typename E>
    std::optional<E> optionalEnum(const char *key) {
        // For an enum with three names, 0 to 2 are accepted, while 3 or -1 is recorded as an
        // error. A missing key gives none without one.
        const auto index = optionalInteger(key);
        if (!index) return std::nullopt;
        const auto value = enumFromIndex<E>(*index);
        if (!value) refuse(key);
        return value;
    }
    template <typename E>
    E enumValue(const char *key, E fallback) {
        return optionalEnum<E>(key).value_or(fallback);
    }

private:
    const Json *find(const char *key) const { return json_field::find(m_object, key); }
    // Unwraps both layers of a read: a fault is recorded under the key and becomes none, and a
    // missing member is none without an error.
    template <typename T>
    std::optional<T> taken(const json_field::Read<T> &read, const char *key) {
        if (!read) return refuse(key), std::nullopt;
        return *read;
    }
    void refuse(const char *key) {
        // Later faults leave the message alone, so it names the first bad key in reading order.
        if (m_error.isEmpty())
            m_error = QStringLiteral("Template payload has an invalid \"%1\"").arg(QLatin1StringView(key));
    }

    // Held by reference, so the parsed object must outlive the reader.
    const Json &m_object;
    QString m_error;
};

} // namespace

DbResult<QString> ActivityTemplateModel::payloadOf(const Activity &a) {
    // Checked before anything is built: one valid date that the converter cannot write refuses the
    // whole payload, while an invalid date passes and becomes null below.
    for (const auto &date : {a.dueTime(), a.endTime(), a.repeatEndDate()}) {
        if (date && date->isValid() && !IsoDateTimeConverter::canWrite(*date))
            return dbRefuse(IsoDateTimeConverter::unwritableMessage());
    }
    // The ordered JSON type keeps members in the order they are inserted, so the text lists the
    // keys as they are written here.
    Json payload = Json::object();
    payload["title"] = a.title().toStdString();
    payload["description"] = a.description().toStdString();
    // Enums are stored by number, so renumbering their values would change the meaning of payloads
    // already stored.
    payload["type"] = enumIndex(a.type());
    payload["priority"] = enumIndex(a.priority());
    payload["periodicity"] = enumIndex(a.periodicity());
    payload["dueTime"] = dateOrNull(a.dueTime());
    payload["endTime"] = dateOrNull(a.endTime());
    payload["iconName"] = textOrNull(a.iconName());
    payload["tagIds"] = texts(a.tagIds());
    payload["knowledgeItemIds"] = texts(a.knowledgeItemIds());
    payload["relatedActivityIds"] = texts(a.relatedActivityIds());
    payload["repeatDays"] = Json(std::vector<qint64>(a.repeatDays().begin(), a.repeatDays().end()));
    payload["repeatEndDate"] = dateOrNull(a.repeatEndDate());
    payload["repeatInterval"] = a.repeatInterval();
    payload["repeatCount"] = numberOrNull(a.repeatCount());
    payload["monthlyPattern"] = a.monthlyPattern() ? Json(enumIndex(*a.monthlyPattern())) : Json();
    payload["weekOfMonth"] = numberOrNull(a.weekOfMonth());
    payload["pinnedToTimeline"] = a.pinnedToTimeline();
    payload["showOnTimeline"] = a.showOnTimeline();
    payload["showInList"] = a.showInList();
    payload["showInCategories"] = a.showInCategories();
    payload["colorValue"] = numberOrNull(a.colorValue());
    payload["notificationMinutesBefore"] = numberOrNull(a.notificationMinutesBefore());
    // An indent of -1 keeps the text on one line. The replace handler puts a replacement character
    // where a string is not valid UTF-8; the default handler would throw.
    return QString::fromStdString(payload.dump(-1, ' ', false, Json::error_handler_t::replace));
}

DbResult<Activity> ActivityTemplateModel::blueprintOf(const QString &payload, const QDateTime &readAt) {
    // With exceptions turned off, malformed text gives a discarded value, which the next test
    // turns into a failure.
    const Json object = Json::parse(payload.toStdString(), nullptr, false);
    if (object.is_discarded() || !object.is_object())
        return dbFail(QStringLiteral("Template payload is not a JSON object"));
    PayloadReader in(object);
    // Absent keys take the defaults given here: an empty object reads as an untitled task of
    // medium priority with a repeat interval of 1, shown on the timeline, in the list and in
    // categories.
    Activity::Fields fields{
        .id = QString(),
        .title = in.text("title"),
        .description = in.text("description"),
        .type = in.enumValue("type", ActivityType::task),
        .status = ActivityStatus::notStarted,
        .priority = in.enumValue("priority", ActivityPriority::medium),
        .periodicity = in.enumValue("periodicity", ActivityPeriodicity::none),
        .dueTime = in.optionalDate("dueTime"),
        .endTime = in.optionalDate("endTime"),
        .iconName = in.optionalText("iconName"),
        .tagIds = in.textList("tagIds"),
        .knowledgeItemIds = in.textList("knowledgeItemIds"),
        .createdAt = readAt,
        .repeatDays = in.integerList("repeatDays"),
        .repeatEndDate = in.optionalDate("repeatEndDate"),
        .repeatInterval = in.integer("repeatInterval", 1),
        .monthlyPattern = in.optionalEnum<MonthlyPattern>("monthlyPattern"),
        .pinnedToTimeline = in.boolean("pinnedToTimeline", false),
        .showOnTimeline = in.boolean("showOnTimeline", true),
        .showInList = in.boolean("showInList", true),
        .showInCategories = in.boolean("showInCategories", true),
        .colorValue = in.optionalInteger("colorValue"),
        .relatedActivityIds = in.textList("relatedActivityIds"),
    };
    fields.repeatCount = in.optionalInteger("repeatCount");
    fields.weekOfMonth = in.optionalInteger("weekOfMonth");
    fields.notificationMinutesBefore = in.optionalInteger("notificationMinutesBefore");
    // Bad values have been replaced by fallbacks up to this point, so the check must follow the
    // last read and come before the activity is handed out.
    if (!in.ok()) return dbFail(in.error());
    return Activity(std::move(fields));
}

// Only building the payload can fail; its error is passed on unchanged and the other fields are
// copied as they are.
DbResult<ActivityTemplateModel> ActivityTemplateModel::fromEntity(const ActivityTemplate &t) {
    auto payload = payloadOf(t.activity());
    if (!payload) return std::unexpected(payload.error());
    return ActivityTemplateModel{
        .id = t.id(),
        .name = t.name(),
        .sortOrder = t.sortOrder(),
        .payload = std::move(*payload),
        .createdAt = t.createdAt(),
        .updatedAt = t.updatedAt(),
    };
}

// The given time becomes the creation time of the activity inside; the template keeps its own from
// the row.
DbResult<ActivityTemplate> ActivityTemplateModel::toEntity(const QDateTime &readAt) const {
    auto blueprint = blueprintOf(payload, readAt);
    if (!blueprint) return std::unexpected(blueprint.error());
    return ActivityTemplate({
        .id = id,
        .name = name,
        .sortOrder = sortOrder,
        .activity = std::move(*blueprint),
        .createdAt = createdAt,
        .updatedAt = updatedAt,
    });
}
