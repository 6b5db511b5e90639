/*
 * Answers from Qt's process-wide network information object, read afresh on each query, and
 * forwards its reachability changes to one listener.
 */
#include "platform/network_information_connectivity.h"

#include <QNetworkInformation>

NetworkInformationConnectivity::NetworkInformationConnectivity() {
    if (!QNetworkInformation::instance()) QNetworkInformation::loadDefaultBackend();
    if (QNetworkInformation *information = QNetworkInformation::instance()) {
        // `m_context` is destroyed with this object and takes the connection along, so the
        // captured `this` cannot dangle.
        QObject::connect(information, &QNetworkInformation::reachabilityChanged, &m_context, [this] {
            if (m_onChanged) m_onChanged(isOnline());
        });
    }
}

bool NetworkInformationConnectivity::isOnline() const {
    const QNetworkInformation *information = QNetworkInformation::instance();
    if (!information) return true;
    // Unknown, Local and Site also count as online.
    return information->reachability() != QNetworkInformation::Reachability::Disconnected;
}

void NetworkInformationConnectivity::setOnChanged(std::function<void(bool)> onChanged) {
    m_onChanged = std::move(onChanged);
}
