#pragma once

#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"

#include <functional>
#include <optional>

// One row of the wide side panel: a 26-pixel icon, 8 pixels, and a one-line label cut with an
// ellipsis. The whole row takes taps; it has no fill. Tab reaches it and Enter or Space taps it.
class SideNavRow : public KitWidget {
    Q_OBJECT
public:
    explicit SideNavRow(QWidget *parent = nullptr);

    void setIcon(AppIcon icon, std::optional<double> fill, std::optional<int> weight);
    void setLabel(QString label);
    void setColors(QColor iconColor, QColor labelColor, int labelWeight);
    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }
    const QString &label() const { return m_label; }
    // The label as drawn in the row's width.
    QString elidedLabel() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void environmentChanged() override;

private:
    QRectF labelRect() const;

    AppIcon m_icon;
    std::optional<double> m_fill;
    std::optional<int> m_weight;
    QString m_label;
    QColor m_iconColor, m_labelColor;
    int m_labelWeight = 500;
    std::function<void()> m_onTap;
};
