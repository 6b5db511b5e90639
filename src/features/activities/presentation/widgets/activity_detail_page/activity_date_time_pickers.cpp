/*
 * Asks for a time through the shared time sheet, with no Clear button and no live reports, and
 * reduces its answer to an optional time.
 */
#include "features/activities/presentation/widgets/activity_detail_page/activity_date_time_pickers.h"

#include "features/activities/presentation/widgets/activity_detail_page/activity_date_sheets.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_texts.h"

#include <QWidget>

// An invalid `initial` opens the sheet without a starting time. With a null `context` nothing
// opens and `done` does not run.
void ActivityDateTimePickers::selectTime(QWidget *context, QTime initial,
                                         std::function<void(std::optional<QTime>)> done) {
    if (!context) return;
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(context->locale().name());
    ActivityDateSheets::showActivityTimeSheet(
        context,
        TimeSheetContent::Options{.title = texts.time,
                                  .initialTime = initial.isValid() ? std::optional(initial) : std::nullopt,
                                  .onChanged = {},
                                  .offerClear = false},
        [done = std::move(done)](std::optional<PickerResult<QTime>> result) {
            if (!done) return;
            // A dismissed sheet and a result without a value both arrive as none.
            done(result && result->value ? result->value : std::nullopt);
        });
}
