#pragma once

#include "journey_app.h"

#include "features/knowledge_base/domain/document/editor_document.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class KnowledgeEditorPage;

// The stored document of the page of that title; none while it is not stored or not readable.
DocumentPtr storedPage(const QString &databaseFile, const QString &title);

template <typename T>
QList<std::shared_ptr<const T>> blocksOf(const DocumentPtr &document) {
    QList<std::shared_ptr<const T>> found;
    if (!document) return found;
    for (const BlockPtr &block : document->blocks())
        if (auto typed = std::dynamic_pointer_cast<const T>(block)) found.append(typed);
    return found;
}

// A scene that writes a page in the block editor as a guest.
class PageScene : public JourneyScene {
protected:
    // The knowledge destination, then a new page from the add button, its title typed.
    KnowledgeEditorPage *newPage(const QString &title);
    // Types a slash command into the empty line the caret is in and runs it.
    void slash(const QString &command);
    DocumentPtr stored(const QString &title) { return storedPage(databasePath(), title); }
    // Waits for the autosave to store what `check` looks for.
    bool storedSoon(const QString &title, const std::function<bool(const DocumentPtr &)> &check);
};
