#include "platform/mdns_record_table.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include <algorithm>

void MdnsRecordTable::browse(std::function<void(const MdnsFacility::Event &)> onEvent) {
    m_onEvent = std::move(onEvent);
}

void MdnsRecordTable::clear() {
    m_onEvent = nullptr;
    m_services.clear();
}

void MdnsRecordTable::report(MdnsFacility::EventKind kind, MdnsService service) const {
    // A listener may stop the browse, and so drop the function, while it runs.
    if (auto onEvent = m_onEvent) onEvent(MdnsFacility::Event{kind, std::move(service)});
}

MdnsRecordTable::Service *MdnsRecordTable::serviceOf(const QString &name, const QString &type,
                                                     const QString &domain) {
    auto found = std::ranges::find_if(m_services, [&](const Service &service) {
        return service.name == name && service.type == type && service.domain == domain;
    });
    return found != m_services.end() ? &*found : nullptr;
}

MdnsRecordTable::Seen *MdnsRecordTable::seenOf(Service &service, const Record &record) {
    auto found = std::ranges::find(service.records, record, &Seen::record);
    return found != service.records.end() ? &*found : nullptr;
}

QStringList MdnsRecordTable::addressesOf(const Service &service) {
    QStringList addresses;
    for (const Seen &seen : service.records)
        if (seen.answer == Seen::Answer::resolved && !addresses.contains(seen.address))
            addresses.append(seen.address);
    return addresses;
}

void MdnsRecordTable::ask(Seen &seen) {
    seen.answer = m_resolve(seen.record) ? Seen::Answer::asked : Seen::Answer::failed;
}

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
    if (seenOf(*service, record)) return;
    service->records.push_back(Seen{.record = record});
    if (service->wanted) ask(service->records.back());
}

void MdnsRecordTable::removed(const Record &record) {
    if (!m_onEvent) return;
    Service *service = serviceOf(record.name, record.type, record.domain);
    Seen *seen = service ? seenOf(*service, record) : nullptr;
    if (!seen) return;
    service->records.erase(service->records.begin() + (seen - service->records.data()));
    if (service->records.empty()) {
        MdnsService lost{.name = service->name,
                         .type = service->type,
                         .domain = service->domain,
                         .attributes = std::move(service->attributes)};
        const bool toldLost = service->unreachable;
        m_services.erase(m_services.begin() + (service - m_services.data()));
        if (!toldLost) report(MdnsFacility::EventKind::lost, std::move(lost));
        return;
    }
    // Only records that did not answer are left: ask those that failed again.
    if (addressesOf(*service).isEmpty() && service->wanted)
        for (Seen &left : service->records)
            if (left.answer == Seen::Answer::failed) ask(left);
    reportAddresses(*service);
}

void MdnsRecordTable::reportAddresses(Service &service) {
    const QStringList addresses = addressesOf(service);
    if (addresses == service.addresses) return;
    service.addresses = addresses;
    if (addresses.isEmpty()) {
        service.unreachable = true;
        return report(MdnsFacility::EventKind::lost, MdnsService{.name = service.name,
                                                                 .type = service.type,
                                                                 .domain = service.domain,
                                                                 .attributes = service.attributes});
    }
    service.unreachable = false;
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
    known->wanted = true;
    std::optional<QString> error;
    bool answering = false;
    for (Seen &seen : known->records) {
        if (seen.answer == Seen::Answer::none || seen.answer == Seen::Answer::failed) {
            auto asked = m_resolve(seen.record);
            seen.answer = asked ? Seen::Answer::asked : Seen::Answer::failed;
            if (!asked) error = asked.error();
        }
        answering = answering || seen.answer != Seen::Answer::failed;
    }
    if (!answering && error) return std::unexpected(*error);
    return {};
}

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
    Service *service = serviceOf(record.name, record.type, record.domain);
    Seen *seen = service ? seenOf(*service, record) : nullptr;
    if (!seen) return;
    seen->answer = Seen::Answer::resolved;
    seen->address = reachableAt(address, record.interface);
    seen->port = port;
    seen->attributes = attributes;
    service->attributes = attributes;
    service->addresses = addressesOf(*service);
    service->unreachable = false;
    report(MdnsFacility::EventKind::resolved, MdnsService{.name = service->name,
                                                          .type = service->type,
                                                          .domain = service->domain,
                                                          .port = port,
                                                          .attributes = std::move(attributes),
                                                          .addresses = service->addresses});
}

void MdnsRecordTable::failed(const Record &record) {
    Service *service = serviceOf(record.name, record.type, record.domain);
    Seen *seen = service ? seenOf(*service, record) : nullptr;
    if (!seen) return;
    if (seen->answer == Seen::Answer::resolved || seen->answer == Seen::Answer::withdrawn) {
        // Its address went; the service is where its other records are, if anywhere.
        seen->answer = Seen::Answer::withdrawn;
        seen->address.clear();
        return reportAddresses(*service);
    }
    seen->answer = Seen::Answer::failed;
    // Told only when no record of the service has an answer or is still to give one.
    const bool answering = std::ranges::any_of(service->records, [](const Seen &other) {
        return other.answer != Seen::Answer::failed && other.answer != Seen::Answer::none;
    });
    if (!answering)
        report(MdnsFacility::EventKind::resolveFailed,
               MdnsService{.name = service->name, .type = service->type, .domain = service->domain});
}
