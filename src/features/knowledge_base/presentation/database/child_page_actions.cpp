/*
 * Finds, creates, renames, deletes and opens the pages that hang under another page. Lookups read
 * the bloc's loaded list, while writes are sent to it as events and appear in that list later. So
 * creating and renaming return the resulting page themselves, and opening accepts a page the list
 * may not hold yet.
 */
#include "features/knowledge_base/presentation/database/child_page_actions.h"

#include "core/clock/clock.h"
#include "features/knowledge_base/domain/document/editor_block.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"

#include <QPointer>

ChildPageActions::ChildPageActions(KnowledgeBloc &bloc, Clock &clock, Opener opener)
    : m_bloc(bloc), m_clock(clock), m_opener(std::move(opener)) {}

// Gives a copy of the listed page. An unset or empty id, a state that is not loaded and an
// unlisted page all give none, so none does not prove that the page was deleted.
std::optional<KnowledgeItem> ChildPageActions::findChildPage(const KnowledgeState &state,
                                                             const std::optional<QString> &id) {
    if (!id || id->isEmpty()) return std::nullopt;
    const auto *loaded = std::get_if<KnowledgeLoaded>(&state);
    if (!loaded) return std::nullopt;
    for (const auto &item : loaded->items) {
        if (item.id() == *id) return item;
    }
    return std::nullopt;
}

KnowledgeItem ChildPageActions::createChildPage(const QString &parentId, const QString &title) {
    const QDateTime now = m_clock.now();
    // Made empty here, so that its editor opens it without reading the store.
    KnowledgeItem page({.id = newBlockId(),
                        .title = title,
                        .content = QString(),
                        .parentId = parentId,
                        .createdAt = now,
                        .updatedAt = now});
    m_bloc.add(AddKnowledgeItemEvent{page});
    return page;
}

// The returned copy carries the new title and time for immediate use; the event carries the title
// alone.
std::optional<KnowledgeItem> ChildPageActions::renameChildPage(const QString &id, const QString &title) {
    const auto page = findChildPage(m_bloc.state(), id);
    if (!page || page->title() == title) return std::nullopt;
    KnowledgeItem renamed = page->copyWith({.title = title, .updatedAt = m_clock.now()});
    // Only the title: the rest of the loaded copy may be older than the page's last save.
    m_bloc.add(UpdateKnowledgeItemEvent{id, {.title = title}});
    return renamed;
}

void ChildPageActions::deleteChildPage(const std::optional<QString> &id) {
    // A row that never got a page has no id, and callers may pass that on unchecked.
    if (!id || id->isEmpty()) return;
    m_bloc.add(DeleteKnowledgeItemEvent{*id});
    if (m_onDeleted) m_onDeleted(*id);
}

void ChildPageActions::openChildPage(const QString &id, const std::optional<KnowledgeItem> &page, bool popup,
                                     std::optional<DbPageContext> context, Closed done) {
    // A page just created is passed in, because the list may not have it yet; without one the
    // listed copy is opened.
    const auto shown = page ? page : findChildPage(m_bloc.state(), id);
    if (!shown || !m_opener) {
        if (done) done(std::nullopt);
        return;
    }
    // The editor may close after the bloc is gone; the answer then falls back to the page passed
    // in.
    QPointer<KnowledgeBloc> bloc(&m_bloc);
    m_opener(*shown, popup, std::move(context),
             [bloc, id, page, done = std::move(done)](std::optional<KnowledgeItem> saved) {
                 if (!done) return;
                 if (saved) return done(saved);
                 const auto listed = bloc ? findChildPage(bloc->state(), id) : std::nullopt;
                 done(listed ? listed : page);
             });
}
