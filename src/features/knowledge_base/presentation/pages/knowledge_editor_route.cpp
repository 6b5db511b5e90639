#include "features/knowledge_base/presentation/pages/knowledge_editor_route.h"

#include "app/placeholders/placeholder_page.h"
#include "app/placeholders/placeholder_screens.h"
#include "app/shell/tabs/tab_navigator.h"
#include "shared/animations/page_navigator.h"

void openKnowledgeEditor(QWidget *context, const std::optional<KnowledgeItem> &item) {
    QWidget *page = PlaceholderScreens::page(QStringLiteral("KnowledgeEditorPage"));
    const QVariant argument = item ? QVariant(item->id()) : QVariant();
    NavigatorTransitions::pushFadeScale(
        context, page, RouteSettings{QLatin1String(DesktopTabNavigator::kKnowledgeEditor), argument});
}
