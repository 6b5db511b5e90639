#pragma once

#include "shared/widgets/kit_widget.h"

class QVBoxLayout;

// The frame of a compact bottom sheet: the page background with rounded top corners, a grip on
// top and the content below it, only as tall as the content and at most a fraction of the
// window. It sits above the on-screen keyboard when there is one.
class MobileSheetShell final : public KitWidget {
    Q_OBJECT
public:
    explicit MobileSheetShell(QWidget *child, double maxHeightFraction = 0.92, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    double maxHeightFraction() const { return m_maxHeightFraction; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void environmentChanged() override;

private:
    void applyMargins();

    QWidget *m_child;
    double m_maxHeightFraction;
    QVBoxLayout *m_layout;
};
