#pragma once

#include "features/knowledge_base/domain/document/json_text.h"

#include <optional>

// Number cells: what typing stores and how a stored value reads back.
namespace DbNumberValue {

enum class ParseKind { blank, number, invalid };
struct Parsed {
    ParseKind kind = ParseKind::invalid;
    Json number;
};

// Trimmed text: blank, or a signed integer, a signed 0x hex integer, or a finite decimal with an
// optional exponent. Never "inf", "nan", hex floats or a decimal comma, whatever the locale.
Parsed parse(const QString &text);
// 12, 2.5, 3.0; a value of another kind shows its own text form.
QString display(const Json *value);

} // namespace DbNumberValue
