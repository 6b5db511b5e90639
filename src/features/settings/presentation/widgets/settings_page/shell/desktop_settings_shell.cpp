/*
 * Lays out a rail of section buttons beside a scrolling detail page, and swaps both for a busy
 * ring while the settings bloc holds no loaded state. onSettings() runs once from the constructor
 * and then on each state change: the first loaded state builds the frame, later ones are handed to
 * the section on show. Choosing a section, by tap or arrow key, goes through selectSection() to
 * showDetail(), which builds the page anew. m_items and m_itemSections run in parallel and tie a
 * rail item to its section. An event filter on the window rebuilds the page when the style it was
 * built for no longer fits.
 */
#include "features/settings/presentation/widgets/settings_page/shell/desktop_settings_shell.h"

#include "app/router/app_router.h"
#include "core/settings/bloc/settings_bloc.h"
#include "features/settings/presentation/utils/auth_state_mixin.h"
#include "features/settings/presentation/utils/joined_subtree.h"
#include "features/settings/presentation/utils/settings_style.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_text.h"
#include "features/settings/presentation/widgets/settings_page/sections/account_settings_section.h"
#include "features/settings/presentation/widgets/settings_page/sections/developer_settings_section.h"
#include "features/settings/presentation/widgets/settings_page/sections/display_settings_section.h"
#include "features/settings/presentation/widgets/settings_page/sections/general_settings_section.h"
#include "features/settings/presentation/widgets/settings_page/sections/interface_settings_section.h"
#include "features/settings/presentation/widgets/settings_page/shell/settings_nav_item.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/busy_ring.h"
#include "shared/widgets/circle_icon_button.h"
#include "shared/widgets/scroll/smooth_scroll_behavior.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Section = DesktopSettingsShell::Section;

// Title and description are kept as pointers to member functions, not as strings, so that they are
// read from whichever localization is current when they are called.
struct SectionInfo {
    Section section;
    AppIcon icon;
    QString (AppLocalizations::*title)() const;
    QString (AppLocalizations::*description)() const;
};

// The entries must stand in the order of the Section enum, because infoOf() uses the enum value as
// the index: Section::display is 3 and so takes the fourth entry. A new section needs its entry at
// the matching place.
const SectionInfo kSections[] = {
    {Section::account, AppIcon::symbol(0xE7FF), &AppLocalizations::settingsAccountTitle,
     &AppLocalizations::settingsAccountDescription},
    {Section::general, AppIcon::symbol(0xE429), &AppLocalizations::settingsGeneralTitle,
     &AppLocalizations::settingsGeneralDescription},
    {Section::interface, AppIcon::symbol(0xE85B), &AppLocalizations::settingsInterfaceTitle,
     &AppLocalizations::settingsInterfaceDescription},
    {Section::display, AppIcon::symbol(0xE67F), &AppLocalizations::settingsDisplayTitle,
     &AppLocalizations::settingsDisplayDescription},
    {Section::developer, AppIcon::symbol(0xE86F), &AppLocalizations::settingsDeveloperTitle,
     &AppLocalizations::settingsDeveloperDescription},
};

const SectionInfo &infoOf(Section section) {
    return kSections[int(section)];
}

// The rail's groups: a header (none for the first) and its sections.
struct Group {
    QString (AppLocalizations::*header)() const;
    QList<Section> sections;
};

// Only the first group may lack a header: retranslate() pairs the header at position i with the
// group at i + 1. The order here is also the order of the rail and of the Up and Down keys.
QList<Group> groups() {
    return {{nullptr, {Section::account}},
            {&AppLocalizations::settingsGroupPreferences,
             {Section::general, Section::interface, Section::display}},
            {&AppLocalizations::settingsGroupAdvanced, {Section::developer}}};
}

// Returns null in any state but loaded. The pointer leads into the bloc's own state, so it is
// fetched afresh for each use and not stored.
const Settings *loadedSettings(const SettingsBloc &bloc) {
    const auto *loaded = std::get_if<SettingsLoaded>(&bloc.state());
    return loaded ? &loaded->settings : nullptr;
}

