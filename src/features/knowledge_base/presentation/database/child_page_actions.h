#pragma once

#include "features/knowledge_base/domain/entities/knowledge_item.h"
#include "features/knowledge_base/presentation/bloc/knowledge_state.h"
#include "features/knowledge_base/presentation/database/db_page_context.h"

#include <functional>
#include <optional>

class Clock;
class KnowledgeBloc;

// How a child page is found, made, renamed, deleted and opened from inside another page. All
// on the UI thread; writes go to `KnowledgeBloc` and show in its list later.
class ChildPageActions {
public:
    using Closed = std::function<void(std::optional<KnowledgeItem> saved)>;
    // Shows the editor over the page, as a dialog or a pushed page; `closed` gets the page as the
    // editor last saved it, or none when it saved nothing (it was deleted there).
    using Opener = std::function<void(const KnowledgeItem &page, bool popup,
                                      std::optional<DbPageContext> context, Closed closed)>;

    ChildPageActions(KnowledgeBloc &bloc, Clock &clock, Opener opener = {});

    static std::optional<KnowledgeItem> findChildPage(const KnowledgeState &state,
                                                      const std::optional<QString> &id);
    // Returned at once, before the store has it.
    KnowledgeItem createChildPage(const QString &parentId, const QString &title);
    // None when the page is not listed or already has that title; nothing is sent then.
    std::optional<KnowledgeItem> renameChildPage(const QString &id, const QString &title);
    void deleteChildPage(const std::optional<QString> &id);
    // Told each page `deleteChildPage` deletes, once the deletion is sent: the editor of the page
    // that holds it keeps it with the undo step of the edit.
    void setOnDeleted(std::function<void(const QString &id)> onDeleted) {
        m_onDeleted = std::move(onDeleted);
    }
    // `done` gets the saved page, else the listed one, else the given one; nothing opens, and
    // `done` gets none at once, when there is no page to open.
    void openChildPage(const QString &id, const std::optional<KnowledgeItem> &page, bool popup,
                       std::optional<DbPageContext> context, Closed done);

    KnowledgeBloc &bloc() const { return m_bloc; }

private:
    KnowledgeBloc &m_bloc;
    Clock &m_clock;
    Opener m_opener;
    std::function<void(const QString &id)> m_onDeleted;
};
