/*
 * Stands in for LAN sync without touching a network: calls set a running flag, raise counters and
 * keep the last start arguments for a test to read. Its tasks finish without waiting.
 */
#pragma once

#include "core/lan_sync/lan_sync_controller.h"

#include <optional>

// LAN sync that only counts what it is asked to do.
class FakeLanSyncController final : public LanSyncController {
public:
    bool isRunning() const override { return running; }
    QCoro::Task<> start(QString deviceId, QString deviceName, SyncMode mode) override {
        // QCoro tasks begin running when called, so these fields are set once `start` returns,
        // even if nobody awaits it.
        running = true;
        ++starts;
        lastDeviceId = deviceId;
        lastName = deviceName;
        lastMode = mode;
        co_return;
    }
    QCoro::Task<> stop() override {
        running = false;
        ++stops;
        co_return;
    }
    QCoro::Task<Result<void>> prewarmIdentity() override {
        ++prewarms;
        // The failure is not used up: every call fails, and is still counted, until the test
        // resets it.
        if (prewarmFailure) co_return fail(CacheFailure(*prewarmFailure));
        co_return Result<void>();
    }
    void onLocalChangeQueued() override { ++localChanges; }
    void forgetCachedSecrets() override { ++forgets; }

    bool running = false;
    int starts = 0;
    int stops = 0;
    int prewarms = 0;
    std::optional<QString> prewarmFailure;
    int localChanges = 0;
    int forgets = 0;
    QString lastDeviceId;
    QString lastName;
    SyncMode lastMode = SyncMode::cloud;
};
