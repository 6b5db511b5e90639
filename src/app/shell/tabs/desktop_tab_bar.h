#pragma once

#include "shared/animations/animation_controller.h"
#include "shared/widgets/kit_widget.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QRectF>

#include <optional>

class KeyedFades;
class TabsCubit;
class WindowControl;

// The strip above the tab area: back and forward of the active tab, the tabs (click to switch,
// close button, drag to reorder), the new-tab button, and an empty part that maximises or
// restores the window on a double click. The window manager's own title bar moves the window.
class DesktopTabBar : public KitWidget {
    Q_OBJECT
public:
    static constexpr double kHeight = 36;
    static constexpr double kArrowWidth = 28;
    static constexpr double kMinTabWidth = 80;
    static constexpr double kMaxTabWidth = 220;
    static constexpr double kNewTabSize = 36;
    // Where window buttons would sit inside the bar; on Linux the frame keeps them.
    static constexpr double kWindowButtonsGap = 0;
    // A dragged tab is lifted onto its see-through surface over this time, and the other tabs
    // slide aside to open its gap over the same time.
    static constexpr std::chrono::milliseconds kDragLiftDuration{200};
    // Hover fills and the close button's fade.
    static constexpr std::chrono::milliseconds kHoverFadeDuration{100};

    DesktopTabBar(TabsCubit &tabs, WindowControl *window, QWidget *parent = nullptr);
    ~DesktopTabBar() override;

    QSize sizeHint() const override;

    // Geometry, in this widget's pixels (for tests and clicks): where each tab rests.
    QRectF backRect() const;
    QRectF forwardRect() const;
    QList<QRectF> tabRects() const;
    QRectF closeRect(int index) const;
    QRectF newTabRect() const;
    bool isBackEnabled() const;
    bool isForwardEnabled() const;
    QString titleOf(int index) const;
    bool isDragging() const { return m_drag.has_value(); }
    // 0 when a drag starts, 1 once the dragged tab has been lifted.
    double dragLift() const { return m_dragLift.value(); }
    // Where each tab is drawn now: sliding aside during a drag, and the dragged one under the
    // pointer.
    QList<QRectF> shownTabRects() const;
    // The place, in the order of the tabs, where the dragged tab would land.
    std::optional<int> dropSlot() const;
    // How far the tabs are scrolled to the left when they are wider than the strip.
    double scrollOffset() const { return m_scroll; }

    // What a pointer resting at `point` is told, with the keys that do the same (empty: nothing).
    QString toolTipAt(QPointF point) const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void environmentChanged() override;
    void retranslate() override { update(); }

private:
    struct Drag {
        QString tabId;
        int from = 0;
        // The pointer's distance from the dragged tab's left edge.
        double grab = 0;
        int slot = 0;
    };

    void followTabs();
    void followPointer();
    double maxScroll() const;
    void scrollTo(double offset);
    void revealActive();
    double tabWidth(int index) const;
    double hairline() const;
    double tabsLeft() const;
    QList<QRectF> restingRects(std::optional<Drag> drag) const;
    QRectF liftedRect() const;
    std::optional<int> tabAt(QPointF point) const;
    // The button or tab under `point`, named so that a press and its release can be matched.
    QString partAt(QPointF point) const;
    std::optional<int> hoveredTab() const;
    void startDrag(int index);
    void moveDrag();
    void drop();
    void slideFromWhereShown();
    void paintTab(QPainter &painter, int index, const QRectF &box) const;

    TabsCubit &m_tabs;
    WindowControl *m_window;
    QList<QMetaObject::Connection> m_tabConnections;
    double m_scroll = 0;
    // The active tab and the number of tabs last shown: a change of either brings the active tab
    // into view.
    QString m_shownActiveId;
    qsizetype m_shownTabCount = 0;
    QPointF m_hover{-1, -1};
    std::optional<int> m_pressedTab;
    // What the button went down on; a release acts only on that same part.
    QString m_pressedPart;
    QPointF m_pressPoint;
    std::optional<Drag> m_drag;
    AnimationController m_dragLift;
    // Tabs glide from where they were shown (by tab id) to where they rest.
    AnimationController m_slide;
    QHash<QString, double> m_slideFrom;
    // The dropped tab settles from under the pointer into its place.
    std::optional<QString> m_settlingId;
    KeyedFades *m_fades;
};
