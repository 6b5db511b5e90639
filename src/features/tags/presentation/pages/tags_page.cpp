/*
 * Shows the stored tags as a grid of cards, replaced by a busy ring while they load or by an empty
 * state in a compact window without tags. Changes of the tags holder, resizes across the compact
 * boundary and environment changes lead to rebuild(), which recreates the child widgets only when
 * the mode or the compactness differs. Changes of activities and pages go straight to
 * refreshGrid(). A reorder leaves as an event to the tags holder, and its result comes back as a
 * state change.
 */
#include "features/tags/presentation/pages/tags_page.h"

#include "core/tags/bloc/tags_bloc.h"
#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/tags/domain/move_onto_target.h"
#include "features/tags/domain/tag_link_summaries.h"
#include "features/tags/presentation/widgets/tag_card_grid.h"
#include "features/tags/presentation/widgets/tag_editor/show_tag_editor.h"
#include "features/tags/presentation/widgets/tag_texts.h"
#include "features/tags/presentation/widgets/tags_header.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/busy_ring.h"
#include "shared/widgets/empty_state.h"

#include <QPainter>

namespace {

// Any state but the loaded one gives an empty list, so the cards can appear before their
// activities have been read.
QList<Activity> loadedActivities(const ActivitiesBloc &bloc) {
    if (const auto *loaded = std::get_if<ActivitiesLoaded>(&bloc.state())) return loaded->activities;
    return {};
}

QList<KnowledgeItem> loadedPages(const KnowledgeBloc &bloc) {
    if (const auto *loaded = std::get_if<KnowledgeLoaded>(&bloc.state())) return loaded->items;
    return {};
}

} // namespace

TagsPage::TagsPage(Dependencies dependencies, std::function<void()> onOpenSettings, QWidget *parent)
    : KitWidget(parent), m_deps(std::move(dependencies)), m_onOpenSettings(std::move(onOpenSettings)) {
    setObjectName(QStringLiteral("TagsPage"));
    connect(&m_deps.tags, &StateHolder::stateChanged, this, [this] { rebuild(); });
    // Previews and counts follow edits made elsewhere, but only while the grid shows them.
    connect(&m_deps.activities, &StateHolder::stateChanged, this, [this] { refreshGrid(); });
    connect(&m_deps.knowledge, &StateHolder::stateChanged, this, [this] { refreshGrid(); });
    // The holders may have reached their states before this page connected, so the first build
    // cannot wait for a signal.
    rebuild();
}

// Loading is tested first, so a list that is empty only because it is still being read is not
// presented as having no tags.
TagsPage::Mode TagsPage::wantedMode() const {
    const TagsState &state = m_deps.tags.state();
    if (state.status() == TagsStatus::loading) return Mode::loading;
    if (state.tags().isEmpty() && sizeClass() == WindowSizeClass::compact) return Mode::empty;
    return Mode::grid;
}

