#include "features/knowledge_base/presentation/widgets/shell/knowledge_shell.h"

#include "features/knowledge_base/presentation/graph/knowledge_graph_view.h"
#include "features/knowledge_base/presentation/widgets/knowledge_card_grid.h"
#include "shared/utils/easing.h"
#include "shared/widgets/painted_layer.h"

#include <QEvent>
#include <QPainter>

namespace knowledge {

KnowledgeShell::KnowledgeShell(bool compact, ShellCallbacks callbacks, bool isListView, QWidget *parent)
    : KitWidget(parent), m_compact(compact), m_callbacks(std::move(callbacks)), m_isListView(isListView),
      m_overlay(new PaintedLayer([this](QPainter &painter) { paintScaleIn(painter); }, this)) {
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_overlay->hide();
    m_scaleIn.setValue(1.0);
    connect(&m_scaleIn, &AnimationController::ticked, m_overlay, qOverload<>(&QWidget::update));
    connect(&m_scaleIn, &AnimationController::finished, this, [this] {
        m_overlay->hide();
        m_snapshot = {};
    });
}

QString KnowledgeShell::viewKey() const {
    return QStringLiteral("kb_%1view_%2")
        .arg(m_compact ? QString() : QStringLiteral("desktop_"),
             m_isListView ? QStringLiteral("list") : QStringLiteral("graph"));
}

double KnowledgeShell::currentScale() const {
    return Easing::lerp(kScaleInStart, 1.0, Easing::kEaseOutBack(m_scaleIn.value()));
}

void KnowledgeShell::setData(QList<KnowledgeItem> rootItems, QList<KnowledgeItem> graphItems,
                             QList<Tag> tags) {
    m_rootItems = std::move(rootItems);
    m_graphItems = std::move(graphItems);
    m_tags = std::move(tags);
    if (!m_view || (m_isListView && listViewOutdated()))
        replaceView(false);
    else
        feedView();
}

void KnowledgeShell::setListView(bool isListView) {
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
    header->setParent(stack);
    // Graph below, header pinned over its top edge.
    class StackLayout : public QObject {
    public:
        StackLayout(QWidget *stack, QWidget *graph, QWidget *header)
            : QObject(stack), m_graph(graph), m_header(header) {
            stack->installEventFilter(this);
        }
        bool eventFilter(QObject *watched, QEvent *event) override {
            if (event->type() == QEvent::Resize) {
                auto *stack = static_cast<QWidget *>(watched);
                m_graph->setGeometry(stack->rect());
                const int width = stack->width();
                m_header->setGeometry(0, 0, width,
                                      m_header->hasHeightForWidth() ? m_header->heightForWidth(width)
                                                                    : m_header->sizeHint().height());
            }
            return false;
        }

    private:
        QWidget *m_graph;
        QWidget *m_header;
    };
    new StackLayout(stack, m_graph, header);
    return stack;
}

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
    m_grid = nullptr;
    m_graph = nullptr;
    if (m_isListView) {
        m_view = makeListView();
        m_grid = m_view->findChild<KnowledgeCardGrid *>();
        if (!m_grid) m_grid = qobject_cast<KnowledgeCardGrid *>(m_view.data());
    } else {
        m_view = makeGraphView();
    }
    m_view->setObjectName(viewKey());
    m_view->setParent(this);
    m_view->setGeometry(rect());
    feedView();
    m_view->show();
    m_overlay->raise();
    if (!animate || !isVisible() || size().isEmpty()) return;
    m_snapshot = m_view->grab();
    m_overlay->setGeometry(rect());
    m_overlay->show();
    m_scaleIn.forward();
}

void KnowledgeShell::paintScaleIn(QPainter &painter) const {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), colors().background);
    const double s = currentScale();
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(s, s);
    painter.translate(-width() / 2.0, -height() / 2.0);
    painter.drawPixmap(rect(), m_snapshot);
}

void KnowledgeShell::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    if (m_view) m_view->setGeometry(rect());
    m_overlay->setGeometry(rect());
}

void KnowledgeShell::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), colors().background);
}

} // namespace knowledge
