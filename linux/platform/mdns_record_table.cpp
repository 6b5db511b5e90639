/*
 * Turns what is reported about single records into events about services, where one service may be
 * seen through several records. Records come in through added() and removed(), answers through
 * resolved() and failed(), and the listener given to browse() is told found, resolved, lost or
 * resolveFailed. resolve() wants one answer, so records are tried until one gives it; follow()
 * asks all records and keeps their resolutions open to hear of changes. Open resolutions are
 * limited in number, so a record may have to wait, and the methods that free a place call
 * openWaiting() to pass it on.
 */
#include "platform/mdns_record_table.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include <algorithm>

void MdnsRecordTable::browse(std::function<void(const MdnsFacility::Event &)> onEvent) {
    m_onEvent = std::move(onEvent);
}

// Forgets the services without telling that they are lost, and without calling m_release for open
// resolutions.
void MdnsRecordTable::clear() {
    m_onEvent = nullptr;
    m_services.clear();
}

void MdnsRecordTable::report(MdnsFacility::EventKind kind, MdnsService service) const {
    // A listener may stop the browse, and so drop the function, while it runs.
    if (auto onEvent = m_onEvent) onEvent(MdnsFacility::Event{kind, std::move(service)});
}

// The pointer leads into m_services, so it holds only until a service is added or erased.
MdnsRecordTable::Service *MdnsRecordTable::serviceOf(const QString &name, const QString &type,
                                                     const QString &domain) {
    auto found = std::ranges::find_if(m_services, [&](const Service &service) {
        return service.name == name && service.type == type && service.domain == domain;
    });
    return found != m_services.end() ? &*found : nullptr;
}

// Sets `service` even when the record itself is unknown, and to null when its service is.
MdnsRecordTable::Seen *MdnsRecordTable::seenOf(const Record &record, Service **service) {
    Service *owner = serviceOf(record.name, record.type, record.domain);
    if (service) *service = owner;
    if (!owner) return nullptr;
    auto found = std::ranges::find(owner->records, record, &Seen::record);
    return found != owner->records.end() ? &*found : nullptr;
}

// Keeps the order of the records and drops repeats: records at A, A and B give A, B. Withdrawn and
// failed records add nothing.
QStringList MdnsRecordTable::addressesOf(const Service &service) {
    QStringList addresses;
    for (const Seen &seen : service.records)
        if (seen.answer == Seen::Answer::resolved && !addresses.contains(seen.address))
            addresses.append(seen.address);
    return addresses;
}

// A withdrawn record counts, since it did answer once although its address went; only a service
// without such a record needs another one tried.
bool MdnsRecordTable::hasAnswer(const Service &service) {
    return std::ranges::any_of(service.records, [](const Seen &seen) {
        return seen.answer == Seen::Answer::resolved || seen.answer == Seen::Answer::withdrawn;
    });
}

// A waiting record counts as well as an open one, as its turn will come.
bool MdnsRecordTable::isAsking(const Service &service) {
    return std::ranges::any_of(service.records,
                               [](const Seen &seen) { return seen.resolution != Seen::Resolution::none; });
}

int MdnsRecordTable::openResolutions() const {
    int open = 0;
    for (const Service &service : m_services)
        open += int(std::ranges::count(service.records, Seen::Resolution::open, &Seen::resolution));
    return open;
}

// Following has a limit of its own within the overall one. When kMaxWatching is reached but
// kMaxResolutions is not, a resolve() still starts at once while a follow() waits.
bool MdnsRecordTable::hasRoomFor(bool followed) const {
    return openResolutions() < kMaxResolutions && (!followed || watching() < kMaxWatching);
}

int MdnsRecordTable::watching() const {
    int open = 0;
    for (const Service &service : m_services)
        if (service.followed)
            open += int(std::ranges::count(service.records, Seen::Resolution::open, &Seen::resolution));
    return open;
}

// Having to wait is a success; an error means m_resolve refused at once, and the record is then
// marked failed.
PlatformResult<void> MdnsRecordTable::ask(const Service &service, Seen &seen) {
    // The rising number is the record's place in the queue: openWaiting() takes the lower one
    // first.
    seen.asked = ++m_lastAsked;
    if (!hasRoomFor(service.followed)) {
        seen.resolution = Seen::Resolution::waiting;
        return {};
    }
    auto asked = m_resolve(seen.record);
    seen.resolution = asked ? Seen::Resolution::open : Seen::Resolution::none;
    if (!asked) seen.answer = Seen::Answer::failed;
    return asked;
}

