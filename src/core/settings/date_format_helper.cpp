#include "core/settings/date_format_helper.h"

#include "shared/utils/date_formatter.h"

QString DateFormatHelper::format(const QDateTime &date, QStringView pattern, QStringView locale) {
    return DateFormatter::formatWith(pattern, locale, date);
}

QString DateFormatHelper::shortDate(const QDateTime &date, QStringView locale) {
    return format(date, u"dd MMM yyyy", locale);
}
