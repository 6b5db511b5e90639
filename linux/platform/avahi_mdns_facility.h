#pragma once

#include "core/platform/mdns_facility.h"
#include "platform/avahi_qt_poll.h"
#include "platform/mdns_record_table.h"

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
    PlatformResult<void> follow(const MdnsService &service) override;
    void unfollow(const MdnsService &service) override;
    void stopBrowsing() override;

    // The daemon's resolvers this facility holds open now.
    int openResolvers() const { return int(m_resolving.size()); }

    // Called from Avahi's callbacks.
    void onBrowserEvent(int event, int interface, int protocol, const char *name, const char *type,
                        const char *domain);
    // A resolver has answered. One that found an address goes on watching the record while the
    // record table follows its service, and answers again when that address goes or another takes
    // its place; the others are freed here.
    void onResolverAnswer(AvahiServiceResolver *resolver, bool found, const char *address, quint16 port,
                          QMap<QString, QString> attributes);
    void onGroupCollision();

private:
    struct Resolving {
        MdnsRecordTable::Record record;
        // Asked for an address of the family the record was seen over; else for any.
        bool ownFamily = true;
        bool answered = false;
    };
    PlatformResult<void> startResolver(const Resolving &asked);
    void stopResolving(const MdnsRecordTable::Record &record);
    PlatformResult<void> ensureClient();
    PlatformResult<void> commitAdvertisement();

    AvahiQtPoll m_poll;
    AvahiClient *m_client = nullptr;
    AvahiEntryGroup *m_group = nullptr;
    AvahiServiceBrowser *m_browser = nullptr;
    std::optional<MdnsService> m_advertised;
    MdnsRecordTable m_records{[this](const MdnsRecordTable::Record &record) {
                                  return startResolver({.record = record, .ownFamily = true});
                              },
                              [this](const MdnsRecordTable::Record &record) { stopResolving(record); }};
    QHash<AvahiServiceResolver *, Resolving> m_resolving;
};
