#pragma once

#include "features/activities/domain/statistics/range_stats.h"
#include "shared/animations/animation_controller.h"
#include "shared/widgets/kit_widget.h"

#include <array>

// Seven completion bars ending on the selected day; a click or the arrow keys pick a day. Bars
// grow over 500 ms once the page lets them play.
class WeeklyBarChart final : public KitWidget {
    Q_OBJECT
public:
    static constexpr double kBarArea = 104;
    static constexpr double kMinimumFill = 6;

    explicit WeeklyBarChart(QWidget *parent = nullptr);
    void setWeek(const RangeStats &week, QDate selected);
    void setPlay(bool play);
    QSize sizeHint() const override;
    // The filled height of each bar as drawn now, in logical pixels; 0 for a day with nothing planned.
    double shownHeight(int index) const;
    // The height each bar grows to.
    static double targetHeight(const DayStats &day);

signals:
    void daySelected(QDate day);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void environmentChanged() override { updateGeometry(); }

private:
    void retarget();

    QList<DayStats> m_days;
    QDate m_selected;
    bool m_play = false;
    std::array<double, 7> m_from{};
    std::array<double, 7> m_to{};
    AnimationController m_grow;
};
