#pragma once

#include "shared/animations/animation_controller.h"
#include "shared/widgets/overlays/overlay_entry.h"

#include <QPixmap>
#include <QPointer>
#include <QRectF>

class TemplatesPanel;

// The floating card that holds the templates panel under its button: 360 px wide, at most 480 px
// high, its top-right corner 6 px under the button's bottom-right and kept inside the window. A
// click beside it or Escape closes it.
class TemplatesCard final : public OverlayEntry {
    Q_OBJECT
public:
    static constexpr double kWidth = 360;
    static constexpr double kMaxHeight = 480;
    static constexpr double kMargin = 8;

    // `button` and `window` in logical pixels.
    static QRectF cardRect(QRectF button, QSizeF window);

    // The card takes the panel.
    static TemplatesCard *open(QWidget *button, TemplatesPanel *panel);
    void close();
    TemplatesPanel *panel() const { return m_panel; }
    QRectF cardRect() const { return m_card; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TemplatesCard(QWidget *button, TemplatesPanel *panel);
    void relayout();
    void animate();

    QPointer<QWidget> m_button;
    TemplatesPanel *m_panel;
    QWidget *m_frame;
    QPixmap m_snapshot;
    AnimationController m_anim;
    QRectF m_card;
    bool m_closing = false;
};
