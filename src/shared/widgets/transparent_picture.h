#pragma once

#include <QPixmap>
#include <QRect>

class QWidget;

// The widget and its children within `area`, without a window background, so a dark look stays
// dark when the picture stands in for the widget during an animation.
QPixmap transparentPicture(QWidget *widget, QRect area);
