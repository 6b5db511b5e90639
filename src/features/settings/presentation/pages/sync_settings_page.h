#pragma once

#include "core/async/subscription.h"
#include "core/lan_sync/discovered_peer.h"
#include "core/lan_sync/sync_mode.h"
#include "core/lan_sync/trusted_device.h"
#include "shared/widgets/kit_widget.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QImage>

#include <optional>
#include <utility>

class AuthService;
class AvatarLoader;
class Clock;
class LanSyncService;
class QScrollArea;
class QVBoxLayout;
class SecureStore;
class SyncCoordinator;
class WebSocketService;
struct LanPairing;
enum class PairingOutcome;

// The one screen that steers sync: the account, the switch, cloud, LAN or hybrid, this device's
// name, pairing by comparing a six-digit code, and unpairing. While it is open it is the only
// listener of the coordinator's sync callbacks and the LAN peer callbacks; it clears them when it
// closes. A guest counts as signed out here: in cloud and hybrid mode sync needs an account.
class SyncSettingsPage final : public KitWidget {
    Q_OBJECT
public:
    struct Dependencies {
        AuthService &auth;
        SyncCoordinator &coordinator;
        WebSocketService &push;
        LanSyncService &lan;
        SecureStore &store;
        Clock &clock;
    };

    static constexpr std::chrono::milliseconds kPollInterval{2000};
    static constexpr int kMaxDeviceNameLength = 64;

    explicit SyncSettingsPage(Dependencies dependencies, QWidget *parent = nullptr);
    ~SyncSettingsPage() override;

    // What the page shows (for tests and the gallery).
    bool isLoaded() const { return m_loaded; }
    bool hasAccount() const { return m_hasAccount; }
    bool isSyncEnabled() const { return m_syncEnabled; }
    SyncMode mode() const { return m_mode; }
    QString deviceName() const { return m_deviceName; }
    const QList<TrustedDevice> &trustedDevices() const { return m_trusted; }
    int rebuildCount() const { return m_rebuilds; }

    QCoro::Task<> toggleSync(bool value);
    QCoro::Task<> changeSyncMode(SyncMode mode);
    QCoro::Task<> saveDeviceName();
    QCoro::Task<> pairWithPeer(DiscoveredPeer peer);
    QCoro::Task<> revokePeer(QString deviceId);
    QCoro::Task<> logout();
    // Takes the LAN service's values and rebuilds only when one of the four changed.
    void pollLanStatus();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void retranslate() override { rebuild(); }

private:
    QCoro::Task<> loadSettings();
    QCoro::Task<> loadAvatar(QString url);
    void setupSyncCallbacks();
    void armPoll();
    QCoro::Task<> refreshTrusted();
    bool isTrusted(const QString &deviceId) const;
    void rebuild();
    QWidget *buildContent();
    // The device-name dialog's answer: none when cancelled; trimmed and capped otherwise.
    QCoro::Task<std::optional<QString>> askDeviceName();
    // How a pairing this user answered ended: a plate, and the paired list when it completed.
    QCoro::Task<> showPairingOutcome(PairingOutcome outcome, QString deviceName);

    Dependencies m_deps;
    QScrollArea *m_scroll;
    bool m_loaded = false;
    bool m_hasAccount = false;
    bool m_syncEnabled = false;
    std::optional<QDateTime> m_lastSync;
    std::optional<QString> m_profileName;
    std::optional<QString> m_profileEmail;
    std::optional<QString> m_avatarUrl;
    QImage m_avatar;
    AvatarLoader *m_avatarLoader;
    SyncMode m_mode = SyncMode::cloud;
    int m_peerCount = 0;
    bool m_lanRunning = false;
    QString m_deviceName;
    QList<DiscoveredPeer> m_discovered;
    QList<std::pair<QString, QString>> m_connectedNames;
    QList<TrustedDevice> m_trusted;
    Subscription m_poll;
    int m_rebuilds = 0;
};
