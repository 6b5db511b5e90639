#pragma once

#include "app/theme/app_colors.h"
#include "shared/utils/app_icon.h"

#include <QColor>
#include <QDateTime>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// One item of a horizontal timeline: a rounded pill as wide as the item's time span, tinted in
// the item's colour, with an icon and a one-line title that may run past the pill's end, an
// optional elapsed-time fill and a small checkbox drawn just outside the pill. Only the pill
// itself is hit; a host that wants the checkbox to react hit-tests `checkboxSlot` itself.
struct TimelinePillCard {
    QString title;
    AppIcon icon;
    QColor color;
    // Near the right end of its day: title and icon end at the pill's right and run past its left
    // edge, and the checkbox sits on the right.
    bool flipped = false;
    double iconFill = 1;
    bool isCompleted = false;
    std::optional<double> progress;
    bool isHovered = false;
    bool isRelated = false;
    bool isSelected = false;
    // The database timeline's pill: no checkbox, progress, flip or highlight.
    bool plain = false;
    // The title ends inside the pill, with an ellipsis, rather than running past its end (pills
    // set side by side).
    bool titleWithinPill = false;

    static constexpr double kMaxRowWidth = 338;
    static constexpr double kMaxTitleWidth = 300;
    static constexpr double kRadius = 20;
    static constexpr double kCheckboxOffset = 28;
    static constexpr double kCheckboxSlotWidth = 22;

    // What animates between two states of a pill.
    struct Look {
        QColor background;
        QColor border;
        double checkboxOpacity = 0;
        QColor checkboxFill;
        QColor checkboxBorder;
        double checkOpacity = 0;

        bool operator==(const Look &) const = default;
    };

    // The look this state settles at.
    Look look(const AppColors &colors) const;

    // Draws the pill in `pill` (the item's box, in the painter's coordinates) with `look`.
    void paint(QPainter &painter, const QRectF &pill, const AppColors &colors, const Look &look) const;
    void paint(QPainter &painter, const QRectF &pill, const AppColors &colors) const {
        paint(painter, pill, colors, look(colors));
    }

    // The checkbox's slot: 22 px wide over the pill's height, 28 px outside its left edge (right
    // when flipped).
    static QRectF checkboxSlot(const QRectF &pill, bool flipped);
    // Where the row of icon and title is drawn, possibly past the pill's ends.
    QRectF rowRect(const QRectF &pill, double titleWidth) const;
};

// The per-item animation state of a pill: the decoration (fill and border) and the checkbox's
// visibility run 150 ms, the checkbox's own look 200 ms, each from what is shown.
class TimelinePillAnimation {
public:
    void setTarget(const TimelinePillCard::Look &target, const QDateTime &now);
    TimelinePillCard::Look lookAt(const QDateTime &now) const;
    bool isRunning(const QDateTime &now) const;

private:
    TimelinePillCard::Look m_from;
    TimelinePillCard::Look m_to;
    QDateTime m_start;
    bool m_started = false;
};
