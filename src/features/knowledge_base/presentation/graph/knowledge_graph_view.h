#pragma once

#include "core/async/subscription.h"
#include "features/knowledge_base/presentation/graph/graph_cooling.h"
#include "features/knowledge_base/presentation/graph/graph_node.h"
#include "features/knowledge_base/presentation/graph/graph_painter.h"
#include "shared/widgets/kit_widget.h"

#include <QTimer>

#include <functional>
#include <optional>

class ZoomControls;

// The pages as a graph on a 5000 x 5000 plane that the user pans and zooms. A click on a dot
// opens its page; a long press (500 ms held still) or a right click flips its favourite flag.
// The layout cools one physics step per frame after every new page list. From the keyboard:
// arrows pan, + and - zoom, 0 recentres, Tab walks the dots, Enter opens and F flips the
// favourite of the dot walked to.
class KnowledgeGraphView final : public KitWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void(const KnowledgeItem &)> onOpen;
        std::function<void(const KnowledgeItem &)> onToggleFavorite;
        std::function<void()> onShowFavorites;
        std::function<void()> onShowList;
    };
    static constexpr double kMinScale = 0.05;
    static constexpr double kMaxScale = 6.0;
    static constexpr double kZoomStep = 1.3;
    static constexpr double kPlane = 5000;

    explicit KnowledgeGraphView(Options options, QWidget *parent = nullptr);
    ~KnowledgeGraphView() override;

    // Rebuilds and reheats only when ids or favourite flags differ from the last list.
    void setItems(QList<KnowledgeItem> items);
    const QList<KnowledgeItem> &items() const { return m_items; }

    const KnowledgeGraph &graph() const { return m_graph; }
    const GraphCooling &cooling() const { return m_cooling; }
    bool isTicking() const { return m_frames.isActive(); }
    // One frame of the simulation (the frame timer calls it).
    void tickFrame();

    double zoom() const { return m_scale; }
    // In logical pixels: the view works at the interface scale like every other widget.
    QPointF translation() const { return m_translate; }
    bool isFitted() const { return m_initialised; }
    QPointF toWorld(QPointF viewPoint) const;
    QPointF toView(QPointF worldPoint) const;
    // Zooms about the middle of the view, within the scale limits.
    void zoomBy(double factor);
    void zoomAbout(QPointF viewPoint, double factor);
    void panBy(QPointF delta);
    void resetView();
    // The first node, in list order, whose centre lies within its radius plus `slop`.
    std::optional<int> nodeAt(QPointF worldPoint, double slop) const;
    std::optional<int> focusedNode() const { return m_focused; }

    ZoomControls *zoomControls() const { return m_controls; }
    // The plane's colours in a look. Parent labels are white on the dark looks and take the
    // primary text colour on the light one, where white would vanish on the white plane.
    static GraphPainter::Colors colorsFor(const AppTheme &theme);
    const GraphPainter &painter() const { return m_painter; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    QSizeF logicalSize() const;
    void fit();
    void clampPan();
    void placeControls();
    void activate(QPointF viewPoint, double slop, bool favorite);
    KnowledgeItem currentVersion(const GraphNode &node) const;
    void flingFrame();

    Options m_options;
    QList<KnowledgeItem> m_items;
    KnowledgeGraph m_graph;
    GraphCooling m_cooling;
    GraphPainter m_painter;
    QTimer m_frames;
    ZoomControls *m_controls;

    double m_scale = 1;
    QPointF m_translate;
    bool m_initialised = false;
    QSize m_lastSize;

    // The press being followed: where it went down, whether it became a pan or a long press.
    std::optional<QPointF> m_pressAt;
    QPointF m_lastPointer;
    bool m_panning = false;
    bool m_longPressed = false;
    Subscription m_hold;
    QPointF m_velocity;
    qint64 m_lastMoveAt = 0;
    QTimer m_fling;
    std::optional<int> m_focused;
};