// A vertical hairline between rail and detail.
class RailDivider final : public KitWidget {
public:
    using KitWidget::KitWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), colors().border); }
};

// The name serves as object name and as the style sheet's id selector, so each scroll area needs
// its own. The three selectors clear the area, its viewport and the content widget, and stop
// there, leaving deeper widgets their backgrounds. The result has no parent yet; the layout it is
// added to adopts it.
QScrollArea *transparentScroll(const char *name) {
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QString::fromLatin1(name));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(
        QStringLiteral("#%1, #%1 > QWidget, #%1 > QWidget > QWidget { background: transparent; }")
            .arg(QString::fromLatin1(name)));
    scroll->viewport()->setAutoFillBackground(false);
    SmoothScrollBehavior::install(scroll);
    return scroll;
}

} // namespace

DesktopSettingsShell::DesktopSettingsShell(SettingsDependencies dependencies, QWidget *parent)
    : KitWidget(parent), m_deps(dependencies), m_auth(new AuthStateMixin(dependencies.auth, this)),
      m_busy(new BusyRing(36, this)) {
    connect(&m_deps.settings, &StateHolder::stateChanged, this, &DesktopSettingsShell::onSettings);
    // The cast gives null while another section is shown, or none. Nothing is lost then, since
    // showDetail() reads the current account state when it builds the account section.
    connect(m_auth, &AuthStateMixin::authStateChanged, this, [this] {
        if (auto *account = qobject_cast<AccountSettingsSection *>(m_section))
            account->setAccount(m_auth->authState());
    });
    // Comes after the connection, so that an answer given at once is heard as well.
    m_auth->loadAuthState();
    // The signal only tells of changes, and the settings may be loaded already, so the present
    // state is handled by hand.
    onSettings();
}

// isVisibleTo() asks whether the frame would show if the shell did, so a loaded shell that is not
// on screen yet does not count as loading.
bool DesktopSettingsShell::isLoading() const {
    return !m_frame || !m_frame->isVisibleTo(this);
}

void DesktopSettingsShell::onSettings() {
    const Settings *settings = loadedSettings(m_deps.settings);
    if (!settings) {
        // Anything but loaded shows only the ring: no rail and no close button.
        if (m_frame) m_frame->hide();
        if (m_close) m_close->hide();
        m_busy->show();
        placeClose();
        return;
    }
    m_busy->hide();
    // The first loaded state builds everything from these settings, so there is nothing left to
    // pass on. Later the frame is only shown again, which keeps the section and its contents.
    if (!m_frame) {
        buildFrame();
        return;
    }
    m_frame->show();
    m_close->show();
    m_close->raise();
    // At most one of the three casts succeeds, as there is a single section at a time. The account
    // and developer sections are not given settings here.
    if (auto *general = qobject_cast<GeneralSettingsSection *>(m_section)) general->setSettings(*settings);
    if (auto *interface = qobject_cast<InterfaceSettingsSection *>(m_section))
        interface->setSettings(*settings);
    if (auto *display = qobject_cast<DisplaySettingsSection *>(m_section)) display->setSettings(*settings);
}

