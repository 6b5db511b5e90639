/*
 * Keeps what is advertised, browsed, resolved and followed in plain fields, and every request
 * succeeds. Events travel the other way: `browse` stores a callback, `play` calls it at once, and
 * `stopBrowsing` drops it.
 */
#pragma once

#include "core/platform/mdns_facility.h"

#include <QStringList>

#include <optional>
#include <vector>

// A multicast DNS facility in memory: it records what is advertised and asked, and a test
// plays the network's events through `emit`.
class FakeMdnsFacility final : public MdnsFacility {
public:
    PlatformResult<void> advertise(const MdnsService &service) override {
        advertised = service;
        return {};
    }
    void stopAdvertising() override { advertised.reset(); }
    PlatformResult<void> browse(const QString &type, std::function<void(const Event &)> onEvent) override {
        browsedType = type;
        // A second `browse` replaces both the type and the callback of the first.
        m_onEvent = std::move(onEvent);
        return {};
    }
    PlatformResult<void> resolve(const MdnsService &service) override {
        // Repeated requests are all kept, so a test can count retries; `followed` below holds each
        // name once.
        resolveRequests.push_back(service.name);
        return {};
    }
    PlatformResult<void> follow(const MdnsService &service) override {
        if (!followed.contains(service.name)) followed.append(service.name);
        return {};
    }
    void unfollow(const MdnsService &service) override { followed.removeAll(service.name); }
    void stopBrowsing() override { m_onEvent = nullptr; }

    bool isBrowsing() const { return bool(m_onEvent); }
    void play(EventKind kind, MdnsService service) {
        // An event played while nothing is browsing is dropped without notice.
        if (m_onEvent) m_onEvent(Event{kind, std::move(service)});
    }

    std::optional<MdnsService> advertised;
    QString browsedType;
    std::vector<QString> resolveRequests;
    // The services followed now, by name.
    QStringList followed;

private:
    std::function<void(const Event &)> m_onEvent;
};
