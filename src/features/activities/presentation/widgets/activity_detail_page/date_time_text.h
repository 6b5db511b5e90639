#pragma once

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>

#include <expected>
#include <optional>

class SettingsBloc;

// The typed forms of dates ("dd.MM.yyyy") and times ("HH:mm") in the date and time sheets.
namespace DateTimeText {

enum class EntryError { empty, invalid };

QString dateText(std::optional<QDate> date);
QString timeText(std::optional<QTime> time);

// Day, month and year as whole numbers, the year in 1900..2100, a real calendar day, and not
// before `firstDate`.
std::optional<QDate> tryParseDate(const QString &text, std::optional<QDate> firstDate = std::nullopt);
std::optional<QTime> tryParseTime(const QString &text);

// What typing reports at once: only a complete, valid text.
std::optional<QDate> liveDate(const QString &text, std::optional<QDate> firstDate = std::nullopt);
std::optional<QTime> liveTime(const QString &text);

// What "Done" accepts; the error picks the message.
std::expected<QDate, EntryError> doneDate(const QString &text, std::optional<QDate> firstDate = std::nullopt);
std::expected<QTime, EntryError> doneTime(const QString &text);

// A time of day in the user's time format. Formatted on a mid-January day, which no zone moves
// its clocks on: on today's date a time inside a skipped hour does not exist.
QString formatTimeOfDay(const SettingsBloc &settings, QStringView locale, QTime time);

} // namespace DateTimeText
