#pragma once

#include "features/activities/domain/entities/activity.h"
#include "shared/widgets/kit_widget.h"

#include <QDate>
#include <QHash>
#include <QPixmap>
#include <QRectF>
#include <QSet>

#include <functional>
#include <optional>

// The twelve months of one year, as many side by side as the width allows, with a dot on each
// day that has activities. The days are counted in a worker for each change of year or list;
// only the newest request's answer is shown, the calendar keeping the previous one meanwhile.
// Painted as one widget laid out at its full height for the host's scroll view.
class DesktopCalendarMode final : public KitWidget {
    Q_OBJECT
public:
    struct Params {
        int year = 0;
        QList<Activity> activities;
        std::function<void(QDate)> onDaySelected;
        double bottomSpacing = 0;
    };

    struct YearLayout {
        int monthsPerRow = 1;
        // The edge of a day cell; a month is eight cells wide with its week numbers.
        double cell = 0;
    };
    // For a width in logical pixels.
    static YearLayout yearLayout(double width);
    // Entries per day key of `year`, counting every occurrence a series has and every dated one-off.
    static QHash<QString, int> countDays(const QList<Activity> &activities, int year);
    // The days of a month's grid, whole weeks from Monday: 28 to 42 days.
    static QList<QDate> monthGrid(int year, int month);

    explicit DesktopCalendarMode(QWidget *parent = nullptr);
    void setParams(Params params);
    const Params &params() const { return m_params; }

    int generation() const { return m_generation; }
    const QHash<QString, int> &dayCounts() const { return m_dayCounts; }
    // A worker's answer for request `generation`; dropped unless it is the newest.
    void acceptCounts(int generation, QHash<QString, int> counts);
    // The day cell's rectangle in this widget; empty when the day is not in the year's months.
    QRectF dayRect(int month, QDate day) const;
    std::optional<QDate> dayAt(QPointF point) const;
    // The title drawn over a month, 1 to 12.
    QString monthTitle(int month) const {
        return month >= 1 && month <= m_months.size() ? m_months[month - 1].name : QString();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void countsChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;
    void retranslate() override { relayout(); }

private:
    struct Month {
        int month;
        QPointF origin; // top-left of the month's name, in logical pixels
        QList<QDate> days;
        QString name;
    };
    void rebuildDayCounts();
    void relayout();
    double monthHeight(int rows) const;
    double gridTop() const;

    Params m_params;
    bool m_hasParams = false;
    QHash<QString, int> m_dayCounts;
    // The days with a dot, by Julian day, so painting makes no day keys.
    QSet<qint64> m_markedDays;
    // Each month's picture, made again when the layout, the look, the counts or the day change.
    QHash<int, QPixmap> m_monthPictures;
    QDate m_picturedDay;
    int m_generation = 0;
    YearLayout m_layout;
    QList<Month> m_months;
    double m_height = 0;
    std::optional<QDate> m_hovered;
    std::optional<QDate> m_focused;
    // A day opens only when the button goes down and up on it.
    std::optional<QDate> m_pressed;
};
