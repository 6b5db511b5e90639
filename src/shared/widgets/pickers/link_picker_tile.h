#pragma once

#include "shared/utils/app_icon.h"

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;
class QWidget;

// One row of a link picker: a rounded box with the icon in its colour, the title over an
// optional subtitle, and the round selection mark. Rows are painted by the list that holds
// them; titles and subtitles are plain text.
struct LinkPickerTile {
    AppIcon icon;
    QColor iconColor;
    QString title;
    QString subtitle;
    bool selected = false;

    // Logical pixels.
    static constexpr double kHeight = 50;
    static constexpr double kGap = 6;

    // `selection` runs from 0 (unmarked) to 1 (marked) while the mark changes; `pressed` lays
    // the press highlight over the row.
    void paint(QPainter &painter, const QRectF &row, const QWidget *context, double selection, bool pressed,
               bool focused) const;
};
