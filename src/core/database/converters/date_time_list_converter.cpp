/*
 * Turns lists of date-times into JSON array text and back, leaving each element to
 * IsoDateTimeConverter and the array syntax to json_array_text. Writing skips invalid dates, so a
 * list can come back shorter; reading is all or nothing.
 */
#include "core/database/converters/date_time_list_converter.h"

#include "core/database/converters/iso_date_time_converter.h"
#include "core/database/converters/json_array_text.h"

QByteArray DateTimeListConverter::toSql(const QList<QDateTime> &values) {
    if (values.isEmpty()) return QByteArrayLiteral("[]");
    auto array = nlohmann::ordered_json::array();
    for (const QDateTime &value : values) {
        // An invalid date has no text, and one unreadable element would fail every later read.
        if (value.isValid()) array.push_back(IsoDateTimeConverter::toSql(value).toStdString());
    }
    return json_array_text::dump(array);
}

DbResult<QList<QDateTime>> DateTimeListConverter::fromSql(std::string_view text) {
    if (json_array_text::isEmptyList(text)) return QList<QDateTime>();
    auto array = json_array_text::parse(text);
    if (!array) return std::unexpected(array.error());
    QList<QDateTime> values;
    values.reserve(static_cast<qsizetype>(array->size()));
    // The first bad element fails the whole read and drops the values gathered so far. The string
    // check must come first, since get_ref throws on another type.
    for (const auto &element : *array) {
        if (!element.is_string()) return dbFail(QStringLiteral("JSON list element is not a date text"));
        auto value = IsoDateTimeConverter::fromSql(element.get_ref<const std::string &>());
        if (!value) return std::unexpected(value.error());
        values.append(*value);
    }
    return values;
}
