#pragma once

// A journey's start on a new page of the knowledge base, and the page as the store holds it.
#include "journey_app.h"
#include "journey_home.h"

#include "app/shell/components/nav_pills.h"
#include "app/shell/main_page.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/editor_document.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "features/knowledge_base/presentation/pages/knowledge_base_page.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"
#include "shared/widgets/navigation/desktop_bottom_nav_bar.h"
#include "shared/widgets/navigation/nav_bar_action_icon.h"
#include "shared/widgets/navigation/nav_bar_icon_button.h"

#include <functional>
#include <memory>

// The stored document of the page of that title; none while it is not stored or not readable.
inline DocumentPtr storedPage(const QString &databaseFile, const QString &title) {
    const QVariant content =
        readValue(databaseFile,
                  QStringLiteral("SELECT content FROM knowledge_items WHERE title = '%1' AND is_deleted = 0")
                      .arg(title));
    if (!content.isValid()) return nullptr;
    auto document = BlockSerializer::deserialize(content.toString());
    return document ? *document : nullptr;
}

template <typename T>
QList<std::shared_ptr<const T>> blocksOf(const DocumentPtr &document) {
    QList<std::shared_ptr<const T>> found;
    if (!document) return found;
    for (const BlockPtr &block : document->blocks())
        if (auto typed = std::dynamic_pointer_cast<const T>(block)) found.append(typed);
    return found;
}

class PageScene : public JourneyScene {
protected:
    // The knowledge destination, then a new page from the add button, its title typed.
    KnowledgeEditorPage *newPage(const QString &title) {
        MainPage *page = continueAsGuest();
        if (!page) return nullptr;
        auto *nav = findVisible<DesktopBottomNavBar>(page);
        EXPECT_TRUE(nav);
        if (!nav) return nullptr;
        // As a user does: clicked once the page's entrance is over and the button is under the pointer.
        QWidget *knowledge = nav->button(1);
        const QPoint centre = knowledge->mapTo(&window(), knowledge->rect().center());
        EXPECT_TRUE(eventually([&] {
            QWidget *under = window().childAt(centre);
            return under && (under == knowledge || knowledge->isAncestorOf(under));
        })) << "the knowledge button is covered";
        click(knowledge);
        EXPECT_TRUE(eventually([&] { return findVisible<KnowledgeBasePage>(page) != nullptr; }))
            << "the knowledge destination did not open";
        auto *pill = findVisible<ActionsPill>(page);
        click(pill->addButton());
        KnowledgeEditorPage *editor = nullptr;
        EXPECT_TRUE(eventually([&] {
            editor = findVisible<KnowledgeEditorPage>(page);
            return editor && editor->editor()->isTitleLive();
        })) << "the add button opened no page with its title ready";
        if (!editor) return nullptr;
        type(title);
        key(Qt::Key_Return);
        return editor;
    }

    // Types a slash command into the empty line the caret is in and runs it.
    void slash(const QString &command) {
        type(QStringLiteral("/") + command);
        idle(std::chrono::milliseconds(200));
        key(Qt::Key_Return);
    }

    DocumentPtr stored(const QString &title) { return storedPage(databasePath(), title); }

    // Waits for the autosave to store what `check` looks for.
    bool storedSoon(const QString &title, const std::function<bool(const DocumentPtr &)> &check) {
        return eventually([&] { return check(stored(title)); }, std::chrono::seconds(30));
    }
};
