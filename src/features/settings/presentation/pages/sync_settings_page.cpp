#include "features/settings/presentation/pages/sync_settings_page.h"

#include "core/api/auth_service.h"
#include "core/api/secure_store_read.h"
#include "core/api/sync_coordinator.h"
#include "core/api/web_socket_service.h"
#include "core/clock/clock.h"
#include "core/lan_sync/lan_sync_service.h"
#include "core/platform/platform_call.h"
#include "features/settings/presentation/utils/avatar_loader.h"
#include "features/settings/presentation/utils/joined_subtree.h"
#include "features/settings/presentation/utils/settings_style.h"
#include "features/settings/presentation/utils/sync_settings_format.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_avatar.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_icon_view.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_text.h"
#include "features/settings/presentation/widgets/settings_page/dialogs/settings_alert_dialog.h"
#include "features/settings/presentation/widgets/sync_settings/sync_device_list.h"
#include "features/settings/presentation/widgets/sync_settings/sync_pairing_dialog.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/app_switch.h"
#include "shared/widgets/circle_icon_button.h"
#include "shared/widgets/instant_pressed_feedback.h"
#include "shared/widgets/scroll/smooth_scroll_behavior.h"
#include "shared/widgets/snackbar_utils.h"
#include "shared/widgets/squeeze_caret_field.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const Logger &syncPageLog() {
    static const Logger logger(QStringLiteral("SyncSettingsPage"));
    return logger;
}

const QString kDeviceNameKey = QStringLiteral("lan_device_name");

constexpr AppIcon kCloudIcon = AppIcon::symbol(0xE2BD);
constexpr AppIcon kLanIcon = AppIcon::symbol(0xEB2F);
constexpr AppIcon kHubIcon = AppIcon::symbol(0xE9F4);
constexpr AppIcon kDevicesIcon = AppIcon::symbol(0xE326);
constexpr AppIcon kEditIcon = AppIcon::symbol(0xE3C9);
constexpr AppIcon kWifiIcon = AppIcon::symbol(0xE63E);
constexpr AppIcon kVerifiedIcon = AppIcon::symbol(0xE8E8);
constexpr AppIcon kLinkOffIcon = AppIcon::symbol(0xE16F);
constexpr AppIcon kPhoneIcon = AppIcon::symbol(0xE325);
constexpr AppIcon kAddLinkIcon = AppIcon::symbol(0xE178);
constexpr AppIcon kClockIcon = AppIcon::symbol(0xE8B5);
constexpr AppIcon kCloudDoneIcon = AppIcon::symbol(0xE2BF);
constexpr AppIcon kCloudOffIcon = AppIcon::symbol(0xE2C1);
constexpr AppIcon kCheckCircleIcon = AppIcon::filled(0xE86C);
constexpr AppIcon kRadioIcon = AppIcon::symbol(0xE836);

// One row of the page: a leading icon, the title over an optional subtitle, a trailing widget;
// the whole row is one tap target when it has an action.
QWidget *row(AppIcon icon, std::optional<QColor> iconColor, const QString &title, const QString &subtitle,
             QWidget *trailing, std::function<void()> onTap, const char *name = nullptr) {
    auto *widget = new QWidget;
    if (name) widget->setObjectName(QString::fromLatin1(name));
    auto *line = new QHBoxLayout(widget);
    line->setContentsMargins(16, 10, 12, 10);
    line->setSpacing(14);
    auto *glyph = new SettingsIconView(icon, 22);
    glyph->setColor(iconColor);
    line->addWidget(glyph);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleText = new SettingsText(title, SettingsText::Role::title);
    titleText->setObjectName(QStringLiteral("rowTitle"));
    texts->addWidget(titleText);
    if (!subtitle.isEmpty()) {
        auto *subtitleText = new SettingsText(subtitle, SettingsText::Role::small);
        subtitleText->setObjectName(QStringLiteral("rowSubtitle"));
        texts->addWidget(subtitleText);
    }
    line->addLayout(texts, 1);
    if (trailing) line->addWidget(trailing);
    if (onTap) {
        widget->setFocusPolicy(Qt::StrongFocus);
        widget->setCursor(Qt::PointingHandCursor);
        widget->setAccessibleName(title);
        new InstantPressedFeedback(widget, {.onTap = std::move(onTap)});
    }
    return widget;
}

