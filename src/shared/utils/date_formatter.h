#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <unicode/uversion.h>

#include <memory>

U_NAMESPACE_BEGIN
class SimpleDateFormat;
U_NAMESPACE_END

// Writes date-times with a CLDR date pattern in one locale ("en_US", "ru_RU"). The wall-clock
// time is written as the user sees it (values held in UTC are turned to local time first), on
// the proleptic Gregorian calendar that QDate uses. Not for concurrent use from several threads.
class DateFormatter {
public:
    // A pattern such as "dd MMM yyyy" used as it stands.
    static DateFormatter fromPattern(QStringView pattern, QStringView locale);

    DateFormatter(DateFormatter &&) noexcept;
    DateFormatter &operator=(DateFormatter &&) noexcept;
    ~DateFormatter();

    const QString &pattern() const { return m_pattern; }

    // Empty for an invalid date-time.
    QString format(const QDateTime &dateTime) const;

    // `fromPattern(pattern, locale).format(dateTime)` through formatters kept per thread, for
    // screens that write many dates: building a formatter costs far more than using it.
    static QString formatWith(QStringView pattern, QStringView locale, const QDateTime &dateTime);

private:
    DateFormatter(QString pattern, QStringView locale);

    QString m_pattern;
    std::unique_ptr<icu::SimpleDateFormat> m_format;
};

// The locale's own pattern for a skeleton such as "jm" (hour and minute, on the locale's clock).
// Cached per skeleton and locale.
QString bestDatePattern(QStringView skeleton, QStringView locale);
