#pragma once

#include "core/platform/platform_result.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// One DNS-SD service as the platform's multicast DNS facility reports it.
struct MdnsService {
    QString name;
    QString type;
    QString domain;
    quint16 port = 0;
    QMap<QString, QString> attributes;
    QStringList addresses;
};

// Multicast DNS service advertisement, browsing and resolution. Events arrive on the caller's
// thread, after the call that caused them has returned.
class MdnsFacility {
public:
    enum class EventKind { found, resolved, lost, resolveFailed };
    struct Event {
        EventKind kind;
        MdnsService service;
    };

    virtual ~MdnsFacility() = default;

    // Replaces any earlier advertisement.
    virtual PlatformResult<void> advertise(const MdnsService &service) = 0;
    virtual void stopAdvertising() = 0;
    // Replaces any earlier browser.
    virtual PlatformResult<void> browse(const QString &type, std::function<void(const Event &)> onEvent) = 0;
    // Answers once, through a resolved or resolveFailed event of the browser: what the service
    // says of itself and an address it has then. Nothing of the daemon's stays held after it.
    virtual PlatformResult<void> resolve(const MdnsService &service) = 0;
    // From now on every record of the service is resolved and watched: a resolved event follows
    // each change of its addresses, and a lost event tells that it has none left. Costs the
    // daemon a resolver per record for as long as it lasts.
    virtual PlatformResult<void> follow(const MdnsService &service) = 0;
    // Ends the following; the service is still found and lost as the browse sees it.
    virtual void unfollow(const MdnsService &service) = 0;
    virtual void stopBrowsing() = 0;
};
