#pragma once

#include "features/activities/presentation/widgets/activities_page/activity_card.h"

#include <QRectF>

class QPainter;

// One row of the compact day timeline, as a paint routine: the time on the axis, the children
// indicator of a parent and the activity's card. Rectangles are in device pixels at the
// environment's scale; `row` is the row's full width, starting at the axis column.
class TimelineActivityRow {
public:
    static constexpr double kAxisX = 30;
    static constexpr double kTimeColumn = 60;
    static constexpr double kIndicator = 20;
    static constexpr double kIndicatorGap = 4;
    static constexpr double kCardGap = 4;
    // Leftmost part of a parent's row that toggles its children.
    static constexpr double kToggleArea = 80;
    static constexpr double kLabelPadding = 4;

    struct Options {
        // The activity as placed: a continued multi-day row starts at its end time.
        Activity activity;
        QDate day;
        bool isDark = false;
        int childCount = 0;
        bool expanded = false;
        std::optional<QString> parentTitle;
        std::optional<double> progress;
        QColor pageBackground;
        QColor axis;
    };

    TimelineActivityRow(Options options, const ActivityCardEnvironment &environment);

    // The text width the now line's height estimate uses, in logical px, for a column as wide.
    static double estimateTextWidth(double columnWidth, bool hasChildren);

    double heightFor(double rowWidth) const;
    QRectF cardRect(const QRectF &row) const;
    QRectF indicatorRect(const QRectF &row) const;
    QRectF toggleArea(const QRectF &row) const;
    bool hasChildren() const { return m_options.childCount > 0; }
    const std::optional<double> &progress() const { return m_options.progress; }
    const ActivityCard &card() const { return m_card; }

    // Everything but the card, which the host draws at its swipe offset. `unfolded` runs from 0
    // (badge) to 1 (chevron) while the two cross-fade; none shows the settled one.
    void paintAxis(QPainter &painter, const QRectF &row, std::optional<double> unfolded = std::nullopt) const;
    void paintCard(QPainter &painter, const QRectF &card) const { m_card.paint(painter, card); }

private:
    double px(double logical) const { return logical * m_environment.scale; }
    double cardLeft() const;

    Options m_options;
    ActivityCardEnvironment m_environment;
    ActivityCard m_card;
    QString m_time;
};
