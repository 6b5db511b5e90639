/*
 * Declares the time zone source that reads the system's zone ID.
 */
#pragma once

#include "core/platform/time_zone_source.h"

class SystemTimeZoneSource final : public TimeZoneSource {
public:
    PlatformResult<QByteArray> localTimeZoneName() const override;
};
