#include "app/di/feature_stand_ins.h"

#include "core/api/auth_service.h"
#include "features/activities/domain/usecases/get_activities.h"
#include "features/activities/domain/usecases/get_activity_exceptions.h"
#include "features/activities/domain/usecases/watch_activities.h"
#include "features/activities/domain/usecases/watch_activity_exceptions.h"
#include "features/activities/domain/usecases/watch_activity_templates.h"

ActivitiesBloc::ActivitiesBloc(UseCases useCases, GetActivityExceptions &getExceptions)
    : Bloc(ActivitiesState{}), m_useCases(useCases), m_getExceptions(getExceptions) {}

void ActivitiesBloc::onClose() {
    m_watch = {};
    m_watchExceptions = {};
}

QCoro::Task<> ActivitiesBloc::on(WatchActivitiesEvent) {
    m_watch = m_useCases.watch.call().listen(this, [this](const QList<Activity> &activities) {
        ActivitiesState next = state();
        next.activities.loaded = true;
        next.activities.items = activities;
        emitState(std::move(next));
    });
    co_return;
}

QCoro::Task<> ActivitiesBloc::on(WatchActivityExceptionsEvent) {
    ActivitiesState watching = state();
    watching.watchingExceptions = true;
    emitState(std::move(watching));
    m_watchExceptions =
        m_useCases.watchExceptions.call().listen(this, [this](const QList<ActivityException> &list) {
            ActivitiesState next = state();
            next.exceptions = list;
            emitState(std::move(next));
        });
    co_return;
}

QCoro::Task<> ActivitiesBloc::on(ActivitiesSyncDataAppliedEvent) {
    const auto self = m_lifetime.watch();
    auto reading = m_useCases.get.call(NoParams{});
    auto activities = co_await reading;
    if (!self) co_return;
    auto readingExceptions = m_getExceptions.call(NoParams{});
    auto exceptions = co_await readingExceptions;
    if (!self || !activities) co_return;
    ActivitiesState next = state();
    next.activities.loaded = true;
    next.activities.items = *activities;
    ++next.activities.reloads;
    if (exceptions) next.exceptions = *exceptions;
    emitState(std::move(next));
}

ActivityTemplatesBloc::ActivityTemplatesBloc(UseCases useCases)
    : Bloc(ListState<ActivityTemplate>{}), m_useCases(useCases) {}

QCoro::Task<> ActivityTemplatesBloc::on(WatchActivityTemplatesEvent) {
    m_watch = m_useCases.watch.call().listen(this, [this](const QList<ActivityTemplate> &templates) {
        ListState<ActivityTemplate> next = state();
        next.loaded = true;
        next.items = templates;
        emitState(std::move(next));
    });
    co_return;
}

AuthBloc::AuthBloc(AuthService &auth, SyncCoordinator &coordinator, WebSocketService &webSocket)
    : Cubit(AuthState{}), m_auth(auth), m_coordinator(coordinator), m_webSocket(webSocket) {}

AuthBloc::~AuthBloc() {
    m_lifetime.end();
}

QCoro::Task<> AuthBloc::continueAsGuest() {
    const auto self = m_lifetime.watch();
    auto writing = m_auth.setGuestMode();
    auto written = co_await writing;
    // The login screen that owns this may have closed while the store answered.
    if (!self) co_return;
    emitState(AuthState{.guestEntered = bool(written), .error = written ? QString() : written.error()});
}
