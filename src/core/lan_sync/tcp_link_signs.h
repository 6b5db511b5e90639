#pragma once

#include <QtGlobal>

#include <chrono>
#include <optional>

// What a connection shows of its peer, for telling a quiet link from a dead one.
struct TcpLinkSigns {
    // Every byte taken from the socket so far.
    quint64 bytesReceived = 0;
    // A frame of the connection is being handled: no byte is taken meanwhile, however alive the
    // peer is.
    bool handlingFrame = false;
    // How long ago the peer's network stack last answered anything (an acknowledgement, a
    // keep-alive probe's answer or data), as the kernel saw it; none where it cannot tell.
    std::optional<std::chrono::milliseconds> sincePeerStackAnswered;
};
