/*
 * Writes date-times as fixed-layout ISO text and reads that layout back along with some looser
 * forms. Writing first settles the form, local as held or else UTC, then fills a stack buffer
 * digit by digit. Reading moves a cursor through year, date, time and zone, and gives up at the
 * first mismatch. `canWrite` ties the two together: callers ask it before writing, and the reader
 * applies it to moments shifted by an offset.
 */
#include "core/database/converters/iso_date_time_converter.h"

#include "core/utils/calendar_day.h"

namespace {

// Fills `width` places from the right, padding with zeros, then moves `out` past them: 7 in width
// 2 gives "07". The value must not be negative, and digits beyond the width would be lost from the
// left.
void appendDigits(char *&out, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out += width;
}

// Reads forward over text it does not own. A failed `take` leaves the position alone, but a failed
// `digits` stays after the digits it consumed, so a caller that wants another try must work on a
// copy.
class Cursor {
public:
    explicit Cursor(std::string_view text) : m_text(text) {}

    bool atEnd() const { return m_pos == m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
    bool take(char c) {
        if (peek() != c) return false;
        ++m_pos;
        return true;
    }
    // Exactly `count` decimal digits.
    bool digits(int count, int &value) {
        value = 0;
        for (int i = 0; i < count; ++i) {
            const char c = peek();
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
            ++m_pos;
        }
        return true;
    }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

// The text itself stays out of the message, which may reach a log.
DbResult<QDateTime> unreadable(std::string_view) {
    return dbFail(QStringLiteral("Invalid date format"));
}

constexpr int kLargestYear = 999'999;

// Local values are written as they are held, any other as its UTC instant.
QDateTime writtenForm(const QDateTime &value) {
    return value.timeSpec() == Qt::LocalTime ? value : value.toUTC();
}

} // namespace

// Judges the year after conversion, since UTC can fall in another one: 999999-12-31T23:30 at
// -01:00 becomes year 1000000 and is refused.
bool IsoDateTimeConverter::canWrite(const QDateTime &value) {
    if (!value.isValid()) return false;
    const int year = writtenForm(value).date().year();
    return year >= -kLargestYear && year <= kLargestYear;
}

QString IsoDateTimeConverter::unwritableMessage() {
    return QStringLiteral("Date out of range: years run from -999999 to 999999");
}

QByteArray IsoDateTimeConverter::toSql(const QDateTime &value) {
    const bool local = value.timeSpec() == Qt::LocalTime;
    const QDateTime held = writtenForm(value);
    const QDate date = held.date();
    const QTime time = held.time();

    // Room for the longest text: a sign, ten year digits, 19 characters from the first dash to the
    // milliseconds, and "Z" make 31.
    char buffer[40];
    char *out = buffer;
    const int year = date.year();
    if (year >= 0 && year <= 9999) {
        appendDigits(out, year, 4);
    } else {
        *out++ = year < 0 ? '-' : '+';
        const int magnitude = year < 0 ? -year : year;
        // Never cut: a year past six digits keeps them all, and no reader takes it for another.
        int digits = magnitude <= 9999 ? 4 : 6;
        // Adds a place for each digit past six: 12345 is padded to 012345, while 1234567 gives one
        // round and seven places.
        for (int rest = magnitude / 1'000'000; rest > 0; rest /= 10)
            ++digits;
        appendDigits(out, magnitude, digits);
    }
    *out++ = '-';
    appendDigits(out, date.month(), 2);
    *out++ = '-';
    appendDigits(out, date.day(), 2);
    *out++ = 'T';
    appendDigits(out, time.hour(), 2);
    *out++ = ':';
    appendDigits(out, time.minute(), 2);
    *out++ = ':';
    appendDigits(out, time.second(), 2);
    *out++ = '.';
    appendDigits(out, time.msec(), 3);
    if (!local) *out++ = 'Z';
    return QByteArray(buffer, out - buffer);
}

// The text is plain ASCII, so reading it as Latin-1 loses nothing.
QString IsoDateTimeConverter::toText(const QDateTime &value) {
    return QString::fromLatin1(toSql(value));
}

DbResult<QDateTime> IsoDateTimeConverter::fromSql(std::string_view text) {
    Cursor in(text);
    int year = 0;
    bool negative = false;
    if (in.peek() == '+' || in.peek() == '-') {
        negative = in.peek() == '-';
        in.take(in.peek());
        // A signed year may have six digits or four, so six are tried on a copy. For "-0005-03-01"
        // the copy stops at the dash and the original reads four. A signed five-digit year fails
        // both ways: four digits are taken, and the fifth stands where the dash should be.
        Cursor probe = in;
        int sixDigits = 0;
        if (probe.digits(6, sixDigits)) {
            in = probe;
            year = sixDigits;
        } else if (!in.digits(4, year)) {
            return unreadable(text);
        }
    } else if (!in.digits(4, year)) {
        return unreadable(text);
    }
    if (negative) year = -year;
    int month = 0;
    int day = 0;
    if (!in.take('-') || !in.digits(2, month) || !in.take('-') || !in.digits(2, day)) return unreadable(text);
    // QDate has no year 0, so "0000-01-01" is refused here together with impossible days such as
    // February 30.
    const QDate date(year, month, day);
    if (!date.isValid()) return unreadable(text);
    if (in.atEnd()) return localDateTime(date, QTime(0, 0));

    if (!in.take('T') && !in.take(' ')) return unreadable(text);
    int hour = 0;
    int minute = 0;
    int second = 0;
    int msec = 0;
    if (!in.digits(2, hour) || !in.take(':') || !in.digits(2, minute)) return unreadable(text);
    if (in.take(':')) {
        if (!in.digits(2, second)) return unreadable(text);
        if (in.take('.') || in.take(',')) {
            int fraction = 0;
            int digits = 0;
            while (in.peek() >= '0' && in.peek() <= '9') {
                int digit = 0;
                in.digits(1, digit);
                // Digits past the third are consumed but cut, not rounded: ".1239" gives 123.
                if (digits < 3) fraction = fraction * 10 + digit;
                ++digits;
            }
            if (digits == 0) return unreadable(text);
            // Short fractions are scaled up to milliseconds: ".5" becomes 500.
            for (int i = digits; i < 3; ++i)
                fraction *= 10;
            msec = fraction;
        }
    }
    // QTime takes hours to 23 and seconds to 59, so "24:00" and a leap second are refused.
    const QTime time(hour, minute, second, msec);
    if (!time.isValid()) return unreadable(text);
    if (in.atEnd()) return localDateTime(date, time);

    if (in.take('Z') || in.take('z')) {
        if (!in.atEnd()) return unreadable(text);
        return QDateTime(date, time, Qt::UTC);
    }
    // Only an offset can carry a moment past the years the writer has digits for.
    const char sign = in.peek();
    if (sign != '+' && sign != '-') return unreadable(text);
    in.take(sign);
    int offsetHours = 0;
    int offsetMinutes = 0;
    if (!in.digits(2, offsetHours)) return unreadable(text);
    if (!in.atEnd()) {
        in.take(':');
        if (!in.digits(2, offsetMinutes) || !in.atEnd()) return unreadable(text);
    }
    // The offset is how far the written time runs ahead of UTC, so it is subtracted: 14:07+02:00
    // gives 7200 seconds and the moment 12:07 UTC.
    const int offsetSeconds = (offsetHours * 3600 + offsetMinutes * 60) * (sign == '-' ? -1 : 1);
    const QDateTime moment = QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
    if (!canWrite(moment)) return unreadable(text);
    return moment;
}
