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

// The no-colour circle, then one circle per palette colour, wrapped and aligned to the end.
// Circles are 22 px on desktop and 28 px on compact. A click, or Left/Right and Space, chooses;
// the no-colour circle reports none.
class ActivityColorPicker final : public KitWidget {
    Q_OBJECT
public:
    ActivityColorPicker(std::optional<qint64> value, std::function<void(std::optional<qint64>)> onSelected,
                        bool desktop, QWidget *parent = nullptr);

    // 0 is the no-colour circle, 1..10 the palette; none when the stored value is off the palette.
    std::optional<int> selectedIndex() const;
    QRectF circleRect(int index) const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<QRectF> layoutFor(double width) const;
    void choose(int index);

    std::optional<qint64> m_value;
    std::function<void(std::optional<qint64>)> m_onSelected;
    bool m_desktop;
    int m_focused = 0;
};
