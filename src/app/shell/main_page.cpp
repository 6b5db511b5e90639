/*
 * Shows the app's three main areas in a layout chosen from the settings and the shell size: a busy
 * bar until settings load, a page switcher with bottom bars when compact, or tabs with a bottom
 * row or side panel on desktop. A settings change or resize compares wantedLayout with m_layout; a
 * difference makes rebuild replace the bars, otherwise placeAll only moves things. Pages and tab
 * navigators survive such a switch. Compact selection lives in m_currentIndex, desktop selection
 * in the active tab, and refreshSelection copies whichever applies to the bars. Saved open records
 * are restored once, after the first show.
 */
#include "app/shell/main_page.h"

#include "app/placeholders/placeholder_page.h"
#include "app/placeholders/placeholder_screens.h"
#include "app/router/app_router.h"
#include "app/shell/components/nav_pills.h"
#include "app/shell/components/scaled_page_switcher.h"
#include "app/shell/tabs/desktop_tab_bar.h"
#include "app/shell/tabs/tab_keys.h"
#include "app/shell/tabs/tabs_cubit.h"
#include "core/services/desktop/desktop_session_store.h"
#include "core/settings/bloc/settings_bloc.h"
#include "core/tags/domain/repositories/tags_repository.h"
#include "features/activities/presentation/pages/activities_page.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_overlay.h"
#include "features/knowledge_base/domain/repositories/knowledge_repository.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_route.h"
#include "features/search/presentation/search_overlay.h"
#include "features/settings/presentation/utils/settings_helper.h"
#include "features/tags/presentation/pages/tag_detail_page.h"
#include "features/tags/presentation/pages/tags_page.h"
#include "features/tags/presentation/widgets/tag_editor/show_tag_editor.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/bring_into_view_event.h"
#include "shared/widgets/covered_bottom.h"
#include "shared/widgets/navigation/desktop_bottom_nav_bar.h"
#include "shared/widgets/navigation/floating_nav_bar.h"
#include "shared/widgets/navigation/nav_bar_shadow_layer.h"
#include "shared/widgets/navigation/search_keys.h"
#include "shared/widgets/navigation/side_nav_bar.h"
#include "shared/widgets/overlays/overlay_entry.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/ui_scope.h"

#include <QDateTime>
#include <QEasingCurve>
#include <QEvent>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTimer>
#include <QVariantAnimation>

namespace {

constexpr AppIcon kActivitiesIcon = AppIcon::symbol(0xE855);
constexpr AppIcon kKnowledgeIcon = AppIcon::filled(0xE80C);
constexpr AppIcon kTagsIcon = AppIcon::symbol(0xF500);
// Compared with the logical window width less 20 at each side, so the two compact bars join into
// one row in windows narrower than 363 logical pixels.
constexpr double kCompactBarWidthLimit = 323;
// The side panel keeps this much room to the window's left edge and to the tab area's top and
// bottom.
constexpr double kSideNavInset = 8;
constexpr double kCompactGap = 10;

const Settings *loadedSettings(const SettingsBloc &bloc) {
    if (const auto *loaded = std::get_if<SettingsLoaded>(&bloc.state())) return &loaded->settings;
    return nullptr;
}

// selectedIndex casts a destination back to this number, so 0, 1 and 2 must stay in step with the
// enum's values and with the order of the bars' items. An index outside them gives activities.
TabDestination destinationAt(int index) {
    return index == 1   ? TabDestination::knowledge
           : index == 2 ? TabDestination::tags
                        : TabDestination::activities;
}

// An invisible strip along the left edge that reports the pointer coming in.
class EdgeStrip : public QWidget {
public:
    EdgeStrip(std::function<void()> onEnter, QWidget *parent)
        : QWidget(parent), m_onEnter(std::move(onEnter)) {
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void enterEvent(QEnterEvent *) override { m_onEnter(); }

private:
    std::function<void()> m_onEnter;
};

} // namespace

MainPage::MainPage(Dependencies dependencies, QWidget *parent)
    : KitWidget(parent), m_deps(dependencies), m_tabs(new TabsCubit(dependencies.session, this)),
      m_scope(new UiScope(this)), m_root(new QWidget), m_panelAnimation(new QVariantAnimation(this)),
      m_contentAnimation(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("MainPage"));
    m_root->setObjectName(QStringLiteral("mainPageLayout"));
    m_scope->setContent(m_root);
    m_tabPages.destination = [this](TabDestination destination, const AppTab &tab) -> QWidget * {
        switch (destination) {
        case TabDestination::activities: {
            QWidget *page = makeActivitiesPage();
            // Remembered on the tab itself, so that onDesktopAddTap and locateActivity can reach
            // this tab's page later without searching the widget tree.
            tab.handles().activitiesPage = page;
            return page;
        }
        case TabDestination::knowledge:
            return makeKnowledgeBasePage();
        case TabDestination::tags:
            // No settings callback for the page in a tab: both desktop layouts have a settings
            // button in their own bars.
            return makeTagsPage(false);
        }
        return nullptr;
    };
    m_tabPages.named = [this](const QString &name, const QVariant &arguments) {
        return pageFor(name, arguments);
    };

