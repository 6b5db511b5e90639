#pragma once

#include "core/platform/single_instance.h"

#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QObject>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>

class QLockFile;

// One running program per data file on Linux. A lock file beside the data is the authority: it
// names its owner's process, so a lock left by a program that was killed is taken over at once.
// The holder answers on the session bus, under a name made from the lock's path, a call that
// brings its window to the front; a later start makes that call and ends. A start that finds the
// holder quitting waits for the lock instead.
class DbusSingleInstance final : public QObject, public SingleInstance {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "tarnel.Instance")

public:
    // Given the activation token a later start was launched with (Wayland), or none.
    using BringToFront = std::function<void(const QString &activationToken)>;

    // How long a later start waits for the holder's answer or its lock before it gives up: longer
    // than a quitting program takes to store what it holds.
    static constexpr std::chrono::milliseconds kPatience{10'000};

    explicit DbusSingleInstance(BringToFront bringToFront,
                                QDBusConnection bus = QDBusConnection::sessionBus(),
                                std::chrono::milliseconds patience = kPatience);
    ~DbusSingleInstance() override;

    void claim(const QString &dataFile, PlatformCallback<Claim> done) override;

    // The lock file that guards `dataFile`, and the bus name of the program that holds it.
    static QString lockFileFor(const QString &dataFile);
    static QString serviceNameFor(const QString &lockFile);

public slots:
    // Called over the bus by a later start on the same file.
    void Activate(const QVariantMap &platformData);

private:
    void attempt();
    void serve();
    void stopServing();
    void finish(PlatformResult<Claim> result);
    QString holderText() const;

    BringToFront m_bringToFront;
    QDBusConnection m_bus;
    std::chrono::milliseconds m_patience;
    std::unique_ptr<QLockFile> m_lock;
    QString m_service;
    bool m_serving = false;
    QDeadlineTimer m_deadline;
    QString m_lastRefusal;
    PlatformCallback<Claim> m_done;
};
