#pragma once

#include "features/activities/domain/statistics/day_stats.h"
#include "shared/widgets/kit_widget.h"

#include <QPixmap>

// One square per day of the year range, weeks as columns (oldest on the left, Monday on top),
// coloured by completion. Drawn once into a pixmap; it opens scrolled to the newest weeks, and
// the wheel (with Shift, or sideways), the arrow keys, Home and End scroll it.
class YearHeatmap final : public KitWidget {
    Q_OBJECT
public:
    static constexpr double kSquare = 12;
    static constexpr double kPitch = 15;
    static constexpr double kHeight = 102;

    explicit YearHeatmap(QWidget *parent = nullptr);
    // `days` start on a Monday.
    void setDays(const QList<DayStats> &days);
    QSize sizeHint() const override;
    // The whole map, in logical pixels.
    QSizeF canvasSize() const;
    double scrollOffset() const { return m_offset; }
    double maximumOffset() const;
    void scrollTo(double offset);
    const QList<QColor> &dayColors() const { return m_colors; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;

private:
    void render();
    void recolor();

    QList<DayStats> m_days;
    QList<QColor> m_colors;
    QPixmap m_cache;
    double m_offset = 0;
    bool m_atEnd = true;
};
