#pragma once

#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"

#include <functional>

class AppSlider;
class SettingsText;

// A settings row with a slider and its value label; the change callback follows every movement.
class SliderTile final : public KitWidget {
    Q_OBJECT
public:
    struct Options {
        AppIcon icon;
        QString title;
        QString valueLabel;
        double value = 0;
        double min = 0;
        double max = 1;
        int divisions = 10;
        std::function<void(double)> onChanged;
        bool desktop = false;
    };

    explicit SliderTile(Options options, QWidget *parent = nullptr);

    // Moves the thumb and the label without calling back (a new stored value).
    void setValue(double value, const QString &valueLabel);
    AppSlider *slider() const { return m_slider; }
    QString valueLabel() const;

protected:
    void environmentChanged() override;

private:
    bool m_desktop;
    AppSlider *m_slider;
    SettingsText *m_value;
    QWidget *m_labelColumn = nullptr;
};
