/*
 * Hangs a callback on a scope widget as a direct child object and finds it again by climbing the
 * parent chain, running it at each lookup rather than caching its result.
 */
#include "features/knowledge_base/presentation/pages/knowledge_editor_providers.h"

#include <QWidget>

void KnowledgeEditorProviders::install(QWidget *scope,
                                       std::function<KnowledgeEditorPage::Dependencies()> resolve) {
    if (!scope) return;
    // The old provider must go first, or lookups could still find it; deleting null does nothing.
    delete scope->findChild<KnowledgeEditorProviders *>(QString(), Qt::FindDirectChildrenOnly);
    auto *providers = new KnowledgeEditorProviders(std::move(resolve), scope);
    providers->setObjectName(QStringLiteral("KnowledgeEditorProviders"));
}

std::optional<KnowledgeEditorPage::Dependencies> KnowledgeEditorProviders::of(const QWidget *context) {
    // The walk starts at the widget itself, and a provider with an empty callback is passed over
    // for one further up.
    for (const QWidget *w = context; w; w = w->parentWidget())
        if (const auto *providers =
                w->findChild<KnowledgeEditorProviders *>(QString(), Qt::FindDirectChildrenOnly))
            if (providers->m_resolve) return providers->m_resolve();
    return std::nullopt;
}

KnowledgeEditorPage::Dependencies
KnowledgeEditorProviders::orFallback(const QWidget *context, KnowledgeEditorPage::Dependencies fallback) {
    if (auto found = of(context)) return *std::move(found);
    return fallback;
}
