#pragma once

#include "shared/animations/animation_controller.h"
#include "shared/widgets/kit_widget.h"

#include <QList>

#include <functional>

// The twelve palette colours as circles, wrapping onto further lines; the one equal to the
// selected colour has a white ring, a glow and a check, which move to a new choice over 150 ms.
// A colour outside the palette selects none. Arrows move the selection, Enter is not needed.
class TagColorSwatches final : public KitWidget {
    Q_OBJECT
public:
    explicit TagColorSwatches(qint64 selected, std::function<void(qint64)> onPick, QWidget *parent = nullptr);

    qint64 selected() const { return m_selected; }
    // The palette index of the selection, or -1.
    int selectedIndex() const;
    QRectF swatchRect(int index) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    double selectionProgress() const { return m_selection.value(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pick(int index);
    int columnsFor(double width) const;
    int swatchAt(QPointF point) const;

    qint64 m_selected;
    int m_previousIndex = -1;
    // The swatch the button went down on; a release on the same one picks it.
    int m_pressedIndex = -1;
    std::function<void(qint64)> m_onPick;
    AnimationController m_selection;
};