    for (QVariantAnimation *animation : {m_panelAnimation, m_contentAnimation}) {
        animation->setDuration(300);
        animation->setEasingCurve(QEasingCurve::InOutCubic);
    }
    // Each animation writes just its own fraction from 0 to 1; placeDesktop turns both into
    // positions. They are separate because a peeking panel slides in while the tab area stays
    // where it is.
    connect(m_panelAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_panelIn = value.toDouble();
        placeAll();
    });
    connect(m_contentAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_contentIn = value.toDouble();
        placeAll();
    });
    connect(&m_deps.settings, &StateHolder::stateChanged, this, &MainPage::onSettings);
    auto *searchKeys = new QShortcut(SearchKeys::sequence(), this);
    connect(searchKeys, &QShortcut::activated, this, &MainPage::openSearchByKeys);
    // The condition handed to TabKeys is evaluated through m_layout at call time, so it follows
    // later layout switches. It holds only on desktop with nothing floating above the page.
    new TabKeys(this, *m_tabs, [this] {
        return (m_layout == Layout::desktopBottom || m_layout == Layout::desktopSide) && !somethingFloats();
    });
    connect(m_tabs, &StateHolder::stateChanged, this, [this] {
        syncTabs();
        refreshSelection();
    });
    // Last, because it may build a whole layout at once when the settings are already loaded, and
    // that uses the page factories and animations set up above.
    onSettings();
}

MainPage::~MainPage() {
    // The cubit is a child object, which Qt deletes only in the base class destructor, after this
    // class's own members are gone. Closing it here happens while they still exist.
    m_tabs->close();
}

QWidget *MainPage::makeActivitiesPage() {
    if (m_deps.makeActivitiesPage) return m_deps.makeActivitiesPage([this] { openSettings(); });
    // A page built without the activities state holders (a gallery scene of the shell alone).
    auto *empty = new QWidget;
    empty->setObjectName(QStringLiteral("ActivitiesPage"));
    return empty;
}

QWidget *MainPage::makeKnowledgeBasePage() {
    if (m_deps.makeKnowledgeBasePage) return m_deps.makeKnowledgeBasePage([this] { openSettings(); });
    auto *empty = new QWidget;
    empty->setObjectName(QStringLiteral("KnowledgeBasePage"));
    return empty;
}

QWidget *MainPage::makeTagsPage(bool withSettings) {
    if (!m_deps.tagsBloc || !m_deps.activitiesBloc || !m_deps.knowledgeBloc) {
        auto *empty = new QWidget;
        empty->setObjectName(QStringLiteral("TagsPage"));
        return empty;
    }
    // Left empty without settings, so the page receives a callback that tests false.
    std::function<void()> onOpenSettings;
    if (withSettings) onOpenSettings = [this] { openSettings(); };
    return new TagsPage(TagsPage::Dependencies{.tags = *m_deps.tagsBloc,
                                               .activities = *m_deps.activitiesBloc,
                                               .knowledge = *m_deps.knowledgeBloc,
                                               .clock = m_deps.clock,
                                               .makeTagDetailPage =
                                                   [this](const Tag &tag) { return makeTagDetailPage(tag); }},
                        std::move(onOpenSettings));
}

QWidget *MainPage::makeTagDetailPage(const Tag &tag) {
    // A supplied factory wins over the built-in page. The built-in one also needs the clock, which
    // it takes by reference, while the tags page accepts the clock pointer as it is.
    if (m_deps.makeTagDetailPage) return m_deps.makeTagDetailPage(tag);
    if (m_deps.tagsBloc && m_deps.activitiesBloc && m_deps.knowledgeBloc && m_deps.clock)
        return new TagDetailPage({.tags = *m_deps.tagsBloc,
                                  .activities = *m_deps.activitiesBloc,
                                  .knowledge = *m_deps.knowledgeBloc,
                                  .clock = *m_deps.clock,
                                  .settings = &m_deps.settings},
                                 tag);
    // A shell built without the holders (a gallery scene) names the tab only.
    auto *empty = new QWidget;
    empty->setObjectName(QStringLiteral("TagDetailPage"));
    return new TabTitleSetter(tag.name(), empty);
}

void MainPage::showTagEditor() {
    if (m_deps.tagsBloc) ::showTagEditor(overlayContext(), *m_deps.tagsBloc, std::nullopt, {}, m_deps.clock);
}

// Builds the pages that tabs open by name. Null means that the name is unknown, its factory is
// absent or its argument doesn't fit, so the result has to be checked.
QWidget *MainPage::pageFor(const QString &name, const QVariant &arguments) {
    if (name == u"/tab/knowledge-editor") {
        // A shell built without the editor (a gallery scene) shows the named stand-in page.
        if (!m_deps.makeKnowledgeEditorPage)
            return new TabTitleSetter(l10n()->untitled(),
                                      PlaceholderScreens::page(QStringLiteral("KnowledgeEditorPage")));
        std::optional<KnowledgeItem> item;
        // An argument of another type leaves the item empty, and the factory is then called
        // without a record. The tag page below can't do that: without a tag it gives null.
        if (arguments.canConvert<std::optional<KnowledgeItem>>())
            item = arguments.value<std::optional<KnowledgeItem>>();
        return m_deps.makeKnowledgeEditorPage(std::move(item));
    }
    if (name == u"/tab/tag-detail") {
        // The argument is a `std::optional<Tag>`, which a variant can hold.
        if (!arguments.canConvert<std::optional<Tag>>()) return nullptr;
        const auto tag = arguments.value<std::optional<Tag>>();
        return tag ? makeTagDetailPage(*tag) : nullptr;
    }
    if (name == u"/tab/settings" && m_deps.makeSettingsPage) return m_deps.makeSettingsPage();
    return nullptr;
}

