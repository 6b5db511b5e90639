#pragma once

#include "shared/widgets/kit_widget.h"

#include <functional>

class InstantPressedFeedback;

// The plus tile at the end of a grid of cards.
class AddContentCard final : public KitWidget {
    Q_OBJECT
public:
    explicit AddContentCard(std::function<void()> onTap, QWidget *parent = nullptr);

    // The tile's face in `box`, for views that paint their cards themselves.
    static void paintFace(QPainter &painter, const QRectF &box, const AppTheme &theme, double scale);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    InstantPressedFeedback *m_feedback;
};
