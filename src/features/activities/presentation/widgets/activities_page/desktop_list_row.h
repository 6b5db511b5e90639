#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/presentation/widgets/activities_page/desktop_list_columns.h"
#include "shared/utils/app_icon.h"
#include "shared/widgets/laid_out_line.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QRectF>
#include <QString>

#include <array>
#include <optional>

class KitWidget;
class QPainter;

// One row of the desktop day list: the values it shows, worked out once per change of the
// list, and how it is drawn and hit. Rows are painted by their panel, never widgets of their own.
struct DesktopListRow {
    using Cell = DesktopListColumns::Cell;

    static constexpr double kHeight = DesktopListColumns::kRowHeight;

    Activity activity;
    QDate day;
    QString title;
    QString timeLabel;
    QColor color;
    AppIcon icon;
    bool namedIcon = false;
    bool isCompleted = false;
    QString statusLabel;
    QColor statusTone;
    QString priorityLabel;
    QColor priorityTone;
    QString knowledgePreview;
    QString tagsPreview;
    QString relatedPreview;

    // The row's texts shaped for its columns in one look and scale: shaping them is most of what
    // painting a row costs, so the panel keeps them while the rows, columns and look stay.
    struct Texts {
        LaidOutLine title;
        // Time, knowledge, tags and related: one line each, or the two a long text breaks into.
        std::array<QList<LaidOutLine>, 4> cells;
        // Status and priority, with the widths their badges are measured by.
        std::array<LaidOutLine, 2> badges;
        std::array<double, 2> badgeWidths{};
    };
    Texts layOut(const KitWidget &style, const DesktopListColumns &columns) const;

    // `rect` is the row's box in the painter's (scaled) coordinates, its cells where `columns`
    // puts them, and `texts` what `layOut` made for them. `markShown` (0 to 1) is how far the check
    // box has faded in over the icon; a completed row always shows it. `checkLook` (0 to 1) is how
    // far the box has turned from empty to ticked.
    void paint(QPainter &painter, const KitWidget &style, const DesktopListColumns &columns,
               const Texts &texts, QRectF rect, bool hovered, double markShown, double checkLook,
               bool focused) const;
};

// The column titles over the rows.
struct DesktopListHeaderRow {
    static constexpr double kHeight = 36;
    static void paint(QPainter &painter, const KitWidget &style, const DesktopListColumns &columns,
                      QRectF rect);
};

namespace DesktopListPaint {
// The bottom hairline of header and rows, on the device's pixel grid.
void bottomHairline(QPainter &painter, const KitWidget &style, QRectF rect);
} // namespace DesktopListPaint
