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
// is at the addresses its records resolve to, and is lost with its last. A service is resolved
// once, on one record, to learn what it says of itself; only a followed one has every record
// resolved and watched (a record outlives the address it resolved to: the daemon keeps it while
// the address expires, or gives it another), and a followed service left with no address is lost
// until one of its records answers again. Each open resolution costs the daemon an object, and
// anyone on the network may announce services: so the records kept per service and the
// resolutions open at once are bounded, those asked beyond the bound wait for a free one, and
// followed services can never take the places that identify new ones. Apart from the daemon's
// calls so that a test can play the daemon's side. UI thread.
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
    // Asks the daemon to resolve a record; its answer comes back through resolved() or failed(),
    // and it goes on watching until released.
    using Resolve = std::function<PlatformResult<void>(const Record &)>;
    // Ends the daemon's resolution of a record.
    using Release = std::function<void(const Record &)>;

    // Records kept of one service: more are not looked at (a device has one per network and
    // address family it is seen over).
    static constexpr int kMaxRecordsPerService = 8;
    // Resolutions open at once, and of those the ones that watch followed services.
    static constexpr int kMaxResolutions = 32;
    static constexpr int kMaxWatching = 24;

    MdnsRecordTable(Resolve resolve, Release release)
        : m_resolve(std::move(resolve)), m_release(std::move(release)) {}

    // Events go to `onEvent` from now on.
    void browse(std::function<void(const MdnsFacility::Event &)> onEvent);
    // Forgets what was seen and reports nothing more; the caller ends the daemon's resolutions.
    void clear();

    // The daemon's reports.
    void added(const Record &record);
    void removed(const Record &record);
    // A record's resolution answered, first or anew (the record now resolves to another address).
    void resolved(const Record &record, const QString &address, quint16 port,
                  QMap<QString, QString> attributes);
    // A record's resolution failed: no answer came, or the address it answered with has gone.
    void failed(const Record &record);

    // The facility's resolve, follow and unfollow.
    PlatformResult<void> resolve(const MdnsService &service);
    PlatformResult<void> follow(const MdnsService &service);
    void unfollow(const MdnsService &service);

    // Resolutions open now.
    int openResolutions() const;

    // An address as a dial takes it and as the service's addresses are told apart: an IPv4
    // address written as IPv6 (`::ffff:a.b.c.d`) as the IPv4 one, a link-local IPv6 address with
    // the interface it was seen on (`fe80::1%eth0`), without which it names no host.
    static QString reachableAt(const QString &address, int interface);

private:
    struct Seen {
        // `withdrawn`: it answered, and its address went since.
        enum class Answer { none, failed, resolved, withdrawn };
        // `waiting`: asked for, until a resolution is free.
        enum class Resolution { none, waiting, open };
        Record record;
        Answer answer = Answer::none;
        Resolution resolution = Resolution::none;
        // Its place among those waiting.
        quint64 asked = 0;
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
        // Resolution was asked for: until one record answers, another is tried when one fails.
        bool wanted = false;
        // Every record is resolved and watched, those seen later too.
        bool followed = false;
        // The addresses last reported.
        QStringList addresses;
        // Of the latest answer: they tell which device left when the service is lost.
        QMap<QString, QString> attributes;
        // Reported lost while records remain: every address it had went.
        bool unreachable = false;
    };
    Service *serviceOf(const QString &name, const QString &type, const QString &domain);
    Seen *seenOf(const Record &record, Service **service = nullptr);
    static QStringList addressesOf(const Service &service);
    static bool hasAnswer(const Service &service);
    static bool isAsking(const Service &service);
    // Opens a resolution for the record now, or puts it among those waiting for one.
    PlatformResult<void> ask(const Service &service, Seen &seen);
    void release(Seen &seen);
    // Asks the next record of a service resolved once that has no answer yet, if none is asking.
    void tryAnotherRecord(Service &service);
    // Opens the resolutions that wait, as far as the bounds let, followed services first.
    void openWaiting();
    bool hasRoomFor(bool followed) const;
    // Resolutions open for followed services.
    int watching() const;
    // Reports the service at the addresses its records give now, or lost when none is left.
    void reportAddresses(Service &service);
    void report(MdnsFacility::EventKind kind, MdnsService service) const;

    Resolve m_resolve;
    Release m_release;
    std::function<void(const MdnsFacility::Event &)> m_onEvent;
    std::vector<Service> m_services;
    quint64 m_lastAsked = 0;
};
