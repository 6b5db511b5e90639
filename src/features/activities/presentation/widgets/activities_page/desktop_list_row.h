#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/presentation/widgets/activities_page/desktop_list_columns.h"
#include "shared/utils/app_icon.h"

#include <QColor>
#include <QDate>
#include <QRectF>
#include <QString>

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

    // `rect` is the row's box in the painter's (scaled) coordinates, its cells where `columns`
    // puts them. `markShown` (0 to 1) is how far the check box has faded in over the icon; a
    // completed row always shows it. `checkLook` (0 to 1) is how far the box has turned from
    // empty to ticked.
    void paint(QPainter &painter, const KitWidget &style, const DesktopListColumns &columns, QRectF rect,
               bool hovered, double markShown, double checkLook, bool focused) const;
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
