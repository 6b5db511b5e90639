/*
 * Builds the developer part of the settings page: a mode switch, a block of notification tools
 * that exists only while the mode is on, and a data block with the backup and delete tiles. The
 * switch and its tile both end in setDeveloperMode, which stores the flag and asks the host for a
 * rebuild, and build() then lays out the whole content again from that flag. The work behind the
 * tiles is done elsewhere: each callback passes services taken from m_deps to a function of
 * NotificationSettingsMixin or BackupDialog.
 */
#include "features/settings/presentation/widgets/settings_page/sections/developer_settings_section.h"

#include "features/settings/presentation/utils/notification_settings_mixin.h"
#include "features/settings/presentation/utils/settings_style.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_section.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_tile.h"
#include "features/settings/presentation/widgets/settings_page/dialogs/backup_dialog.h"
#include "shared/widgets/app_switch.h"

#include <QVBoxLayout>

namespace {

constexpr AppIcon kDeveloperModeIcon = AppIcon::symbol(0xE1B0);
constexpr AppIcon kPermissionIcon = AppIcon::symbol(0xE7F7);
constexpr AppIcon kRefreshIcon = AppIcon::symbol(0xE5D5);
constexpr AppIcon kNotificationAddIcon = AppIcon::symbol(0xE399);
constexpr AppIcon kScheduleIcon = AppIcon::symbol(0xE8B5);
constexpr AppIcon kListIcon = AppIcon::symbol(0xE896);
constexpr AppIcon kBackupIcon = AppIcon::symbol(0xE864);
constexpr AppIcon kDeleteForeverIcon = AppIcon::symbol(0xE92B);

} // namespace

// The first rebuild has to sit in this body and not in the base constructor, because build() is
// virtual and reads m_deps, m_showHeader and m_developerMode, which are set up only after the
// base.
DeveloperSettingsSection::DeveloperSettingsSection(SettingsDependencies dependencies, bool showHeader,
                                                   bool desktop, QWidget *parent)
    : SettingsSectionHost(desktop, parent), m_deps(dependencies), m_showHeader(showHeader) {
    rebuild();
}

void DeveloperSettingsSection::setDeveloperMode(bool on) {
    // A repeated value stops here, so the content is not torn down and built again when nothing
    // changes.
    if (on == m_developerMode) return;
    m_developerMode = on;
    rebuild();
}

// The content widget is created without a parent, so the caller has to place it. The layouts take
// over the sections added to them.
QWidget *DeveloperSettingsSection::build() {
    const auto text = l10n();
    const bool desktop = isDesktopStyle();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ipx(20));

    auto *toggle = new AppSwitch;
    toggle->setObjectName(QStringLiteral("developerSwitch"));
    toggle->setActiveColor(SettingsStyle::accent());
    toggle->setValue(m_developerMode);
    // The desktop tiles' value boxes are small: the switch is drawn a little smaller there.
    if (desktop) toggle->setSizeFactor(0.85);
    // Connected after setValue above, so showing the initial state cannot call back into
    // setDeveloperMode in the middle of a build.
    toggle->setOnChanged([this](bool on) { setDeveloperMode(on); });
    // The subtitle is fixed when the tile is built, which is why a mode change needs a rebuild.
    // The tap reads m_developerMode at the moment of the tap and flips it.
    auto *mode =
        new SettingsTile({.icon = kDeveloperModeIcon,
                          .title = text->settingsDeveloperMode(),
                          .subtitle = m_developerMode ? text->settingsEnabled() : text->settingsDisabled(),
                          .onTap = [this] { setDeveloperMode(!m_developerMode); },
                          .trailing = toggle,
                          .desktop = desktop});
    mode->setObjectName(QStringLiteral("developerModeTile"));
    // m_showHeader affects this title alone; the notification and data sections below get their
    // titles regardless.
    column->addWidget(
        new SettingsSection(m_showHeader ? text->settingsDeveloperTitle() : QString(), {mode}, desktop));

    // With the mode off the tools are not created at all, rather than created and hidden, so no
    // "notificationTools" section is part of that build.
    if (m_developerMode) {
        const NotificationSettingsMixin::Services services{m_deps.notifications, m_deps.getActivities};
        using Tool = QCoro::Task<> (*)(QWidget *, NotificationSettingsMixin::Services);
        // One line of the tools table. Since run is a plain function pointer, a new tool must have
        // the same signature as the others: a widget and the services in, a QCoro::Task<> out.
        struct Row {
            AppIcon icon;
            QString title;
            QString subtitle;
            Tool run;
        };
        // The order here is the order on screen.
        const Row rows[] = {
            {kPermissionIcon, text->devCheckPermissions(), text->devCheckPermissionsSubtitle(),
             &NotificationSettingsMixin::requestNotificationPermissions},
            {kRefreshIcon, text->devReschedule(), text->devRescheduleSubtitle(),
             &NotificationSettingsMixin::rescheduleAllNotifications},
            {kNotificationAddIcon, text->devTestImmediate(), text->devTestImmediateSubtitle(),
             &NotificationSettingsMixin::testImmediateNotification},
            {kScheduleIcon, text->devTestDelayed(), text->devTestDelayedSubtitle(),
             &NotificationSettingsMixin::testScheduledNotification},
            {kListIcon, text->devPendingList(), text->devScheduledTitle(),
             &NotificationSettingsMixin::showPendingNotifications},
        };
        QList<QWidget *> tiles;
        for (const Row &row : rows) {
            // The callback copies services and row.run because both belong to this call of
            // build(), while the tap comes long after it has returned. The returned task is
            // dropped: a QCoro task starts at once and runs on without its Task object.
            tiles.append(new SettingsTile({.icon = row.icon,
                                           .title = row.title,
                                           .subtitle = row.subtitle,
                                           .onTap = [this, services, run = row.run] { run(this, services); },
                                           .desktop = desktop}));
        }
        auto *tools = new SettingsSection(text->devNotifications(), tiles, desktop);
        tools->setObjectName(QStringLiteral("notificationTools"));
        column->addWidget(tools);
    }

    // Both data tiles use this bundle, and each callback keeps its own copy. The block stands
    // outside the mode check, so backup and deletion can be reached with developer mode off.
    const BackupDialog::Services backup{m_deps.backup, m_deps.sync, &m_deps.auth};
    auto *backupTile = new SettingsTile({.icon = kBackupIcon,
                                         .title = text->settingsBackup(),
                                         .subtitle = text->settingsBackupSubtitle(),
                                         .onTap = [this, backup] { BackupDialog::show(this, backup); },
                                         .desktop = desktop});
    backupTile->setObjectName(QStringLiteral("backupTile"));
    // A tap opens the clear-data dialog and nothing more; this class deletes nothing itself.
    auto *deleteTile =
        new SettingsTile({.icon = kDeleteForeverIcon,
                          .title = text->settingsDeleteAll(),
                          .subtitle = text->settingsDeleteAllSubtitle(),
                          .onTap = [this, backup] { BackupDialog::showClearDataDialog(this, backup); },
                          .desktop = desktop});
    deleteTile->setObjectName(QStringLiteral("deleteAllTile"));
    column->addWidget(new SettingsSection(text->settingsData(), {backupTile, deleteTile}, desktop));
    return content;
}
