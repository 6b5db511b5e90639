/*
 * Hosts the shell that shows the knowledge pages and connects it to the state holders. State flows
 * down: a change of pages or tags leads to feedShell, which hands the shell fresh lists. User
 * actions flow up through the shell's callbacks, which open an editor or panel or add an event to
 * the knowledge holder; the page does not alter the items itself. The shell is replaced when the
 * size class crosses between compact and the rest, while the chosen view and the last state stay
 * here and are passed to the new one.
 */
#include "features/knowledge_base/presentation/pages/knowledge_base_page.h"

#include "core/settings/bloc/settings_bloc.h"
#include "core/tags/bloc/tags_bloc.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_route.h"
#include "features/knowledge_base/presentation/pages/knowledge_page_lists.h"
#include "features/knowledge_base/presentation/widgets/favorites/favorites_panel.h"
#include "features/knowledge_base/presentation/widgets/shell/desktop_shell.h"
#include "features/knowledge_base/presentation/widgets/shell/mobile_shell.h"
#include "shared/widgets/snackbar_utils.h"

#include <QPainter>

namespace {

// Every tab keeps a knowledge page built, and all of them hear the same failure; the first page
// of a window to hear a new state speaks for the window.
class FailureGate final : public QObject {
public:
    using QObject::QObject;

    // Finds the window's gate by object name or creates it on first use. The window is its parent,
    // so the gate is shared by the pages inside and goes away with the window.
    static FailureGate &of(QWidget *window) {
        auto *gate = window->findChild<FailureGate *>(QStringLiteral("knowledgeFailureGate"),
                                                      Qt::FindDirectChildrenOnly);
        if (!gate) {
            gate = new FailureGate(window);
            gate->setObjectName(QStringLiteral("knowledgeFailureGate"));
        }
        return *gate;
    }

    // True for the first page of the window that reports `state`. States of one holder never
    // repeat back to back, so an equal state is the same emission heard again.
    bool claim(const KnowledgeState &state) {
        // Nothing has been seen at first, so the first state is granted to whoever asks.
        if (m_seen && *m_seen == state) return false;
        m_seen = state;
        return true;
    }

private:
    // A copy of the state, kept to compare with the next one.
    std::optional<KnowledgeState> m_seen;
};

} // namespace

KnowledgeBasePage::KnowledgeBasePage(Dependencies dependencies, std::function<void()> onOpenSettings,
                                     QWidget *parent)
    : KitWidget(parent), m_deps(dependencies), m_onOpenSettings(std::move(onOpenSettings)),
      m_lastState(dependencies.knowledge.state()) {
    setObjectName(QStringLiteral("KnowledgeBasePage"));
    // Read once: a later change of the setting does not switch a page that is already open. Until
    // the settings are loaded the member's default, the list view, applies.
    if (const auto *settings = std::get_if<SettingsLoaded>(&m_deps.settings.state()))
        m_isListView = settings->settings.knowledgeDefaultView() == u"list";
    connect(&m_deps.knowledge, &StateHolder::stateChanged, this, &KnowledgeBasePage::onKnowledgeState);
    connect(&m_deps.tags, &StateHolder::stateChanged, this, &KnowledgeBasePage::feedShell);
    // Comes after the view is chosen, because the shell receives it on construction.
    mountShell();
}

void KnowledgeBasePage::onKnowledgeState() {
    const KnowledgeState next = m_deps.knowledge.state();
    // Needs the previous state, so it has to run before m_lastState is overwritten.
    const std::optional<QString> failure = knowledgeFailureToShow(m_lastState, next, *l10n());
    m_lastState = next;
    // Claimed for every state, not just for failures, so it must not move into the condition below
    // behind the failure test. If a failure, a good state and an equal failure follow one another,
    // the good one replaces the first in the gate and the second failure is shown again.
    const bool firstInWindow = FailureGate::of(window()).claim(next);
    if (failure && firstInWindow) SnackbarUtils::showError(this, *failure);
    feedShell();
}