// Runs for every settings state, loaded or not; before loading, a scale of 1 and an empty style
// stand in. Scale and style are stored before the layout is compared, because rebuild reads them
// through wideSideStyle and the placing methods.
void MainPage::onSettings() {
    const Settings *settings = loadedSettings(m_deps.settings);
    const double scale = settings ? settings->uiScale() : 1.0;
    const QString style = settings ? settings->desktopLeftNavStyle() : QString();
    const bool changedLook = scale != m_scale || style != m_leftNavStyle;
    m_scale = scale;
    m_leftNavStyle = style;
    m_scope->setScale(scale);
    if (wantedLayout() != m_layout)
        rebuild();
    else if (changedLook) {
        // Same layout, new look: the existing panel is switched in place, which keeps the bars
        // alive when the width toggle was pressed on the panel itself.
        if (m_sideNav) m_sideNav->setWide(wideSideStyle());
        placeAll();
    }
}

// Loading comes first, since the placement can't be read without settings. Below the desktop size
// the placement is ignored; on desktop any value other than "left" gives the bottom row.
MainPage::Layout MainPage::wantedLayout() const {
    const Settings *settings = loadedSettings(m_deps.settings);
    if (!settings) return Layout::loading;
    if (!isDesktopShell()) return Layout::compact;
    return settings->desktopNavPlacement() == u"left" ? Layout::desktopSide : Layout::desktopBottom;
}

// Only the three listed styles are narrow. An unknown style, or the empty one used before settings
// load, counts as wide.
bool MainPage::wideSideStyle() const {
    return !(m_leftNavStyle == u"narrow" || m_leftNavStyle == u"fullHeightCompact" ||
             m_leftNavStyle == u"floatingCompact");
}

// Logical widths, before scaling. placeDesktop derives both the tab area's left edge and the
// panel's hidden position from this value, so it has to agree with the width the panel draws.
double MainPage::sideWidth() const {
    return wideSideStyle() ? 155 : 54;
}

void MainPage::rebuild() {
    m_layout = wantedLayout();
    {
        // Hiding the old bars may move the hover, which would place bars not built yet.
        const QScopedValueRollback building(m_rebuilding, true);
        dropChrome();
        const bool desktop = m_layout == Layout::desktopBottom || m_layout == Layout::desktopSide;
        // The tab area and the compact switcher are not chrome: they are hidden rather than
        // dropped, so their pages keep their state when the window crosses between compact and
        // desktop.
        if (m_tabArea) m_tabArea->setVisible(desktop);
        if (m_compactSwitcher) m_compactSwitcher->setVisible(m_layout == Layout::compact);
        switch (m_layout) {
        case Layout::loading:
            m_progress = new QProgressBar(m_root);
            m_progress->setObjectName(QStringLiteral("loading"));
            // An equal minimum and maximum makes QProgressBar show a busy indicator instead of a
            // percentage.
            m_progress->setRange(0, 0);
            m_progress->setTextVisible(false);
            m_progress->show();
            break;
        case Layout::compact:
            buildCompact();
            break;
        case Layout::desktopBottom:
            buildDesktop(false);
            break;
        case Layout::desktopSide:
            buildDesktop(true);
            break;
        }
    }
    // After the guard has ended, because placeAll returns at once while m_rebuilding is set,
    // including the calls that the build methods make through retranslate.
    refreshSelection();
    placeAll();
}

void MainPage::dropChrome() {
    // Lists the top-level bars only. The floating bar and the pill are children of the compact
    // bar, and the bottom bar is a child of the bottom row, so they are deleted with their
    // parents. The list is taken before the members are cleared, so events during hide already
    // find null pointers.
    const QList<QWidget *> chrome{m_progress,  m_barShadows, m_compactBar, m_tabBar,
                                  m_bottomRow, m_sideNav,    m_edgeStrip};
    m_progress = nullptr;
    m_barShadows = nullptr;
    m_compactBar = m_floatingNav = m_mobilePill = nullptr;
    m_tabBar = nullptr;
    m_bottomRow = m_bottomNav = m_edgeStrip = nullptr;
    m_sideNav = nullptr;
    // Deleted later, not now: the change may come from a press on one of these bars.
    for (QWidget *widget : chrome) {
        if (!widget) continue;
        widget->hide();
        widget->deleteLater();
    }
}

