#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

// Draws a view scaled about its centre, over the view, while a scale-in runs. Each paint renders
// the view as it is at that moment, so what moves in it (a graph settling, a preview arriving) is
// seen moving as it scales. The layer is opaque, so the view beneath is not painted twice, and it
// takes no input: clicks reach the view.
class LiveScaleLayer final : public QWidget {
public:
    // Both are read at each paint: the scale, and the colour of what the smaller view leaves bare.
    LiveScaleLayer(std::function<double()> scale, std::function<QColor()> background, QWidget *parent);

    // Covers `view`, a sibling, and draws it until `stop`.
    void start(QWidget *view);
    void stop();
    QWidget *view() const { return m_view; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<double()> m_scale;
    std::function<QColor()> m_background;
    QPointer<QWidget> m_view;
};
