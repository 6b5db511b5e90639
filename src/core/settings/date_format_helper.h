#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

class SettingsBloc;

// Dates written for a screen. `locale` is the screen's locale as a language and country joined
// by an underscore, such as "ru_RU" or "en_US".
class DateFormatHelper {
public:
    // `pattern` is a CLDR date pattern such as "d MMMM yyyy"; an invalid date gives an empty text.
    static QString format(const QDateTime &date, QStringView pattern, QStringView locale);
    // "dd MMM yyyy": 07 Mar 2024.
    static QString shortDate(const QDateTime &date, QStringView locale);
};

namespace DateFormattingX {

// A time of day in the user's time format, read from the settings holder's current state;
// 24-hour until the settings are loaded.
QString formatTime(const SettingsBloc &settings, QStringView locale, const QDateTime &time);

} // namespace DateFormattingX
