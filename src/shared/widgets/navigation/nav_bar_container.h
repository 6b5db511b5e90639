#pragma once

#include "shared/widgets/kit_widget.h"

#include <QList>
#include <QMarginsF>

#include <optional>

struct BoxShadow;
class QGraphicsDropShadowEffect;

// The frame of the floating bars: a translucent fill (in place of a backdrop blur), a 1-pixel
// border, rounded corners and a soft shadow below. Sizes are logical pixels; the border lies
// inside the given width and height, and the content inside the border and the padding.
class NavBarContainer : public KitWidget {
    Q_OBJECT
public:
    explicit NavBarContainer(QWidget *parent = nullptr);

    // The one content widget, for hosts that fill the frame with their own controls.
    void setContent(QWidget *content);
    void setRadius(double radius);
    void setFrameHeight(std::optional<double> height);
    void setFrameWidth(std::optional<double> width);
    void setPadding(QMarginsF padding);

    // For a bar whose container is only as large as the bar: its host paints the shadow below
    // it (NavBarShadowLayer), since the container would clip a shadow the bar drew itself.
    void setShadowPaintedByHost(bool byHost);
    // The frame's corner radius and its shadow, in this widget's pixels.
    double frameRadius() const;
    QList<BoxShadow> frameShadows() const;

    QSize sizeHint() const override;
    // Where the content goes, in this widget's pixels.
    QRect contentRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;
    // The size of the content in logical pixels, for a width or height that is not fixed.
    virtual QSizeF contentLogicalSize() const;
    virtual void layoutContent() {}

private:
    void applyFixedSize();

    QWidget *m_content = nullptr;
    double m_radius = 28;
    std::optional<double> m_height;
    std::optional<double> m_width;
    QMarginsF m_padding;
    QGraphicsDropShadowEffect *m_shadow;
    bool m_shadowByHost = false;
};
