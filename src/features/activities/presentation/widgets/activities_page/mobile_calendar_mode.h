#pragma once

#include "features/activities/domain/entities/activity.h"
#include "shared/widgets/kit_widget.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

#include <functional>
#include <optional>
#include <vector>

namespace ActivityRecurrence {
struct SeriesFacts;
}

// The compact calendar: 240 months before and 239 after the anchor month in one endless column
// under a fixed row of weekday names, the anchor month on top. Only the months in view are
// worked out; a day shows a dot when some activity falls on it (rules only, no exceptions, no
// completion). Painted as one widget with its own scroll offset; the wheel and a finger's drag
// scroll, a click on a day (or arrows and Enter on the focused day) tells the host.
class MobileCalendarMode final : public KitWidget {
    Q_OBJECT
public:
    static constexpr int kMonthsEachWay = 240;

    MobileCalendarMode(QDate anchorDay, std::function<void(QDate)> onDayTap, QWidget *parent = nullptr);
    ~MobileCalendarMode() override;

    // A different list object empties the day cache; the scroll position stays.
    void setInputs(const QList<Activity> &activities, const QDateTime &now);

    // The first day of the month at index i; index 240 is the anchor month.
    QDate monthForIndex(int index) const;
    bool hasActivities(QDate day) const;
    // The days worked out since the last new list, for tests of the laziness.
    int cachedDays() const { return int(m_dayCache.size()); }
    // The month title as shown, "March 2026" / "Март 2026".
    QString monthTitle(QDate firstOfMonth) const;
    // Offset of the view from the anchor month's top edge, in device-independent pixels.
    double scrollOffset() const { return m_scroll; }
    void scrollBy(double dy);
    // The month at the top of the view.
    QDate topMonth() const;
    // The rectangle of a day in the widget while its month is laid out; empty otherwise.
    QRectF dayRect(QDate day) const;
    std::optional<QDate> dayAt(QPointF point) const;
    QDate focusedDay() const { return m_focused; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void environmentChanged() override;

private:
    double headerHeight() const;
    double cellSize() const;
    double titleHeight() const;
    double monthHeight(int index) const;
    void relayout();
    int monthIndexAt(double contentY) const;
    double monthTop(int index) const { return m_tops[size_t(index)]; }
    double anchorTop() const { return m_tops[size_t(kMonthsEachWay)]; }
    void clampScroll();
    void prepareFacts() const;
    void paintMonth(QPainter &painter, int index, double top) const;
    void revealFocused();

    QDate m_anchorMonth;
    std::function<void(QDate)> m_onDayTap;
    QList<Activity> m_activities;
    QDateTime m_now;
    // Per list: the series facts and the one-off spans, made once.
    mutable std::vector<ActivityRecurrence::SeriesFacts> m_series;
    mutable std::vector<std::pair<QDate, QDate>> m_spans;
    mutable QList<Activity> m_otherOneOffs;
    mutable bool m_factsReady = false;
    mutable QHash<QString, bool> m_dayCache;
    std::vector<double> m_tops;
    double m_scroll = 0;
    double m_layoutWidth = -1;
    struct Press {
        QPointF at;
        std::optional<QDate> day;
        bool scrolling = false;
    };
    std::optional<Press> m_press;
    QDate m_focused;
};
