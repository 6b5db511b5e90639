/*
 * Runs the title, description and recurrence checks in that order and hands the activity to the
 * repository only when none refuses, so a caller gets one message at a time.
 */
#include "features/activities/domain/usecases/add_activity.h"

#include "features/activities/domain/validators/activity_validators.h"
#include "shared/utils/validators.h"

ResultTask<void> AddActivity::call(AddActivityParams params) {
    const Activity &activity = params.activity;
    if (auto refused = Validators::validateTitle(activity.title()))
        co_return fail(ValidationFailure(*refused));
    if (auto refused = Validators::validateDescription(activity.description())) {
        co_return fail(ValidationFailure(*refused));
    }
    if (auto refused = ActivityValidators::validatePeriodic(activity))
        co_return fail(ValidationFailure(*refused));
    // `activity` refers into `params`, so it must not be read after this move.
    co_return co_await m_repository.addActivity(std::move(params.activity));
}
