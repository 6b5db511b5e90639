/*
 * Stacks the settings sections in one scrolling column with a back button floating above it, and
 * shows a busy ring while no settings are loaded. The first loaded state leads from onSettings()
 * to buildColumn(); later states are passed to the sections that exist. followStyle(), run on show
 * and on window resizes, builds the column again when the style differs from the recorded one.
 * Positions are set by hand in place(), which resizes and environment changes both reach.
 */
#include "features/settings/presentation/widgets/settings_page/shell/mobile_settings_shell.h"

#include "app/router/app_router.h"
#include "core/settings/bloc/settings_bloc.h"
#include "features/settings/presentation/utils/auth_state_mixin.h"
#include "features/settings/presentation/utils/joined_subtree.h"
#include "features/settings/presentation/utils/settings_style.h"
#include "features/settings/presentation/widgets/settings_page/sections/account_settings_section.h"
#include "features/settings/presentation/widgets/settings_page/sections/developer_settings_section.h"
#include "features/settings/presentation/widgets/settings_page/sections/display_settings_section.h"
#include "features/settings/presentation/widgets/settings_page/sections/general_settings_section.h"
#include "features/settings/presentation/widgets/settings_page/sections/interface_settings_section.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/busy_ring.h"
#include "shared/widgets/circle_icon_button.h"
#include "shared/widgets/scroll/smooth_scroll_behavior.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Null unless the bloc is in its loaded state. The result points into that state and is meant for
// immediate use, not for keeping.
const Settings *loadedSettingsOf(const SettingsBloc &bloc) {
    const auto *loaded = std::get_if<SettingsLoaded>(&bloc.state());
    return loaded ? &loaded->settings : nullptr;
}

} // namespace

