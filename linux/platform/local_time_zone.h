#pragma once

#include <cstdlib>

// While TZ is unset, glibc checks the zone file again on every local-time conversion: one stat
// call per date-time read, which made a start-up read of 10,000 activities about a third slower.
// Naming the system's zone file keeps that zone for the life of the process, so a change of the
// system's zone applies at the next start, as the reminders already do. Call it before any thread
// starts: the environment is not safe to change while others read it.
inline void readLocalTimeZoneOnce() {
    setenv("TZ", ":/etc/localtime", /*overwrite=*/0);
}
