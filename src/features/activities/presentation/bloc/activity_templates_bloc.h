#pragma once

#include "core/async/lifetime.h"

#include "core/async/subscription.h"
#include "core/bloc/bloc.h"
#include "features/activities/presentation/bloc/activity_templates_event.h"
#include "features/activities/presentation/bloc/activity_templates_state.h"

#include <qcoro/qcorotask.h>

#include <functional>

class AddActivityTemplate;
class DeleteActivityTemplate;
class Failure;
class ReorderActivityTemplates;
class UpdateActivityTemplate;
class WatchActivityTemplates;

// The one path by which templates change. Templates stay on this device. UI thread only; the
// use cases must outlive it.
class ActivityTemplatesBloc final
    : public Bloc<ActivityTemplatesBloc, ActivityTemplatesEvent, ActivityTemplatesState> {
public:
    struct UseCases {
        AddActivityTemplate &add;
        DeleteActivityTemplate &remove;
        ReorderActivityTemplates &reorder;
        UpdateActivityTemplate &update;
        WatchActivityTemplates &watch;
    };
    // `newId` names templates added without an id; a random UUID without braces by default.
    explicit ActivityTemplatesBloc(UseCases useCases, std::function<QString()> newId = {},
                                   QObject *parent = nullptr);
    ~ActivityTemplatesBloc() override { m_lifetime.end(); }

protected:
    void onClose() override { m_watch.cancel(); }

private:
    friend class Bloc<ActivityTemplatesBloc, ActivityTemplatesEvent, ActivityTemplatesState>;
    QCoro::Task<> on(WatchActivityTemplatesEvent event);
    QCoro::Task<> on(ActivityTemplateAdded event);
    QCoro::Task<> on(ActivityTemplateUpdated event);
    QCoro::Task<> on(ActivityTemplateDeleted event);
    QCoro::Task<> on(ActivityTemplatesReordered event);

    void fail(const Failure &failure);

    UseCases m_useCases;
    std::function<QString()> m_newId;
    Subscription m_watch;
    Lifetime m_lifetime;
};
