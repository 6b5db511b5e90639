#pragma once

#include "shared/widgets/kit_widget.h"

// A 1-pixel line in the frame border colour between groups of a floating bar.
class NavBarDivider : public KitWidget {
    Q_OBJECT
public:
    NavBarDivider(bool vertical, double length, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void environmentChanged() override;

private:
    bool m_vertical;
    double m_length;
};