// Called on construction, resize and environment changes; it returns at once while the existing
// shell still fits the size class.
void KnowledgeBasePage::mountShell() {
    const bool compact = sizeClass() == WindowSizeClass::compact;
    if (m_shell && compact == m_shellIsCompact) return;
    if (m_shell) {
        // Later, not now: a scope may be walking the old shell's widgets while this runs.
        m_shell->hide();
        m_shell->deleteLater();
    }
    knowledge::ShellCallbacks callbacks{
        .onToggleView = [this] { toggleView(); },
        .onOpen = [this](const KnowledgeItem &item) { openEditor(item); },
        .onToggleFavorite = [this](const KnowledgeItem &item) { toggleFavorite(item); },
        .onShowFavorites = [this] { showFavorites(); },
        .onReorder = [this](const QString &dragged, const QString &target) { reorderItems(dragged, target); },
        .onCreate = [this] { createEntry(); },
        .onOpenSettings = {},
    };
    // Copied rather than moved, because a later switch back to the compact shell needs it again.
    if (compact && m_onOpenSettings) callbacks.onOpenSettings = m_onOpenSettings;
    m_shellIsCompact = compact;
    if (compact)
        m_shell = new knowledge::MobileShell(std::move(callbacks), m_isListView, this);
    else
        m_shell = new knowledge::DesktopShell(std::move(callbacks), m_isListView, this);
    m_shell->setGeometry(rect());
    // Fed before it is shown, so the new shell does not appear empty first.
    feedShell();
    m_shell->show();
}

// Builds the lists from the last state this page took in, but reads the tags directly from their
// holder, so it serves changes of either.
void KnowledgeBasePage::feedShell() {
    if (!m_shell) return;
    KnowledgePageLists lists = KnowledgePageLists::of(m_lastState);
    m_shell->setData(std::move(lists.rootItems), std::move(lists.graphItems), m_deps.tags.state().tags());
}

void KnowledgeBasePage::toggleView() {
    m_isListView = !m_isListView;
    if (m_shell) m_shell->setListView(m_isListView);
}

void KnowledgeBasePage::openEditor(const KnowledgeItem &item) {
    openKnowledgeEditor(this, m_deps.knowledge, item);
}

void KnowledgeBasePage::createEntry() {
    openKnowledgeEditor(this, m_deps.knowledge, std::nullopt);
}

void KnowledgeBasePage::toggleFavorite(const KnowledgeItem &item) {
    // The star shown is the one the user means to flip; only the flag is written.
    m_deps.knowledge.add(UpdateKnowledgeItemEvent{item.id(), {.isFavorite = !item.isFavorite()}});
}

void KnowledgeBasePage::reorderItems(const QString &draggedId, const QString &targetId) {
    const auto *loaded = std::get_if<KnowledgeLoaded>(&m_deps.knowledge.state());
    // An order can only be changed on loaded items; in any other state the drop is ignored.
    if (!loaded) return;
    // An empty result means there is no new order to write, and no event is sent.
    if (auto reordered = reorderedKnowledgeItems(loaded->items, draggedId, targetId))
        m_deps.knowledge.add(ReorderKnowledgeItemsEvent{std::move(*reordered)});
}

void KnowledgeBasePage::showFavorites() {
    // The panel's callbacks may run after this page is gone. The guarded pointer turns null then,
    // and both callbacks check it first.
    QPointer<KnowledgeBasePage> self(this);
    showFavoritesPanel(
        this, KnowledgePageLists::of(m_lastState).favoriteItems,
        FavoritesPanelCallbacks{
            .onOpen =
                [self](const KnowledgeItem &item) {
                    if (self) self->openEditor(item);
                },
            .onRemove =
                [self](const KnowledgeItem &item) {
                    if (!self) return;
                    // Only the flag: the panel's copy of the page is as old as the panel.
                    self->m_deps.knowledge.add(UpdateKnowledgeItemEvent{item.id(), {.isFavorite = false}});
                },
        });
}

void KnowledgeBasePage::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    // The new size may call for the other shell, so this comes first; the geometry below is then
    // set for a shell that was kept as well.
    mountShell();
    if (m_shell) m_shell->setGeometry(rect());
}

void KnowledgeBasePage::environmentChanged() {
    KitWidget::environmentChanged();
    // The size class may differ now even though the widget was not resized.
    mountShell();
    update();
}

void KnowledgeBasePage::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), colors().background);
}
