#pragma once

#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"

#include <optional>

// One icon glyph at a logical size; the look's muted icon colour unless given one.
class SettingsIconView final : public KitWidget {
    Q_OBJECT
public:
    SettingsIconView(AppIcon icon, double size, QWidget *parent = nullptr);

    void setIcon(AppIcon icon);
    void setColor(std::optional<QColor> color);
    AppIcon icon() const { return m_icon; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void environmentChanged() override;

private:
    AppIcon m_icon;
    double m_size;
    std::optional<QColor> m_color;
};
