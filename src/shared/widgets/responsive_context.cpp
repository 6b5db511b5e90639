/*
 * Answers questions of width and scale for a widget by handing what UiScope reports for it to the
 * shared size rules, with no state kept here.
 */
#include "shared/widgets/responsive_context.h"

#include "shared/widgets/ui_scope.h"

namespace ResponsiveContext {

WindowSizeClass sizeClass(const QWidget *widget) {
    return ResponsiveUtils::sizeClassFor(UiScope::logicalWidthFor(widget));
}

bool isDesktopOverlay(const QWidget *widget) {
    return ResponsiveUtils::isDesktopOverlay(UiScope::logicalWidthFor(widget));
}

double uiScale(const QWidget *widget) {
    return UiScope::scaleFor(widget);
}

double effectiveDpr(const QWidget *widget) {
    // A pixel ratio of 2 at scale 1.25 gives 2.5, so one physical pixel is 0.4 logical.
    return widget->devicePixelRatioF() * UiScope::scaleFor(widget);
}

} // namespace ResponsiveContext
