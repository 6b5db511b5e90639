/*
 * Chooses between the narrow and the wide look by logical window width, with 1024 itself already
 * wide, and gives the form's margins and spacing for each.
 */
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_breakpoints.h"

#include "shared/widgets/ui_scope.h"

bool isActivityDetailDesktopWidth(double logicalWidth) {
    return logicalWidth >= kActivityDetailDesktopWidth;
}

// A null `context` counts as narrow.
bool isActivityDetailDesktop(const QWidget *context) {
    return context && isActivityDetailDesktopWidth(UiScope::logicalWidthFor(context));
}

QMarginsF getActivityDetailPadding(bool desktop) {
    return desktop ? QMarginsF(30, 84, 30, 50) : QMarginsF(20, 84, 20, 60);
}

double getActivityDetailSectionSpacing(bool desktop) {
    return desktop ? 18 : 20;
}
