#pragma once

#include <QWidget>

#include <functional>

class QPainter;

// A widget whose owner paints it: the layers that animations draw over other widgets.
class PaintedLayer final : public QWidget {
public:
    PaintedLayer(std::function<void(QPainter &)> paint, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void(QPainter &)> m_paint;
};
