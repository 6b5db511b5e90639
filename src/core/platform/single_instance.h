#pragma once

#include "core/platform/platform_result.h"

#include <QString>

// One running program per data file. The first start holds the file until it ends, however it
// ends: a holder that died blocks nothing. A later start on the same file asks the holder to bring
// its window to the front and then ends without touching the file.
class SingleInstance {
public:
    enum class Claim {
        // This start holds the file; also when no hold can be taken at all (a read-only folder),
        // which start-up then meets and reports itself.
        held,
        // The program that holds the file came to the front; this start ends.
        handedOver,
    };

    virtual ~SingleInstance() = default;

    // Called once, before anything moves or opens `dataFile`. Fails, with a text that says who
    // holds the file, when its holder did not answer: it is busy, hung or on another session.
    virtual void claim(const QString &dataFile, PlatformCallback<Claim> done) = 0;
};
