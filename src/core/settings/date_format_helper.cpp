/*
 * Writes dates and times through `DateFormatter`, with a pattern given by the caller, a fixed one,
 * or one chosen from the user's settings.
 */
#include "core/settings/date_format_helper.h"

#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/time_format_x.h"
#include "shared/utils/date_formatter.h"

QString DateFormatHelper::format(const QDateTime &date, QStringView pattern, QStringView locale) {
    return DateFormatter::formatWith(pattern, locale, date);
}

QString DateFormatHelper::shortDate(const QDateTime &date, QStringView locale) {
    return format(date, u"dd MMM yyyy", locale);
}

namespace DateFormattingX {

QString formatTime(const SettingsBloc &settings, QStringView locale, const QDateTime &time) {
    // `std::get_if` gives null for the initial, loading and error states, so a failed load also
    // shows 24-hour times.
    const auto *loaded = std::get_if<SettingsLoaded>(&settings.state());
    const TimeFormat format = loaded ? loaded->settings.timeFormat() : TimeFormat::h24;
    return DateFormatter::formatWith(timeFormatPattern(format, locale), locale, time);
}

} // namespace DateFormattingX
