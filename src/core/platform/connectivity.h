#pragma once

#include <functional>

// Whether the machine has a network at all. When the system cannot tell, it counts as online:
// a failed request is cheaper than a sync that never runs.
class Connectivity {
public:
    virtual ~Connectivity() = default;

    virtual bool isOnline() const = 0;
    // Called on the UI thread with the new answer whenever it changes.
    virtual void setOnChanged(std::function<void(bool online)> onChanged) = 0;
};
