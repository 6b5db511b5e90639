#pragma once

#include "features/activities/presentation/widgets/activities_page/compact_view_mode.h"
#include "features/activities/presentation/widgets/activities_page/timeline_display_mode.h"
#include "shared/animations/animation_controller.h"
#include "shared/widgets/kit_widget.h"

#include <QPixmap>
#include <QPointer>

#include <optional>

// Marks a change of mode or day count: the content jumps to 96 % and springs back to full size
// over 450 ms with a slight overshoot. It draws a picture of `content`, taken once the change has
// been laid out, over it while it runs, and lets every click through. The first show is still.
class DaysCountSwitcher final : public KitWidget {
    Q_OBJECT
public:
    static constexpr auto kDuration = std::chrono::milliseconds(450);

    DaysCountSwitcher(QWidget *content, QWidget *parent);

    void setModes(int daysCount, ViewMode viewMode, TimelineDisplayMode displayMode);
    // The content's scale as drawn now; 1 when still.
    double currentScale() const;
    bool isRunning() const { return m_controller.isRunning(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void start();

    QPointer<QWidget> m_content;
    struct Modes {
        int daysCount;
        ViewMode viewMode;
        TimelineDisplayMode displayMode;
        bool operator==(const Modes &) const = default;
    };
    std::optional<Modes> m_modes;
    AnimationController m_controller;
    QPixmap m_picture;
};
