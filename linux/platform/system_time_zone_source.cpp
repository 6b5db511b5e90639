/*
 * Asks Qt for the system's zone ID and turns an empty one into an error.
 */
#include "platform/system_time_zone_source.h"

#include <QTimeZone>

PlatformResult<QByteArray> SystemTimeZoneSource::localTimeZoneName() const {
    const QByteArray id = QTimeZone::systemTimeZoneId();
    if (id.isEmpty()) return std::unexpected(QStringLiteral("The system names no time zone"));
    return id;
}
