/*
 * Keeps two device tables, the trusted and the unpaired, each cached in memory and written to the
 * secure store as a whole. Queries go through load(), which reads the store only while the cache
 * is empty. Changes go through update(), which loads the table, edits the cache and has persist()
 * write it out. The tables share a generation counter that forget() raises, so work suspended
 * across a wipe can tell that its data is out of date. The tasks use this object after they
 * suspend, so it must outlive them.
 */
#include "core/lan_sync/trusted_devices_store.h"

#include "core/lan_sync/lan_session.h"
#include "core/platform/platform_call.h"
#include "core/platform/secure_store.h"
#include "shared/utils/logger.h"

#include <algorithm>

namespace {
const QString kForgottenMeanwhile = QStringLiteral("Trusted devices were wiped while this change waited");

bool hasId(const QList<TrustedDevice> &table, const QString &deviceId) {
    return std::ranges::any_of(table,
                               [&](const TrustedDevice &device) { return device.deviceId == deviceId; });
}
} // namespace

// The store is held by reference and must outlive this object. Both keys have to be listed in
// SecureStoreKeys, since the store refuses others.
TrustedDevicesStore::TrustedDevicesStore(SecureStore &store)
    : m_store(store), m_trusted{.key = QStringLiteral("lan_trusted_devices"), .cached = {}},
      m_unpaired{.key = QStringLiteral("lan_unpaired_devices"), .cached = {}} {}

// QCoro moves from an lvalue given to co_return when it needs a conversion, so members are
// copied into a value of the task's own type first.
QCoro::Task<std::optional<QList<TrustedDevice>>> TrustedDevicesStore::load(Table &table) {
    if (table.cached) co_return std::optional(*table.cached);
    const quint64 generation = m_generation;
    auto read = platformCall<std::optional<QString>>(
        [this, key = table.key](auto done) { m_store.read(key, std::move(done)); });
    auto stored = co_await read;
    const Logger logger(QStringLiteral("LanSync.Trusted"));
    if (!stored) {
        // Not cached, so the next call asks the store again.
        logger.warning(u"Failed to read trusted devices", stored.error());
        co_return std::nullopt;
    }
    // Another call may have filled the cache, and even changed it, while this one waited; its
    // table is newer than the text read here.
    if (table.cached) co_return std::optional(*table.cached);
    QList<TrustedDevice> devices;
    // Nothing stored under the key is a valid answer, not a failure: the list stays empty.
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
                // The outer key wins over the "device_id" inside the entry, matching persist(),
                // which files each device under its id.
                device->deviceId = QString::fromStdString(id);
                devices.append(*device);
            }
        }
    }
    // If forget() ran during the read, say 4 became 5, the text may predate the wipe: this caller
    // still gets it, but it is not cached.
    if (generation == m_generation) table.cached = devices;
    co_return std::optional(std::move(devices));
}

QCoro::Task<Result<void>> TrustedDevicesStore::persist(Table &table) {
    // The ordered object keeps the list's order through a write and a reload, which
    // rememberUnpaired() relies on to find the oldest entry.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto &device : *table.cached)
        json[device.deviceId.toStdString()] = device.toJson();
    const QString text = QString::fromStdString(json.dump());
    auto write = platformCall<void>(
        [this, key = table.key, text](auto done) { m_store.write(key, text, std::move(done)); });
    auto written = co_await write;
    if (!written) {
        // What is in memory was not stored: read the store again next time rather than trust it.
        forget();
        co_return fail(CacheFailure(QStringLiteral("Could not store trusted devices: ") + written.error()));
    }
    co_return {};
}

QCoro::Task<Result<void>> TrustedDevicesStore::update(Table &table,
                                                      std::function<void(QList<TrustedDevice> &)> change) {
    // Taken before the first wait, so that a wipe at any point during the load shows as a
    // difference.
    const quint64 generation = m_generation;
    // Writing over a table that could not be read would lose every other device.
    auto loading = load(table);
    auto loaded = co_await loading;
    if (!loaded) co_return fail(CacheFailure(QStringLiteral("Could not read trusted devices")));
    // A logout wiped the store meanwhile: a change begun before it must not write the old table back.
    if (generation != m_generation) co_return fail(CacheFailure(kForgottenMeanwhile));
    if (!table.cached) table.cached.emplace();
    // The cache changes before the write is confirmed, so queries see the new table meanwhile; if
    // the write fails, persist() drops it again.
    change(*table.cached);
    auto persisting = persist(table);
    co_return co_await persisting;
}

