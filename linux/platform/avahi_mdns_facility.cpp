/*
 * Publishes one service and browses for others through a single Avahi client, made on first use
 * and run by the Qt event loop. The free callbacks cast userdata back to the facility and forward
 * to its public handlers. Browser events feed the record table, which calls back into
 * startResolver and stopResolving for the resolvers it wants; their answers return to it through
 * onResolverAnswer. m_resolving ties every open resolver to its record, so a resolver must be
 * freed and its entry erased together.
 */
#include "platform/avahi_mdns_facility.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>
#include <avahi-common/address.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>

namespace {

// Reads the client's last error code, so call it before another Avahi call on the same client can
// replace that code.
QString avahiError(AvahiClient *client) {
    return QString::fromUtf8(avahi_strerror(client ? avahi_client_errno(client) : AVAHI_ERR_FAILURE));
}

void clientCallback(AvahiClient *, AvahiClientState, void *) {}

// Of the group's states only a collision needs a reply from this side: the name has to change
// before the service can be published.
void groupCallback(AvahiEntryGroup *, AvahiEntryGroupState state, void *userdata) {
    if (state == AVAHI_ENTRY_GROUP_COLLISION) static_cast<AvahiMdnsFacility *>(userdata)->onGroupCollision();
}

void browseCallback(AvahiServiceBrowser *, AvahiIfIndex interface, AvahiProtocol protocol,
                    AvahiBrowserEvent event, const char *name, const char *type, const char *domain,
                    AvahiLookupResultFlags, void *userdata) {
    static_cast<AvahiMdnsFacility *>(userdata)->onBrowserEvent(event, interface, protocol, name, type,
                                                               domain);
}

// Converts the answer to Qt types within the callback, because the address and the TXT list belong
// to Avahi.
void resolveCallback(AvahiServiceResolver *resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                     const char *, const char *, const char *, const char *, const AvahiAddress *address,
                     uint16_t port, AvahiStringList *txt, AvahiLookupResultFlags, void *userdata) {
    // Zeroed, so an answer without an address hands on an empty string rather than stray bytes.
    char text[AVAHI_ADDRESS_STR_MAX] = {};
    QMap<QString, QString> attributes;
    const bool found = event == AVAHI_RESOLVER_FOUND && address;
    if (found) {
        avahi_address_snprint(text, sizeof text, address);
        for (AvahiStringList *item = txt; item; item = avahi_string_list_get_next(item)) {
            char *key = nullptr, *value = nullptr;
            if (avahi_string_list_get_pair(item, &key, &value, nullptr) < 0) continue;
            // A TXT entry without an equals sign comes back with a null value. It is kept with a
            // null QString, while "key=" gives an empty but non-null one.
            attributes.insert(QString::fromUtf8(key), value ? QString::fromUtf8(value) : QString());
            avahi_free(key);
            avahi_free(value);
        }
    }
    static_cast<AvahiMdnsFacility *>(userdata)->onResolverAnswer(resolver, found, text, port,
                                                                 std::move(attributes));
}

} // namespace

AvahiMdnsFacility::AvahiMdnsFacility() = default;

// The body runs before the members are destroyed, so m_poll can still serve the client as it gives
// back its watches and timeouts.
AvahiMdnsFacility::~AvahiMdnsFacility() {
    // Freeing the client frees its groups, browsers and resolvers.
    if (m_client) avahi_client_free(m_client);
}

// Without the no-fail flag, a daemon that is not running makes avahi_client_new fail here.
// m_client then stays null, so the next call tries again.
PlatformResult<void> AvahiMdnsFacility::ensureClient() {
    if (m_client) return {};
    int error = 0;
    m_client = avahi_client_new(m_poll.poll(), AvahiClientFlags(0), clientCallback, this, &error);
    if (!m_client) return std::unexpected(QString::fromUtf8(avahi_strerror(error)));
    return {};
}

