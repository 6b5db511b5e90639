#pragma once

#include "core/settings/domain/entities/settings_enums.h"
#include "shared/animations/stepped_pulse.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class TimelineDayHeader;

// The one surface of a horizontal timeline. It scrolls its content both ways and draws the
// layers in their order: the hour and day lines under everything, then the scrolled content (the
// hour band, the day headers and the host's items), then the line under the band, the sticky
// band, and the current-time line in its scrolling or pinned form. All lengths are content pixels
// at interface scale 1; the canvas scales them. A double click below the band asks the host to
// create something at that moment; Enter does so at the middle of the view.
class TimelineCanvas final : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Paints the host's items in content coordinates; `visible` is the part of the content on
    // screen that the paint event asks for.
    using ItemPainter = std::function<void(QPainter &painter, const QRectF &visible)>;

    explicit TimelineCanvas(QWidget *parent = nullptr);

    void setDays(QDate baseDay, int daysBefore, int daysAfter);
    QDate baseDay() const { return m_baseDay; }
    int daysBefore() const { return m_daysBefore; }
    int daysAfter() const { return m_daysAfter; }
    // The 24 band labels; the 24-hour ones until the host sets others.
    void setHourLabels(QStringList labels);
    static QStringList hourLabels(TimeFormat format, QStringView locale);
    // Includes the header and the band.
    void setContentHeight(double height);
    double contentHeight() const { return m_contentHeight; }
    // Shows the current-time line at `now`; none hides it. Headers read "Today" against it.
    void setNow(std::optional<QDateTime> now);
    void setNowColor(const QColor &color);
    void setItemPainter(ItemPainter painter);

    double scrollX() const;
    double scrollY() const;
    void setScroll(double scrollX, double scrollY);
    // Content x of the current time.
    std::optional<double> nowX() const;
    // Where the current-time marker stands, in frame coordinates (logical); none when not shown.
    std::optional<QRectF> nowColumn() const;
    const SteppedPulse &pulse() const { return m_pulse; }
    double uiScale() const;
    // The content point under a point of the viewport.
    QPointF contentAt(QPointF viewportPoint) const;
    // Shown day headers are named "day_header_<offset>".
    QList<TimelineDayHeader *> dayHeaders() const { return m_headers; }

signals:
    void createRequested(QDateTime at);
    void scrolled();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void rebuildHeaders();
    void placeHeaders();
    void updateRanges();
    void updatePulse();
    QDate today() const;

    QDate m_baseDay;
    int m_daysBefore = 7;
    int m_daysAfter = 7;
    QStringList m_labels;
    double m_contentHeight = 400;
    std::optional<QDateTime> m_now;
    QColor m_nowColor;
    ItemPainter m_items;
    QList<TimelineDayHeader *> m_headers;
    SteppedPulse m_pulse{NowLinePulse::kPeriod, NowLinePulse::kSteps};
};
