#pragma once

#include "shared/widgets/kit_widget.h"

#include <functional>

class InstantPressedFeedback;

// The plus tile at the end of a grid of cards.
class AddContentCard final : public KitWidget {
    Q_OBJECT
public:
    explicit AddContentCard(std::function<void()> onTap, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    InstantPressedFeedback *m_feedback;
};
