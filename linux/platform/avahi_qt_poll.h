#pragma once

#include <avahi-common/watch.h>

// Avahi's poll interface served by Qt's event loop, so the client's callbacks arrive on the
// thread that made the poll.
class AvahiQtPoll {
public:
    AvahiQtPoll();
    AvahiQtPoll(const AvahiQtPoll &) = delete;
    AvahiQtPoll &operator=(const AvahiQtPoll &) = delete;

    const AvahiPoll *poll() const { return &m_poll; }

private:
    AvahiPoll m_poll;
};