void MainPage::buildCompact() {
    // Built on first use and kept, so later visits to the compact layout show the same pages
    // again.
    if (!m_compactSwitcher) {
        m_compactSwitcher = new ScaledPageSwitcher(m_root);
        m_compactSwitcher->setObjectName(QStringLiteral("pageSwitcher"));
        // The order is the meaning of m_currentIndex: navigateTo, onFabTap and locateActivity rely
        // on activities being at 0. The tags page gets a settings callback here because the
        // compact bars have no settings button.
        m_compactPages = {makeActivitiesPage(), makeKnowledgeBasePage(), makeTagsPage(true)};
        m_compactSwitcher->setPages(m_compactPages);
        // Beneath the bars, whichever layout made them.
        m_compactSwitcher->lower();
    }
    m_compactSwitcher->setIndex(m_currentIndex);
    m_compactSwitcher->show();
    m_barShadows = new NavBarShadowLayer(m_root);

    // A scope of its own, so that a bar too narrow for both ends can be drawn smaller as one row.
    auto *bar = new UiScope(m_root);
    m_compactBar = bar;
    m_compactBar->setObjectName(QStringLiteral("compactBar"));
    auto *row = new QWidget;
    bar->setContent(row);
    auto *nav = new FloatingNavBar(row);
    m_floatingNav = nav;
    nav->setOnTap([this](int index) { navigateTo(index); });
    auto *pill = new ActionsPill(
        ActionsPill::Size::mobile, [this] { openSearch(); }, [this] { onFabTap(); }, row);
    m_mobilePill = pill;
    m_barShadows->setBars({nav, pill});
    m_barShadows->show();
    m_compactBar->show();
    // New bars start without items; this fills in their texts and, through refreshSelection, the
    // current index and colour.
    retranslate();
}

void MainPage::buildDesktop(bool side) {
    m_tabBar = new DesktopTabBar(*m_tabs, m_deps.window, m_root);
    m_tabBar->show();
    if (!m_tabArea) {
        m_tabArea = new QWidget(m_root);
        m_tabArea->setObjectName(QStringLiteral("tabArea"));
        m_tabArea->lower();
        // syncTabs does nothing without a tab area, so tab changes made in the loading or compact
        // layout get their navigators here, at the first desktop build.
        syncTabs();
    }
    m_tabArea->show();

    if (side) {
        m_edgeStrip = new EdgeStrip([this] { setSideNavPeek(true); }, m_root);
        m_edgeStrip->setObjectName(QStringLiteral("sideNavEdge"));
        m_sideNav = new SideNavBar(m_root);
        m_sideNav->installEventFilter(this);
        m_sideNav->setCallbacks(SideNavBar::Callbacks{
            .onDestinationSelected = [this](int index) { navigateToDesktop(index); },
            .onToggleWidth = [this] { toggleSideNavWidth(wideSideStyle()); },
            .onToggleHidden = [this] { toggleSideNavHidden(); },
            .onSettingsTap = [this] { openSettings(); },
            .onSearchTap = [this] { openSearch(); },
            .onAddTap = [this] { onDesktopAddTap(); },
        });
        m_sideNav->setWide(wideSideStyle());
        m_sideNav->setPanelHidden(m_sideNavHidden);
        // A fresh panel starts at its final position, with no slide. Hidden without a peek gives 0
        // and 0; hidden with a peek gives 1 for the panel and 0 for the content.
        m_panelIn = (!m_sideNavHidden || m_sideNavPeek) ? 1 : 0;
        m_contentIn = m_sideNavHidden ? 0 : 1;
        m_sideNav->show();
    } else {
        m_barShadows = new NavBarShadowLayer(m_root);
        m_bottomRow = new QWidget(m_root);
        m_bottomRow->setObjectName(QStringLiteral("bottomRow"));
        auto *nav = new DesktopBottomNavBar(m_bottomRow);
        m_bottomNav = nav;
        nav->setOnTap([this](int index) { navigateToDesktop(index); });
        auto *pill = new ActionsPill(
            ActionsPill::Size::desktop, [this] { openSearch(); }, [this] { onDesktopAddTap(); }, m_bottomRow);
        auto *settings = new DesktopSettingsCircle([this] { openSettings(); }, m_bottomRow);
        m_barShadows->setBars({nav, pill, settings});
        m_barShadows->show();
        m_bottomRow->show();
    }
    retranslate();
}

// Serves whichever bars exist: qobject_cast of a null pointer gives null, so the absent ones are
// skipped. The desktop bottom bar takes icons without texts.
void MainPage::retranslate() {
    const auto texts = l10n();
    if (auto *nav = qobject_cast<FloatingNavBar *>(m_floatingNav))
        nav->setItems({{kActivitiesIcon, texts->navActivities(), true},
                       {kKnowledgeIcon, texts->navKnowledge(), false},
                       {kTagsIcon, texts->navTags(), true}});
    if (auto *nav = qobject_cast<DesktopBottomNavBar *>(m_bottomNav))
        nav->setItems({{kActivitiesIcon, true}, {kKnowledgeIcon, false}, {kTagsIcon, true}});
    if (m_sideNav)
        m_sideNav->setItems({{kActivitiesIcon, texts->navActivities(), true},
                             {kKnowledgeIcon, texts->navKnowledgeBase(), false},
                             {kTagsIcon, texts->navTags(), true}});
    refreshSelection();
    placeAll();
}

// Brings the navigators in line with the tab list. A known id keeps its navigator and page stack,
// a new id gets a navigator, and one whose id has left the list is deleted. From tabs A and B to B
// and C, B is kept, C is built and A goes.
void MainPage::syncTabs() {
    if (!m_tabArea) return;
    const auto &tabs = m_tabs->state().tabs;
    QHash<QString, DesktopTabNavigator *> kept;
    for (const AppTab &tab : tabs) {
        DesktopTabNavigator *navigator = m_navigators.value(tab.id());
        if (!navigator) {
            navigator = new DesktopTabNavigator(
                tab, *m_tabs, m_tabPages, [this] { m_tabs->persistSession(); }, m_tabArea);
            navigator->setGeometry(m_tabArea->rect());
        }
        kept.insert(tab.id(), navigator);
    }
    // Deleted later, since the change may have been started from inside the closing tab's own
    // pages.
    for (auto it = m_navigators.begin(); it != m_navigators.end(); ++it)
        if (!kept.contains(it.key())) it.value()->deleteLater();
    m_navigators = kept;
    // Only the active tab is shown; the others stay built with their pages.
    for (auto it = m_navigators.begin(); it != m_navigators.end(); ++it)
        it.value()->setVisible(it.key() == m_tabs->state().activeTabId);
}

