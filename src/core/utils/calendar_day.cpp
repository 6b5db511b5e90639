#include "core/utils/calendar_day.h"

#include <array>
#include <atomic>
#include <limits>

namespace {

std::atomic<quint32> zoneGeneration{0};

QDateTime buildLocalDateTime(QDate day, QTime time) {
    QDateTime local(day, time);
    if (!local.isValid()) {
        const int offsetBefore = QDateTime(day.addDays(-1), QTime(12, 0)).offsetFromUtc();
        return QDateTime(day, time, Qt::OffsetFromUTC, offsetBefore).toLocalTime();
    }
    // Read with the offset of the day after, the same wall-clock time is the later of two readings
    // where the clock goes back; elsewhere it is no reading of it at all.
    const int offsetAfter = QDateTime(day.addDays(1), QTime(12, 0)).offsetFromUtc();
    if (offsetAfter == local.offsetFromUtc()) return local;
    QDateTime after = QDateTime(day, time, Qt::OffsetFromUTC, offsetAfter).toLocalTime();
    return after.date() == day && after.time() == time ? after : local;
}

} // namespace

QDateTime localDateTime(QDate day, QTime time) {
    // Each build asks the C library for the zone's offset, which costs more than reading the rest
    // of a stored row, and stored values repeat (many rows share a due day or a creation time).
    // So each thread keeps the values it built last, for the zone they were built in.
    struct Kept {
        qint64 key = std::numeric_limits<qint64>::min();
        quint32 zone = 0;
        QDateTime value;
    };
    constexpr int kSlotBits = 9;
    thread_local std::array<Kept, 1 << kSlotBits> kept;
    if (!day.isValid() || !time.isValid()) return QDateTime(day, time);
    const qint64 key = day.toJulianDay() * 86'400'000 + time.msecsSinceStartOfDay();
    const quint64 mixed = quint64(key) * 0x9E3779B97F4A7C15ull;
    Kept &slot = kept[size_t(mixed >> (64 - kSlotBits))];
    const quint32 zone = zoneGeneration.load(std::memory_order_relaxed);
    if (slot.key != key || slot.zone != zone) slot = {key, zone, buildLocalDateTime(day, time)};
    return slot.value;
}

void localZoneChanged() {
    zoneGeneration.fetch_add(1, std::memory_order_relaxed);
}
