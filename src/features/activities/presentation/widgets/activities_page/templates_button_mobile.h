#pragma once

#include "shared/widgets/kit_widget.h"

// The round templates button of the compact header: 38 px, the orange accent washed, a dashboard
// icon. Enter and Space tap it.
class TemplatesButtonMobile final : public KitWidget {
    Q_OBJECT
public:
    explicit TemplatesButtonMobile(QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(ipx(38), ipx(38)); }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