// Runs once, on the first loaded state. It appends to m_items and m_itemSections without clearing
// them, so a second run would double the entries.
void DesktopSettingsShell::buildFrame() {
    const auto text = l10n();
    m_frame = new QWidget(this);
    auto *row = new QHBoxLayout(m_frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    QScrollArea *railScroll = transparentScroll("settingsRail");
    railScroll->setFixedWidth(ipx(kRailWidth));
    m_rail = new QWidget;
    auto *rail = new QVBoxLayout(m_rail);
    rail->setContentsMargins(0, ipx(20), 0, ipx(20));
    rail->setSpacing(ipx(2));
    for (const Group &group : groups()) {
        if (group.header) {
            auto *header = new SettingsText((*text.*group.header)(), SettingsText::Role::header);
            header->setContentsMargins(ipx(20), ipx(14), ipx(12), ipx(4));
            // retranslate() finds the headers again by this name.
            header->setObjectName(QStringLiteral("railHeader"));
            rail->addWidget(header);
        }
        for (Section section : group.sections) {
            auto *item = new SettingsNavItem(infoOf(section).icon, (*text.*infoOf(section).title)(),
                                             [this, section] { selectSection(section); });
            // The filter lets the shell see Up and Down before the item does.
            item->installEventFilter(this);
            // Both lists grow together; the index of an item is the index of its section.
            m_items.append(item);
            m_itemSections.append(section);
            rail->addWidget(item);
        }
    }
    rail->addStretch(1);
    railScroll->setWidget(m_rail);
    row->addWidget(railScroll);
    auto *divider = new RailDivider;
    divider->setFixedWidth(1);
    row->addWidget(divider);

    m_detail = transparentScroll("settingsDetail");
    row->addWidget(m_detail, 1);

    // The button is a child of the shell, not of the frame, so that it floats over the detail
    // page. For the same reason onSettings() has to hide and show it separately.
    m_close = new CircleIconButton(AppIcon::symbol(0xE14C), this);
    m_close->setObjectName(QStringLiteral("settingsClose"));
    m_close->setSize(36);
    m_close->setIconSize(20);
    m_close->setAccessibleName(text->closeAction());
    connect(m_close, &CircleIconButton::tapped, this, &DesktopSettingsShell::closeRequested);

    // The frame did not exist during earlier resizes, so it takes the present size now.
    m_frame->setGeometry(rect());
    m_frame->show();
    // Needs m_detail and the complete rail, because it fills the one and marks the selected item
    // in the other.
    showDetail();
    placeClose();
}

// Before the frame exists the choice is only remembered, and buildFrame() then opens on it.
// Choosing the section already on show builds its page again.
void DesktopSettingsShell::selectSection(Section section) {
    m_selected = section;
    if (m_frame) showDetail();
}

void DesktopSettingsShell::showDetail() {
    const Settings *settings = loadedSettings(m_deps.settings);
    if (!settings || !m_detail) return;
    const auto text = l10n();
    for (int i = 0; i < m_items.size(); ++i)
        m_items[i]->setSelected(m_itemSections[i] == m_selected);
    // Remembered so that showEvent() and eventFilter() can tell when the page no longer fits the
    // window.
    m_desktopStyle = SettingsStyle::isDesktop(this);
    const bool desktop = m_desktopStyle;

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("settingsDetailPage"));
    auto *column = new QVBoxLayout(page);
    // Room on the right for the floating close button.
    column->setContentsMargins(ipx(28), ipx(24), ipx(64), ipx(28));
    column->setSpacing(ipx(6));
    m_title = new SettingsText((*text.*infoOf(m_selected).title)(), SettingsText::Role::headline);
    m_title->setObjectName(QStringLiteral("sectionTitle"));
    m_description = new SettingsText((*text.*infoOf(m_selected).description)(), SettingsText::Role::muted);
    m_description->setObjectName(QStringLiteral("sectionDescription"));
    m_description->setWrap(true);
    column->addWidget(m_title);
    column->addWidget(m_description);
    column->addSpacing(ipx(18));

    // Becomes null when the shell is destroyed, so the callback handed to the router does nothing
    // in that case instead of using a dead shell.
    QPointer<DesktopSettingsShell> self(this);
    switch (m_selected) {
    case Section::account:
        // The page has its own title above, so the section's header is turned off.
        m_section = new AccountSettingsSection(
            {.account = m_auth->authState(),
             .onLogin =
                 [this, self] {
                     m_deps.router.push(QStringLiteral("/login"), {}, [self] {
                         if (self) self->m_auth->loadAuthState();
                     });
                 },
             .onOpenSync = [this] { m_deps.router.push(QStringLiteral("/sync-settings")); },
             .showHeader = false,
             .desktop = desktop});
        break;
    case Section::general:
        m_section = new GeneralSettingsSection(m_deps.settings, m_deps.theme, *settings, desktop);
        break;
    case Section::interface:
        m_section = new InterfaceSettingsSection(m_deps.settings, *settings, desktop);
        break;
    case Section::display:
        m_section = new DisplaySettingsSection(m_deps.settings, *settings, desktop);
        break;
    case Section::developer:
        m_section = new DeveloperSettingsSection(m_deps, false, desktop);
        break;
    }
    m_section->setObjectName(QStringLiteral("settingsSection"));
    column->addWidget(m_section);
    column->addStretch(1);
    // The old page goes with its section state (developer mode among it).
    if (QWidget *old = m_detail->takeWidget()) old->deleteLater();
    // The old page is taken out first because setWidget() would delete it on the spot, while
    // deleteLater() lets a handler still running in it return.
    m_detail->setWidget(page);
    announceJoinedSubtree(page);
}

