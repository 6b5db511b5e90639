/*
 * Builds the account part of the settings from an account state, in a desktop or a compact form.
 * The state and the callbacks live in m_options, and a changed account replaces the whole content
 * instead of updating single rows. A signed-in user gets a user row and a sync row; everyone else,
 * guests included, gets a sync row and a login row. The object names stay the same in both forms,
 * so the rows can be found in either.
 */
#include "features/settings/presentation/widgets/settings_page/sections/account_settings_section.h"

#include "features/settings/presentation/utils/settings_style.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_avatar.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_section.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_text.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_tile.h"
#include "shared/widgets/content_card.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr AppIcon kSyncIcon = AppIcon::symbol(0xE627);
constexpr AppIcon kLoginIcon = AppIcon::symbol(0xEA77);

} // namespace

// The base class reads the desktop flag before the options are moved into the member; bases are
// initialised first, so the order is fixed.
AccountSettingsSection::AccountSettingsSection(Options options, QWidget *parent)
    : SettingsSectionHost(options.desktop, parent), m_options(std::move(options)) {
    rebuild();
}

void AccountSettingsSection::setAccount(const AuthStateMixin::AuthState &account) {
    // An unchanged account keeps the current widgets, along with any focus or press in progress on
    // them.
    if (account == m_options.account) return;
    m_options.account = account;
    rebuild();
}

QString AccountSettingsSection::initialOf(const std::optional<QString> &name) {
    return SettingsAvatar::initialOf(name);
}

QWidget *AccountSettingsSection::build() {
    // The style comes from the host, and both builders return a new widget tree made from the
    // current m_options.
    return isDesktopStyle() ? buildDesktop() : buildCompact();
}

QWidget *AccountSettingsSection::buildDesktop() {
    const auto text = l10n();
    // A guest session counts as signed out: with signedIn and guest both true, the login row is
    // shown and the user row is not.
    const bool signedIn = m_options.account.signedIn && !m_options.account.guest;
    QList<QWidget *> rows;
    if (signedIn) rows.append(buildDesktopUserRow());
    // The callback is copied from m_options, not moved, because the next rebuild needs it again.
    auto *sync = new SettingsTile({.icon = kSyncIcon,
                                   .title = text->settingsSync(),
                                   .subtitle = text->settingsManageSync(),
                                   .onTap = m_options.onOpenSync,
                                   .desktop = true});
    sync->setObjectName(QStringLiteral("syncTile"));
    rows.append(sync);
    if (!signedIn) {
        auto *login = new SettingsTile({.icon = kLoginIcon,
                                        .title = text->settingsLogIn(),
                                        .subtitle = text->settingsSyncBetweenDevices(),
                                        .onTap = m_options.onLogin,
                                        .desktop = true});
        login->setObjectName(QStringLiteral("loginTile"));
        rows.append(login);
    }
    // Without the header the section gets an empty title. Only this form reads showHeader; the
    // compact form adds its heading itself.
    return new SettingsSection(m_options.showHeader ? text->settingsAccountTitle() : QString(), rows, true);
}

// Imitates a desktop tile by hand, since the avatar takes the place of the icon and the row has no
// tap action.
QWidget *AccountSettingsSection::buildDesktopUserRow() {
    const auto text = l10n();
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("userRow"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(ipx(4), ipx(8), ipx(4), ipx(8));
    line->setSpacing(ipx(10));
    auto *label = new QWidget;
    // Uses the tiles' label column width, so the email starts where their values do. The width is
    // fixed here, so a long name cannot push the email aside.
    label->setFixedWidth(ipx(SettingsTile::kLabelColumnWidth));
    auto *labelLine = new QHBoxLayout(label);
    labelLine->setContentsMargins(0, 0, 0, 0);
    labelLine->setSpacing(ipx(10));
    labelLine->addWidget(new SettingsAvatar(m_options.account.userName, 28));
    // The fallback text is used only when the account carries no name at all.
    auto *name = new SettingsText(m_options.account.userName.value_or(text->settingsUserFallback()),
                                  SettingsText::Role::body);
    name->setObjectName(QStringLiteral("userName"));
    name->setWeight(500);
    labelLine->addWidget(name, 1);
    line->addWidget(label);
    if (m_options.account.userEmail) {
        auto *email = new SettingsText(*m_options.account.userEmail, SettingsText::Role::muted);
        email->setObjectName(QStringLiteral("userEmail"));
        email->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(email, 1);
    } else {
        // Without an email the stretch fills the rest of the line and keeps the label column at
        // the left.
        line->addStretch(1);
    }
    return row;
}

QWidget *AccountSettingsSection::buildCompact() {
    const auto text = l10n();
    const bool signedIn = m_options.account.signedIn && !m_options.account.guest;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ipx(8));
    // The heading is a separate text above the cards, so the sections below are given empty
    // titles.
    auto *header = new SettingsText(text->settingsAccountTitle(), SettingsText::Role::sectionHeader);
    header->setContentsMargins(ipx(4), 0, 0, 0);
    column->addWidget(header);
    // Signed in, one card holds everything, and the early return leaves out the separate sync and
    // login cards.
    if (signedIn) {
        column->addWidget(buildMobileAuthCard());
        return content;
    }
    auto *sync = new SettingsTile({.icon = kSyncIcon,
                                   .title = text->settingsSync(),
                                   .subtitle = text->settingsSyncBetweenDevices(),
                                   .onTap = m_options.onOpenSync});
    sync->setObjectName(QStringLiteral("syncTile"));
    auto *login = new SettingsTile({.icon = kLoginIcon,
                                    .title = text->settingsLogIn(),
                                    .subtitle = text->settingsSyncBetweenDevices(),
                                    .onTap = m_options.onLogin});
    login->setObjectName(QStringLiteral("loginTile"));
    // Sync and login each get a section of their own, so they appear as two groups with the
    // column's spacing between them.
    column->addWidget(new SettingsSection(QString(), {sync}, false));
    column->addWidget(new SettingsSection(QString(), {login}, false));
    return content;
}

// Used only for a signed-in user who is not a guest; buildCompact() checks that before the call.
QWidget *AccountSettingsSection::buildMobileAuthCard() {
    const auto text = l10n();
    auto *user = new QWidget;
    user->setObjectName(QStringLiteral("userRow"));
    auto *line = new QHBoxLayout(user);
    line->setContentsMargins(ipx(16), ipx(12), ipx(16), ipx(12));
    line->setSpacing(ipx(12));
    line->addWidget(new SettingsAvatar(m_options.account.userName, 44));
    auto *names = new QVBoxLayout;
    auto *name = new SettingsText(m_options.account.userName.value_or(text->settingsUserFallback()),
                                  SettingsText::Role::title);
    name->setObjectName(QStringLiteral("userName"));
    name->setWeight(600);
    names->addWidget(name);
    // The email line is added only when there is one, so otherwise the name stands alone beside
    // the avatar.
    if (m_options.account.userEmail) {
        auto *email = new SettingsText(*m_options.account.userEmail, SettingsText::Role::small);
        email->setObjectName(QStringLiteral("userEmail"));
        names->addWidget(email);
    }
    // The names take all the width left by the avatar.
    line->addLayout(names, 1);
    auto *sync = new SettingsTile({.icon = kSyncIcon,
                                   .title = text->settingsSync(),
                                   .subtitle = text->settingsManageDeviceSync(),
                                   .onTap = m_options.onOpenSync});
    sync->setObjectName(QStringLiteral("syncTile"));
    // The user row and the sync tile share one section, which groups the account with its sync
    // entry.
    return new SettingsSection(QString(), {user, sync}, false);
}
