/*
 * Holds the page's data and shows it in one view at a time, either the card grid or the graph.
 * setData and setListView decide whether the view is fed in place or replaced, and replaceView
 * builds the new one through the subclass hooks, feeds it and hands it to the overlay for the
 * scale-in. The animation drives the overlay's repaints, and the overlay asks currentScale for the
 * scale to draw at. m_grid and m_graph point into the current view, so they change together with
 * m_view.
 */
#include "features/knowledge_base/presentation/widgets/shell/knowledge_shell.h"

#include "features/knowledge_base/presentation/graph/knowledge_graph_view.h"
#include "features/knowledge_base/presentation/widgets/knowledge_card_grid.h"
#include "shared/animations/live_scale_layer.h"
#include "shared/utils/easing.h"

#include <QEvent>
#include <QPainter>

namespace knowledge {

KnowledgeShell::KnowledgeShell(bool compact, ShellCallbacks callbacks, bool isListView, QWidget *parent)
    : KitWidget(parent), m_compact(compact), m_callbacks(std::move(callbacks)), m_isListView(isListView),
      m_overlay(new LiveScaleLayer([this] { return currentScale(); }, [this] { return colors().background; },
                                   this)) {
    // Starts at the end value, so the scale is 1 until an animation runs.
    m_scaleIn.setValue(1.0);
    connect(&m_scaleIn, &AnimationController::ticked, m_overlay, qOverload<>(&QWidget::update));
    connect(&m_scaleIn, &AnimationController::finished, m_overlay, &LiveScaleLayer::stop);
}

QString KnowledgeShell::viewKey() const {
    return QStringLiteral("kb_%1view_%2")
        .arg(m_compact ? QString() : QStringLiteral("desktop_"),
             m_isListView ? QStringLiteral("list") : QStringLiteral("graph"));
}

// The easing runs past 1 before it settles, so the scale does too: an eased value of 1.1 gives
// 0.96 + 0.04 * 1.1 = 1.004.
double KnowledgeShell::currentScale() const {
    return Easing::lerp(kScaleInStart, 1.0, Easing::kEaseOutBack(m_scaleIn.value()));
}

// Stores all three lists before touching the view, because listViewOutdated and makeListView read
// rootItems to choose what to show.
void KnowledgeShell::setData(QList<KnowledgeItem> rootItems, QList<KnowledgeItem> graphItems,
                             QList<Tag> tags) {
    m_rootItems = std::move(rootItems);
    m_graphItems = std::move(graphItems);
    m_tags = std::move(tags);
    // The first view scales in as every later one does; an empty state that comes or goes is the
    // same view.
    if (!m_view)
        replaceView(true);
    else if (m_isListView && listViewOutdated())
        replaceView(false);
    else
        feedView();
}

void KnowledgeShell::setListView(bool isListView) {
    // Asking for the mode already set does nothing once a view exists; before that, the call makes
    // the first view.
    if (isListView == m_isListView && m_view) return;
    m_isListView = isListView;
    replaceView(true);
}

KnowledgeCardGrid *KnowledgeShell::makeGrid(QWidget *header) {
    return new KnowledgeCardGrid(
        KnowledgeCardGrid::Options{
            .compact = m_compact,
            .onOpen = m_callbacks.onOpen,
            .onToggleFavorite = m_callbacks.onToggleFavorite,
            .onCreate = m_callbacks.onCreate,
            .onReorder = m_callbacks.onReorder,
        },
        header);
}

// Builds a plain widget with the graph and the subclass's header as children. The graph's own
// favourites and list actions stay empty, as the header is given callbacks for both.
QWidget *KnowledgeShell::makeGraphView() {
    auto *stack = new QWidget;
    m_graph = new KnowledgeGraphView(
        KnowledgeGraphView::Options{
            .onOpen = m_callbacks.onOpen,
            .onToggleFavorite = m_callbacks.onToggleFavorite,
            .onShowFavorites = {},
            .onShowList = {},
        },
        stack);
    QWidget *header = makeGraphHeader();
    // Parented after the graph was created, which stacks the header above it.
    header->setParent(stack);
    // Graph below, header pinned over its top edge.
    class StackLayout : public QObject {
    public:
        // Being a child of the stack, this object is deleted along with it, so nobody has to keep
        // the pointer.
        StackLayout(QWidget *stack, QWidget *graph, QWidget *header)
            : QObject(stack), m_graph(graph), m_header(header) {
            stack->installEventFilter(this);
        }
        bool eventFilter(QObject *watched, QEvent *event) override {
            // The children get their geometry just from the stack's resize events. The header
            // keeps its own height, taken for the current width if it depends on that, and covers
            // the graph's top part.
            if (event->type() == QEvent::Resize) {
                auto *stack = static_cast<QWidget *>(watched);
                m_graph->setGeometry(stack->rect());
                const int width = stack->width();
                m_header->setGeometry(0, 0, width,
                                      m_header->hasHeightForWidth() ? m_header->heightForWidth(width)
                                                                    : m_header->sizeHint().height());
            }
            // Lets the stack handle the event as usual.
            return false;
        }

    private:
        QWidget *m_graph;
        QWidget *m_header;
    };
    new StackLayout(stack, m_graph, header);
    return stack;
}

// After replaceView at most one of the two is set. Neither is when the list view has no grid in
// it, and then nothing is fed.
void KnowledgeShell::feedView() {
    if (m_grid) m_grid->setItems(m_rootItems, m_tags);
    if (m_graph) m_graph->setItems(m_graphItems);
}

void KnowledgeShell::replaceView(bool animate) {
    if (m_view) {
        // Later, not now: the old view may be the one whose button asked for the switch.
        m_view->hide();
        m_view->deleteLater();
    }
    // Cleared by hand: the old view lives until its deferred deletion, so the QPointers would
    // still lead feedView to the old widgets.
    m_grid = nullptr;
    m_graph = nullptr;
    if (m_isListView) {
        m_view = makeListView();
        m_grid = m_view->findChild<KnowledgeCardGrid *>();
        // findChild looks at descendants and not at the widget itself, so a view that is the grid
        // needs this second check.
        if (!m_grid) m_grid = qobject_cast<KnowledgeCardGrid *>(m_view.data());
    } else {
        m_view = makeGraphView();
    }
    m_view->setObjectName(viewKey());
    m_view->setParent(this);
    m_view->setGeometry(rect());
    feedView();
    // setParent hides a widget, so the new view has to be shown explicitly.
    m_view->show();
    // The new view was added on top of its siblings; the overlay has to go back above it to draw
    // the scale-in.
    m_overlay->raise();
    if (!animate) {
        // A view made again in place takes over a scale-in still running.
        if (m_scaleIn.isRunning()) m_overlay->start(m_view);
        return;
    }
    // Runs whether or not the shell is on screen yet, as the page's first view does while it is
    // built behind another destination.
    m_overlay->start(m_view);
    m_scaleIn.forward();
}

void KnowledgeShell::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    if (m_view) m_view->setGeometry(rect());
    // The overlay follows the size just while it holds a view.
    if (m_overlay->view()) m_overlay->setGeometry(rect());
}

void KnowledgeShell::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), colors().background);
}

} // namespace knowledge
