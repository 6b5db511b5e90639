/*
 * Connects the page of one tag to the tag, activity and knowledge holders. A state change in any
 * of them runs feedShell, which reads all three again and hands the shell newly derived lists.
 * User actions come back from the shell as callbacks that send events or open another page, and
 * the result of an event shows once the holder's state changes. The shell is built for one width
 * class and for having a way back or not, and mountShell replaces it when either no longer fits.
 */
#include "features/tags/presentation/pages/tag_detail_page.h"

#include "app/shell/tabs/app_tab.h"
#include "app/shell/tabs/tab_title_scope.h"
#include "core/tags/bloc/tags_bloc.h"
#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_providers.h"
#include "features/knowledge_base/presentation/widgets/favorites/favorites_panel.h"
#include "features/tags/domain/move_onto_target.h"
#include "features/tags/domain/tag_detail_lists.h"
#include "features/tags/domain/tag_lookup.h"
#include "features/tags/presentation/widgets/tag_detail_shell.h"
#include "features/tags/presentation/widgets/tag_editor/show_tag_editor.h"
#include "shared/animations/page_navigator.h"

#include <QVBoxLayout>

namespace {

// An empty list stands both for no pages and for pages that are not loaded yet.
QList<KnowledgeItem> loadedPages(const KnowledgeBloc &bloc) {
    if (const auto *loaded = std::get_if<KnowledgeLoaded>(&bloc.state())) return loaded->items;
    return {};
}

} // namespace

TagDetailPage::TagDetailPage(Dependencies dependencies, Tag tag, QWidget *parent)
    : KitWidget(parent), m_deps(dependencies), m_opened(std::move(tag)), m_holder(new QWidget),
      m_title(new TabTitleSetter(m_opened.name(), m_holder, this)) {
    setObjectName(QStringLiteral("TagDetailPage"));
    // The shell follows the holder's size by hand: a shell swapped in for another width class
    // must fill the page at once, not after a posted layout pass.
    m_holder->installEventFilter(this);
    connect(&m_deps.tags, &StateHolder::stateChanged, this, [this] { feedShell(); });
    connect(&m_deps.activities, &StateHolder::stateChanged, this, [this] { feedShell(); });
    connect(&m_deps.knowledge, &StateHolder::stateChanged, this, [this] { feedShell(); });
    // The page is not on its navigator yet, so this first shell is normally built without a way
    // back; showEvent corrects that.
    mountShell();
}

Tag TagDetailPage::tag() const {
    // m_opened supplies the id, and its other values are used only when the tag is no longer in
    // the state.
    return currentTag(m_deps.tags.state(), m_opened);
}

TagDetailShell *TagDetailPage::shell() const {
    return m_shell;
}

bool TagDetailPage::canGoBack() const {
    const PageNavigator *navigator = PageNavigator::of(const_cast<TagDetailPage *>(this));
    // A page at the bottom of the stack has nothing to return to, and one covered by another must
    // not pop the page above it.
    return navigator && navigator->depth() > 1 && navigator->currentPage() == this;
}

void TagDetailPage::mountShell() {
    const bool compact = sizeClass() == WindowSizeClass::compact;
    // Both conditions the shell is built for are recorded here, and the event handlers compare
    // against them to decide on a rebuild.
    m_shellIsCompact = compact;
    m_builtWithBack = canGoBack();
    TagDetailShell::Actions actions{
        .onBack = m_builtWithBack ? std::function<void()>([this] {
            // The navigator is looked up at the time of the tap, so nothing is held that could
            // have gone since the shell was built.
            if (PageNavigator *navigator = PageNavigator::of(this)) navigator->pop();
        })
                                  : std::function<void()>(),
        .onEdit = [this] { editTag(); },
        .onCreatePage = [this] { createEntry(); },
        .onOpenPage = [this](const KnowledgeItem &page) { openEditor(page); },
        .onToggleFavorite = [this](const KnowledgeItem &page) { toggleFavorite(page); },
        .onShowFavorites = [this] { showFavorites(); },
        .onReorderPages = [this](const QString &dragged,
                                 const QString &target) { reorderItems(dragged, target); },
        .onUpdatePage =
            [this](const QString &id, const KnowledgeItemPatch &patch) {
                m_deps.knowledge.add(UpdateKnowledgeItemEvent{id, patch});
            },
        .onDeletePage = [this](const QString &id) { m_deps.knowledge.add(DeleteKnowledgeItemEvent{id}); },
    };
    auto *shell =
        new TagDetailShell({m_deps.activities, m_deps.clock, m_deps.settings}, compact, std::move(actions));
    QWidget *old = m_shell;
    // m_shell has to point to the new shell before feedShell runs, or the data would go to the old
    // one.
    m_shell = shell;
    shell->setParent(m_holder);
    shell->setGeometry(m_holder->rect());
    // A child added to a parent that is already visible stays hidden until it is shown.
    shell->show();
    if (old) {
        // Hidden at once so the two shells do not overlap. Deletion waits for the event loop, as a
        // call from the old shell may still be on the stack.
        old->hide();
        old->deleteLater();
    }
    // The new shell starts without data and would stay empty until the next state change.
    feedShell();
}

