#pragma once

// The smallest forms of the app-wide state holders of screens not built yet (activities,
// templates, the account): built from the same use cases and started by the
// same events, they hold the watched lists and nothing more.

#include "core/async/lifetime.h"
#include "core/async/subscription.h"
#include "core/bloc/bloc.h"
#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"
#include "features/activities/domain/entities/activity_template.h"

#include <qcoro/qcorotask.h>

#include <variant>

class AddActivity;
class AddActivityTemplate;
class AuthService;
class DeleteActivity;
class DeleteActivityException;
class DeleteActivityTemplate;
class GetActivities;
class GetActivityExceptions;
class ReorderActivities;
class ReorderActivityTemplates;
class SaveActivityException;
class SyncCoordinator;
class UpdateActivity;
class UpdateActivityTemplate;
class WatchActivities;
class WatchActivityExceptions;
class WatchActivityTemplates;
class WebSocketService;

// Counts of the start and reload events each holder has handled, so the shell's wiring shows.
template <typename Item>
struct ListState {
    bool loaded = false;
    QList<Item> items;
    int reloads = 0;
    bool operator==(const ListState &) const = default;
};

struct WatchActivitiesEvent {};
struct WatchActivityExceptionsEvent {};
struct ActivitiesSyncDataAppliedEvent {};
using ActivitiesEvent =
    std::variant<WatchActivitiesEvent, WatchActivityExceptionsEvent, ActivitiesSyncDataAppliedEvent>;

struct ActivitiesState {
    ListState<Activity> activities;
    QList<ActivityException> exceptions;
    bool watchingExceptions = false;
    bool operator==(const ActivitiesState &) const = default;
};

class ActivitiesBloc final : public Bloc<ActivitiesBloc, ActivitiesEvent, ActivitiesState> {
public:
    struct UseCases {
        AddActivity &add;
        DeleteActivity &remove;
        DeleteActivityException &deleteException;
        GetActivities &get;
        ReorderActivities &reorder;
        SaveActivityException &saveException;
        UpdateActivity &update;
        WatchActivities &watch;
        WatchActivityExceptions &watchExceptions;
    };
    // `getExceptions` is the one the reload reads through.
    ActivitiesBloc(UseCases useCases, GetActivityExceptions &getExceptions);
    ~ActivitiesBloc() override { m_lifetime.end(); }

protected:
    void onClose() override;

private:
    friend class Bloc<ActivitiesBloc, ActivitiesEvent, ActivitiesState>;
    QCoro::Task<> on(WatchActivitiesEvent event);
    QCoro::Task<> on(WatchActivityExceptionsEvent event);
    QCoro::Task<> on(ActivitiesSyncDataAppliedEvent event);

    UseCases m_useCases;
    GetActivityExceptions &m_getExceptions;
    Subscription m_watch;
    Subscription m_watchExceptions;
    Lifetime m_lifetime;
};

struct WatchActivityTemplatesEvent {};
using ActivityTemplatesEvent = std::variant<WatchActivityTemplatesEvent>;

class ActivityTemplatesBloc final
    : public Bloc<ActivityTemplatesBloc, ActivityTemplatesEvent, ListState<ActivityTemplate>> {
public:
    struct UseCases {
        AddActivityTemplate &add;
        DeleteActivityTemplate &remove;
        ReorderActivityTemplates &reorder;
        UpdateActivityTemplate &update;
        WatchActivityTemplates &watch;
    };
    explicit ActivityTemplatesBloc(UseCases useCases);

protected:
    void onClose() override { m_watch = {}; }

private:
    friend class Bloc<ActivityTemplatesBloc, ActivityTemplatesEvent, ListState<ActivityTemplate>>;
    QCoro::Task<> on(WatchActivityTemplatesEvent event);

    UseCases m_useCases;
    Subscription m_watch;
};

// Login, registration and guest mode. A new one for each screen that asks, owned by it.
struct AuthState {
    bool guestEntered = false;
    QString error;
    bool operator==(const AuthState &) const = default;
};

class AuthBloc final : public Cubit<AuthState> {
public:
    AuthBloc(AuthService &auth, SyncCoordinator &coordinator, WebSocketService &webSocket);
    ~AuthBloc() override;
    QCoro::Task<> continueAsGuest();

private:
    AuthService &m_auth;
    [[maybe_unused]] SyncCoordinator &m_coordinator;
    [[maybe_unused]] WebSocketService &m_webSocket;
    Lifetime m_lifetime;
};
