/*
 * Builds the widgets of one desktop tab: a page navigator that fills it, over a root page that
 * switches between the destinations. Pushes and pops are mirrored into the tab's handles as a
 * depth and a stack of records to reopen, and `onChange` runs when that stack changes. The root
 * page listens to the cubit instead and follows its own tab's destination.
 */
#include "app/shell/tabs/tab_navigator.h"

#include "app/shell/components/scaled_page_switcher.h"
#include "app/shell/tabs/tabs_cubit.h"
#include "shared/animations/page_navigator.h"

DesktopTabNavigator::DesktopTabNavigator(const AppTab &tab, TabsCubit &tabs, const TabPages &pages,
                                         std::function<void()> onChange, QWidget *parent)
    : TabTitleScope(tab.handles(), parent), m_tab(tab), m_pages(pages), m_navigator(new PageNavigator(this)) {
    m_navigator->setObjectName(QStringLiteral("tab_") + tab.id());
    m_navigator->setRoot(new TabRootPage(tab, tabs, pages));
    tab.handles().navigator = m_navigator;

    // The lambdas keep this bare pointer, so the handles must outlive the connections, which end
    // with this widget.
    TabHandles *handles = &tab.handles();
    connect(m_navigator, &PageNavigator::pushed, this,
            [this, handles, onChange](const RouteSettings &settings) {
                // The root is not counted: a push that leaves the navigator at depth 1 adds
                // nothing.
                if (m_navigator->depth() > 1) handles->setDepth(handles->depth() + 1);
                if (auto record = recordOf(settings.name, settings.arguments)) {
                    handles->openStack << *record;
                    onChange();
                }
            });
    connect(m_navigator, &PageNavigator::popped, this, [handles, onChange](const RouteSettings &settings) {
        if (handles->depth() > 0) handles->setDepth(handles->depth() - 1);
        // The same test as on the push, so popping a page without a record leaves the stack alone.
        // The last record goes without being compared, which relies on pages closing in reverse
        // order.
        if (recordOf(settings.name, settings.arguments) && !handles->openStack.isEmpty()) {
            handles->openStack.removeLast();
            onChange();
        }
    });
}

std::optional<OpenRecord> DesktopTabNavigator::recordOf(const QString &name, const QVariant &arguments) {
    if (name != QLatin1String(kKnowledgeEditor) && name != QLatin1String(kTagDetail)) return std::nullopt;
    // A record keeps its argument as text, so a push without a string argument leaves none.
    if (arguments.typeId() != QMetaType::QString) return std::nullopt;
    return OpenRecord{name, arguments.toString()};
}

bool DesktopTabNavigator::pushNamed(const QString &name, const QVariant &arguments) {
    QWidget *page = m_pages.named ? m_pages.named(name, arguments) : nullptr;
    if (!page) return false;
    // Plain routes without a name of their own, so they are never reopened.
    m_navigator->push(page, RouteSettings{}, RouteTransition::swipeBack);
    return true;
}

void DesktopTabNavigator::resizeEvent(QResizeEvent *) {
    m_navigator->setGeometry(rect());
}

TabRootPage::TabRootPage(const AppTab &tab, TabsCubit &tabs, const TabPages &pages, QWidget *parent)
    : QWidget(parent), m_tab(tab), m_tabs(tabs), m_switcher(new ScaledPageSwitcher(this)),
      m_shown(tab.destination()) {
    // The order must match the enum's values, since `int(destination)` is the index into these
    // pages.
    for (TabDestination destination :
         {TabDestination::activities, TabDestination::knowledge, TabDestination::tags})
        m_pages << pages.destination(destination, tab);
    m_switcher->setPages(m_pages);
    // Not shown yet, so the first destination stands at once.
    m_switcher->setIndex(int(m_shown));
    tab.handles().activitiesPage = m_pages[0];
    connect(&tabs, &StateHolder::stateChanged, this, &TabRootPage::follow);
}

void TabRootPage::follow() {
    // Starting from the shown destination means a tab no longer in the state keeps its page.
    TabDestination destination = m_shown;
    for (const AppTab &tab : m_tabs.state().tabs)
        if (tab.id() == m_tab.id()) destination = tab.destination();
    if (destination == m_shown) return;
    m_shown = destination;
    m_switcher->setIndex(int(destination));
}

void TabRootPage::resizeEvent(QResizeEvent *) {
    m_switcher->setGeometry(rect());
}
