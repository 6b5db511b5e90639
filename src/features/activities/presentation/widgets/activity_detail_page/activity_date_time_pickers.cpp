#include "features/activities/presentation/widgets/activity_detail_page/activity_date_time_pickers.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

// Until the form's pickers land the time picker answers "cancelled", on a later turn as the real
// dialog would.
void ActivityDateTimePickers::selectTime(QWidget *context, QTime,
                                         std::function<void(std::optional<QTime>)> done) {
    if (!done) return;
    QTimer::singleShot(0, context, [done = std::move(done)] { done(std::nullopt); });
}
