#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"
#include "shared/widgets/kit_widget.h"

#include <QDate>

#include <memory>

class ActivityStatsIndex;
class DayStatsPanel;

// The selected day's name between arrows to the day before and after, a "Today" link when
// another day is shown, and the day's panel below. Left and Right step the day from the keyboard.
class DaySummaryCard final : public KitWidget {
    Q_OBJECT
public:
    explicit DaySummaryCard(QWidget *parent = nullptr);
    // `index`, when given, is one the host built of the same lists; it saves the panel a build.
    void setDay(QDate day, QDate today, const QList<Activity> &activities,
                const QList<ActivityException> &exceptions,
                std::shared_ptr<const ActivityStatsIndex> index = {});
    void setPlay(bool play);
    QString title() const;
    bool showsTodayLink() const { return m_day != m_today; }
    QRectF previousRect() const;
    QRectF nextRect() const;
    QRectF todayRect() const;
    DayStatsPanel *panel() const { return m_panel; }
    QSize sizeHint() const override;

signals:
    void daySelected(QDate day);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;

private:
    double headerHeight() const;
    void placePanel();

    QDate m_day;
    QDate m_today;
    DayStatsPanel *m_panel;
};