// Rewrites the texts in place, without rebuilding the page. The checks matter because the rail and
// the title do not exist until the settings have first loaded.
void DesktopSettingsShell::retranslate() {
    const auto text = l10n();
    for (int i = 0; i < m_items.size(); ++i)
        m_items[i]->setLabel((*text.*infoOf(m_itemSections[i]).title)());
    if (m_rail) {
        const QList<Group> all = groups();
        const auto headers = m_rail->findChildren<SettingsText *>(QStringLiteral("railHeader"));
        for (int i = 0; i < headers.size() && i + 1 < all.size(); ++i)
            headers[i]->setText((*text.*all[i + 1].header)());
    }
    if (m_title) m_title->setText((*text.*infoOf(m_selected).title)());
    if (m_description) m_description->setText((*text.*infoOf(m_selected).description)());
}

// Places the frame and the busy ring as well as the close button. The ring is centred; the button
// keeps 14 scaled units from the top and right, so at scale 1 a button 36 wide in a shell 800 wide
// starts at x = 750. The frame and the button may still be missing, the ring exists from the
// constructor on.
void DesktopSettingsShell::placeClose() {
    if (m_frame) m_frame->setGeometry(rect());
    const QSize ring = m_busy->sizeHint();
    m_busy->move((width() - ring.width()) / 2, (height() - ring.height()) / 2);
    if (m_close) {
        const QSize size = m_close->sizeHint();
        m_close->setGeometry(width() - size.width() - ipx(14), ipx(14), size.width(), size.height());
        m_close->raise();
    }
}

void DesktopSettingsShell::resizeEvent(QResizeEvent *) {
    placeClose();
}

void DesktopSettingsShell::showEvent(QShowEvent *event) {
    // The shell may be shown in another window than before, so the filter moves from the old
    // window to the new one.
    if (window() != m_watchedWindow) {
        if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
    // The page may have been built in the constructor, before the shell stood in its final window,
    // so its style is compared again here.
    if (m_frame && SettingsStyle::isDesktop(this) != m_desktopStyle) showDetail();
    KitWidget::showEvent(event);
}

// Serves two kinds of objects: the window, watched for its resizes, and the rail items, watched
// for arrow keys.
bool DesktopSettingsShell::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_watchedWindow && event->type() == QEvent::Resize) {
        if (m_frame && SettingsStyle::isDesktop(this) != m_desktopStyle) showDetail();
        // The resize is only observed; the window still has to handle it.
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The window is watched as well, and keys nobody took reach it: `watched` is looked up as
        // it is, never cast to an item it may not be.
        const int at = int(std::find(m_items.cbegin(), m_items.cend(), watched) - m_items.cbegin());
        // For an object that is no rail item the search ends at the list's end, so the index
        // equals the size and the event passes on.
        if (at < m_items.size() && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            // The ends do not wrap: with five items, Down on index 4 stays at 4.
            const int next = std::clamp(at + (key == Qt::Key_Down ? 1 : -1), 0, int(m_items.size()) - 1);
            m_items[next]->setFocus(Qt::TabFocusReason);
            selectSection(m_itemSections[next]);
            // The key is used up here, so nothing else, such as the scroll area, acts on it too.
            return true;
        }
    }
    return KitWidget::eventFilter(watched, event);
}
