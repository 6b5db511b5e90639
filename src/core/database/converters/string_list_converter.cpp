/*
 * Writes a list of texts as a compact JSON array and reads it back, and one element that is not a
 * text fails the whole read, so a caller never gets a shortened list.
 */
#include "core/database/converters/string_list_converter.h"

#include "core/database/converters/json_array_text.h"

QByteArray StringListConverter::toSql(const QStringList &values) {
    // The same text that isEmptyList recognises, so an empty list skips the JSON library in both
    // directions.
    if (values.isEmpty()) return QByteArrayLiteral("[]");
    auto array = nlohmann::ordered_json::array();
    for (const QString &value : values)
        array.push_back(value.toStdString());
    return json_array_text::dump(array);
}

DbResult<QStringList> StringListConverter::fromSql(std::string_view text) {
    if (json_array_text::isEmptyList(text)) return QStringList();
    auto array = json_array_text::parse(text);
    if (!array) return std::unexpected(array.error());
    QStringList values;
    values.reserve(static_cast<qsizetype>(array->size()));
    for (const auto &element : *array) {
        if (!element.is_string()) return dbFail(QStringLiteral("JSON list element is not a text"));
        const auto &text = element.get_ref<const std::string &>();
        values.append(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    return values;
}
