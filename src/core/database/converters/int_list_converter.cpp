#include "core/database/converters/int_list_converter.h"

#include "core/database/converters/json_array_text.h"

#include <limits>

QByteArray IntListConverter::toSql(const QList<int> &values) {
    if (values.isEmpty()) return QByteArrayLiteral("[]");
    auto array = nlohmann::ordered_json::array();
    for (int value : values)
        array.push_back(value);
    return json_array_text::dump(array);
}

DbResult<QList<int>> IntListConverter::fromSql(std::string_view text) {
    if (json_array_text::isEmptyList(text)) return QList<int>();
    auto array = json_array_text::parse(text);
    if (!array) return std::unexpected(array.error());
    QList<int> values;
    values.reserve(static_cast<qsizetype>(array->size()));
    for (const auto &element : *array) {
        if (!element.is_number_integer())
            return dbFail(QStringLiteral("JSON list element is not an integer"));
        const auto value = element.get<std::int64_t>();
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
            return dbFail(QStringLiteral("JSON list element is out of range"));
        }
        values.append(static_cast<int>(value));
    }
    return values;
}
