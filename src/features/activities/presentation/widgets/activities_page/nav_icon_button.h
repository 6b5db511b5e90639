#pragma once

#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"

// The floating bar's day step: a 36 px circle in the secondary surface with an 18 px icon in the
// primary text colour. A click inside the circle, Enter or Space taps it.
class NavIconButton final : public KitWidget {
    Q_OBJECT
public:
    explicit NavIconButton(AppIcon icon, QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(ipx(36), ipx(36)); }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRectF circle() const;

    AppIcon m_icon;
    bool m_pressed = false;
};
