/*
 * Checks the title and description of the edit's new copy, then stamps that copy with the clock's
 * time and sends the pair to the repository.
 */
#include "features/activities/domain/usecases/update_activity.h"

#include "core/clock/clock.h"
#include "shared/utils/validators.h"

ResultTask<void> UpdateActivity::call(UpdateActivityParams params) {
    const Activity &activity = params.edit.after;
    if (auto refused = Validators::validateTitle(activity.title()))
        co_return fail(ValidationFailure(*refused));
    if (auto refused = Validators::validateDescription(activity.description())) {
        co_return fail(ValidationFailure(*refused));
    }
    // `before` goes along unchanged, so that the pair still shows what the action changed.
    ActivityEdit edit{.before = params.edit.before, .after = activity.copyWith({.updatedAt = m_clock.now()})};
    co_return co_await m_repository.changeActivity(std::move(edit));
}
