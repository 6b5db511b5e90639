#pragma once

#include "shared/widgets/kit_widget.h"

#include <QList>
#include <QMetaObject>
#include <QRectF>

#include <optional>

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

    DesktopTabBar(TabsCubit &tabs, WindowControl *window, QWidget *parent = nullptr);

    QSize sizeHint() const override;

    // Geometry, in this widget's pixels (for tests and clicks).
    QRectF backRect() const;
    QRectF forwardRect() const;
    QList<QRectF> tabRects() const;
    QRectF closeRect(int index) const;
    QRectF newTabRect() const;
    bool isBackEnabled() const;
    bool isForwardEnabled() const;
    QString titleOf(int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void environmentChanged() override;
    void retranslate() override { update(); }

private:
    void followTabs();
    double tabWidth(int index) const;
    std::optional<int> tabAt(QPointF point) const;

    TabsCubit &m_tabs;
    WindowControl *m_window;
    QList<QMetaObject::Connection> m_tabConnections;
    QPointF m_hover{-1, -1};
    std::optional<int> m_pressedTab;
    QPointF m_pressPoint;
    bool m_dragging = false;
};
