#pragma once

#include "shared/widgets/kit_widget.h"

class QVBoxLayout;

// The card every statistics section sits on: the card surface, a hairline border, corners of
// 20 px and 16 px inside.
class StatCard final : public KitWidget {
    Q_OBJECT
public:
    explicit StatCard(QWidget *child, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void environmentChanged() override;

private:
    QVBoxLayout *m_layout;
};
