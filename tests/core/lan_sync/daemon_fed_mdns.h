#pragma once

#include "platform/mdns_record_table.h"

#include <vector>

// The multicast DNS facility's own bookkeeping, with the daemon's side played by the test: it
// reports records as the daemon does (one per interface and protocol a service is seen on) and
// answers the resolutions the facility asks for, one record each.
class DaemonFedMdns final : public MdnsFacility {
public:
    using Record = MdnsRecordTable::Record;

    PlatformResult<void> advertise(const MdnsService &) override { return {}; }
    void stopAdvertising() override {}
    PlatformResult<void> browse(const QString &, std::function<void(const Event &)> onEvent) override {
        m_records.browse(std::move(onEvent));
        return {};
    }
    PlatformResult<void> resolve(const MdnsService &service) override { return m_records.resolve(service); }
    PlatformResult<void> follow(const MdnsService &service) override { return m_records.follow(service); }
    void unfollow(const MdnsService &service) override { m_records.unfollow(service); }
    void stopBrowsing() override { m_records.clear(); }

    // The daemon's reports.
    void browserNew(const Record &record) { m_records.added(record); }
    void browserRemove(const Record &record) { m_records.removed(record); }
    void resolverFound(const Record &record, const QString &address, quint16 port, const QString &did) {
        m_records.resolved(record, address, port, {{QStringLiteral("did"), did}});
    }
    void resolverFailed(const Record &record) { m_records.failed(record); }

    // The resolutions asked of the daemon, in order, and those ended.
    std::vector<Record> asked;
    std::vector<Record> released;

private:
    MdnsRecordTable m_records{[this](const Record &record) -> PlatformResult<void> {
                                  asked.push_back(record);
                                  return {};
                              },
                              [this](const Record &record) { released.push_back(record); }};
};
