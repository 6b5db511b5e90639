/*
 * Passes template events on to the use cases and mirrors the watched template list into the state.
 * Adding, updating, deleting and reordering emit nothing on success; they report only a failure.
 * The list in the state changes when the subscription opened by the watch event delivers one, so
 * that event must come first for templates to show.
 */
#include "features/activities/presentation/bloc/activity_templates_bloc.h"

#include "features/activities/domain/usecases/add_activity_template.h"
#include "features/activities/domain/usecases/delete_activity_template.h"
#include "features/activities/domain/usecases/reorder_activity_templates.h"
#include "features/activities/domain/usecases/update_activity_template.h"
#include "features/activities/domain/usecases/watch_activity_templates.h"

#include <QUuid>

ActivityTemplatesBloc::ActivityTemplatesBloc(UseCases useCases, std::function<QString()> newId,
                                             QObject *parent)
    : Bloc(ActivityTemplatesState{}, parent), m_useCases(useCases), m_newId(std::move(newId)) {
    // Calling an empty std::function would throw, so the default is filled in before a handler can
    // need it.
    if (!m_newId) m_newId = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
}

void ActivityTemplatesBloc::fail(const Failure &failure) {
    // Passing no list keeps the templates last loaded, so a failed write shows its message without
    // emptying the view.
    emitState(state().copyWith(ActivityTemplatesStatus::error, std::nullopt, failure.message()));
}

QCoro::Task<> ActivityTemplatesBloc::on(WatchActivityTemplatesEvent) {
    emitState(state().copyWith(ActivityTemplatesStatus::loading));
    // The subscription is held in a member because this coroutine returns at once, and onClose
    // needs it to cancel the watch.
    m_watch = m_useCases.watch.call().listen(
        this,
        [this](const QList<ActivityTemplate> &templates) {
            emitState(state().copyWith(ActivityTemplatesStatus::loaded, templates));
        },
        [this](const Failure &) {
            emitState(state().copyWith(ActivityTemplatesStatus::error, std::nullopt,
                                       QStringLiteral("Watch error")));
        });
    co_return;
}

QCoro::Task<> ActivityTemplatesBloc::on(ActivityTemplateAdded event) {
    // The sort order is the number of templates in the state: with three loaded, numbered 0 to 2,
    // the new one gets 3.
    ActivityTemplate added = event.activityTemplate.copyWith({
        .id = event.activityTemplate.id().isEmpty() ? std::optional(m_newId()) : std::nullopt,
        .sortOrder = int(state().templates.size()),
    });
    // Taken before the wait, since the bloc may be destroyed while the write runs. Testing self
    // first keeps fail from touching a destroyed object.
    const auto self = m_lifetime.watch();
    auto done = co_await m_useCases.add.call(std::move(added));
    if (self && !done) fail(done.error());
}

// The event is taken by value so that it lives in the coroutine's own frame and not in the
// caller's.
QCoro::Task<> ActivityTemplatesBloc::on(ActivityTemplateUpdated event) {
    const auto self = m_lifetime.watch();
    auto done = co_await m_useCases.update.call(std::move(event.activityTemplate));
    if (self && !done) fail(done.error());
}

QCoro::Task<> ActivityTemplatesBloc::on(ActivityTemplateDeleted event) {
    const auto self = m_lifetime.watch();
    auto done = co_await m_useCases.remove.call(std::move(event.templateId));
    if (self && !done) fail(done.error());
}

QCoro::Task<> ActivityTemplatesBloc::on(ActivityTemplatesReordered event) {
    const auto self = m_lifetime.watch();
    auto done = co_await m_useCases.reorder.call(std::move(event.orderedIds));
    if (self && !done) fail(done.error());
}
