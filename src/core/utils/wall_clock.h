#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <optional>
#include <utility>

// Lengths and moves as the wall clock shows them. On the night a clock skips an hour a block
// from 01:30 to 03:30 is drawn two hours long though one hour passes; what is moved, resized and
// drawn keeps what the screen shows, so the arithmetic counts calendar days and times of day.
namespace WallClock {

// The seconds the wall clock shows from `from` to `to`: 24 hours per calendar day between their
// days, plus the difference of their times of day.
qint64 secondsBetween(const QDateTime &from, const QDateTime &to);
// The same in whole minutes, truncated towards zero.
qint64 minutesBetween(const QDateTime &from, const QDateTime &to);
// The length from a start to an end; none when either is missing.
std::optional<qint64> minutesBetween(const std::optional<QDateTime> &from,
                                     const std::optional<QDateTime> &to);

// The calendar day and time of day the wall clock shows `minutes` after `time` on `day`.
std::pair<QDate, QTime> after(QDate day, QTime time, qint64 minutes);

struct Span {
    QDateTime start;
    std::optional<QDateTime> end;
};
// What starts at `time` on `day` and lasts `minutes` of the wall clock (no end for none). Each is
// read as a stored time is: a time the clock skips lands past the jump. A start carried out of
// the skipped hour takes its end along where the end would otherwise not come after it.
Span span(QDate day, QTime time, std::optional<qint64> minutes);

} // namespace WallClock
