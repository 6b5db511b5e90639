#pragma once

#include "core/settings/domain/entities/settings_enums.h"
#include "shared/utils/date_formatter.h"

#include <QString>
#include <QStringView>

// How a time format writes times of day. `locale` is a language and country joined by an
// underscore, such as "ru_RU" or "en_US".

// `system`: the locale's hour-and-minute pattern; `h24`: "HH:mm"; `h12`: "h:mm a".
QString timeFormatPattern(TimeFormat format, QStringView locale);
// A formatter of that pattern; `DateFormatter::formatWith` reuses one across calls.
DateFormatter timeFormatFor(TimeFormat format, QStringView locale);

// The label of a whole hour (0 to 23) on a time axis: "07:00" on a 24-hour clock, "7 AM" on a
// 12-hour one; `system` takes the locale's clock.
QString hourAxisLabel(TimeFormat format, int hour, QStringView locale);

// Whether the locale's hour-and-minute pattern carries a day period (AM/PM).
bool usesTwelveHourClock(QStringView locale);
