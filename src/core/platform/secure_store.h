#pragma once

#include "core/platform/platform_result.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// Small texts the account and sync services keep between runs. Each key has one home: the
// secrets (tokens, the LAN identity seed) only in the system's secret store, the rest in a file
// readable by the user alone. Only the keys below exist; any other key is refused.
class SecureStore {
public:
    virtual ~SecureStore() = default;

    // None when nothing is stored under `key`.
    virtual void read(const QString &key, PlatformCallback<std::optional<QString>> done) = 0;
    virtual void write(const QString &key, const QString &value, PlatformCallback<void> done) = 0;
    // Deletes `key` alone; a key with nothing stored under it is already done.
    virtual void remove(const QString &key, PlatformCallback<void> done) = 0;
    // Deletes every key below, and nothing else, in both homes.
    virtual void deleteAll(PlatformCallback<void> done) = 0;
};

namespace SecureStoreKeys {

inline constexpr std::array<std::u16string_view, 3> kSecret{u"access_token", u"refresh_token",
                                                            u"lan_static_key_seed"};
inline constexpr std::array<std::u16string_view, 10> kPlain{
    u"user_id",      u"device_id",       u"guest_mode",          u"last_sync_at",         u"sync_mode",
    u"sync_enabled", u"lan_device_name", u"lan_trusted_devices", u"lan_unpaired_devices", u"sign_in_pending"};

inline bool isSecret(QStringView key) {
    for (std::u16string_view known : kSecret)
        if (key == QStringView(known.data(), qsizetype(known.size()))) return true;
    return false;
}
inline bool isPlain(QStringView key) {
    for (std::u16string_view known : kPlain)
        if (key == QStringView(known.data(), qsizetype(known.size()))) return true;
    return false;
}

} // namespace SecureStoreKeys