void MainPage::bringTabForward(const QWidget *target) {
    // At most one navigator can contain the target, so the first match ends the search. A target
    // outside the tabs changes nothing.
    for (auto it = m_navigators.cbegin(); it != m_navigators.cend(); ++it) {
        if (it.value()->isAncestorOf(target)) {
            // A copy: the switch rebuilds the table of navigators.
            const QString id = it.key();
            m_tabs->switchTab(id);
            return;
        }
    }
}

// The compact index and the tab's destination are independent, so moving between layouts may show
// another area. Every layout but compact reads the active tab, loading included.
int MainPage::selectedIndex() const {
    if (m_layout == Layout::compact) return m_currentIndex;
    return int(m_tabs->state().activeTab().destination());
}

QColor MainPage::pageColor() const {
    switch (selectedIndex()) {
    case 1:
        return colors().accentBlue;
    case 2:
        return colors().accentGreen;
    default:
        return colors().accentOrange;
    }
}

// Safe to call with any set of bars, even none. The compact and bottom bars share a base class
// with the same two setters; the side panel has its own.
void MainPage::refreshSelection() {
    const int index = selectedIndex();
    const QColor color = pageColor();
    if (auto *nav = qobject_cast<IconRowNavBar *>(m_floatingNav)) {
        nav->setCurrentIndex(index);
        nav->setSelectedColor(color);
    }
    if (auto *nav = qobject_cast<IconRowNavBar *>(m_bottomNav)) {
        nav->setCurrentIndex(index);
        nav->setSelectedColor(color);
    }
    if (m_sideNav) {
        m_sideNav->setSelectedIndex(index);
        m_sideNav->setSelectedColor(color);
    }
}

bool MainPage::event(QEvent *event) {
    if (event->type() == BringIntoViewEvent::eventType()) {
        bringTabForward(static_cast<BringIntoViewEvent *>(event)->target());
        // Reported as handled even when no tab holds the target, so the event never reaches
        // KitWidget here.
        return true;
    }
    return KitWidget::event(event);
}

void MainPage::resizeEvent(QResizeEvent *) {
    m_scope->setGeometry(rect());
    // A resize can cross the limit between compact and desktop, which needs other bars; rebuild
    // then places everything itself.
    if (wantedLayout() != m_layout)
        rebuild();
    else
        placeAll();
}

void MainPage::showEvent(QShowEvent *) {
    // Showing happens again whenever the window is hidden and reshown, but the restore must run
    // once, or the saved records would be opened twice.
    if (m_restoreScheduled || !m_tabs->pendingSession()) return;
    m_restoreScheduled = true;
    // After the first frame, so that the tab navigators exist.
    QTimer::singleShot(0, this, [this] { restoreOpenRecords(); });
}

void MainPage::placeAll() {
    if (m_rebuilding) return;
    // The root follows the scope first, since the placing methods below measure from the root's
    // width and height.
    m_root->setGeometry(m_scope->rect());
    if (m_layout == Layout::loading) {
        // None before the first settings: the page starts in this layout without building it.
        if (m_progress) m_progress->setGeometry(m_root->width() / 2 - 60, m_root->height() / 2 - 3, 120, 6);
    } else if (m_layout == Layout::compact) {
        placeCompact();
    } else {
        placeDesktop();
    }
}

// Places the two bars at opposite ends, or side by side and shrunk when the window is too narrow.
// At scale 1 a 400 wide window leaves 360, so they stay apart. A 340 wide one leaves 300: if both
// bars and the gap need 320, the factor is 300 / 320, about 0.94.
void MainPage::placeCompact() {
    const int w = m_root->width(), h = m_root->height();
    m_compactSwitcher->setGeometry(0, 0, w, h);
    auto *bar = static_cast<UiScope *>(m_compactBar);
    const double s = m_scale;
    // Logical sizes of the two bars, whatever the bar's scope draws them at now.
    const double barScale = UiScope::scaleFor(m_floatingNav);
    // A size hint already contains the scale last set on the bar's scope, perhaps a shrunk one.
    // Dividing it out keeps repeated placing from shrinking the bars further each time.
    const QSizeF nav = QSizeF(m_floatingNav->sizeHint()) / barScale;
    const QSizeF pill = QSizeF(m_mobilePill->sizeHint()) / barScale;
    const double available = w / s - 2 * 20;
    const double barHeight = std::max(nav.height(), pill.height());
    const bool oneRow = available < kCompactBarWidthLimit;
    // Capped at 1, so that a row which already fits is never enlarged.
    const double factor =
        oneRow ? std::min(1.0, available / (nav.width() + kCompactGap + pill.width())) : 1.0;
    const double f = s * factor;
    bar->setScale(f);
    // The bar keeps its full height at the window's scale even when its contents shrink; both
    // children are set against its bottom edge, so the margin below them stays 20 logical pixels.
    m_compactBar->setGeometry(sipx(20), h - sipx(20) - qRound(barHeight * s), qRound(available * s),
                              qRound(barHeight * s));
    const int bottom = m_compactBar->height();
    m_floatingNav->setGeometry(0, bottom - qRound(nav.height() * f), qRound(nav.width() * f),
                               qRound(nav.height() * f));
    // In one row the pill follows the navigation after the gap, so the row starts at the left;
    // otherwise it is set against the right edge.
    const int pillX =
        oneRow ? qRound((nav.width() + kCompactGap) * f) : m_compactBar->width() - qRound(pill.width() * f);
    m_mobilePill->setGeometry(pillX, bottom - qRound(pill.height() * f), qRound(pill.width() * f),
                              qRound(pill.height() * f));
    m_compactBar->raise();
    // After both bars have their final geometry, since the shadows follow it.
    m_barShadows->sync();
}

