#pragma once

#include "shared/widgets/kit_widget.h"

#include <QTime>

#include <functional>

// Two painted columns of hours (0–23) and minutes in steps of 5, the picked row in the middle.
// The mouse wheel or a vertical drag turns the column under the pointer, a click on a row picks
// it; Up and Down turn the focused column and Left and Right move between the columns.
class TimeWheel final : public KitWidget {
    Q_OBJECT
public:
    explicit TimeWheel(QWidget *parent = nullptr);

    // Minutes are expected on the 5-minute grid; others are rounded down to it.
    void setTime(QTime time);
    QTime time() const { return m_time; }
    void setOnChanged(std::function<void(QTime)> onChanged) { m_onChanged = std::move(onChanged); }
    bool minutesFocused() const { return m_minutesFocused; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool isMinuteColumn(double x) const;
    void step(bool minutes, int steps);
    double rowHeight() const;

    QTime m_time{0, 0};
    std::function<void(QTime)> m_onChanged;
    bool m_minutesFocused = false;
    double m_wheelRemainder = 0;
    std::optional<double> m_dragY;
    bool m_dragMinutes = false;
    bool m_dragged = false;
};
