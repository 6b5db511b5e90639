#pragma once

#include "core/lan_sync/tcp_transport_service.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <memory>

namespace lan_support {

inline QCoro::Task<> handleCounted(std::function<QCoro::Task<>(TcpMessage, QString)> handle, TcpMessage frame,
                                   QString connection, std::shared_ptr<int> count) {
    const bool sealed = frame.type == u"enc";
    auto handling = handle(std::move(frame), std::move(connection));
    co_await handling;
    if (sealed) ++*count;
}

} // namespace lan_support

// Counts the sealed frames the service behind `transport` has handled (installed after the
// service started), so that a caller can tell that something was ignored rather than not yet read.
inline std::shared_ptr<int> countHandledSealedFrames(TcpTransportService &transport) {
    auto count = std::make_shared<int>(0);
    transport.onMessage = [handle = transport.onMessage, count](TcpMessage frame, QString connection) {
        return lan_support::handleCounted(handle, std::move(frame), std::move(connection), count);
    };
    return count;
}