// Replaces whatever was advertised before. The old service is withdrawn first, so a failure leaves
// nothing advertised.
PlatformResult<void> AvahiMdnsFacility::advertise(const MdnsService &service) {
    stopAdvertising();
    if (auto ready = ensureClient(); !ready) return ready;
    m_advertised = service;
    return commitAdvertisement();
}

// Publishes m_advertised, which must be set. It serves both the first attempt and the retry after
// a collision, which reuses the group.
PlatformResult<void> AvahiMdnsFacility::commitAdvertisement() {
    if (!m_group) m_group = avahi_entry_group_new(m_client, groupCallback, this);
    if (!m_group) return std::unexpected(avahiError(m_client));
    AvahiStringList *txt = nullptr;
    for (auto it = m_advertised->attributes.cbegin(); it != m_advertised->attributes.cend(); ++it)
        txt = avahi_string_list_add_pair(txt, it.key().toUtf8().constData(), it.value().toUtf8().constData());
    // The null domain and host let the daemon use its default domain and this machine's own host
    // name.
    const int added = avahi_entry_group_add_service_strlst(
        m_group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0),
        m_advertised->name.toUtf8().constData(), m_advertised->type.toUtf8().constData(), nullptr, nullptr,
        m_advertised->port, txt);
    // The entry group does not keep the list, so it is freed once here, ahead of the check, for
    // success and failure alike.
    avahi_string_list_free(txt);
    if (added < 0 || avahi_entry_group_commit(m_group) < 0) {
        // The text is taken first, since freeing the group in stopAdvertising could change the
        // client's error code.
        QString error = avahiError(m_client);
        stopAdvertising();
        return std::unexpected(error);
    }
    return {};
}

void AvahiMdnsFacility::onGroupCollision() {
    // Another device took the name: advertise under Avahi's next alternative.
    if (!m_advertised) return;
    // "Speaker" becomes "Speaker #2". The new name is stored, so a further collision goes on to
    // "Speaker #3".
    char *alternative = avahi_alternative_service_name(m_advertised->name.toUtf8().constData());
    m_advertised->name = QString::fromUtf8(alternative);
    avahi_free(alternative);
    // The reset empties the group of the refused entry, so that the renamed service can be added
    // to it.
    avahi_entry_group_reset(m_group);
    (void)commitAdvertisement();
}

// Freeing the group withdraws the service. The client stays, since a browse may be using it.
void AvahiMdnsFacility::stopAdvertising() {
    if (m_group) avahi_entry_group_free(m_group);
    m_group = nullptr;
    m_advertised.reset();
}

PlatformResult<void> AvahiMdnsFacility::browse(const QString &type,
                                               std::function<void(const Event &)> onEvent) {
    stopBrowsing();
    if (auto ready = ensureClient(); !ready) return ready;
    m_browser =
        avahi_service_browser_new(m_client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, type.toUtf8().constData(),
                                  nullptr, AvahiLookupFlags(0), browseCallback, this);
    if (!m_browser) return std::unexpected(avahiError(m_client));
    // Handed over only once the browser exists, so a failed start does not give the table the new
    // listener.
    m_records.browse(std::move(onEvent));
    return {};
}

// The browser goes first, then the resolvers. m_resolving is emptied before the table is cleared,
// so a stopResolving call from the table would find nothing to free a second time.
void AvahiMdnsFacility::stopBrowsing() {
    if (m_browser) avahi_service_browser_free(m_browser);
    m_browser = nullptr;
    for (auto it = m_resolving.cbegin(); it != m_resolving.cend(); ++it)
        avahi_service_resolver_free(it.key());
    m_resolving.clear();
    m_records.clear();
}

