#pragma once

#include "core/platform/platform_result.h"

#include <QByteArray>

// The name of the system's local time zone, such as "Europe/Berlin".
class TimeZoneSource {
public:
    virtual ~TimeZoneSource() = default;

    virtual PlatformResult<QByteArray> localTimeZoneName() const = 0;
};
