#pragma once

#include <QList>
#include <QString>

#include <optional>

struct ActivityDetailTexts;

// The two ways the form words a reminder lead time (minutes before the start; none: no reminder).
namespace ReminderLabels {

// The reminder picker's rows, in order; none is "No notification".
const QList<std::optional<int>> &pickerOptions();

// The picker's own rounding: 60 reads "1 hour before" and a day or more "1 day before".
QString pickerLabel(std::optional<int> minutes, const ActivityDetailTexts &texts);
// The field's exact form: 90 reads "1 h 30 min before".
QString fieldLabel(std::optional<int> minutes, const ActivityDetailTexts &texts);

} // namespace ReminderLabels
