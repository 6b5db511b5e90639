/*
 * Formats date-times and looks up locale patterns through ICU. A formatter is tied to a GMT
 * Gregorian calendar, and format() feeds it local wall-clock fields as if they were UTC; the two
 * choices depend on each other and must change together. Formatters are kept per thread and need
 * no lock, while the patterns found for skeletons are plain strings shared by all threads behind a
 * mutex.
 */
#include "shared/utils/date_formatter.h"

#include <QDate>
#include <QHash>
#include <QTime>
#include <QtGlobal>

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/ucal.h>

#include <mutex>
#include <unordered_map>

namespace {

// Both string types hold UTF-16, so the code units are copied unconverted; passing the length
// means the view need not be null-terminated.
icu::UnicodeString toUnicode(QStringView text) {
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()),
                              static_cast<int32_t>(text.size()));
}

QString fromUnicode(const icu::UnicodeString &text) {
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

icu::Locale toLocale(QStringView locale) {
    return icu::Locale(locale.toUtf8().constData());
}

// Month and weekday names of the Gregorian calendar, even where a locale prefers another one.
icu::Locale toGregorianLocale(QStringView locale) {
    icu::Locale icuLocale = toLocale(locale);
    UErrorCode status = U_ZERO_ERROR;
    icuLocale.setKeywordValue("calendar", "gregorian", status);
    return icuLocale;
}

// Milliseconds of the wall-clock time read as if it were UTC: formatting in UTC then writes the
// fields as they stand, whatever the process's zone or a daylight-saving change.
UDate wallClockMillis(const QDateTime &dateTime) {
    const QDateTime local = dateTime.timeSpec() == Qt::LocalTime ? dateTime : dateTime.toLocalTime();
    constexpr double kMillisPerDay = 86'400'000.0;
    // For example, 01:00 on 2 January 1970 gives 86,400,000 + 3,600,000 = 90,000,000.
    return static_cast<double>(QDate(1970, 1, 1).daysTo(local.date())) * kMillisPerDay +
           local.time().msecsSinceStartOfDay();
}

} // namespace

DateFormatter DateFormatter::fromPattern(QStringView pattern, QStringView locale) {
    return DateFormatter(pattern.toString(), locale);
}

DateFormatter::DateFormatter(QString pattern, QStringView locale) : m_pattern(std::move(pattern)) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale = toGregorianLocale(locale);
    // The calendar takes ownership of its zone, and getGMT() returns one that ICU owns, hence the
    // clone.
    auto calendar =
        std::make_unique<icu::GregorianCalendar>(icu::TimeZone::getGMT()->clone(), icuLocale, status);
    // Moves the Julian-to-Gregorian switch to the earliest date. With ICU's default switch in
    // October 1582, older dates would print as different days than QDate holds.
    calendar->setGregorianChange(U_DATE_MIN, status);
    auto format = std::make_unique<icu::SimpleDateFormat>(toUnicode(m_pattern), icuLocale, status);
    Q_ASSERT_X(U_SUCCESS(status), "DateFormatter", "the pattern is not a valid date pattern");
    // Where asserts are compiled out, a bad pattern leaves m_format null and format() returns an
    // empty string.
    if (U_FAILURE(status)) return;
    // The format owns the calendar from here on, so the unique_ptr has to let go of it.
    format->adoptCalendar(calendar.release());
    m_format = std::move(format);
}

// Defined here because destroying the unique_ptr needs the complete SimpleDateFormat, which the
// header only forward-declares.
DateFormatter::DateFormatter(DateFormatter &&) noexcept = default;
DateFormatter &DateFormatter::operator=(DateFormatter &&) noexcept = default;
DateFormatter::~DateFormatter() = default;

QString DateFormatter::format(const QDateTime &dateTime) const {
    if (!m_format || !dateTime.isValid()) return {};
    icu::UnicodeString text;
    m_format->format(wallClockMillis(dateTime), text);
    return fromUnicode(text);
}

QString DateFormatter::formatWith(QStringView pattern, QStringView locale, const QDateTime &dateTime) {
    // Patterns are constants of the code and locales few, so the bound is only a safety net.
    constexpr qsizetype kMaxKept = 64;
    thread_local std::unordered_map<QString, DateFormatter> kept;
    const QString key = pattern.toString() + u'|' + locale.toString();
    auto found = kept.find(key);
    if (found == kept.end()) {
        // The 65th distinct pair empties the whole map first; the iterator this invalidates is
        // replaced on the next line.
        if (std::ssize(kept) >= kMaxKept) kept.clear();
        found = kept.emplace(key, fromPattern(pattern, locale)).first;
    }
    return found->second.format(dateTime);
}

QString bestDatePattern(QStringView skeleton, QStringView locale) {
    // Building a pattern generator loads much locale data, and screens ask for the same few patterns.
    static std::mutex mutex;
    static QHash<QString, QString> cache;
    const QString key = skeleton.toString() + u'|' + locale.toString();
    // Held while the pattern is built too, so threads asking for the same key at once build it
    // only once.
    const std::lock_guard lock(mutex);
    if (const auto found = cache.constFind(key); found != cache.cend()) return *found;

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(toLocale(locale), status));
    QString pattern;
    if (U_SUCCESS(status)) pattern = fromUnicode(generator->getBestPattern(toUnicode(skeleton), status));
    Q_ASSERT_X(U_SUCCESS(status), "bestDatePattern", "no pattern generator for the locale");
    // The fallback is not cached, so the next call tries again.
    if (U_FAILURE(status)) return skeleton.toString();
    cache.insert(key, pattern);
    return pattern;
}
