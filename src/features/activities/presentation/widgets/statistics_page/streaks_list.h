#pragma once

#include "features/activities/domain/statistics/streak_stats.h"
#include "shared/widgets/kit_widget.h"

// The current and best streak of each recurring activity, one painted row each, in the order given.
class StreaksList final : public KitWidget {
    Q_OBJECT
public:
    explicit StreaksList(QWidget *parent = nullptr);
    void setStreaks(QList<StreakStats> streaks);
    QSize sizeHint() const override;
    // The dot of a row: the activity's own colour (its low 32 bits as ARGB), else its type's.
    static QColor dotColor(const Activity &activity, const AppColors &colors);

protected:
    void paintEvent(QPaintEvent *event) override;
    void environmentChanged() override { updateGeometry(); }

private:
    QList<StreakStats> m_streaks;
};