QWidget *header(const QString &text, const char *name = nullptr) {
    auto *label = new SettingsText(text, SettingsText::Role::sectionHeader);
    label->setContentsMargins(16, 14, 16, 4);
    if (name) label->setObjectName(QString::fromLatin1(name));
    return label;
}

class Divider final : public KitWidget {
public:
    Divider() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), colors().border); }
};

QString aboutText(SyncMode mode, const AppLocalizations &text) {
    switch (mode) {
    case SyncMode::lan:
        return text.syncAboutLan();
    case SyncMode::hybrid:
        return text.syncAboutHybrid();
    case SyncMode::cloud:
        break;
    }
    return text.syncAboutCloud();
}

std::optional<QString> profileText(const WireJson &profile, const char *key) {
    if (!profile.is_object()) return std::nullopt;
    const auto found = profile.find(key);
    if (found == profile.end() || !found->is_string()) return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

} // namespace

SyncSettingsPage::SyncSettingsPage(Dependencies dependencies, QWidget *parent)
    : KitWidget(parent), m_deps(dependencies), m_scroll(new QScrollArea(this)),
      m_avatarLoader(new AvatarLoader(this)) {
    setObjectName(QStringLiteral("SyncSettingsPage"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    m_scroll->setObjectName(QStringLiteral("syncScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral(
        "#syncScroll, #syncScroll > QWidget, #syncScroll > QWidget > QWidget { background: transparent; }"));
    SmoothScrollBehavior::install(m_scroll);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    rebuild();
    loadSettings();
    setupSyncCallbacks();
    armPoll();
}

SyncSettingsPage::~SyncSettingsPage() {
    m_deps.coordinator.onSyncStart = nullptr;
    m_deps.coordinator.onSyncComplete = nullptr;
    m_deps.coordinator.onSyncError = nullptr;
    m_deps.lan.onPeerCountChanged = nullptr;
    m_deps.lan.onPeersChanged = nullptr;
}

QCoro::Task<> SyncSettingsPage::loadSettings() {
    QPointer self(this);
    // A guest has no account to sync with.
    auto accountCheck = m_deps.auth.hasAccount();
    const bool hasAccount = co_await std::move(accountCheck);
    if (!self) co_return;
    auto nameRead = readSecureStoreKey(m_deps.store, kDeviceNameKey, syncPageLog());
    const std::optional<QString> name = co_await std::move(nameRead);
    if (!self) co_return;
    std::optional<AccountAnswer> profile;
    if (hasAccount) {
        auto profileRead = m_deps.auth.getProfile();
        profile = co_await std::move(profileRead);
        if (!self) co_return;
    }
    auto trustedRead = m_deps.lan.trustedDevices();
    QList<TrustedDevice> trusted = co_await std::move(trustedRead);
    if (!self) co_return;
    m_hasAccount = hasAccount;
    m_syncEnabled = m_deps.coordinator.isSyncEnabled();
    m_lastSync = m_deps.coordinator.lastSyncAt();
    m_deviceName = name.value_or(QString());
    m_profileName = profile ? profileText(profile->body, "name") : std::nullopt;
    m_profileEmail = profile ? profileText(profile->body, "email") : std::nullopt;
    m_avatarUrl = profile ? profileText(profile->body, "avatar_url") : std::nullopt;
    m_trusted = std::move(trusted);
    m_mode = m_deps.coordinator.syncMode();
    m_lanRunning = m_deps.lan.isRunning();
    m_peerCount = m_deps.lan.peerCount();
    m_discovered = m_deps.lan.discoveredPeers();
    m_connectedNames = m_deps.lan.connectedPeerNames();
    m_loaded = true;
    rebuild();
    if (m_avatarUrl) loadAvatar(*m_avatarUrl);
}

QCoro::Task<> SyncSettingsPage::loadAvatar(QString url) {
    QPointer self(this);
    auto loading = m_avatarLoader->load(QUrl(url));
    std::optional<QImage> image = co_await std::move(loading);
    if (!self || !image || !m_hasAccount) co_return;
    m_avatar = std::move(*image);
    rebuild();
}

void SyncSettingsPage::setupSyncCallbacks() {
    QPointer self(this);
    m_deps.coordinator.onSyncStart = [self] {
        if (self) SnackbarUtils::showInfo(self, self->l10n()->syncStarted());
    };
    m_deps.coordinator.onSyncComplete = [self] {
        if (!self) return;
        self->m_lastSync = self->m_deps.coordinator.lastSyncAt();
        self->rebuild();
        SnackbarUtils::showSuccess(self, self->l10n()->syncCompleted());
    };
    m_deps.coordinator.onSyncError = [self](const QString &message) {
        if (!self) return;
        SnackbarUtils::showError(self, message);
        self->rebuild();
    };
    m_deps.lan.onPeerCountChanged = [self](int count) {
        if (!self) return;
        self->m_peerCount = count;
        self->m_lanRunning = self->m_deps.lan.isRunning();
        self->m_connectedNames = self->m_deps.lan.connectedPeerNames();
        self->rebuild();
        // A pairing completed, or the other device unpaired this one.
        self->refreshTrusted();
    };
    m_deps.lan.onPeersChanged = [self] {
        if (!self) return;
        self->m_discovered = self->m_deps.lan.discoveredPeers();
        self->rebuild();
    };
}

void SyncSettingsPage::armPoll() {
    m_poll = m_deps.clock.singleShot(kPollInterval, this, [this] {
        pollLanStatus();
        armPoll();
    });
}

void SyncSettingsPage::pollLanStatus() {
    const bool running = m_deps.lan.isRunning();
    const int count = m_deps.lan.peerCount();
    QList<DiscoveredPeer> discovered = m_deps.lan.discoveredPeers();
    QList<std::pair<QString, QString>> names = m_deps.lan.connectedPeerNames();
    if (running == m_lanRunning && count == m_peerCount &&
        SyncSettingsFormat::listsEqual(discovered, m_discovered) &&
        SyncSettingsFormat::mapsEqual(names, m_connectedNames))
        return;
    m_lanRunning = running;
    m_peerCount = count;
    m_discovered = std::move(discovered);
    m_connectedNames = std::move(names);
    rebuild();
}

QCoro::Task<> SyncSettingsPage::toggleSync(bool value) {
    QPointer self(this);
    if (value && !m_hasAccount && m_mode != SyncMode::lan) {
        SnackbarUtils::showError(this, l10n()->syncLogInToEnable());
        rebuild();
        co_return;
    }
    const SyncMode mode = m_mode;
    const bool hasAccount = m_hasAccount;
    SyncCoordinator &coordinator = m_deps.coordinator;
    WebSocketService &push = m_deps.push;
    auto switching = coordinator.setSyncEnabled(value);
    co_await std::move(switching);
    if (value) {
        if (mode != SyncMode::lan && hasAccount) {
            auto connecting = push.connect();
            co_await std::move(connecting);
            auto syncing = coordinator.syncAll(true);
            co_await std::move(syncing);
        }
        if (mode != SyncMode::cloud) {
            auto applying = coordinator.setSyncMode(mode);
            co_await std::move(applying);
        }
    } else {
        push.disconnect();
    }
    if (!self) co_return;
    m_syncEnabled = value;
    rebuild();
}

QCoro::Task<> SyncSettingsPage::changeSyncMode(SyncMode mode) {
    QPointer self(this);
    auto applying = m_deps.coordinator.setSyncMode(mode);
    co_await std::move(applying);
    if (!self) co_return;
    m_mode = mode;
    m_lanRunning = m_deps.lan.isRunning();
    rebuild();
}

QCoro::Task<std::optional<QString>> SyncSettingsPage::askDeviceName() {
    const auto text = l10n();
    auto *editor = new QLineEdit(m_deviceName);
    editor->setMaxLength(kMaxDeviceNameLength);
    editor->setObjectName(QStringLiteral("deviceNameEditor"));
    auto *field = new SqueezeCaretField(editor, {.style = theme().text.bodyLarge,
                                                 .caretColor = SettingsStyle::accent(),
                                                 .hintText = text->syncDeviceNameHint()});
    field->setMinimumWidth(ipx(320));
    QPointer<QLineEdit> input(editor);
    auto asking = platformCall<std::optional<QString>>([&](PlatformCallback<std::optional<QString>> done) {
        auto finish = std::make_shared<PlatformCallback<std::optional<QString>>>(std::move(done));
        FadeScaleDialog *dialog = SettingsAlertDialog::show(
            this, text->syncDeviceName(), field,
            {{.label = text->cancel(), .run = [finish] { (*finish)(std::optional<QString>()); }},
             {.label = text->syncSave(), .run = [finish, input] {
                  (*finish)(input ? std::optional<QString>(input->text()) : std::nullopt);
              }}});
        // Escape or a click beside it answers nothing; an answer given above wins.
        QObject::connect(dialog, &QObject::destroyed, [finish] { (*finish)(std::optional<QString>()); });
        QObject::connect(editor, &QLineEdit::returnPressed, editor,
                         [finish, input, dialog = QPointer(dialog)] {
                             (*finish)(input ? std::optional<QString>(input->text()) : std::nullopt);
                             if (dialog) dialog->close();
                         });
        editor->setFocus(Qt::OtherFocusReason);
    });
    auto answer = co_await asking;
    if (!answer || !*answer) co_return std::nullopt;
    co_return (*answer)->trimmed().left(kMaxDeviceNameLength);
}

QCoro::Task<> SyncSettingsPage::saveDeviceName() {
    QPointer self(this);
    auto asking = askDeviceName();
    const std::optional<QString> name = co_await std::move(asking);
    if (!self || !name || name->isEmpty()) co_return;
    SecureStore &store = m_deps.store;
    auto writing = platformCall<void>([&store, value = *name](PlatformCallback<void> done) {
        store.write(kDeviceNameKey, value, std::move(done));
    });
    const auto written = co_await std::move(writing);
    if (!written) {
        syncPageLog().warning(QStringLiteral("Failed to store the device name"), written.error());
        // The store keeps the old name, and LAN sync reads its name from there: a restart would
        // only bring the old one back.
        if (self) SnackbarUtils::showError(self, self->l10n()->syncDeviceNameSaveFailed());
        co_return;
    }
    if (!self) co_return;
    m_deviceName = *name;
    rebuild();
    if (!m_syncEnabled || m_mode == SyncMode::cloud) co_return;
    // LAN sync starts again under the new name.
    const SyncMode mode = m_mode;
    LanSyncService &lan = m_deps.lan;
    SyncCoordinator &coordinator = m_deps.coordinator;
    auto stopping = lan.stop();
    co_await std::move(stopping);
    auto starting = coordinator.setSyncMode(mode);
    co_await std::move(starting);
    if (!self) co_return;
    m_lanRunning = lan.isRunning();
    rebuild();
}

QCoro::Task<> SyncSettingsPage::pairWithPeer(DiscoveredPeer peer) {
    QPointer self(this);
    SnackbarUtils::showInfo(this, l10n()->syncConnectingForPairing());
    LanSyncService &lan = m_deps.lan;
    auto starting = lan.startPairing(peer.deviceId);
    const std::optional<LanPairing> pairing = co_await std::move(starting);
    if (!self) co_return;
    if (!pairing) {
        SnackbarUtils::showError(this, l10n()->syncPairingConnectFailed());
        co_return;
    }
    // The name the handshake bound, not the one the peer advertised.
    QPointer<SyncPairingDialog> dialog = SyncPairingDialog::open(this, pairing->deviceName, pairing->sas);
    // The other device may refuse, or the connection end, whatever this dialog shows meanwhile.
    auto outcome = std::make_shared<std::optional<PairingOutcome>>();
    QCoro::connect(lan.pairingSettled(*pairing), dialog.data(), [dialog, outcome](PairingOutcome settled) {
        *outcome = settled;
        if (dialog) dialog->settle();
    });
    // The dialog and the service outlive this page: an answer given after it closed still counts.
    QPointer<LanSyncService> service(&lan);
    auto asking = dialog->answer();
    SyncPairingDialog::Answer answer = co_await std::move(asking);
    if (answer == SyncPairingDialog::Answer::match && service) {
        if (dialog) dialog->showWaiting();
        // Whether it took shows in how the pairing settles, which the dialog waits for.
        auto confirming = lan.confirmPairing(*pairing);
        co_await std::move(confirming);
        answer = SyncPairingDialog::Answer::refuse;
        if (dialog) {
            auto waiting = dialog->answer();
            answer = co_await std::move(waiting);
        }
    }
    if (answer == SyncPairingDialog::Answer::refuse) {
        // "Don't match", "Cancel", or the dialog closed: the other device is told; no plate.
        if (!service) co_return;
        auto refusing = lan.refusePairing(*pairing);
        co_await std::move(refusing);
        co_return;
    }
    if (dialog) dialog->close();
    if (!self) co_return;
    auto showing = showPairingOutcome(outcome->value_or(PairingOutcome::ended), pairing->deviceName);
    co_await std::move(showing);
}

QCoro::Task<> SyncSettingsPage::showPairingOutcome(PairingOutcome outcome, QString deviceName) {
    switch (outcome) {
    case PairingOutcome::paired: {
        SnackbarUtils::showSuccess(this, l10n()->syncDevicePaired());
        auto refreshing = refreshTrusted();
        co_await std::move(refreshing);
        co_return;
    }
    case PairingOutcome::refused:
        SnackbarUtils::showError(this, l10n()->syncPairingRefused(deviceName));
        break;
    case PairingOutcome::ended:
        SnackbarUtils::showError(this, l10n()->syncPairingFailed());
        break;
    }
}

QCoro::Task<> SyncSettingsPage::refreshTrusted() {
    QPointer self(this);
    auto reading = m_deps.lan.trustedDevices();
    QList<TrustedDevice> trusted = co_await std::move(reading);
    if (!self) co_return;
    m_trusted = std::move(trusted);
    rebuild();
}

bool SyncSettingsPage::isTrusted(const QString &deviceId) const {
    return std::any_of(m_trusted.begin(), m_trusted.end(),
                       [&deviceId](const TrustedDevice &device) { return device.deviceId == deviceId; });
}

QCoro::Task<> SyncSettingsPage::revokePeer(QString deviceId) {
    QPointer self(this);
    auto revoking = m_deps.lan.revokeDevice(deviceId);
    co_await std::move(revoking);
    if (!self) co_return;
    auto refreshing = refreshTrusted();
    co_await std::move(refreshing);
}

QCoro::Task<> SyncSettingsPage::logout() {
    QPointer self(this);
    AuthService &auth = m_deps.auth;
    SyncCoordinator &coordinator = m_deps.coordinator;
    auto loggingOut = auth.logout();
    co_await std::move(loggingOut);
    auto switching = coordinator.setSyncEnabled(false);
    co_await std::move(switching);
    m_deps.push.disconnect();
    if (!self) co_return;
    // Logout wiped the keychain, the device name with it: show what is stored now.
    auto nameRead = readSecureStoreKey(m_deps.store, kDeviceNameKey, syncPageLog());
    const std::optional<QString> name = co_await std::move(nameRead);
    if (!self) co_return;
    m_hasAccount = false;
    m_syncEnabled = false;
    m_profileName.reset();
    m_profileEmail.reset();
    m_avatarUrl.reset();
    m_avatar = QImage();
    m_deviceName = name.value_or(QString());
    rebuild();
    SnackbarUtils::showSuccess(this, l10n()->syncLoggedOut());
}

void SyncSettingsPage::rebuild() {
    ++m_rebuilds;
    const int scrolled = m_scroll->verticalScrollBar() ? m_scroll->verticalScrollBar()->value() : 0;
    QWidget *content = buildContent();
    if (QWidget *old = m_scroll->takeWidget()) old->deleteLater();
    m_scroll->setWidget(content);
    announceJoinedSubtree(content);
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

QWidget *SyncSettingsPage::buildContent() {
    const auto text = l10n();
    const AppColors &c = colors();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, ipx(24));
    column->setSpacing(0);

    // The app bar: back and the title.
    auto *bar = new QWidget;
    auto *barLine = new QHBoxLayout(bar);
    barLine->setContentsMargins(8, 8, 16, 8);
    auto *back = new CircleIconButton(AppIcons::kChevronLeft);
    back->setObjectName(QStringLiteral("syncBack"));
    back->setSize(36);
    back->setAccessibleName(text->backAction());
    QObject::connect(back, &CircleIconButton::tapped, this, [this] {
        if (auto *navigator = PageNavigator::of(parentWidget())) navigator->pop();
    });
    barLine->addWidget(back);
    auto *title = new SettingsText(text->syncTitle(), SettingsText::Role::headline);
    barLine->addWidget(title, 1);
    column->addWidget(bar);

    if (m_hasAccount && (m_profileName || m_profileEmail)) {
        auto *logoutButton = new QToolButton;
        logoutButton->setObjectName(QStringLiteral("logoutButton"));
        logoutButton->setText(text->syncLogOut());
        logoutButton->setAutoRaise(true);
        logoutButton->setCursor(Qt::PointingHandCursor);
        // A text button in the accent, which is the same in every look; under the window's style
        // sheet it would otherwise take the application's text colour, unreadable on dark looks.
        const QColor accent = SettingsStyle::accent();
        logoutButton->setStyleSheet(
            QStringLiteral("QToolButton { color: %1; font-weight: 600; border: none; background: transparent;"
                           " padding: 6px 10px; border-radius: 8px; }"
                           " QToolButton:hover, QToolButton:focus { background: rgba(%2, %3, %4, 30); }")
                .arg(accent.name())
                .arg(accent.red())
                .arg(accent.green())
                .arg(accent.blue()));
        QObject::connect(logoutButton, &QToolButton::clicked, this, [this] { logout(); });
        const QString name = m_profileName.value_or(QString());
        auto *account = row(AppIcon::symbol(0xE7FD), SettingsStyle::accent(), name,
                            m_profileEmail.value_or(QString()), logoutButton, {}, "accountRow");
        // The initial in a round avatar takes the place of the row's icon.
        auto *line = static_cast<QHBoxLayout *>(account->layout());
        QLayoutItem *icon = line->takeAt(0);
        delete icon->widget();
        delete icon;
        auto *avatar = new SettingsAvatar(m_profileName, 36);
        avatar->setImage(m_avatar);
        line->insertWidget(0, avatar);
        column->addWidget(account);
        column->addWidget(new Divider);
    }

    // The switch shows sync as on only where it can run: without an account nothing syncs in
    // cloud or hybrid mode, whatever is stored.
    const bool canSync = m_hasAccount || m_mode == SyncMode::lan;
    const bool shownOn = m_syncEnabled && canSync;
    auto *toggle = new AppSwitch;
    toggle->setObjectName(QStringLiteral("syncSwitch"));
    toggle->setActiveColor(SettingsStyle::accent());
    toggle->setValue(shownOn);
    toggle->setOnChanged([this](bool on) { toggleSync(on); });
    column->addWidget(row(
        AppIcon::symbol(0xE627), SettingsStyle::accent(), text->syncTitle(),
        canSync ? text->syncAutomatic() : text->syncLoginRequired(), toggle,
        [this, shownOn] { toggleSync(!shownOn); }, "syncRow"));

    column->addWidget(header(text->syncModeHeader()));
    struct ModeRow {
        SyncMode mode;
        AppIcon icon;
        QString title;
        QString subtitle;
        const char *name;
    };
    const ModeRow modes[] = {
        {SyncMode::cloud, kCloudIcon, text->syncModeCloud(), text->syncModeCloudSubtitle(), "modeCloud"},
        {SyncMode::lan, kLanIcon, text->syncModeLan(), text->syncModeLanSubtitle(), "modeLan"},
        {SyncMode::hybrid, kHubIcon, text->syncModeHybrid(), text->syncModeHybridSubtitle(), "modeHybrid"},
    };
    for (const ModeRow &mode : modes) {
        const bool selected = mode.mode == m_mode;
        auto *mark = new SettingsIconView(selected ? kCheckCircleIcon : kRadioIcon, 22);
        mark->setColor(selected ? std::optional<QColor>(theme().primary)
                                : std::optional<QColor>(c.textTertiary));
        QWidget *tile = row(
            mode.icon, selected ? std::optional<QColor>(theme().primary) : std::nullopt, mode.title,
            mode.subtitle, mark, [this, m = mode.mode] { changeSyncMode(m); }, mode.name);
        tile->setProperty("selected", selected);
        if (selected) {
            auto *titleText = tile->findChild<SettingsText *>(QStringLiteral("rowTitle"));
            titleText->setColor(theme().primary);
            titleText->setWeight(700);
        }
        column->addWidget(tile);
    }

    if (m_mode != SyncMode::cloud) {
        column->addWidget(new Divider);
        column->addWidget(header(text->syncLocalNetwork()));
        auto *edit = new SettingsIconView(kEditIcon, 20);
        column->addWidget(row(
            kDevicesIcon, SettingsStyle::accent(), text->syncDeviceName(),
            m_deviceName.isEmpty() ? text->syncNotSet() : m_deviceName, edit, [this] { saveDeviceName(); },
            "deviceNameRow"));
        column->addWidget(row(kWifiIcon, m_lanRunning ? c.success : c.textTertiary, text->syncLanServer(),
                              m_lanRunning ? text->syncRunning() : text->syncWaiting(), nullptr, {},
                              "lanServerRow"));
        for (const LanSyncService::UnsentRow &unsent : m_deps.lan.unsentRows()) {
            const QString title = unsent.label.isEmpty() ? text->untitled() : unsent.label;
            auto *line =
                new SettingsText(unsent.kind == LanRowKind::knowledge ? text->syncPageTooLarge(title)
                                                                      : text->syncActivityTooLarge(title),
                                 SettingsText::Role::small);
            line->setObjectName(QStringLiteral("lanError"));
            line->setColor(theme().errorColor);
            line->setWrap(true);
            line->setContentsMargins(52, 0, 16, 6);
            column->addWidget(line);
        }
        if (!m_trusted.isEmpty()) {
            column->addWidget(header(text->syncPairedDevices()));
            QList<SyncDeviceList::Row> paired;
            for (const TrustedDevice &device : m_trusted) {
                const bool online =
                    std::any_of(m_connectedNames.begin(), m_connectedNames.end(),
                                [&device](const auto &entry) { return entry.first == device.deviceId; });
                paired.append({device.deviceId, device.name.isEmpty() ? device.deviceId : device.name,
                               online ? text->syncOnline() : text->syncOffline(), kVerifiedIcon,
                               online ? c.success : c.textTertiary, kLinkOffIcon});
            }
            auto *list = new SyncDeviceList(SyncDeviceList::Kind::paired);
            list->setObjectName(QStringLiteral("pairedList"));
            list->setActionTip(text->syncUnpair());
            list->setRows(std::move(paired));
            QObject::connect(list, &SyncDeviceList::unpairRequested, this,
                             [this](const QString &id) { revokePeer(id); });
            column->addWidget(list);
        }
        column->addWidget(header(text->syncAvailable()));
        QList<SyncDeviceList::Row> found;
        for (const DiscoveredPeer &peer : m_discovered) {
            if (isTrusted(peer.deviceId)) continue;
            found.append(
                {peer.deviceId, peer.name, text->syncTapToPair(), kPhoneIcon, c.textSecondary, kAddLinkIcon});
        }
        const int offered = int(found.size());
        if (offered > 0) {
            auto *list = new SyncDeviceList(SyncDeviceList::Kind::found);
            list->setObjectName(QStringLiteral("foundList"));
            list->setRows(std::move(found));
            QObject::connect(list, &SyncDeviceList::pairRequested, this, [this](const QString &id) {
                for (const DiscoveredPeer &peer : m_discovered)
                    if (peer.deviceId == id) {
                        pairWithPeer(peer);
                        return;
                    }
            });
            column->addWidget(list);
        }
        if (offered == 0) {
            auto *none = new SettingsText(text->syncNoNewDevices(), SettingsText::Role::small);
            none->setObjectName(QStringLiteral("noNewDevices"));
            none->setColor(c.textTertiary);
            none->setContentsMargins(16, 4, 16, 8);
            column->addWidget(none);
        }
    }

    if (m_mode != SyncMode::lan) {
        column->addWidget(new Divider);
        if (m_lastSync)
            column->addWidget(row(kClockIcon, SettingsStyle::accent(), text->syncLastSync(),
                                  SyncSettingsFormat::formatDateTime(*m_lastSync, m_deps.clock.now(), *text),
                                  nullptr, {}, "lastSyncRow"));
        const bool connected = m_deps.push.isConnected();
        column->addWidget(row(connected ? kCloudDoneIcon : kCloudOffIcon,
                              connected ? c.success : c.textTertiary, text->syncConnectionStatus(),
                              connected ? text->syncConnected() : text->syncNotConnected(), nullptr, {},
                              "connectionRow"));
        // A failed run stays in view until one succeeds: the plate alone is missed when the run
        // went while the page was closed.
        if (const auto &error = m_deps.coordinator.lastError(); error && !error->isEmpty()) {
            auto *line = new SettingsText(*error, SettingsText::Role::small);
            line->setObjectName(QStringLiteral("cloudError"));
            line->setColor(theme().errorColor);
            line->setWrap(true);
            line->setContentsMargins(52, 0, 16, 6);
            column->addWidget(line);
        }
    }

    column->addWidget(new Divider);
    auto *aboutTitle = new SettingsText(text->syncAbout(), SettingsText::Role::title);
    aboutTitle->setWeight(700);
    aboutTitle->setContentsMargins(16, 14, 16, 6);
    column->addWidget(aboutTitle);
    auto *about = new SettingsText(aboutText(m_mode, *text), SettingsText::Role::small);
    about->setObjectName(QStringLiteral("aboutText"));
    about->setWrap(true);
    about->setContentsMargins(16, 0, 16, 0);
    column->addWidget(about);
    column->addStretch(1);
    // On wide windows the list stays a readable column in the middle.
    content->setMaximumWidth(ipx(720));
    auto *centring = new QWidget;
    auto *sides = new QHBoxLayout(centring);
    sides->setContentsMargins(0, 0, 0, 0);
    sides->addStretch(1);
    sides->addWidget(content, 100);
    sides->addStretch(1);
    return centring;
}

void SyncSettingsPage::paintEvent(QPaintEvent *) {
    QPainter(this).fillRect(rect(), colors().background);
}

void SyncSettingsPage::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        if (auto *navigator = PageNavigator::of(parentWidget())) navigator->pop();
        return;
    }
    KitWidget::keyPressEvent(event);
}
