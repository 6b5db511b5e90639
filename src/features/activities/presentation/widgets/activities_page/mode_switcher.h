#pragma once

#include "features/activities/presentation/widgets/activities_page/desktop_display_mode.h"
#include "shared/animations/animation_controller.h"
#include "shared/widgets/kit_widget.h"

#include <QList>
#include <QRectF>
#include <QStringList>

#include <functional>
#include <optional>

// The row of mode tabs of the desktop mode bar, in the cleaned order of the setting. Left and Right
// move between the tabs, Enter and Space choose one.
class ModeSwitcher final : public KitWidget {
    Q_OBJECT
public:
    explicit ModeSwitcher(QWidget *parent = nullptr);

    void setMode(DesktopDisplayMode mode);
    void setModeOrder(const QStringList &order);
    DesktopDisplayMode mode() const { return m_mode; }
    // The modes of the tabs, left to right.
    QList<DesktopDisplayMode> tabModes() const;
    QRectF tabRect(DesktopDisplayMode mode) const;
    // How much of the selection fill a tab shows now, 0 to 1: the chosen tab's fill comes in
    // over 150 ms while the one it left fades.
    double tabFill(DesktopDisplayMode mode) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // Also for the tab already shown.
    void modeChosen(DesktopDisplayMode mode);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void environmentChanged() override;
    void retranslate() override;

private:
    struct Tab {
        DesktopDisplayMode mode;
        QString label;
        QRectF rect;
    };
    void relayout();
    std::optional<int> tabAt(QPointF point) const;

    DesktopDisplayMode m_mode = DesktopDisplayMode::list;
    std::optional<DesktopDisplayMode> m_leftMode;
    AnimationController m_fill{std::chrono::milliseconds(150)};
    QStringList m_order;
    QList<Tab> m_tabs;
    std::optional<int> m_hovered;
    // A tab is chosen only when the button goes down and up on it.
    std::optional<int> m_pressed;
    int m_focused = 0;
    QSize m_size;
};
