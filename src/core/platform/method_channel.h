#pragma once

#include "core/platform/platform_result.h"

#include <QString>

// A named set of calls that the runner serves for App, such as "tarnel/notifications".
class MethodChannel {
public:
    enum class Reply { done, notImplemented };

    virtual ~MethodChannel() = default;

    virtual QString name() const = 0;
    // Calls `method` without arguments.
    virtual void invokeMethod(const QString &method, PlatformCallback<Reply> done) = 0;
};
