#pragma once

#include "features/settings/presentation/controllers/settings_navigation.h"
#include "shared/widgets/kit_widget.h"

class AuthStateMixin;
class BusyRing;
class CircleIconButton;
class QScrollArea;

// The compact settings: every section in one scrolling column, at most 680 wide and centred on
// wider windows, under a round back button that stays usable while the settings load.
class MobileSettingsShell final : public KitWidget {
    Q_OBJECT
public:
    static constexpr double kMaxContentWidth = 680;
    static constexpr double kTopRoom = 84;

    explicit MobileSettingsShell(SettingsDependencies dependencies, QWidget *parent = nullptr);

    CircleIconButton *backButton() const { return m_back; }
    QWidget *column() const { return m_column; }
    AuthStateMixin &authState() const { return *m_auth; }
    bool isLoading() const { return !m_column; }
    // The section of a kind in the column, or null.
    template <typename T>
    T *section() const {
        return m_column ? m_column->findChild<T *>() : nullptr;
    }

signals:
    void backRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void environmentChanged() override;

private:
    void onSettings();
    void buildColumn();
    void followStyle();
    void place();

    SettingsDependencies m_deps;
    AuthStateMixin *m_auth;
    QScrollArea *m_scroll;
    BusyRing *m_busy;
    QWidget *m_column = nullptr;
    CircleIconButton *m_back;
    // The style the column was built in; a window crossing the desktop width builds it again.
    bool m_desktopStyle = false;
    QWidget *m_watchedWindow = nullptr;
};
