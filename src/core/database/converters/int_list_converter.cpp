/*
 * Turns lists of 64-bit integers into JSON array text and back. Reading refuses the whole list at
 * the first element that is not an integer or does not fit.
 */
#include "core/database/converters/int_list_converter.h"

#include "core/database/converters/json_array_text.h"

#include <limits>

QByteArray IntListConverter::toSql(const QList<qint64> &values) {
    if (values.isEmpty()) return QByteArrayLiteral("[]");
    auto array = nlohmann::ordered_json::array();
    for (qint64 value : values)
        array.push_back(value);
    return json_array_text::dump(array);
}

DbResult<QList<qint64>> IntListConverter::fromSql(std::string_view text) {
    if (json_array_text::isEmptyList(text)) return QList<qint64>();
    auto array = json_array_text::parse(text);
    if (!array) return std::unexpected(array.error());
    QList<qint64> values;
    values.reserve(static_cast<qsizetype>(array->size()));
    for (const auto &element : *array) {
        if (!element.is_number_integer())
            return dbFail(QStringLiteral("JSON list element is not an integer"));
        // The parser holds non-negative integers as unsigned. 9223372036854775807 still fits, but
        // 9223372036854775808 would turn negative in the signed read below, so it is refused here.
        if (element.is_number_unsigned() &&
            element.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max())) {
            return dbFail(QStringLiteral("JSON list element is out of range"));
        }
        values.append(element.get<std::int64_t>());
    }
    return values;
}
