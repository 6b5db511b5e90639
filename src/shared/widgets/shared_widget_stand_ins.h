#pragma once

// Stand-ins for shared pieces that are being built elsewhere at the same time, with their final
// names and signatures, so that their users build against them now.

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"
#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"

#include <QColor>
#include <QDate>
#include <QDateTime>

#include <functional>
#include <optional>

namespace TimelineMetrics {

inline constexpr double kDayWidth = 1200.0;
inline constexpr double kHourWidth = 50.0;

// The local date and time at content x of a horizontal timeline whose x = 0 is 00:00 of the day
// `daysBefore` calendar days before `baseDay`, snapped to 15 minutes within its hour.
QDateTime dateTimeAt(QDate baseDay, int daysBefore, double x);

} // namespace TimelineMetrics

// A round button holding one icon; Space and Enter press it when it has focus.
class CircleIconButton final : public KitWidget {
    Q_OBJECT
public:
    CircleIconButton(AppIcon icon, double size, double iconSize, QWidget *parent = nullptr);
    void setSizes(double size, double iconSize);
    double diameter() const { return m_size; }
    double iconSize() const { return m_iconSize; }
    QSize sizeHint() const override;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void environmentChanged() override;

private:
    AppIcon m_icon;
    double m_size;
    double m_iconSize;
};

// One month of days, Monday first, with arrows between months and an optional "Today" link.
// The host owns the selected day and sets it again after each pick.
class MonthCalendar final : public KitWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<std::optional<QColor>(QDate)> dayColor;
        bool showToday = false;
        double cellExtent = 40;
        double circleDiameter = 30;
        bool expand = false;
    };
    MonthCalendar(Options options, QWidget *parent = nullptr);

    void setSelectedDate(QDate day);
    void setNow(QDate today) {
        m_today = today;
        update();
    }
    void setOptions(Options options);
    // The host's colours changed (new data): they are worked out again for the month shown.
    void refreshDayColors();
    // How often the colours were worked out, for the host's tests.
    int colorPasses() const { return m_colorPasses; }
    QDate visibleMonth() const { return m_visibleMonth; }
    void stepMonth(int months);
    QSize sizeHint() const override;
    // The day whose cell lies at `point`; none between cells.
    std::optional<QDate> dayAt(QPointF point) const;

signals:
    void daySelected(QDate day);
    void todayRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void environmentChanged() override { updateGeometry(); }

private:
    double cellWidth() const;
    QRectF headerArrow(int direction) const;
    QRectF todayRect() const;
    int weekCount() const;

    Options m_options;
    QDate m_selected;
    QDate m_today = QDate::currentDate();
    QDate m_visibleMonth;
    // The colours of the month shown, worked out once per month.
    QHash<QDate, QColor> m_dayColors;
    QDate m_coloredMonth;
    int m_colorPasses = 0;
};

// How one day is going: a ring with its counts, the completed and the remaining activities.
class DayStatsPanel final : public KitWidget {
    Q_OBJECT
public:
    explicit DayStatsPanel(QWidget *parent = nullptr);
    void setDay(QDate day, const QList<Activity> &activities, const QList<ActivityException> &exceptions);
    void setMaxItems(int maxItems) { m_maxItems = maxItems; }
    void setRingSize(double size) { m_ringSize = size; }
    void setAnimate(bool animate);
    QSize sizeHint() const override;
    int completedCount() const { return int(m_completed.size()); }
    int plannedCount() const { return int(m_planned.size()); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QString> m_completed;
    QList<QString> m_planned;
    QList<QString> m_remaining;
    int m_maxItems = 8;
    double m_ringSize = 60;
    bool m_animate = false;
};
