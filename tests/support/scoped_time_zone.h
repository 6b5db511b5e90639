#pragma once

#include "core/utils/calendar_day.h"

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

// The process runs in `zone` (an IANA name) until this goes out of scope; then in the zone it
// had before. Tests run in Europe/Berlin; a case about another zone's clock changes scopes one.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char *zone)
        : m_hadZone(qEnvironmentVariableIsSet("TZ")), m_previous(qgetenv("TZ")) {
        qputenv("TZ", zone);
        applied();
    }
    ~ScopedTimeZone() {
        if (m_hadZone) {
            qputenv("TZ", m_previous);
        } else {
            qunsetenv("TZ");
        }
        applied();
    }
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    static void applied() {
        tzset();
        localZoneChanged();
    }

    bool m_hadZone;
    QByteArray m_previous;
};
