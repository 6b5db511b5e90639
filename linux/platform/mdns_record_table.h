#pragma once

#include "core/platform/mdns_facility.h"

#include <QHash>
#include <QMap>
#include <QString>

#include <functional>

// What a browse has seen, as the daemon reports it, turned into the facility's events. Apart from
// the daemon's calls so that a test can play the daemon's side. UI thread.
class MdnsRecordTable {
public:
    // Where the daemon saw a service.
    struct Record {
        int interface = -1;
        int protocol = -1;
        QString name;
        QString type;
        QString domain;

        bool operator==(const Record &) const = default;
    };
    // Asks the daemon to resolve a record; its answer comes back through resolved() or failed().
    using Resolve = std::function<PlatformResult<void>(const Record &)>;

    explicit MdnsRecordTable(Resolve resolve) : m_resolve(std::move(resolve)) {}

    // Events go to `onEvent` from now on.
    void browse(std::function<void(const MdnsFacility::Event &)> onEvent);
    // Forgets what was seen and reports nothing more.
    void clear();

    // The daemon's reports.
    void added(const Record &record);
    void removed(const Record &record);
    void resolved(const Record &record, const QString &address, quint16 port,
                  QMap<QString, QString> attributes);
    void failed(const Record &record);

    // The facility's resolve.
    PlatformResult<void> resolve(const MdnsService &service);

private:
    void report(MdnsFacility::EventKind kind, MdnsService service) const;

    Resolve m_resolve;
    std::function<void(const MdnsFacility::Event &)> m_onEvent;
    QHash<QString, Record> m_found;
    QHash<QString, QMap<QString, QString>> m_attributes;
};
