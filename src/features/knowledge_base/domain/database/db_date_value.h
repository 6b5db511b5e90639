#pragma once

#include "features/knowledge_base/domain/document/json_text.h"

#include <QDate>
#include <QDateTime>

#include <optional>

// Date cells hold ISO-8601 text; the day shown is the one written, whatever zone suffix follows.
namespace DbDateValue {

inline const QDate kFirstPickable{1900, 1, 1};
inline const QDate kLastPickable{2200, 1, 1};

// Local time without a zone suffix, with milliseconds: 2026-12-13T00:00:00.000.
QString toIsoText(const QDateTime &dateTime);
QString toIsoText(QDate day);
// None for a value that is not text or does not parse as an ISO-8601 date and time.
std::optional<QDate> calendarDate(const Json *value);
std::optional<QDate> calendarDate(const QString &text);
// Where the date picker starts: the stored day clamped into the pickable range, else today.
QDate pickerStart(const std::optional<QDate> &stored, QDate today);

} // namespace DbDateValue