void MainPage::placeDesktop() {
    const int w = m_root->width(), h = m_root->height();
    const int barHeight = sipx(DesktopTabBar::kHeight);
    m_tabBar->setGeometry(0, 0, w, barHeight);
    const int areaTop = barHeight;
    const int areaHeight = h - barHeight;
    if (m_bottomRow) {
        // Direct children come in the order they were created, which puts navigation, pill and
        // settings from left to right. A widget added to the row would join the line
        // automatically.
        const auto children = m_bottomRow->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        int x = 0, rowHeight = 0;
        for (QWidget *child : children)
            rowHeight = std::max(rowHeight, child->sizeHint().height());
        for (QWidget *child : children) {
            const QSize size = child->sizeHint();
            // Aligned at the bottom, so a lower bar stands on the same line as the tallest one.
            child->setGeometry(x, rowHeight - size.height(), size.width(), size.height());
            x += size.width() + sipx(12);
        }
        // The loop adds a gap after the last child as well; it is taken off again so that the row
        // is centred on its visible width.
        const int rowWidth = x - sipx(12);
        m_bottomRow->setGeometry((w - rowWidth) / 2, h - sipx(40) - rowHeight, rowWidth, rowHeight);
        m_bottomRow->raise();
    }
    // Before the pages are placed, so that they lay out with the strip the row covers.
    CoveredBottom::set(m_tabArea, m_bottomRow ? h - m_bottomRow->y() : 0);
    int left = 0;
    // The content makes room for the panel by its own fraction. At scale 1 a wide panel needs 155
    // + 20 = 175: 8 in front of it, 155 for itself and 12 after it. Halfway through the slide the
    // area starts at 88.
    if (m_sideNav) left = qRound(spx(sideWidth() + 20) * m_contentIn);
    m_tabArea->setGeometry(left, areaTop, w - left, areaHeight);
    for (DesktopTabNavigator *navigator : std::as_const(m_navigators))
        navigator->setGeometry(m_tabArea->rect());

    if (m_barShadows) m_barShadows->sync();
    if (m_sideNav) {
        // The panel takes the area's full height; hidden, its left edge is a width and a gap out.
        const double hiddenX = -spx(sideWidth() + 20);
        // At scale 1 a hidden wide panel is at -175 + 8 = -167, so its right edge at -12 lies
        // outside the window. Fully in, it starts at 8.
        const int x = qRound(hiddenX * (1 - m_panelIn)) + sipx(kSideNavInset);
        m_sideNav->setGeometry(x, areaTop + sipx(kSideNavInset), m_sideNav->sizeHint().width(),
                               std::max(0, areaHeight - 2 * sipx(kSideNavInset)));
        m_sideNav->raise();
        m_edgeStrip->setGeometry(0, areaTop, sipx(10), areaHeight);
        // The strip is there only while it can start a peek. Left visible, it would cover the left
        // edge of the tab area for no use.
        m_edgeStrip->setVisible(m_sideNavHidden && !m_sideNavPeek);
        m_edgeStrip->raise();
    }
}

// Both runs start from the current fractions, not from 0 or 1, so a reversal in the middle of a
// slide continues from where the panel is. The goals follow the flags, which the caller must set
// first.
void MainPage::animateSide() {
    auto run = [](QVariantAnimation *animation, double from, double to) {
        animation->stop();
        animation->setStartValue(from);
        animation->setEndValue(to);
        animation->start();
    };
    run(m_panelAnimation, m_panelIn, (!m_sideNavHidden || m_sideNavPeek) ? 1.0 : 0.0);
    run(m_contentAnimation, m_contentIn, m_sideNavHidden ? 0.0 : 1.0);
    if (m_sideNav) m_sideNav->setPanelHidden(m_sideNavHidden);
    placeAll();
}

bool MainPage::eventFilter(QObject *watched, QEvent *event) {
    // Only a peek ends when the pointer leaves; a panel that is not hidden stays. The event itself
    // is passed on, so the panel still handles its own leave.
    if (watched == m_sideNav && event->type() == QEvent::Leave && m_sideNavHidden && m_sideNavPeek)
        setSideNavPeek(false);
    return KitWidget::eventFilter(watched, event);
}

