#pragma once

#include "core/platform/mdns_facility.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// What a browse has seen, as the daemon reports it, turned into the facility's events. The daemon
// reports a service once for each interface and protocol it is seen on, and a network can go
// while the device stays reachable over another: so the service is found with its first record,
// is at the addresses its records resolve to now, and is lost with its last. A record outlives the
// address it resolved to (the daemon keeps it while the address expires, or gives the record
// another): a record's resolution goes on watching, and a service left with no address is lost
// until one of its records answers again. Apart from the daemon's calls so that a test can play
// the daemon's side. UI thread.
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
    // A record's resolution answered, first or anew (the record now resolves to another address).
    void resolved(const Record &record, const QString &address, quint16 port,
                  QMap<QString, QString> attributes);
    // A record's resolution failed: no answer came, or the address it answered with has gone.
    void failed(const Record &record);

    // The facility's resolve: every record of the service is resolved, those seen later too.
    PlatformResult<void> resolve(const MdnsService &service);

    // An address as a dial takes it and as the service's addresses are told apart: an IPv4
    // address written as IPv6 (`::ffff:a.b.c.d`) as the IPv4 one, a link-local IPv6 address with
    // the interface it was seen on (`fe80::1%eth0`), without which it names no host.
    static QString reachableAt(const QString &address, int interface);

private:
    struct Seen {
        // `withdrawn`: it answered, its address went since, and its resolution watches for another.
        enum class Answer { none, asked, failed, resolved, withdrawn };
        Record record;
        Answer answer = Answer::none;
        QString address;
        quint16 port = 0;
        QMap<QString, QString> attributes;
    };
    struct Service {
        QString name;
        QString type;
        QString domain;
        // In the order the daemon reported them.
        std::vector<Seen> records;
        // Resolution was asked for: records seen later are resolved as they come.
        bool wanted = false;
        // The addresses last reported.
        QStringList addresses;
        // Of the latest answer: they tell which device left when the service is lost.
        QMap<QString, QString> attributes;
        // Reported lost while records remain: every address it had went.
        bool unreachable = false;
    };
    Service *serviceOf(const QString &name, const QString &type, const QString &domain);
    static Seen *seenOf(Service &service, const Record &record);
    static QStringList addressesOf(const Service &service);
    void ask(Seen &seen);
    // Reports the service at the addresses its records give now, or lost when none is left.
    void reportAddresses(Service &service);
    void report(MdnsFacility::EventKind kind, MdnsService service) const;

    Resolve m_resolve;
    std::function<void(const MdnsFacility::Event &)> m_onEvent;
    std::vector<Service> m_services;
};
