#pragma once

#include "core/platform/connectivity.h"

#include <QObject>

// Connectivity from the system's network information backend. Without a backend, or when the
// backend cannot tell, the machine counts as online.
class NetworkInformationConnectivity final : public Connectivity {
public:
    NetworkInformationConnectivity();

    bool isOnline() const override;
    void setOnChanged(std::function<void(bool online)> onChanged) override;

private:
    QObject m_context;
    std::function<void(bool)> m_onChanged;
};
