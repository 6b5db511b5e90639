#pragma once

#include "shared/widgets/kit_widget.h"

#include <QPointF>

class UiScope;

// The frame of a floating desktop panel, shown as a panel dialog over the whole window: a
// rounded panel on the page background with a soft border over its content (or, `floating`, on
// the panel surface with a border and a deep shadow), kept 24 px from
// the sides and 20 px from the top and bottom and placed by `alignment` in what remains. With
// `scaleWithUi` the content is drawn at the interface scale while the panel stays at most
// `maxWidth` window pixels wide.
class DesktopPageOverlay final : public KitWidget {
    Q_OBJECT
public:
    struct Options {
        double maxWidth = 700;
        // Of the window's height.
        double maxHeightFraction = 0.82;
        // -1..1 on each axis; (0, -0.08) leaves 46 % of the free height above the panel.
        QPointF alignment{0, -0.08};
        bool scaleWithUi = false;
        // The interface scale the content takes when it scales.
        double uiScale = 1;
        // Logical pixels.
        double radius = 16;
        // Floating over the page rather than standing in for it: on the panel surface, with a
        // one-pixel border in the border colour and a deep shadow.
        bool floating = false;
    };

    DesktopPageOverlay(QWidget *child, Options options, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    // Where the panel sits in this widget.
    QRect panelRect() const;
    // The pixels where the panel shows its fill alone, clear of its border and of its corners'
    // edge, in the pixels of `descendant`. A descendant that paints the fill itself there and
    // says it is opaque is repainted alone: the window beneath the panel is left as it is.
    QRegion plainFill(const QWidget *descendant) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void environmentChanged() override;

private:
    void layoutPanel();
    double contentScale() const;
    double radius() const;
    double borderWidth() const;
    // In the panel's own pixels.
    QRegion plainFillOfPanel(QSize panel) const;

    QWidget *m_child;
    Options m_options;
    QWidget *m_frame;
    QWidget *m_border;
};
