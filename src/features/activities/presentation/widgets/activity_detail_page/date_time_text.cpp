/*
 * Converts between typed text and dates or times for entry fields. Parsing comes in three layers:
 * the tryParse functions check the content, the live ones also demand the full length, and the
 * done ones trim first and tell empty input from invalid input.
 */
#include "features/activities/presentation/widgets/activity_detail_page/date_time_text.h"

#include "core/settings/date_format_helper.h"

#include <QStringList>

namespace {

std::optional<int> wholeNumber(const QString &part) {
    // Nine digits at most, since 999999999 still fits in an int. Signs, spaces and non-ASCII
    // digits are refused by the loop below.
    if (part.isEmpty() || part.size() > 9) return std::nullopt;
    for (QChar c : part)
        if (c < u'0' || c > u'9') return std::nullopt;
    return part.toInt();
}

} // namespace

namespace DateTimeText {

QString dateText(std::optional<QDate> date) {
    if (!date || !date->isValid()) return {};
    return QStringLiteral("%1.%2.%3")
        .arg(date->day(), 2, 10, QChar(u'0'))
        .arg(date->month(), 2, 10, QChar(u'0'))
        .arg(date->year());
}

QString timeText(std::optional<QTime> time) {
    if (!time || !time->isValid()) return {};
    return QStringLiteral("%1:%2")
        .arg(time->hour(), 2, 10, QChar(u'0'))
        .arg(time->minute(), 2, 10, QChar(u'0'));
}

std::optional<QDate> tryParseDate(const QString &text, std::optional<QDate> firstDate) {
    const QStringList parts = text.split(u'.');
    if (parts.size() != 3) return std::nullopt;
    const auto day = wholeNumber(parts[0]);
    const auto month = wholeNumber(parts[1]);
    const auto year = wholeNumber(parts[2]);
    if (!day || !month || !year) return std::nullopt;
    if (*year < 1900 || *year > 2100 || *month < 1 || *month > 12 || *day < 1 || *day > 31)
        return std::nullopt;
    // The range checks let 31.02.2024 through; QDate's own validity test refuses it.
    const QDate date(*year, *month, *day);
    if (!date.isValid()) return std::nullopt;
    // `firstDate` itself is accepted; an invalid one sets no limit.
    if (firstDate && firstDate->isValid() && date < *firstDate) return std::nullopt;
    return date;
}

std::optional<QTime> tryParseTime(const QString &text) {
    const QStringList parts = text.split(u':');
    if (parts.size() != 2) return std::nullopt;
    const auto hour = wholeNumber(parts[0]);
    const auto minute = wholeNumber(parts[1]);
    if (!hour || !minute || *hour > 23 || *minute > 59) return std::nullopt;
    return QTime(*hour, *minute);
}

std::optional<QDate> liveDate(const QString &text, std::optional<QDate> firstDate) {
    // Text still being typed is not taken early: tryParseDate accepts 1.1.2024, but its 8
    // characters are refused here.
    if (text.size() != 10) return std::nullopt;
    return tryParseDate(text, firstDate);
}

std::optional<QTime> liveTime(const QString &text) {
    if (text.size() != 5) return std::nullopt;
    return tryParseTime(text);
}

// Surrounding spaces are forgiven, but the length rule of liveDate still applies, so 1.1.2024 ends
// as invalid. A date before `firstDate` is reported as invalid too.
std::expected<QDate, EntryError> doneDate(const QString &text, std::optional<QDate> firstDate) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::unexpected(EntryError::empty);
    if (const auto date = liveDate(trimmed, firstDate)) return *date;
    return std::unexpected(EntryError::invalid);
}

std::expected<QTime, EntryError> doneTime(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::unexpected(EntryError::empty);
    if (const auto time = liveTime(trimmed)) return *time;
    return std::unexpected(EntryError::invalid);
}

QString formatTimeOfDay(const SettingsBloc &settings, QStringView locale, QTime time) {
    // The formatter takes a date with the time, so a fixed day carries it.
    return DateFormattingX::formatTime(settings, locale, QDateTime(QDate(2001, 1, 15), time));
}

} // namespace DateTimeText