// An unreadable store gives an empty list here, the same as having no devices.
QCoro::Task<QList<TrustedDevice>> TrustedDevicesStore::all() {
    auto loading = load(m_trusted);
    auto loaded = co_await loading;
    co_return loaded.value_or(QList<TrustedDevice>());
}

QCoro::Task<Result<void>> TrustedDevicesStore::add(TrustedDevice device) {
    device.name = device.name.left(LanProtocol::kMaxDeviceNameLength);
    auto adding = update(m_trusted, [device](QList<TrustedDevice> &table) {
        auto existing = std::ranges::find(table, device.deviceId, &TrustedDevice::deviceId);
        if (existing != table.end())
            *existing = device;
        else
            table.append(device);
    });
    auto added = co_await adding;
    if (!added) co_return added;
    // The trusted table is stored first, so a failure there leaves the unpaired record in place.
    // Looking before forgetting spares a write when there is no record. If forgetting fails, add()
    // reports failure although the device is already trusted.
    auto reading = unpaired(device.deviceId);
    const bool wasUnpaired = (co_await reading).has_value();
    if (!wasUnpaired) co_return added;
    auto forgetting = forgetUnpaired(device.deviceId);
    co_return co_await forgetting;
}

// An unknown id changes nothing and still succeeds, after a write. The unpaired table is left
// alone; recording the device there is a separate call to rememberUnpaired().
QCoro::Task<Result<void>> TrustedDevicesStore::remove(QString deviceId) {
    auto removing = update(m_trusted, [deviceId](QList<TrustedDevice> &table) {
        table.removeIf([&](const TrustedDevice &device) { return device.deviceId == deviceId; });
    });
    co_return co_await removing;
}

// Id and key must match within one entry: a known id with a different key gives false here but
// true from isKnownDevice(). An unreadable store gives false in both.
QCoro::Task<bool> TrustedDevicesStore::isTrusted(QString deviceId, QString publicKey) {
    auto loading = load(m_trusted);
    const auto table = (co_await loading).value_or(QList<TrustedDevice>());
    co_return std::ranges::any_of(table, [&](const TrustedDevice &device) {
        return device.deviceId == deviceId && device.publicKey == publicKey;
    });
}

QCoro::Task<bool> TrustedDevicesStore::isKnownDevice(QString deviceId) {
    auto loading = load(m_trusted);
    const auto table = (co_await loading).value_or(QList<TrustedDevice>());
    co_return hasId(table, deviceId);
}

QCoro::Task<Result<void>> TrustedDevicesStore::rememberUnpaired(TrustedDevice device) {
    device.name = device.name.left(LanProtocol::kMaxDeviceNameLength);
    auto remembering = update(m_unpaired, [device](QList<TrustedDevice> &table) {
        // Removing the old entry before appending moves a repeated device to the newest end
        // without counting it twice. With 16 kept, a new 17th entry drops the one at the front.
        table.removeIf([&](const TrustedDevice &old) { return old.deviceId == device.deviceId; });
        table.append(device);
        if (table.size() > kUnpairedKept) table.remove(0, table.size() - kUnpairedKept);
    });
    co_return co_await remembering;
}

QCoro::Task<std::optional<TrustedDevice>> TrustedDevicesStore::unpaired(QString deviceId) {
    auto loading = load(m_unpaired);
    const auto table = (co_await loading).value_or(QList<TrustedDevice>());
    auto found = std::ranges::find(table, deviceId, &TrustedDevice::deviceId);
    co_return found == table.end() ? std::nullopt : std::optional<TrustedDevice>(*found);
}

QCoro::Task<Result<void>> TrustedDevicesStore::forgetUnpaired(QString deviceId) {
    auto forgetting = update(m_unpaired, [deviceId](QList<TrustedDevice> &table) {
        table.removeIf([&](const TrustedDevice &device) { return device.deviceId == deviceId; });
    });
    co_return co_await forgetting;
}

void TrustedDevicesStore::forget() {
    m_trusted.cached.reset();
    m_unpaired.cached.reset();
    // Makes loads still waiting skip the cache and updates still loading fail, for both tables.
    ++m_generation;
}