MobileSettingsShell::MobileSettingsShell(SettingsDependencies dependencies, QWidget *parent)
    : KitWidget(parent), m_deps(dependencies), m_auth(new AuthStateMixin(dependencies.auth, this)),
      m_scroll(new QScrollArea(this)), m_busy(new BusyRing(36, this)),
      m_back(new CircleIconButton(AppIcons::kChevronLeft, this)) {
    m_scroll->setObjectName(QStringLiteral("settingsScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The selectors follow the object name set above and must change with it. They reach the
    // scroll area, its viewport and the canvas, but not the sections inside.
    m_scroll->setStyleSheet(QStringLiteral("#settingsScroll, #settingsScroll > QWidget, #settingsScroll > "
                                           "QWidget > QWidget { background: transparent; }"));
    m_scroll->viewport()->setAutoFillBackground(false);
    m_back->setObjectName(QStringLiteral("settingsBack"));
    m_back->setAccessibleName(l10n()->backAction());
    connect(m_back, &CircleIconButton::tapped, this, &MobileSettingsShell::backRequested);
    connect(&m_deps.settings, &StateHolder::stateChanged, this, &MobileSettingsShell::onSettings);
    connect(m_auth, &AuthStateMixin::authStateChanged, this, [this] {
        if (auto *account = section<AccountSettingsSection>()) account->setAccount(m_auth->authState());
    });
    // The connection is made first so that an immediate answer is not missed.
    m_auth->loadAuthState();
    // Handles settings that were loaded before the shell existed, for which no change signal would
    // come.
    onSettings();
    // Called by hand for the first button size, scroll behaviour and placement, which otherwise
    // follow only later changes.
    environmentChanged();
}

void MobileSettingsShell::onSettings() {
    const Settings *settings = loadedSettingsOf(m_deps.settings);
    m_busy->setVisible(!settings);
    m_scroll->setVisible(settings != nullptr);
    // The back button is not hidden in either state, so the page can be left while the settings
    // are loading.
    m_back->raise();
    if (!settings) return;
    // A column built earlier was only hidden with the scroll area, so it is reused and brought up
    // to date below.
    if (!m_column) {
        buildColumn();
        return;
    }
    // Unlike a shell with one section at a time, the column holds all of these together, so each
    // one is given the new settings.
    if (auto *general = section<GeneralSettingsSection>()) general->setSettings(*settings);
    if (auto *interface = section<InterfaceSettingsSection>()) interface->setSettings(*settings);
    if (auto *display = section<DisplaySettingsSection>()) display->setSettings(*settings);
}

void MobileSettingsShell::buildColumn() {
    const Settings &settings = *loadedSettingsOf(m_deps.settings);
    m_desktopStyle = SettingsStyle::isDesktop(this);
    const bool desktop = m_desktopStyle;
    auto *canvas = new QWidget;
    auto *centring = new QHBoxLayout(canvas);
    centring->setContentsMargins(ipx(16), ipx(kTopRoom), ipx(16), ipx(24));
    m_column = new QWidget;
    m_column->setObjectName(QStringLiteral("settingsColumn"));
    if (sizeClass() != WindowSizeClass::compact) m_column->setMaximumWidth(ipx(kMaxContentWidth));
    centring->addStretch(1);
    // The stretch of 100 against 1 on each side gives the column nearly all the width until it
    // meets its maximum; the rest is then split evenly. With 1020 units free and a maximum of 700,
    // about 160 remain on each side.
    centring->addWidget(m_column, 100);
    centring->addStretch(1);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ipx(24));
    // Turns null with the shell's destruction, which the callback given to the router checks
    // before it touches the account state.
    QPointer<MobileSettingsShell> self(this);
    column->addWidget(new AccountSettingsSection(
        {.account = m_auth->authState(),
         .onLogin =
             [this, self] {
                 m_deps.router.push(QStringLiteral("/login"), {}, [self] {
                     if (self) self->m_auth->loadAuthState();
                 });
             },
         .onOpenSync = [this] { m_deps.router.push(QStringLiteral("/sync-settings")); },
         .showHeader = true,
         .desktop = desktop}));
    column->addWidget(new GeneralSettingsSection(m_deps.settings, m_deps.theme, settings, desktop));
    column->addWidget(new InterfaceSettingsSection(m_deps.settings, settings, desktop));
    column->addWidget(new DisplaySettingsSection(m_deps.settings, settings, desktop));
    column->addWidget(new DeveloperSettingsSection(m_deps, true, desktop));
    column->addStretch(1);
    // setWidget() would delete the previous canvas at once. Taking it out and deleting it later
    // lets a handler inside it finish.
    if (QWidget *old = m_scroll->takeWidget()) old->deleteLater();
    m_scroll->setWidget(canvas);
    announceJoinedSubtree(canvas);
    m_back->raise();
}

// Compares before building, so resizes within one style leave the column and its sections alone.
// Before the first column there is nothing to renew.
void MobileSettingsShell::followStyle() {
    if (m_column && SettingsStyle::isDesktop(this) != m_desktopStyle) buildColumn();
}

void MobileSettingsShell::showEvent(QShowEvent *event) {
    // Keeps the filter on the window the shell is in now, and takes it off the previous one.
    if (window() != m_watchedWindow) {
        if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
    followStyle();
    KitWidget::showEvent(event);
}

bool MobileSettingsShell::eventFilter(QObject *watched, QEvent *event) {
    // The resize is not consumed; it goes on to the base class like other events.
    if (watched == m_watchedWindow && event->type() == QEvent::Resize) followStyle();
    return KitWidget::eventFilter(watched, event);
}

// The scroll area fills the whole shell and the button lies over it, so the button does not scroll
// away and has to be raised to stay on top.
void MobileSettingsShell::place() {
    m_scroll->setGeometry(rect());
    const QSize ring = m_busy->sizeHint();
    m_busy->move((width() - ring.width()) / 2, (height() - ring.height()) / 2);
    const QSize back = m_back->sizeHint();
    m_back->setGeometry(ipx(16), ipx(16), back.width(), back.height());
    m_back->raise();
}

void MobileSettingsShell::resizeEvent(QResizeEvent *) {
    place();
}

void MobileSettingsShell::environmentChanged() {
    // Set before place(), which reads the button's size hint to give it its geometry.
    m_back->setSize(sizeClass() == WindowSizeClass::compact ? 44 : 36);
    // Bounces on compact windows and stops hard on wider ones.
    SmoothScrollBehavior::install(m_scroll)->setBounces(sizeClass() == WindowSizeClass::compact);
    place();
    KitWidget::environmentChanged();
}
