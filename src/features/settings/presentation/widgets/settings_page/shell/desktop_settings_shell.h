#pragma once

#include "features/settings/presentation/controllers/settings_navigation.h"
#include "shared/widgets/kit_widget.h"

#include <QList>

class AuthStateMixin;
class BusyRing;
class CircleIconButton;
class QScrollArea;
class SettingsNavItem;
class SettingsText;

// The desktop dialog's frame: the rail of sections in their groups, and the chosen section's
// title, description and rows beside it. Every opening starts at Account; Up and Down on the
// rail move through the sections. Until the settings are loaded only a busy ring shows.
class DesktopSettingsShell final : public KitWidget {
    Q_OBJECT
public:
    enum class Section { account, general, interface, display, developer };
    static constexpr double kRailWidth = 210;

    explicit DesktopSettingsShell(SettingsDependencies dependencies, QWidget *parent = nullptr);

    Section selectedSection() const { return m_selected; }
    void selectSection(Section section);
    QWidget *sectionWidget() const { return m_section; }
    QList<SettingsNavItem *> navItems() const { return m_items; }
    CircleIconButton *closeButton() const { return m_close; }
    AuthStateMixin &authState() const { return *m_auth; }
    bool isLoading() const;

signals:
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void retranslate() override;

private:
    void onSettings();
    void buildFrame();
    void showDetail();
    void placeClose();

    SettingsDependencies m_deps;
    AuthStateMixin *m_auth;
    Section m_selected = Section::account;
    BusyRing *m_busy;
    QWidget *m_frame = nullptr;
    QWidget *m_rail = nullptr;
    QScrollArea *m_detail = nullptr;
    SettingsText *m_title = nullptr;
    SettingsText *m_description = nullptr;
    QWidget *m_section = nullptr;
    QList<SettingsNavItem *> m_items;
    // The section of each rail item, in rail order (the groups' order, not the sections').
    QList<Section> m_itemSections;
    CircleIconButton *m_close = nullptr;
    // The style the detail was built in; a window crossing the desktop width builds it again.
    bool m_desktopStyle = false;
    QWidget *m_watchedWindow = nullptr;
};
