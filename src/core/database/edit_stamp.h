#pragma once

#include <QDateTime>

#include <optional>

// The `updated_at` of a change made on this device. The newest-edit rule keeps the later stamp, so
// a change stamped with this device's clock alone loses to the copy it changed when that copy came
// from a device whose clock runs ahead; stamped just after it, the change wins everywhere.
// Stamps keep their stored form: milliseconds, a stored UTC time stays one.
namespace EditStamp {

// `now`, or 1 ms after `stored` when `stored` is not earlier than `now`.
QDateTime after(const QDateTime &now, const std::optional<QDateTime> &stored);
QDateTime after(const QDateTime &now, const QDateTime &stored);

// 1 ms after `stamp`: a wall-clock time (no zone) one step on the wall clock, as it is written and
// compared, a UTC time one step on the instant.
QDateTime justAfter(const QDateTime &stamp);

} // namespace EditStamp