// m_release is called only for a resolution that was open, as a waiting one was never started. The
// caller must run openWaiting() afterwards to use the free place.
void MdnsRecordTable::release(Seen &seen) {
    const bool open = seen.resolution == Seen::Resolution::open;
    seen.resolution = Seen::Resolution::none;
    if (open && m_release) m_release(seen.record);
}

// Keeps a wanted service moving towards its one answer. Only records not yet heard from are asked:
// with records failed, none, none it asks the second, and the third only if the second is refused.
void MdnsRecordTable::tryAnotherRecord(Service &service) {
    if (!service.wanted || service.followed || hasAnswer(service) || isAsking(service)) return;
    for (Seen &seen : service.records)
        if (seen.answer == Seen::Answer::none && ask(service, seen)) return;
}

// Fills free places from the queue, followed services first and then by age. With an unfollowed
// record numbered 3 and followed ones numbered 7 and 5, the order is 5, 7, 3. If there is no room
// to watch, the followed ones are passed over and 3 opens.
void MdnsRecordTable::openWaiting() {
    while (hasRoomFor(false)) {
        // Worked out anew each round, since the round before may have taken the last place to
        // watch.
        const bool roomToWatch = hasRoomFor(true);
        Service *owner = nullptr;
        Seen *next = nullptr;
        for (Service &service : m_services)
            for (Seen &seen : service.records) {
                if (seen.resolution != Seen::Resolution::waiting || (service.followed && !roomToWatch))
                    continue;
                const bool before = !next || (service.followed && !owner->followed) ||
                                    (service.followed == owner->followed && seen.asked < next->asked);
                if (before) {
                    owner = &service;
                    next = &seen;
                }
            }
        if (!next) return;
        auto asked = m_resolve(next->record);
        next->resolution = asked ? Seen::Resolution::open : Seen::Resolution::none;
        if (asked) continue;
        // A refusal takes no place, so the loop goes on with the next record. This one no longer
        // waits and cannot be picked again.
        next->answer = Seen::Answer::failed;
        tryAnotherRecord(*owner);
    }
}

// The first record of a service tells found and asks nothing. Later ones cause no event
// themselves: a followed service asks them at once, a wanted one only if it has no answer and is
// not asking.
void MdnsRecordTable::added(const Record &record) {
    if (!m_onEvent) return;
    Service *service = serviceOf(record.name, record.type, record.domain);
    if (!service) {
        m_services.push_back(Service{.name = record.name,
                                     .type = record.type,
                                     .domain = record.domain,
                                     .records = {Seen{.record = record}}});
        return report(MdnsFacility::EventKind::found,
                      MdnsService{.name = record.name, .type = record.type, .domain = record.domain});
    }
    // Repeats are ignored, and so are records beyond the limit, which bounds what one service can
    // take up.
    if (seenOf(record) || int(service->records.size()) >= kMaxRecordsPerService) return;
    service->records.push_back(Seen{.record = record});
    if (service->followed)
        (void)ask(*service, service->records.back());
    else
        tryAnotherRecord(*service);
}

// Forgets a record. The service is lost with its last record; before that, the ones left are asked
// where needed and any change of address is told.
void MdnsRecordTable::removed(const Record &record) {
    if (!m_onEvent) return;
    Service *service = nullptr;
    Seen *seen = seenOf(record, &service);
    if (!seen) return;
    release(*seen);
    service->records.erase(service->records.begin() + (seen - service->records.data()));
    if (service->records.empty()) {
        // Copied out before the erase below, after which `service` no longer points at this
        // service.
        MdnsService lost{.name = service->name,
                         .type = service->type,
                         .domain = service->domain,
                         .attributes = std::move(service->attributes)};
        // reportAddresses() has already told lost for an unreachable service, and it must not be
        // told twice.
        const bool toldLost = service->unreachable;
        m_services.erase(m_services.begin() + (service - m_services.data()));
        openWaiting();
        // Told last, when the table is settled, because the listener may call back into it.
        if (!toldLost) report(MdnsFacility::EventKind::lost, std::move(lost));
        return;
    }
    // Only records that did not answer are left: ask those that failed again.
    if (service->followed && addressesOf(*service).isEmpty())
        for (Seen &left : service->records)
            if (left.answer == Seen::Answer::failed) (void)ask(*service, left);
    tryAnotherRecord(*service);
    openWaiting();
    reportAddresses(*service);
}

