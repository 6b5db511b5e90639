/*
 * Stacks a tag's heading, activities and pages in one scroll area and swaps the pages between a
 * grid and a graph. setData() keeps the lists so that toggleView(), which rebuilds the pages
 * section through mountKnowledge(), can fill the new widgets from them. The parts are placed by
 * hand: layoutPage() measures them with placeParts(), settles the width and then places them,
 * again whenever data, size or a part's height changes. The event filter keeps the lock that stops
 * wheel turns from scrolling the page while the pointer is on the graph.
 */
#include "features/tags/presentation/widgets/tag_detail_shell.h"

#include "features/activities/presentation/widgets/activities_page/mobile_shell.h"
#include "features/knowledge_base/presentation/graph/knowledge_graph_view.h"
#include "features/knowledge_base/presentation/widgets/desktop_knowledge_header.h"
#include "features/knowledge_base/presentation/widgets/mobile_knowledge_header.h"
#include "features/tags/presentation/widgets/tag_activities_desktop.h"
#include "features/tags/presentation/widgets/tag_detail_header.h"
#include "features/tags/presentation/widgets/tag_knowledge_grid.h"
#include "shared/widgets/covered_bottom.h"
#include "shared/widgets/scroll/smooth_scroll_behavior.h"

#include <QEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
constexpr double kSectionGap = 32;
// The page's side inset, which the activities' title and the pages' grid share.
constexpr double kSideInset = 45;
// Least height of the compact activities before scaling, which also holds while their shell has no
// inner widget to measure.
constexpr double kMinCompactActivities = 320;
} // namespace

