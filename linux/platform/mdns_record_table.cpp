#include "platform/mdns_record_table.h"

void MdnsRecordTable::browse(std::function<void(const MdnsFacility::Event &)> onEvent) {
    m_onEvent = std::move(onEvent);
}

void MdnsRecordTable::clear() {
    m_onEvent = nullptr;
    m_found.clear();
    m_attributes.clear();
}

void MdnsRecordTable::report(MdnsFacility::EventKind kind, MdnsService service) const {
    // A listener may stop the browse, and so drop the function, while it runs.
    if (auto onEvent = m_onEvent) onEvent(MdnsFacility::Event{kind, std::move(service)});
}

void MdnsRecordTable::added(const Record &record) {
    if (!m_onEvent) return;
    m_found.insert(record.name, record);
    report(MdnsFacility::EventKind::found,
           MdnsService{.name = record.name, .type = record.type, .domain = record.domain});
}

void MdnsRecordTable::removed(const Record &record) {
    if (!m_onEvent) return;
    // The daemon says only the name; the attributes seen at resolution tell which device left.
    m_found.remove(record.name);
    report(MdnsFacility::EventKind::lost, MdnsService{.name = record.name,
                                                      .type = record.type,
                                                      .domain = record.domain,
                                                      .attributes = m_attributes.take(record.name)});
}

PlatformResult<void> MdnsRecordTable::resolve(const MdnsService &service) {
    auto found = m_found.find(service.name);
    return m_resolve(found != m_found.end()
                         ? *found
                         : Record{.name = service.name, .type = service.type, .domain = service.domain});
}

void MdnsRecordTable::resolved(const Record &record, const QString &address, quint16 port,
                               QMap<QString, QString> attributes) {
    if (!m_onEvent) return;
    m_attributes.insert(record.name, attributes);
    report(MdnsFacility::EventKind::resolved, MdnsService{.name = record.name,
                                                          .type = record.type,
                                                          .domain = record.domain,
                                                          .port = port,
                                                          .attributes = std::move(attributes),
                                                          .addresses = {address}});
}

void MdnsRecordTable::failed(const Record &record) {
    report(MdnsFacility::EventKind::resolveFailed,
           MdnsService{.name = record.name, .type = record.type, .domain = record.domain});
}
