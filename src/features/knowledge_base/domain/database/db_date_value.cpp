#include "features/knowledge_base/domain/database/db_date_value.h"

#include <algorithm>

namespace DbDateValue {

QString toIsoText(const QDateTime &dateTime) {
    const QDateTime local = dateTime.timeSpec() == Qt::LocalTime ? dateTime : dateTime.toLocalTime();
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString toIsoText(QDate day) {
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00.000");
}

std::optional<QDate> calendarDate(const QString &raw) {
    QString text = raw.trimmed();
    // A space between date and time is ISO-8601 enough for the values other writers store.
    if (text.size() > 10 && text[10] == QLatin1Char(' ')) text[10] = QLatin1Char('T');
    if (text.size() == 10) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (day.isValid()) return day;
        return std::nullopt;
    }
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    // A local time that a clock change skips still names its day; read it as written.
    if (!parsed.isValid()) parsed = QDateTime::fromString(text + QLatin1Char('Z'), Qt::ISODateWithMs);
    if (!parsed.isValid()) return std::nullopt;
    return parsed.date();
}

std::optional<QDate> calendarDate(const Json *value) {
    if (!value || !value->is_string()) return std::nullopt;
    return calendarDate(QString::fromStdString(value->get<std::string>()));
}

QDate pickerStart(const std::optional<QDate> &stored, QDate today) {
    const QDate start = stored ? *stored : today;
    return std::clamp(start, kFirstPickable, kLastPickable);
}

} // namespace DbDateValue
