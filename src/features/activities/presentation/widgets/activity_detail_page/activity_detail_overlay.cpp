#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_overlay.h"

#include "app/placeholders/placeholder_page.h"
#include "app/placeholders/placeholder_screens.h"

#include <QPointer>

// The form itself is built elsewhere; until it lands the placeholder keeps every caller's path working.
void showActivityDetailOverlay(QWidget *context, std::optional<Activity>, std::optional<QDateTime>,
                               std::optional<ActivityType>, std::optional<Activity>,
                               std::function<void()> onClosed) {
    PlaceholderPage *page = PlaceholderScreens::showActivityDetailOverlay(context);
    if (!onClosed || !page) return;
    QObject::connect(page, &QObject::destroyed, context, [onClosed = std::move(onClosed)] { onClosed(); });
}