// The compact counterpart of navigateToDesktop. The index is kept even without a switcher, and
// buildCompact applies it when it makes one.
void MainPage::navigateTo(int index) {
    if (index < 0 || index >= 3 || index == m_currentIndex) return;
    m_currentIndex = index;
    if (m_compactSwitcher) m_compactSwitcher->setIndex(index);
    refreshSelection();
}

void MainPage::navigateToDesktop(int index) {
    if (index < 0 || index >= 3) return;
    // Changes only the cubit; pages and bars follow through the stateChanged connection made in
    // the constructor.
    m_tabs->setActiveTabDestination(destinationAt(index));
}

void MainPage::onFabTap() {
    switch (m_currentIndex) {
    case 0: {
        QVariantMap extra;
        auto *page = qobject_cast<ActivitiesPage *>(m_compactPages.value(0));
        if (const auto day = page ? page->getInitialDueDateForNewActivity(false) : std::nullopt)
            extra.insert(QStringLiteral("initialDueDate"), *day);
        else
            extra.insert(QStringLiteral("initialDueDate"), QVariant());
        // The pattern is passed literally: ":id" is a non-empty segment, so the router matches it
        // to the activity-detail route.
        m_deps.router.push(QStringLiteral("/activities/:id"), extra);
        break;
    }
    case 1:
        m_deps.router.push(QStringLiteral("/knowledge/:id"));
        break;
    default:
        showTagEditor();
        break;
    }
}

void MainPage::onDesktopAddTap() {
    const AppTab &tab = m_tabs->state().activeTab();
    switch (tab.destination()) {
    case TabDestination::activities: {
        auto *page = qobject_cast<ActivitiesPage *>(tab.handles().activitiesPage.data());
        const std::optional<QDateTime> start =
            page ? page->getInitialDueDateForNewActivity(true) : std::nullopt;
        showActivityDetailOverlay(overlayContext(), std::nullopt, start);
        break;
    }
    case TabDestination::knowledge:
        // The editor opens inside the active tab through pageFor, so each tab keeps its own stack
        // of pages. Without a navigator for the tab nothing happens.
        if (DesktopTabNavigator *navigator = m_navigators.value(tab.id()))
            navigator->pushNamed(QStringLiteral("/tab/knowledge-editor"));
        break;
    case TabDestination::tags:
        showTagEditor();
        break;
    }
}

void MainPage::openSearch() {
    if (!m_deps.tagsBloc || !m_deps.activitiesBloc || !m_deps.knowledgeBloc) return;
    // The search starts where the user is: the compact page, or the active tab's destination.
    const bool compact = !isDesktopShell();
    const int shown = compact ? m_currentIndex : int(m_tabs->state().activeTab().destination());
    const SearchContext context = shown == 0   ? SearchContext::activities
                                  : shown == 2 ? SearchContext::tags
                                               : SearchContext::knowledge;
    SearchOverlay::show(
        overlayContext(), {*m_deps.activitiesBloc, *m_deps.knowledgeBloc, *m_deps.tagsBloc},
        [this, compact](const Activity &activity) { locateActivity(activity, compact); },
        {.onActivity = [this](const Activity &activity) { openActivityFromSearch(activity); },
         .onKnowledge = [this](const KnowledgeItem &item) { openKnowledgeFromSearch(item); },
         .onTag = [this](const Tag &tag) { openTagFromSearch(tag); }},
        context);
}

// Entries that don't belong to the screen, and hidden ones, don't count, so those leave the tab
// and search keys working. The const_cast is needed because the host is looked up from a non-const
// widget.
bool MainPage::somethingFloats() const {
    if (OverlayHost *host = OverlayHost::of(const_cast<MainPage *>(this))) {
        for (const OverlayEntry *entry : host->entries()) {
            if (entry->belongsToScreen() && entry->isVisible()) return true;
        }
    }
    return false;
}

void MainPage::openSearchByKeys() {
    // A dialog, sheet or menu (the search itself included) lies over the buttons: the keys do
    // what a click could do, nothing.
    if (!somethingFloats()) openSearch();
}

void MainPage::locateActivity(const Activity &activity, bool compact) {
    // The layout the search was opened in decides, and the activities page scrolls once it shows.
    if (compact) {
        navigateTo(0);
        // The timer is bound to this page, so it is dropped if the page is deleted first. The
        // activity is copied into it, since the caller's reference may be gone by then.
        QTimer::singleShot(0, this, [this, activity] {
            if (auto *page = qobject_cast<ActivitiesPage *>(m_compactPages.value(0)))
                page->scrollToActivity(activity);
        });
        return;
    }
    m_tabs->setActiveTabDestination(TabDestination::activities);
    QTimer::singleShot(0, this, [this, activity] {
        // Read again when the timer fires, because the destination change may only then have given
        // the tab its activities page.
        const AppTab &tab = m_tabs->state().activeTab();
        if (auto *page = qobject_cast<ActivitiesPage *>(tab.handles().activitiesPage.data()))
            page->scrollToActivity(activity);
    });
}

void MainPage::openActivityFromSearch(const Activity &activity) {
    showActivityDetailOverlay(overlayContext(), activity);
}

void MainPage::openKnowledgeFromSearch(const KnowledgeItem &item) {
    if (!m_deps.knowledgeBloc) return;
    // The context decides where the editor opens: over the whole page when compact, or in the
    // active tab's own navigator on desktop, so that the tab bar stays usable.
    QWidget *context = this;
    if (isDesktopShell()) {
        DesktopTabNavigator *navigator = m_navigators.value(m_tabs->state().activeTabId);
        if (!navigator) return;
        context = navigator->navigator();
    }
    openKnowledgeEditor(context, *m_deps.knowledgeBloc, item, m_deps.clock);
}

