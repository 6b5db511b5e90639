/*
 * Resolves the dependencies first, builds the page with no parent, then hands it to the navigator
 * push together with its route settings.
 */
#include "features/knowledge_base/presentation/pages/knowledge_editor_route.h"

#include "app/shell/tabs/tab_navigator.h"
#include "core/clock/system_clock.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_providers.h"
#include "shared/animations/page_navigator.h"

void openKnowledgeEditor(QWidget *context, KnowledgeBloc &knowledge, const std::optional<KnowledgeItem> &item,
                         Clock *clock) {
    // Static because the page keeps its dependencies, a clock reference among them, and outlives
    // this call.
    static SystemClock systemClock;
    auto *page = new KnowledgeEditorPage(
        KnowledgeEditorProviders::orFallback(context, {knowledge, clock ? *clock : systemClock}), item);
    const QVariant argument = item ? QVariant(item->id()) : QVariant();
    NavigatorTransitions::pushFadeScale(
        context, page, RouteSettings{QLatin1String(DesktopTabNavigator::kKnowledgeEditor), argument});
}
