/*
 * Maps tab destinations to fixed names and translated labels, and makes tabs whose changing parts
 * sit in one shared handles object. Its setters signal only real changes, so a listener may run
 * layout work on each signal.
 */
#include "app/shell/tabs/app_tab.h"

#include "shared/animations/page_navigator.h"
#include "shared/utils/app_localizations_x.h"

#include <QWidget>

#include <QUuid>

QString TabDestinationX::name(TabDestination destination) {
    switch (destination) {
    case TabDestination::activities:
        return QStringLiteral("activities");
    case TabDestination::knowledge:
        return QStringLiteral("knowledge");
    case TabDestination::tags:
        return QStringLiteral("tags");
    }
    return QStringLiteral("activities");
}

// Searches through name(), so both directions share one spelling. A new destination must join this
// list as well as the switch, or its name reads back as activities.
TabDestination TabDestinationX::fromName(const QString &name) {
    for (TabDestination destination :
         {TabDestination::activities, TabDestination::knowledge, TabDestination::tags})
        if (TabDestinationX::name(destination) == name) return destination;
    return TabDestination::activities;
}

// Takes the language from the widget's locale, or from the default QLocale when context is null.
QString TabDestinationX::localizedLabel(TabDestination destination, const QWidget *context) {
    const auto l10n = AppLocalizationsX::l10n(context ? context->locale() : QLocale());
    switch (destination) {
    case TabDestination::activities:
        return l10n->navActivities();
    case TabDestination::knowledge:
        return l10n->navKnowledgeBase();
    case TabDestination::tags:
        return l10n->navTags();
    }
    return {};
}

void TabHandles::setTitle(std::optional<QString> title) {
    if (title == m_title) return;
    m_title = std::move(title);
    emit titleChanged();
}

void TabHandles::setDepth(int depth) {
    if (depth == m_depth) return;
    m_depth = depth;
    emit depthChanged();
}

AppTab AppTab::create(TabDestination destination) {
    return AppTab(QUuid::createUuid().toString(QUuid::WithoutBraces), destination,
                  std::make_shared<TabHandles>());
}

// Pops until the navigator reports nothing left. The pointer is null before the navigator is built
// and after it is destroyed, and then nothing happens.
void AppTab::popToRoot() const {
    if (PageNavigator *navigator = m_handles->navigator)
        while (navigator->pop()) {
        }
}
