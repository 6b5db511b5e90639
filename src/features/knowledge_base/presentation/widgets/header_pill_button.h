#pragma once

#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"

#include <functional>

// The pill buttons of the desktop knowledge header: an icon and a label on a tinted pill,
// tappable as a whole; Enter and Space tap it when focused.
class HeaderPillButton final : public KitWidget {
    Q_OBJECT
public:
    HeaderPillButton(AppIcon icon, QColor iconColor, std::function<void()> onTap, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    void setIcon(AppIcon icon, QColor iconColor);
    const QString &label() const { return m_label; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QFont labelFont() const;

    AppIcon m_icon;
    QColor m_iconColor;
    QString m_label;
    std::function<void()> m_onTap;
    bool m_pressed = false;
    bool m_hovered = false;
};
