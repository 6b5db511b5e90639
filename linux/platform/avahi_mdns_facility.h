#pragma once

#include "core/platform/mdns_facility.h"
#include "platform/avahi_qt_poll.h"

#include <QHash>

#include <memory>

struct AvahiClient;
struct AvahiEntryGroup;
struct AvahiServiceBrowser;
struct AvahiServiceResolver;

// Multicast DNS through the Avahi daemon on the system bus.
class AvahiMdnsFacility final : public MdnsFacility {
public:
    AvahiMdnsFacility();
    ~AvahiMdnsFacility() override;

    PlatformResult<void> advertise(const MdnsService &service) override;
    void stopAdvertising() override;
    PlatformResult<void> browse(const QString &type, std::function<void(const Event &)> onEvent) override;
    PlatformResult<void> resolve(const MdnsService &service) override;
    void stopBrowsing() override;

    // Called from Avahi's callbacks.
    struct Found {
        int interface;
        int protocol;
        QString type;
        QString domain;
    };
    void onBrowserEvent(int event, int interface, int protocol, const char *name, const char *type,
                        const char *domain);
    void onResolved(bool found, const char *name, const char *type, const char *domain, const char *address,
                    quint16 port, QMap<QString, QString> attributes);
    void onGroupCollision();
    // A resolver found nothing: true when it asked over IPv4 for an IPv4 address and has been
    // replaced by one asking over the service's own family for any address (the old one is freed).
    bool retryWithAnyAddress(AvahiServiceResolver *resolver);
    // The resolver has answered and is about to be freed.
    void forgetResolver(AvahiServiceResolver *resolver);

private:
    struct Resolving {
        int interface;
        // Where the service was seen, for the second attempt.
        int protocol;
        QString name;
        QString type;
        QString domain;
        bool ipv4;
    };
    bool startResolver(const Resolving &asked);
    PlatformResult<void> ensureClient();
    PlatformResult<void> commitAdvertisement();

    AvahiQtPoll m_poll;
    AvahiClient *m_client = nullptr;
    AvahiEntryGroup *m_group = nullptr;
    AvahiServiceBrowser *m_browser = nullptr;
    std::optional<MdnsService> m_advertised;
    std::function<void(const Event &)> m_onEvent;
    QHash<QString, Found> m_found;
    QHash<QString, QMap<QString, QString>> m_attributes;
    QHash<AvahiServiceResolver *, Resolving> m_resolving;
};
