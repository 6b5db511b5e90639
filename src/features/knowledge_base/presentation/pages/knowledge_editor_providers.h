#pragma once

#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"

#include <QObject>

#include <functional>
#include <optional>

// What the page editor works with in the application (the platform's file dialogs, the tags, the
// settings, the store's page states), made available to every view below a widget: the
// application installs it on its top widget, so a screen that opens a page needs only itself to
// open it as the application builds it.
class KnowledgeEditorProviders final : public QObject {
    Q_OBJECT
public:
    // `resolve` is asked each time an editor opens. Replaces any set installed on `scope` before.
    static void install(QWidget *scope, std::function<KnowledgeEditorPage::Dependencies()> resolve);
    // The set of the nearest enclosing scope; none when no scope above `context` has one.
    static std::optional<KnowledgeEditorPage::Dependencies> of(const QWidget *context);
    // The enclosing set, else `fallback` (a screen shown on its own, as in a gallery scene).
    static KnowledgeEditorPage::Dependencies orFallback(const QWidget *context,
                                                        KnowledgeEditorPage::Dependencies fallback);

private:
    KnowledgeEditorProviders(std::function<KnowledgeEditorPage::Dependencies()> resolve, QObject *parent)
        : QObject(parent), m_resolve(std::move(resolve)) {}

    std::function<KnowledgeEditorPage::Dependencies()> m_resolve;
};
