#pragma once

#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"

#include <functional>
#include <optional>

class IconGrid;
class QScrollArea;

// The icon picker's content: a grip, the title and the grid of the icons the picker offers,
// six to a row. A click picks after the tap delay: the cell turns selected and `picked` is
// called. The arrow keys move between cells and Enter or Space picks.
class IconMenuSheet final : public KitWidget {
    Q_OBJECT
public:
    explicit IconMenuSheet(std::optional<AppIcon> current, QWidget *parent = nullptr);

    void setOnPicked(std::function<void(AppIcon)> picked);
    std::optional<AppIcon> selected() const;
    // The cell of an icon in this widget's coordinates; none for an icon the grid does not list.
    std::optional<QRect> cellRect(AppIcon icon) const;
    IconGrid *grid() const { return m_grid; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void environmentChanged() override;

private:
    void layoutGrid();

    IconGrid *m_grid;
    QScrollArea *m_area;
};

namespace IconPicker {
// Below 600 px a sheet 70 % of the window high, from 600 px a 560 by 520 dialog over a barrier
// at 45 %. `done` runs once with the picked icon, or none when the picker is dismissed.
void showIconMenuSheet(QWidget *context, std::optional<AppIcon> current,
                       std::function<void(std::optional<AppIcon>)> done);
} // namespace IconPicker