void TagDetailPage::feedShell() {
    // There is nothing to fill before the first shell is mounted.
    if (!m_shell) return;
    const Tag shown = tag();
    // Set on every feed, so a rename also reaches the tab title.
    m_title->setTitle(shown.name());
    QList<Activity> activities;
    QList<ActivityException> exceptions;
    // Until the activities are loaded both lists stay empty, and the rest of the page is filled
    // all the same.
    if (const auto *loaded = std::get_if<ActivitiesLoaded>(&m_deps.activities.state())) {
        activities = loaded->activities;
        exceptions = loaded->exceptions;
    }
    const QList<KnowledgeItem> pages = loadedPages(m_deps.knowledge);
    // The shell gets the lists of this tag and, beside them, all tags and all pages.
    m_shell->setData(shown, TagDetailLists::derive(shown.id(), activities, exceptions, pages),
                     m_deps.tags.state().tags(), pages);
}

void TagDetailPage::editTag() {
    // The editor's callback can run after this page has been deleted, and the pointer is then
    // null.
    QPointer<TagDetailPage> self(this);
    // The editor starts from the tag as stored now, never from the value the page opened with.
    showTagEditor(
        this, m_deps.tags, tag(),
        [self] {
            // Asked again when the callback runs: the page may have been covered or become the
            // only one since the editor was opened.
            if (!self || !self->canGoBack()) return;
            if (PageNavigator *navigator = PageNavigator::of(self)) navigator->pop();
        },
        &m_deps.clock);
}

// Passing no item makes the editor start a new page, and the id list puts this tag on it from the
// start.
void TagDetailPage::createEntry() {
    // No route name: a tab does not record a page that was being made.
    auto *page =
        new KnowledgeEditorPage(KnowledgeEditorProviders::orFallback(this, {m_deps.knowledge, m_deps.clock}),
                                std::nullopt, QStringList{tag().id()});
    NavigatorTransitions::pushFadeScale(this, page);
}

void TagDetailPage::openEditor(const KnowledgeItem &item) {
    auto *page = new KnowledgeEditorPage(
        KnowledgeEditorProviders::orFallback(this, {m_deps.knowledge, m_deps.clock}), item);
    NavigatorTransitions::pushFadeScale(this, page);
}

void TagDetailPage::toggleFavorite(const KnowledgeItem &page) {
    // The star shown is the one the user means to flip; only the flag is written.
    m_deps.knowledge.add(UpdateKnowledgeItemEvent{page.id(), {.isFavorite = !page.isFavorite()}});
}

void TagDetailPage::showFavorites() {
    QList<KnowledgeItem> favorites;
    // Collected once, when the panel is opened, from the pages as loaded at that moment.
    for (const KnowledgeItem &page : loadedPages(m_deps.knowledge))
        if (page.isFavorite() && page.tagIds().contains(tag().id())) favorites.append(page);
    // The panel's callbacks may run after this page is gone, so they go through a guarded pointer.
    QPointer<TagDetailPage> self(this);
    showFavoritesPanel(
        this, favorites,
        {.onOpen =
             [self](const KnowledgeItem &page) {
                 if (self) self->openEditor(page);
             },
         .onRemove =
             [self](const KnowledgeItem &page) {
                 // Writes false instead of flipping the flag, so a repeated removal cannot make
                 // the page a favourite again.
                 if (self)
                     self->m_deps.knowledge.add(UpdateKnowledgeItemEvent{page.id(), {.isFavorite = false}});
             }});
}

void TagDetailPage::reorderItems(const QString &draggedId, const QString &targetId) {
    const auto *loaded = std::get_if<KnowledgeLoaded>(&m_deps.knowledge.state());
    // Without a loaded list there is no full order to send.
    if (!loaded) return;
    // In the order of all pages, not only this tag's.
    const auto moved = moveOntoTarget(loaded->items, draggedId, targetId,
                                      [](const KnowledgeItem &item) { return item.id(); });
    // The whole list is sent, pages of other tags included. With pages A, B, C, D of which A and C
    // carry the tag, dropping A on C sends B, C, A, D. Nothing is sent when a page was dropped on
    // itself or either page is gone from the list.
    if (moved) m_deps.knowledge.add(ReorderKnowledgeItemsEvent{*moved});
}

void TagDetailPage::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    // Sized before the width class is checked, so a shell mounted below takes its size from the
    // holder after this step.
    m_title->setGeometry(rect());
    // Rebuilds only when the compact limit is crossed; other resizes keep the shell and whatever
    // state it holds.
    if ((sizeClass() == WindowSizeClass::compact) != m_shellIsCompact) mountShell();
}

bool TagDetailPage::eventFilter(QObject *watched, QEvent *event) {
    // Resizing the shell here does not consume the event, which goes on to the base class.
    if (watched == m_holder && event->type() == QEvent::Resize && m_shell)
        m_shell->setGeometry(m_holder->rect());
    return KitWidget::eventFilter(watched, event);
}

void TagDetailPage::showEvent(QShowEvent *event) {
    KitWidget::showEvent(event);
    // Only now is the page on its navigator: a way back shows as a back button.
    if (canGoBack() != m_builtWithBack) mountShell();
}

void TagDetailPage::environmentChanged() {
    KitWidget::environmentChanged();
    // The width class can also differ after an environment change with no resize. Before the first
    // shell is mounted there is nothing to compare with.
    if (m_shell && (sizeClass() == WindowSizeClass::compact) != m_shellIsCompact) mountShell();
}
