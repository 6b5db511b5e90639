#pragma once

#include "features/settings/presentation/utils/auth_state_mixin.h"
#include "features/settings/presentation/widgets/settings_page/sections/settings_section_host.h"

#include <functional>

// The account: who is signed in, the way to the sync page, and the login for everyone else (a
// guest included).
class AccountSettingsSection final : public SettingsSectionHost {
    Q_OBJECT
public:
    struct Options {
        AuthStateMixin::AuthState account;
        std::function<void()> onLogin;
        std::function<void()> onOpenSync;
        bool showHeader = false;
        bool desktop = false;
    };

    explicit AccountSettingsSection(Options options, QWidget *parent = nullptr);

    void setAccount(const AuthStateMixin::AuthState &account);

    // The avatar's letter: the name's first character in upper case, "?" without a name.
    static QString initialOf(const std::optional<QString> &name);

protected:
    QWidget *build() override;

private:
    QWidget *buildDesktop();
    QWidget *buildCompact();
    QWidget *buildDesktopUserRow();
    QWidget *buildMobileAuthCard();

    Options m_options;
};
