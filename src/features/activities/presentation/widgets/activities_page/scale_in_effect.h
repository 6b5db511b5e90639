#pragma once

#include <QGraphicsEffect>
#include <QPointF>

// Draws a widget and its children scaled about a point and faded; Qt cannot scale a widget
// subtree otherwise. Hosts disable it when the scale is 1 and the opacity full, so a resting
// view costs nothing.
class ScaleInEffect final : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit ScaleInEffect(QObject *parent = nullptr);

    // `origin` in the widget's coordinates.
    void set(double scale, QPointF origin, double opacity = 1.0);
    double scale() const { return m_scale; }

protected:
    void draw(QPainter *painter) override;

private:
    double m_scale = 1;
    double m_opacity = 1;
    QPointF m_origin;
};