// m_mode starts as none, which wantedMode() does not return, so the first call builds the children
// in any case.
void TagsPage::rebuild() {
    const Mode mode = wantedMode();
    const bool compact = sizeClass() == WindowSizeClass::compact;
    if (mode != m_mode || compact != m_builtCompact) {
        // Deletion is deferred because a rebuild can start inside a signal or callback of one of
        // these widgets.
        for (QWidget *old : std::initializer_list<QWidget *>{m_progress, m_empty, m_grid, m_header})
            if (old) old->deleteLater();
        // The guarded pointers would clear themselves only once the deferred deletion runs; until
        // then place() and the getters would still reach the old widgets.
        m_progress = nullptr;
        m_empty = nullptr;
        m_grid = nullptr;
        m_header = nullptr;
        m_mode = mode;
        m_builtCompact = compact;
        switch (mode) {
        case Mode::none:
            break;
        case Mode::loading:
            m_progress = new BusyRing(36, this);
            m_progress->setObjectName(QStringLiteral("tagsLoading"));
            break;
        case Mode::empty: {
            m_header = new TagsHeader(m_onOpenSettings, this);
            const TagTexts texts = TagTexts::of(*l10n());
            m_empty = new EmptyState({.icon = AppIcons::kStacks,
                                      .title = texts.noTags,
                                      .message = texts.emptyMessage,
                                      .actionLabel = texts.createTag,
                                      .actionColor = colors().accentGreen,
                                      .iconFill = 1.0},
                                     this);
            m_empty->setObjectName(QStringLiteral("tagsEmptyState"));
            connect(m_empty, &EmptyState::actionTriggered, this, [this] { createTag(); });
            break;
        }
        case Mode::grid: {
            // Created without a parent, unlike in the empty mode, because the header is handed to
            // the grid; place() positions it only beside the empty state.
            m_header = new TagsHeader(m_onOpenSettings);
            m_grid = new TagCardGrid(
                {.onOpen = [this](const Tag &tag) { openTag(tag); },
                 .onCreate = [this] { createTag(); },
                 .onReorder = [this](const QString &dragged,
                                     const QString &target) { reorderTags(dragged, target); }},
                m_header, this);
            break;
        }
        }
        // Children added to a parent that is already visible stay hidden until shown. The parent
        // check leaves out a header that now belongs to the grid.
        for (QWidget *child : std::initializer_list<QWidget *>{m_progress, m_empty, m_grid, m_header})
            if (child && child->parentWidget() == this) child->show();
        if (m_grid) m_grid->show();
        place();
    }
    // Needed even when nothing was recreated: a changed tag list in an unchanged mode reaches the
    // cards only through this call.
    refreshGrid();
}

void TagsPage::refreshGrid() {
    if (!m_grid) return;
    m_grid->setTags(m_deps.tags.state().tags(), buildTagLinkSummaries(loadedActivities(m_deps.activities),
                                                                      loadedPages(m_deps.knowledge)));
}

// At a height of 700, with a header of 80 and a scaled reserve of 110, the empty state gets 510;
// in a very low window its height stops at 0.
void TagsPage::place() {
    if (m_progress) {
        const QSize size = m_progress->sizeHint();
        m_progress->setGeometry((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                                size.height());
    }
    if (m_grid) m_grid->setGeometry(rect());
    if (m_empty && m_header) {
        const int headerHeight = m_header->sizeHint().height();
        m_header->setGeometry(0, 0, width(), headerHeight);
        // The floating navigation keeps the bottom; the block centres in what is left.
        m_empty->setGeometry(0, headerHeight, width(), std::max(0, height() - headerHeight - ipx(110)));
    }
}

void TagsPage::createTag() {
    showTagEditor(this, m_deps.tags, std::nullopt, {}, m_deps.clock);
}

void TagsPage::openTag(const Tag &tag) {
    if (!m_deps.makeTagDetailPage) return;
    QWidget *page = m_deps.makeTagDetailPage(tag);
    // A builder that returns null leaves the current page in place, just as a missing builder
    // does.
    if (!page) return;
    // Named so that a desktop tab records the page and brings it back.
    NavigatorTransitions::pushFadeScale(this, page, RouteSettings{QStringLiteral("tagDetail"), tag.id()});
}

void TagsPage::reorderTags(const QString &draggedId, const QString &targetId) {
    QStringList ids;
    for (const Tag &tag : m_deps.tags.state().tags())
        ids.append(tag.id());
    // The list holds bare ids, so each element is its own key. Without a result no event is sent.
    const auto moved = moveOntoTarget(ids, draggedId, targetId, [](const QString &id) { return id; });
    if (moved) m_deps.tags.add(TagsReordered{*moved});
}

// When the compactness differs, rebuild() is certain to recreate the children and place them
// itself, so one branch is enough.
void TagsPage::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    if ((sizeClass() == WindowSizeClass::compact) != m_builtCompact)
        rebuild();
    else
        place();
}

void TagsPage::environmentChanged() {
    KitWidget::environmentChanged();
    rebuild();
    // rebuild() skips the placing when mode and compactness are unchanged, although scaled sizes
    // may differ in the new environment.
    place();
}

void TagsPage::retranslate() {
    // The empty state's texts are fixed at build time.
    if (m_mode == Mode::empty) {
        // Forgetting the mode makes rebuild() see a difference and create the empty state again
        // with the new texts.
        m_mode = Mode::none;
        rebuild();
    }
}

void TagsPage::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), colors().background);
}
