/*
 * Checks the id inside the coroutine, so an empty one comes back as a failed result, just like a
 * repository failure.
 */
#include "features/activities/domain/usecases/delete_activity.h"

ResultTask<void> DeleteActivity::call(DeleteActivityParams params) {
    if (params.id.isEmpty()) co_return fail(ValidationFailure(QStringLiteral("ID cannot be empty")));
    co_return co_await m_repository.deleteActivity(std::move(params.id));
}
