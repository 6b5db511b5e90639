#pragma once

#include "shared/utils/window_size_class.h"

class QWidget;

// The width checks and scale reads of a widget at its place in the tree.
namespace ResponsiveContext {

WindowSizeClass sizeClass(const QWidget *widget);

template <typename T>
T responsive(const QWidget *widget, T compact, T other) {
    return ResponsiveUtils::responsive(sizeClass(widget), std::move(compact), std::move(other));
}

bool isDesktopOverlay(const QWidget *widget);
double uiScale(const QWidget *widget);
// The screen's device pixel ratio times the interface scale: 1 over it is one physical pixel
// in the logical pixels the widget lays out in.
double effectiveDpr(const QWidget *widget);

} // namespace ResponsiveContext