// Compares the addresses with those last told and reports only a difference. After A and B, losing
// A tells resolved with B alone, and losing B as well tells lost.
void MdnsRecordTable::reportAddresses(Service &service) {
    const QStringList addresses = addressesOf(service);
    if (addresses == service.addresses) return;
    // Resolved once, the record that answered went: another is asked, and its answer tells.
    if (addresses.isEmpty() && !service.followed && isAsking(service)) return;
    service.addresses = addresses;
    if (addresses.isEmpty()) {
        service.unreachable = true;
        return report(MdnsFacility::EventKind::lost, MdnsService{.name = service.name,
                                                                 .type = service.type,
                                                                 .domain = service.domain,
                                                                 .attributes = service.attributes});
    }
    service.unreachable = false;
    // Always finds one: the list is not empty, so at least one record is resolved. Port and
    // attributes come from the first such record.
    const Seen &answered = *std::ranges::find(service.records, Seen::Answer::resolved, &Seen::answer);
    report(MdnsFacility::EventKind::resolved, MdnsService{.name = service.name,
                                                          .type = service.type,
                                                          .domain = service.domain,
                                                          .port = answered.port,
                                                          .attributes = answered.attributes,
                                                          .addresses = addresses});
}

PlatformResult<void> MdnsRecordTable::resolve(const MdnsService &service) {
    Service *known = serviceOf(service.name, service.type, service.domain);
    if (!known) return std::unexpected(QStringLiteral("no such service seen"));
    // Stays set after this call, so added(), removed() and failed() can go on to another record if
    // this attempt gives no answer.
    known->wanted = true;
    // The question already open or waiting will bring the answer.
    if (isAsking(*known)) return {};
    // One record answers for the service: the first that has not failed, else any.
    std::vector<Seen *> order;
    for (Seen &seen : known->records)
        if (seen.answer != Seen::Answer::failed) order.push_back(&seen);
    for (Seen &seen : known->records)
        if (seen.answer == Seen::Answer::failed) order.push_back(&seen);
    PlatformResult<void> asked = std::unexpected(QStringLiteral("no record to resolve"));
    for (Seen *seen : order)
        if ((asked = ask(*known, *seen))) break;
    // Success as soon as one record is open or waiting; otherwise the error of the last one tried.
    return asked;
}

PlatformResult<void> MdnsRecordTable::follow(const MdnsService &service) {
    Service *known = serviceOf(service.name, service.type, service.domain);
    if (!known) return std::unexpected(QStringLiteral("no such service seen"));
    if (known->followed) return {};
    // Set before the loop so that watching() already counts this service's open resolutions. That
    // is why the test below is for more than the limit: with all places taken, one open resolution
    // here makes the count one too many and has to wait.
    known->followed = true;
    known->wanted = true;
    std::optional<QString> error;
    bool asking = false;
    for (Seen &seen : known->records) {
        // A resolution still open from the first one now watches, if a place to watch is free;
        // else it waits for one, and the service is where it answered meanwhile.
        if (seen.resolution == Seen::Resolution::open && watching() > kMaxWatching) {
            release(seen);
            seen.resolution = Seen::Resolution::waiting;
            // A new number puts it behind the records that were already waiting.
            seen.asked = ++m_lastAsked;
        }
        if (seen.resolution == Seen::Resolution::none) {
            auto asked = ask(*known, seen);
            if (!asked) error = asked.error();
        }
        asking = asking || seen.resolution != Seen::Resolution::none;
    }
    openWaiting();
    // One refused record does not matter while another is open or waiting.
    if (!asking && error) return std::unexpected(*error);
    return {};
}