void MainPage::openTagFromSearch(const Tag &tag) {
    // openRecord takes over the new page and deletes it when there is no tab to show it in.
    openRecord(makeTagDetailPage(tag), tag.id(), QLatin1String(DesktopTabNavigator::kTagDetail));
}

void MainPage::openSettings() {
    if (m_deps.openSettings) m_deps.openSettings(overlayContext());
}

void MainPage::toggleSideNavHidden() {
    m_sideNavHidden = !m_sideNavHidden;
    // Pressed during a peek, the button pins the panel: it is already in, so only the content
    // moves aside. Keeping the peek flag would make the next hide leave the panel open.
    m_sideNavPeek = false;
    animateSide();
}

void MainPage::setSideNavPeek(bool peek) {
    // Repeated enter or leave events with the same wish would otherwise restart the animations.
    if (peek == m_sideNavPeek) return;
    m_sideNavPeek = peek;
    animateSide();
}

// The argument is the present state, not the wanted one: true stores "narrow". The member
// m_leftNavStyle is left alone here and changes only in onSettings.
void MainPage::toggleSideNavWidth(bool wide) {
    SettingsHelper(m_deps.settings)
        .setDesktopLeftNavStyle(wide ? QStringLiteral("narrow") : QStringLiteral("wide"));
}

// Owns the page from the call on: it is either pushed onto a navigator or deleted. The kind and id
// go along as route settings, the same pair that restoreOpenRecords uses when it reopens a record.
void MainPage::openRecord(QWidget *page, const QString &id, const QString &kind) {
    if (isDesktopShell()) {
        DesktopTabNavigator *navigator = m_navigators.value(m_tabs->state().activeTabId);
        if (!navigator) {
            delete page;
            return;
        }
        navigator->navigator()->push(page, RouteSettings{kind, id}, RouteTransition::fadeScale);
        return;
    }
    NavigatorTransitions::pushFadeScale(this, page, RouteSettings{kind, id});
}

// Turns a saved kind and id back into a page. Null covers a failed read, a record that no longer
// exists and an unknown kind, and the caller skips all three alike. The record is taken by value
// because the coroutine reads it again after waiting.
QCoro::Task<QWidget *> MainPage::buildRecordPage(OpenRecord record) {
    if (record.kind == QLatin1String(DesktopTabNavigator::kKnowledgeEditor)) {
        // Only live pages: a page deleted since the tab was saved must not come back to be edited.
        auto items = co_await m_deps.knowledge.getItems();
        if (!items) co_return nullptr;
        const auto found = std::find_if(items->cbegin(), items->cend(),
                                        [&](const KnowledgeItem &item) { return item.id() == record.id; });
        if (found == items->cend()) co_return nullptr;
        if (!m_deps.makeKnowledgeEditorPage) {
            // An untitled record needs a readable tab name, so the translated word is used in
            // place of the empty title.
            const QString title = found->title().isEmpty() ? l10n()->untitled() : found->title();
            co_return new TabTitleSetter(title,
                                         PlaceholderScreens::page(QStringLiteral("KnowledgeEditorPage")));
        }
        co_return m_deps.makeKnowledgeEditorPage(*found);
    }
    if (record.kind == QLatin1String(DesktopTabNavigator::kTagDetail)) {
        auto tags = co_await m_deps.tags.getTags();
        if (!tags) co_return nullptr;
        for (const Tag &tag : *tags)
            if (tag.id() == record.id) co_return makeTagDetailPage(tag);
        co_return nullptr;
    }
    co_return nullptr;
}

QCoro::Task<> MainPage::restoreOpenRecords() {
    const auto session = m_tabs->pendingSession();
    // Cleared before the first wait, so that a second call would find nothing left to restore.
    m_tabs->clearPendingSession();
    if (!session) co_return;
    QPointer<MainPage> alive(this);
    const QList<AppTab> tabs = m_tabs->state().tabs;
    // Saved tabs are paired with the current ones by position. With three saved and two present,
    // the third is left out.
    for (int i = 0; i < session->tabs.size() && i < tabs.size(); ++i) {
        if (session->tabs[i].openStack.isEmpty()) continue;
        const QString tabId = tabs[i].id();
        if (!m_navigators.value(tabId)) continue;
        // Records are awaited one at a time in saved order, so the last one ends up on top of the
        // tab's stack.
        for (const OpenRecord &record : session->tabs[i].openStack) {
            QWidget *page = co_await buildRecordPage(record);
            // Deleting a null page does nothing, so one branch serves both cases: a page that
            // couldn't be built is skipped, while a vanished main page ends the whole restore.
            if (!alive || !page) {
                delete page;
                if (!alive) co_return;
                continue;
            }
            // Looked up again after the wait, because the tab may have been closed in the
            // meantime; the page then has no owner and is deleted here.
            DesktopTabNavigator *navigator = m_navigators.value(tabId);
            if (!navigator) {
                delete page;
                continue;
            }
            navigator->navigator()->push(page, RouteSettings{record.kind, record.id},
                                         RouteTransition::fadeScale);
        }
    }
}
