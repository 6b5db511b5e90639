#pragma once

#include "shared/widgets/kit_widget.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QRectF>

#include <functional>
#include <optional>
#include <utility>

// The month-grid date picker, Monday first. It keeps only the month it shows; the selected day
// belongs to the host, which answers `daySelected` by setting a new one.
class MonthCalendar final : public KitWidget {
    Q_OBJECT
public:
    struct Options {
        // The fill of a day's circle when the day is not selected; none for no circle.
        std::function<std::optional<QColor>(QDate)> dayColor;
        // Shows the "Today" link under the grid.
        bool showToday = false;
        // Height of every day slot, and width of every column unless `expand`.
        double cellExtent = 40;
        double circleDiameter = 30;
        // The seven columns share the width the calendar is given.
        bool expand = false;
        // Days before this date cannot be picked.
        std::optional<QDate> firstDate;
        // Days after this date cannot be picked.
        std::optional<QDate> lastDate;
        // The current time; the animation clock is read when absent.
        std::optional<QDateTime> now;
    };

    explicit MonthCalendar(QDate selectedDate, QWidget *parent = nullptr);
    MonthCalendar(QDate selectedDate, Options options, QWidget *parent = nullptr);
    // Selects today.
    explicit MonthCalendar(Options options, QWidget *parent = nullptr);

    // Shows the new day's month only when it lies in another month than the previous selection,
    // so a month the user stepped to stays while they pick in it.
    void setSelectedDate(QDate day);
    QDate selectedDate() const { return m_selected; }
    void setOptions(Options options);
    const Options &options() const { return m_options; }
    void setNow(std::optional<QDateTime> now);
    // The host's day colours changed (new data): they are asked again for the month shown. They
    // are otherwise asked once per month shown, not on every paint.
    void refreshDayColors();
    int colorPasses() const { return m_colorPasses; }

    // The first day of the shown month.
    QDate visibleMonth() const { return m_visibleMonth; }
    void stepMonth(int months);
    // The shown month and year, such as "March 2026" or "Март 2026".
    QString title() const;

    // The month's grid: blanks before the 1st up to its weekday, the days, blanks to whole weeks.
    static QList<std::optional<QDate>> monthEntries(QDate month);

    // Where the day's cell lies, for tests and hosts that point at a day; empty outside the month.
    QRectF dayRect(QDate day) const;
    // The selectable or disabled day whose cell lies at `point`; none between and outside cells.
    std::optional<QDate> dayAt(QPointF point) const;
    QRectF previousMonthRect() const;
    QRectF nextMonthRect() const;
    QRectF todayLinkRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    // A selectable day was picked; the host decides whether it becomes the selection.
    void daySelected(QDate day);
    void todayRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    struct Layout {
        QRectF header;
        QRectF previous;
        QRectF next;
        QRectF weekdays;
        QRectF grid;
        QRectF today;
        double column = 0;
        double height = 0;
    };

    // What a press or release at a point would act on: an arrow, the "Today" link or a day.
    enum class Target { none, previous, next, today, day };
    std::pair<Target, QDate> targetAt(QPointF point) const;

    Layout layoutFor(double width) const;
    double contentWidth() const;
    QDate today() const;
    bool isDisabled(QDate day) const;
    std::optional<QColor> dayColor(QDate day) const;
    void pick(QDate day);
    void showToday();
    void moveFocus(int days);
    // The day itself, or the nearest day that can be picked.
    QDate pickable(QDate day) const;

    QDate m_selected;
    QDate m_visibleMonth;
    // The day the arrow keys move; shown with a ring while the calendar has keyboard focus.
    QDate m_focusDay;
    std::optional<QDate> m_hoverDay;
    // Where the primary button went down; a release acts only on that same thing.
    std::pair<Target, QDate> m_pressed{Target::none, {}};
    Options m_options;
    mutable QHash<QDate, std::optional<QColor>> m_dayColors;
    mutable QDate m_coloredMonth;
    mutable int m_colorPasses = 0;
};