// Goes back to wanting one answer. Resolutions that have answered are closed and waiting ones
// dropped, while one that is open and unanswered stays until resolved() closes it.
void MdnsRecordTable::unfollow(const MdnsService &service) {
    Service *known = serviceOf(service.name, service.type, service.domain);
    if (!known || !known->followed) return;
    known->followed = false;
    // What answered is kept as it last was; a record still to answer answers once.
    for (Seen &seen : known->records) {
        if (seen.answer == Seen::Answer::resolved || seen.answer == Seen::Answer::withdrawn)
            release(seen);
        else if (seen.resolution == Seen::Resolution::waiting)
            seen.resolution = Seen::Resolution::none;
    }
    // If the service has no answer and its records were only waiting, none is being asked now, so
    // one is asked again.
    tryAnotherRecord(*known);
    openWaiting();
}

// Makes an address usable without knowing where it was seen. Text that is not an IPv6 address
// comes back unchanged, and an IPv4-mapped one becomes plain IPv4. A link-local address works only
// with its interface: seen on interface 3 named eth0 it gets "%eth0", or "%3" if the name is
// unknown.
QString MdnsRecordTable::reachableAt(const QString &address, int interface) {
    QHostAddress parsed(address);
    if (parsed.protocol() != QAbstractSocket::IPv6Protocol) return address;
    bool mapped = false;
    const quint32 ipv4 = parsed.toIPv4Address(&mapped);
    if (mapped) return QHostAddress(ipv4).toString();
    if (!parsed.isLinkLocal() || !parsed.scopeId().isEmpty() || interface <= 0) return address;
    const QString name = QNetworkInterface::interfaceNameFromIndex(interface);
    parsed.setScopeId(name.isEmpty() ? QString::number(interface) : name);
    return parsed.toString();
}

void MdnsRecordTable::resolved(const Record &record, const QString &address, quint16 port,
                               QMap<QString, QString> attributes) {
    if (!m_onEvent) return;
    Service *service = nullptr;
    Seen *seen = seenOf(record, &service);
    if (!seen) return;
    seen->answer = Seen::Answer::resolved;
    seen->address = reachableAt(address, record.interface);
    seen->port = port;
    seen->attributes = attributes;
    service->attributes = attributes;
    // Stored before the report, so that reportAddresses() later compares with what the listener
    // was told.
    service->addresses = addressesOf(*service);
    service->unreachable = false;
    // Each answer is told, even with the same addresses, as port or attributes may differ. Those
    // two come from this record, the addresses from all resolved ones.
    report(MdnsFacility::EventKind::resolved, MdnsService{.name = service->name,
                                                          .type = service->type,
                                                          .domain = service->domain,
                                                          .port = port,
                                                          .attributes = std::move(attributes),
                                                          .addresses = service->addresses});
    // Resolved once, unless the listener follows the service now. The listener may have changed
    // the table meanwhile: looked up again.
    seen = seenOf(record, &service);
    if (!seen || service->followed || seen->resolution != Seen::Resolution::open) return;
    // A followed service does not get here: its resolution stays open to bring later changes.
    release(*seen);
    openWaiting();
}

// Handles two cases: an address that went after an answer, and a resolution that ended without
// one.
void MdnsRecordTable::failed(const Record &record) {
    Service *service = nullptr;
    Seen *seen = seenOf(record, &service);
    if (!seen) return;
    if (seen->answer == Seen::Answer::resolved || seen->answer == Seen::Answer::withdrawn) {
        // Its address went; the service is where its other records are, if anywhere.
        seen->answer = Seen::Answer::withdrawn;
        seen->address.clear();
        return reportAddresses(*service);
    }
    // The daemon has ended a resolution that never answered.
    seen->answer = Seen::Answer::failed;
    // Set directly and not through release(), which would call m_release for a resolution that has
    // already ended.
    seen->resolution = Seen::Resolution::none;
    tryAnotherRecord(*service);
    openWaiting();
    // Told only when no record of the service has an answer or is still to give one.
    const bool answering = hasAnswer(*service) || isAsking(*service);
    if (answering) return;
    // Addresses told earlier can outlast their record: when it was removed and the one asked
    // instead fails, the listener hears lost here, not resolveFailed.
    if (!service->addresses.isEmpty()) return reportAddresses(*service);
    report(MdnsFacility::EventKind::resolveFailed,
           MdnsService{.name = service->name, .type = service->type, .domain = service->domain});
}