void AvahiMdnsFacility::onBrowserEvent(int event, int interface, int protocol, const char *name,
                                       const char *type, const char *domain) {
    // Avahi also reports events about the browse as a whole, such as the end of the cached
    // entries, and these carry no name.
    if (!name) return;
    // Interface and protocol are part of the record: one service seen over IPv4 and IPv6 on the
    // same interface makes two records.
    const MdnsRecordTable::Record record{.interface = interface,
                                         .protocol = protocol,
                                         .name = QString::fromUtf8(name),
                                         .type = QString::fromUtf8(type),
                                         .domain = QString::fromUtf8(domain)};
    if (event == AVAHI_BROWSER_NEW) {
        m_records.added(record);
    } else if (event == AVAHI_BROWSER_REMOVE) {
        m_records.removed(record);
        // The table ends the resolutions it knows of; any left are of no use now.
        stopResolving(record);
    }
}

// The hash is keyed by resolver, so a record is found by scanning all entries. The iterator comes
// from erase after a match, because the erased one is no longer valid.
void AvahiMdnsFacility::stopResolving(const MdnsRecordTable::Record &record) {
    for (auto it = m_resolving.begin(); it != m_resolving.end();) {
        if (it->record == record) {
            avahi_service_resolver_free(it.key());
            it = m_resolving.erase(it);
        } else {
            ++it;
        }
    }
}

PlatformResult<void> AvahiMdnsFacility::resolve(const MdnsService &service) {
    // The table starts resolvers through startResolver, which passes m_client straight to Avahi,
    // so a null client is refused here.
    if (!m_client) return std::unexpected(QStringLiteral("not browsing"));
    return m_records.resolve(service);
}

PlatformResult<void> AvahiMdnsFacility::follow(const MdnsService &service) {
    if (!m_client) return std::unexpected(QStringLiteral("not browsing"));
    return m_records.follow(service);
}

void AvahiMdnsFacility::unfollow(const MdnsService &service) {
    m_records.unfollow(service);
}

PlatformResult<void> AvahiMdnsFacility::startResolver(const Resolving &asked) {
    // The daemon answers with one address. Each record is asked for an address of the family it
    // was seen over, so a service seen over both families is at an address of each, and the one
    // that stays reachable remains when the other family's network goes.
    const MdnsRecordTable::Record &record = asked.record;
    AvahiServiceResolver *resolver = avahi_service_resolver_new(
        m_client, record.interface, record.protocol, record.name.toUtf8().constData(),
        record.type.toUtf8().constData(), record.domain.toUtf8().constData(),
        asked.ownFamily ? record.protocol : AVAHI_PROTO_UNSPEC, AvahiLookupFlags(0), resolveCallback, this);
    if (!resolver) return std::unexpected(avahiError(m_client));
    // onResolverAnswer knows a resolver by this entry and frees one that has none.
    m_resolving.insert(resolver, asked);
    return {};
}

void AvahiMdnsFacility::onResolverAnswer(AvahiServiceResolver *resolver, bool found, const char *address,
                                         quint16 port, QMap<QString, QString> attributes) {
    auto resolving = m_resolving.find(resolver);
    if (resolving == m_resolving.end()) {
        avahi_service_resolver_free(resolver);
        return;
    }
    // The daemon keeps a record while the address it resolved to expires, and gives it another
    // when the device's addresses change: the resolver that found one stays to tell both, unless
    // the table releases it. Copied: what the table tells may stop the browse, and so free every
    // resolver.
    const Resolving asked = *resolving;
    if (found) {
        // Set on the stored entry, not the copy, and before the table is told, since that call may
        // remove the entry.
        resolving->answered = true;
        return m_records.resolved(asked.record, QString::fromLatin1(address), port, std::move(attributes));
    }
    // A failure after an earlier answer means the address has gone. The resolver and its entry
    // stay, ready to report a new address.
    if (asked.answered) return m_records.failed(asked.record);
    // The entry goes before anything below can change the hash and invalidate the iterator. For a
    // record seen over IPv6, the first failure opens a second resolver for any family; if that
    // fails too, ownFamily is false and the table hears of the failure.
    m_resolving.erase(resolving);
    avahi_service_resolver_free(resolver);
    // A peer without an address of that family is asked again for any address it has.
    if (asked.ownFamily && startResolver({.record = asked.record, .ownFamily = false})) return;
    m_records.failed(asked.record);
}
