#pragma once

#include <QMarginsF>

class QWidget;

// The form and its pickers take their wide look from 1024 logical pixels of window width.
inline constexpr double kActivityDetailDesktopWidth = 1024;

bool isActivityDetailDesktop(const QWidget *context);
bool isActivityDetailDesktopWidth(double logicalWidth);
// Logical pixels around the form; the top keeps the first section clear of the floating buttons.
QMarginsF getActivityDetailPadding(bool desktop);
double getActivityDetailSectionSpacing(bool desktop);
