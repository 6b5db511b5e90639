#pragma once

#include "shared/utils/color_palette.h"
#include "shared/widgets/kit_widget.h"

#include <QList>
#include <QRectF>

#include <array>
#include <functional>
#include <optional>

// The ten activity colours as 32-bit ARGB, in display order.
inline constexpr const auto &kActivityPalette = kColorPalette;

// The no-colour circle, then one circle per palette colour. On desktop they stand in a pill,
// wrapped and aligned to the end, 22 px each; on compact the no-colour circle stands in a rounded,
// bordered box with the colour circles wrapped beside it, 28 px each. The chosen colour has a ring
// and its glow. A click, or Left/Right and Space, chooses; the no-colour circle reports none.
class ActivityColorPicker final : public KitWidget {
    Q_OBJECT
public:
    ActivityColorPicker(std::optional<qint64> value, std::function<void(std::optional<qint64>)> onSelected,
                        bool desktop, QWidget *parent = nullptr);

    // 0 is the no-colour circle, 1..10 the palette; none when the stored value is off the palette.
    std::optional<int> selectedIndex() const;
    QRectF circleRect(int index) const;
    // The pill (desktop) or the box (compact) around the circles.
    QRectF frameRect() const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Layout {
        QRectF frame;
        QList<QRectF> circles;
    };
    Layout layoutFor(double width) const;
    void choose(int index);

    std::optional<qint64> m_value;
    std::function<void(std::optional<qint64>)> m_onSelected;
    bool m_desktop;
    int m_focused = 0;
    // The circle under the primary button's press; a release on it chooses it.
    std::optional<int> m_pressed;
};