// `compact` is fixed for the shell's life. It decides which activities part is built, and the
// other pointer stays null, which is what later code tests. The bloc and the clock are held by
// reference and must outlive the shell.
TagDetailShell::TagDetailShell(Dependencies dependencies, bool compact, Actions actions, QWidget *parent)
    : KitWidget(parent), m_deps(dependencies), m_compact(compact), m_actions(std::move(actions)),
      m_scroll(new QScrollArea(this)), m_content(new QWidget),
      m_header(new TagDetailHeader(m_actions.onBack, m_actions.onEdit, m_content)) {
    setObjectName(m_compact ? QStringLiteral("MobileTagDetailShell")
                            : QStringLiteral("DesktopTagDetailShell"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // layoutPage() sets the content's size, so the scroll area must not stretch it.
    m_scroll->setWidgetResizable(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_scroll->setWidget(m_content);
    // After `setWidget`, which turns the fill on.
    m_content->setAutoFillBackground(false);
    SmoothScrollBehavior::install(m_scroll, false);
    // The page decides whether a wheel turn scrolls it or reaches the graph.
    m_scroll->viewport()->installEventFilter(this);
    // A part asks for another height (the pages' header wrapped its pills) through the content.
    m_content->installEventFilter(this);

    if (m_compact) {
        m_mobileActivities = new MobileShell(
            MobileShell::Options{
                .onRefresh = [this] { layoutPage(); },
                .onOpenSettings = {},
                .onViewModeChanged = {},
                .embedded = true,
                // The order chosen in the settings, as on the activities page.
                .modeOrder = std::nullopt,
                .initialViewIsList = true,
                .initialDisplayMode = TimelineDisplayMode::timeline,
                .dependencies = {.activities = &m_deps.activities, .settings = m_deps.settings},
                .clock = &m_deps.clock,
            },
            m_content);
        m_mobileActivities->setObjectName(QStringLiteral("TagActivitiesMobile"));
    } else {
        m_desktopActivities = new TagActivitiesDesktop({.activities = m_deps.activities,
                                                        .clock = m_deps.clock,
                                                        .settings = m_deps.settings,
                                                        .onKnowledgeUpdate = m_actions.onUpdatePage,
                                                        .onKnowledgeDelete = m_actions.onDeletePage,
                                                        .onOpenKnowledgeItem = m_actions.onOpenPage},
                                                       m_content);
        // No layout manager watches the parts, so a new height of this one has to start a pass by
        // hand.
        connect(m_desktopActivities, &TagActivitiesDesktop::heightChanged, this, [this] { layoutPage(); });
    }
    // The pages section starts without items; setData() fills it.
    mountKnowledge();
}

TagActivitiesDesktop *TagDetailShell::desktopActivities() const {
    return m_desktopActivities;
}
MobileShell *TagDetailShell::mobileActivities() const {
    return m_mobileActivities;
}
TagKnowledgeGrid *TagDetailShell::grid() const {
    return m_grid;
}
KnowledgeGraphView *TagDetailShell::graph() const {
    return m_graph;
}

void TagDetailShell::setData(const Tag &tag, TagDetailLists lists, QList<Tag> allTags,
                             QList<KnowledgeItem> allPages) {
    // Stored first, because the parts below are filled from the members and a later toggleView()
    // reads them again.
    m_lists = std::move(lists);
    m_allTags = std::move(allTags);
    m_allPages = std::move(allPages);
    m_header->setName(tag.name());
    if (m_desktopActivities)
        m_desktopActivities->setData(m_lists.activities, m_lists.exceptions, m_allTags, m_allPages);
    if (m_mobileActivities) m_mobileActivities->setData(m_lists.activities, m_lists.exceptions);
    if (m_grid) m_grid->setItems(m_lists.pages, m_allTags);
    // The graph has a list of its own, apart from the pages the grid shows.
    if (m_graph) m_graph->setItems(m_lists.graphPages);
    // Comes last, since the parts' heights can depend on the data they were just given.
    layoutPage();
}

void TagDetailShell::toggleView() {
    m_gridShown = !m_gridShown;
    // The graph may be removed while the pointer is still on it, and then no leave or release
    // would come to lift the lock.
    setScrollLocked(false);
    mountKnowledge();
    // mountKnowledge() leaves just one of the grid and the graph set, so one of these two lines
    // runs. New widgets start empty and need the stored lists.
    if (m_grid) m_grid->setItems(m_lists.pages, m_allTags);
    if (m_graph) m_graph->setItems(m_lists.graphPages);
    layoutPage();
}

void TagDetailShell::mountKnowledge() {
    for (QWidget *old : {static_cast<QWidget *>(m_knowledgeHeader), static_cast<QWidget *>(m_grid),
                         static_cast<QWidget *>(m_graph)}) {
        if (!old) continue;
        // Hidden now but deleted later, because toggleView() is called from a callback of the old
        // heading or graph, which is still running at this point.
        old->hide();
        old->deleteLater();
    }
    // The guarded pointers would clear themselves only at the delayed deletion. Until then
    // layoutPage() would go on placing the old parts.
    m_knowledgeHeader = nullptr;
    m_grid = nullptr;
    m_graph = nullptr;
    if (m_compact) {
        // The graph icon in both views.
        m_knowledgeHeader = new MobileKnowledgeHeader({.onOpenSettings = {},
                                                       .onToggleView = [this] { toggleView(); },
                                                       .onShowFavorites = m_actions.onShowFavorites,
                                                       .isListView = true},
                                                      m_content);
    } else {
        // The button reads "Graph" in both views.
        m_knowledgeHeader = new DesktopKnowledgeHeader({.onToggleView = [this] { toggleView(); },
                                                        .onShowFavorites = m_actions.onShowFavorites,
                                                        .topPadding = 0,
                                                        .sidePadding = kSideInset,
                                                        .isListView = true},
                                                       m_content);
    }
    // Builds one of the two views. Reordering is passed to the grid on wide pages only; the graph
    // gets a callback of its own that leads back to the grid.
    if (m_gridShown) {
        m_grid = new TagKnowledgeGrid({.compact = m_compact,
                                       .onOpen = m_actions.onOpenPage,
                                       .onToggleFavorite = m_actions.onToggleFavorite,
                                       .onCreate = m_actions.onCreatePage,
                                       .onReorder = m_compact ? nullptr : m_actions.onReorderPages},
                                      m_content);
    } else {
        m_graph = new KnowledgeGraphView({.onOpen = m_actions.onOpenPage,
                                          .onToggleFavorite = m_actions.onToggleFavorite,
                                          .onShowFavorites = m_actions.onShowFavorites,
                                          .onShowList = [this] { toggleView(); }},
                                         m_content);
        m_graph->setObjectName(QStringLiteral("tagGraph"));
        m_graph->installEventFilter(this);
        // Asks Qt for the hover events that the event filter uses beside enter and leave.
        m_graph->setAttribute(Qt::WA_Hover);
        // The heading lies over the graph's top.
        m_knowledgeHeader->raise();
    }
    // Children added to a parent that is already visible stay hidden until they are shown.
    for (QWidget *part : {static_cast<QWidget *>(m_knowledgeHeader), static_cast<QWidget *>(m_grid),
                          static_cast<QWidget *>(m_graph)})
        if (part) part->show();
}

void TagDetailShell::layoutPage() {
    m_scroll->setGeometry(rect());
    // The page is laid out at the width it shows: less the scroll bar's when it runs longer than
    // the view, or its right inset would lie under the bar.
    const QSize room = m_scroll->maximumViewportSize();
    int w = room.width();
    // A dry run at full width that moves nothing, just to learn whether the page will need the
    // scroll bar.
    if (placeParts(w, false) > room.height()) {
        const QScrollBar *bar = m_scroll->verticalScrollBar();
        // The width the bar takes from the viewport right now. If the bar is not visible or takes
        // none, its size hint stands in: a room of 1200 with a hint of 12 lays the page out at
        // 1188.
        const int shown = room.width() - m_scroll->viewport()->width();
        w = std::max(0, w - (bar->isVisible() && shown > 0 ? shown : bar->sizeHint().width()));
    }
    // The height is worked out again, because a narrower page can wrap and grow taller.
    m_content->resize(w, placeParts(w, true));
}

// `y` runs down the page as each part adds its height. Measuring and placing share this one path
// so that the two cannot disagree on the height.
int TagDetailShell::placeParts(int w, bool place) {
    const auto put = [place](QWidget *part, int y, int width, int height) {
        if (place) part->setGeometry(0, y, width, height);
    };
    int y = 0;
    const int headerHeight = m_header->sizeHint().height();
    put(m_header, y, w, headerHeight);
    y += headerHeight;
    if (m_desktopActivities) {
        const int h = m_desktopActivities->heightForWidth(w);
        put(m_desktopActivities, y, w, h);
        y += h;
    }
    if (m_mobileActivities) {
        // Takes the height of the embedded shell's inner content, so that the page scrolls it
        // rather than a second scroll area within the page.
        QWidget *inner =
            m_mobileActivities->scrollArea() ? m_mobileActivities->scrollArea()->widget() : nullptr;
        const int h = std::max(ipx(kMinCompactActivities), inner ? inner->sizeHint().height() : 0);
        put(m_mobileActivities, y, w, h);
        y += h;
    }
    y += ipx(kSectionGap);
    int knowledgeHeaderHeight = 0;
    if (m_knowledgeHeader)
        knowledgeHeaderHeight = m_knowledgeHeader->hasHeightForWidth()
                                    ? m_knowledgeHeader->heightForWidth(w)
                                    : m_knowledgeHeader->sizeHint().height();
    if (m_grid) {
        // Above the grid the heading takes its own room, so its height is added before the grid's.
        if (m_knowledgeHeader) put(m_knowledgeHeader, y, w, knowledgeHeaderHeight);
        y += knowledgeHeaderHeight;
        const int h = m_grid->heightForWidth(w);
        put(m_grid, y, w, h);
        y += h;
    }
    if (m_graph) {
        // The compact graph is a share of the window's height, already in pixels and so not
        // scaled: 800 px gives 480. The desktop height is scaled.
        const int h =
            m_compact ? qRound(window()->height() * kCompactGraphFraction) : ipx(kDesktopGraphHeight);
        // The heading goes at the same `y` as the graph and adds nothing to the page, since it
        // lies over it.
        put(m_graph, y, w, h);
        if (m_knowledgeHeader) {
            put(m_knowledgeHeader, y, w, knowledgeHeaderHeight);
            // Raised only on a placing pass, so that measuring has no side effects.
            if (place) m_knowledgeHeader->raise();
        }
        y += h;
    }
    // The end scrolls clear of a floating bar of the shell over the page's foot.
    return y + CoveredBottom::of(this);
}

// Just records the state; the wheel check in eventFilter() is what acts on it.
void TagDetailShell::setScrollLocked(bool locked) {
    m_scrollLocked = locked;
}

bool TagDetailShell::eventFilter(QObject *watched, QEvent *event) {
    // On wide pages hovering over the graph sets the lock, on compact ones a press does. These
    // events are not consumed here, so they go on to the base filter.
    if (watched == m_graph) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::HoverEnter:
            if (!m_compact) setScrollLocked(true);
            break;
        case QEvent::Leave:
        case QEvent::HoverLeave:
            if (!m_compact) setScrollLocked(false);
            break;
        case QEvent::MouseButtonPress:
            if (m_compact) setScrollLocked(true);
            break;
        case QEvent::MouseButtonRelease:
        // A cancelled touch may end without a release, so it has to lift the lock too.
        case QEvent::TouchCancel:
            if (m_compact) setScrollLocked(false);
            break;
        default:
            break;
        }
    }
    // Qt posts this request to the parent when a visible child reports new geometry and no layout
    // manages it.
    if (watched == m_content && event->type() == QEvent::LayoutRequest) layoutPage();
    // The bar takes another width at another scale once it is styled again.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize &&
        m_scroll->viewport()->width() != m_content->width())
        layoutPage();
    // A wheel turn over the graph belongs to it; the page keeps still.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel && m_scrollLocked) return true;
    return KitWidget::eventFilter(watched, event);
}

void TagDetailShell::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    layoutPage();
}

void TagDetailShell::environmentChanged() {
    KitWidget::environmentChanged();
    // The insets and fixed heights follow the interface scale, so the parts need placing again.
    layoutPage();
}

void TagDetailShell::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // The scroll area, its viewport and the content paint no fill, so this one is the page's
    // background.
    painter.fillRect(rect(), colors().background);
}
