/*
 * Keeps a resolver as a direct child object of a widget and finds it again by walking up the
 * parents of a view.
 */
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_providers.h"

#include <QWidget>

void ActivityDetailProviders::install(QWidget *scope, std::function<ActivityDetailDependencies()> resolve) {
    if (!scope) return;
    // Removed first, so that a scope holds one set; deleting null does nothing.
    delete scope->findChild<ActivityDetailProviders *>(QString(), Qt::FindDirectChildrenOnly);
    auto *providers = new ActivityDetailProviders(std::move(resolve), scope);
    providers->setObjectName(QStringLiteral("ActivityDetailProviders"));
}

std::optional<ActivityDetailDependencies> ActivityDetailProviders::of(const QWidget *context) {
    // The search starts at `context` itself and passes over a set whose resolver is empty.
    for (const QWidget *w = context; w; w = w->parentWidget())
        if (const auto *providers =
                w->findChild<ActivityDetailProviders *>(QString(), Qt::FindDirectChildrenOnly))
            if (providers->m_resolve) return providers->m_resolve();
    return std::nullopt;
}
