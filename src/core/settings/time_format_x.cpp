/*
 * Turns a time format into a pattern, a formatter or an hour label. The fixed formats have literal
 * patterns, while the system one takes the locale's; the clock test looks at that same locale
 * pattern, so times and axis labels agree.
 */
#include "core/settings/time_format_x.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {

// In a CLDR skeleton `j` asks for the locale's preferred hour cycle and `m` for the minutes.
constexpr QStringView kHourMinuteSkeleton = u"jm";

} // namespace

QString timeFormatPattern(TimeFormat format, QStringView locale) {
    switch (format) {
    case TimeFormat::h24:
        return QStringLiteral("HH:mm");
    case TimeFormat::h12:
        return QStringLiteral("h:mm a");
    case TimeFormat::system:
        break;
    }
    return bestDatePattern(kHourMinuteSkeleton, locale);
}

DateFormatter timeFormatFor(TimeFormat format, QStringView locale) {
    return DateFormatter::fromPattern(timeFormatPattern(format, locale), locale);
}

QString hourAxisLabel(TimeFormat format, int hour, QStringView locale) {
    const bool twelveHour =
        format == TimeFormat::h12 || (format == TimeFormat::system && usesTwelveHourClock(locale));
    if (!twelveHour) return QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
    // An hour outside the day wraps round the clock rather than giving an empty label.
    const int hourOfDay = ((hour % 24) + 24) % 24;
    // Hour -1 has become 23 by now, and 24 has become 0. The date is only a carrier, as the
    // pattern prints no part of it.
    return DateFormatter::formatWith(u"h a", locale, QDateTime(QDate(2000, 1, 1), QTime(hourOfDay, 0)));
}

bool usesTwelveHourClock(QStringView locale) {
    // In a CLDR pattern `a` is the day period: "h:mm a" has it, "HH:mm" does not.
    return bestDatePattern(kHourMinuteSkeleton, locale).contains(u'a');
}
