#include "core/lan_sync/trusted_devices_store.h"

#include "core/lan_sync/lan_session.h"
#include "core/platform/secure_store.h"
#include "core/services/platform_call.h"
#include "shared/utils/logger.h"

#include <algorithm>

namespace {
const QString kTrustedKey = QStringLiteral("lan_trusted_devices");
const QString kForgottenMeanwhile = QStringLiteral("Trusted devices were wiped while this change waited");
} // namespace

// QCoro moves from an lvalue given to co_return when it needs a conversion, so members are
// copied into a value of the task's own type first.
QCoro::Task<std::optional<QList<TrustedDevice>>> TrustedDevicesStore::load() {
    if (m_cached) co_return std::optional(*m_cached);
    const quint64 generation = m_generation;
    auto read = platformCall<std::optional<QString>>(
        [this](auto done) { m_store.read(kTrustedKey, std::move(done)); });
    auto stored = co_await read;
    const Logger logger(QStringLiteral("LanSync.Trusted"));
    if (!stored) {
        // Not cached, so the next call asks the store again.
        logger.warning(u"Failed to read trusted devices", stored.error());
        co_return std::nullopt;
    }
    if (m_cached) co_return std::optional(*m_cached);
    QList<TrustedDevice> table;
    if (*stored) {
        auto json = nlohmann::ordered_json::parse(stored->value().toStdString(), nullptr, false);
        if (!json.is_object()) {
            logger.warning(u"Failed to parse trusted devices", QStringLiteral("not a JSON object"));
        } else {
            for (const auto &[id, value] : json.items()) {
                auto device = TrustedDevice::fromJson(value);
                if (!device) {
                    logger.warning(u"Failed to parse trusted devices",
                                   QStringLiteral("bad entry ") + QString::fromStdString(id));
                    break;
                }
                device->deviceId = QString::fromStdString(id);
                table.append(*device);
            }
        }
    }
    if (generation == m_generation) m_cached = table;
    co_return std::optional(std::move(table));
}

QCoro::Task<Result<void>> TrustedDevicesStore::persist() {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto &device : *m_cached)
        json[device.deviceId.toStdString()] = device.toJson();
    const QString text = QString::fromStdString(json.dump());
    auto write =
        platformCall<void>([this, text](auto done) { m_store.write(kTrustedKey, text, std::move(done)); });
    auto written = co_await write;
    if (!written) {
        // What is in memory was not stored: read the store again next time rather than trust it.
        forget();
        co_return fail(CacheFailure(QStringLiteral("Could not store trusted devices: ") + written.error()));
    }
    co_return {};
}

QCoro::Task<QList<TrustedDevice>> TrustedDevicesStore::all() {
    auto loaded = co_await load();
    co_return loaded.value_or(QList<TrustedDevice>());
}

QCoro::Task<Result<void>> TrustedDevicesStore::add(TrustedDevice device) {
    const quint64 generation = m_generation;
    // Writing over a table that could not be read would lose every other device.
    auto loaded = co_await load();
    if (!loaded) co_return fail(CacheFailure(QStringLiteral("Could not read trusted devices")));
    // A logout wiped the store meanwhile: a pairing begun before it must not outlive it.
    if (generation != m_generation) co_return fail(CacheFailure(kForgottenMeanwhile));
    if (!m_cached) m_cached.emplace();
    device.name = device.name.left(LanProtocol::kMaxDeviceNameLength);
    auto existing = std::ranges::find(*m_cached, device.deviceId, &TrustedDevice::deviceId);
    if (existing != m_cached->end())
        *existing = device;
    else
        m_cached->append(device);
    auto persisting = persist();
    co_return co_await persisting;
}

QCoro::Task<Result<void>> TrustedDevicesStore::remove(QString deviceId) {
    const quint64 generation = m_generation;
    auto loaded = co_await load();
    if (!loaded) co_return fail(CacheFailure(QStringLiteral("Could not read trusted devices")));
    // Writing the rest of the old table back would undo the wipe.
    if (generation != m_generation) co_return fail(CacheFailure(kForgottenMeanwhile));
    if (!m_cached) m_cached.emplace();
    m_cached->removeIf([&](const TrustedDevice &device) { return device.deviceId == deviceId; });
    auto persisting = persist();
    co_return co_await persisting;
}

QCoro::Task<bool> TrustedDevicesStore::isTrusted(QString deviceId, QString publicKey) {
    auto loaded = co_await load();
    const auto table = loaded.value_or(QList<TrustedDevice>());
    co_return std::ranges::any_of(table, [&](const TrustedDevice &device) {
        return device.deviceId == deviceId && device.publicKey == publicKey;
    });
}

QCoro::Task<bool> TrustedDevicesStore::isKnownDevice(QString deviceId) {
    auto loaded = co_await load();
    const auto table = loaded.value_or(QList<TrustedDevice>());
    co_return std::ranges::any_of(table,
                                  [&](const TrustedDevice &device) { return device.deviceId == deviceId; });
}

void TrustedDevicesStore::forget() {
    m_cached.reset();
    ++m_generation;
}
