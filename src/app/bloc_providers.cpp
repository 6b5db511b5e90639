/*
 * Hands out state holders taken from the locator, sending each its watch events on the first
 * request only. Apart from those requests, data applied by sync sends an event to three of the
 * holders.
 */
#include "app/bloc_providers.h"

#include "app/di/service_locator.h"
#include "core/api/sync_coordinator.h"
#include "core/settings/bloc/settings_bloc.h"
#include "core/tags/bloc/tags_bloc.h"
#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/activities/presentation/bloc/activity_templates_bloc.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"

// The locator is kept by reference, so it must outlive this object.
BlocProviders::BlocProviders(ServiceLocator &locator, QObject *parent) : QObject(parent), m_locator(locator) {
    m_dataApplied = m_locator.get<SyncCoordinator>().dataApplied().listen(
        this, [this](const SyncDataApplied &) { onDataApplied(); });
}

void BlocProviders::onDataApplied() {
    // Fetched directly, not through the accessors: the started flags stay as they are, and a
    // holder not yet asked for still gets its watch events later.
    m_locator.get<ActivitiesBloc>().add(ActivitiesSyncDataAppliedEvent{});
    m_locator.get<KnowledgeBloc>().add(KnowledgeSyncDataAppliedEvent{});
    m_locator.get<TagsBloc>().add(LoadTagsEvent{});
}

TagsBloc &BlocProviders::tags() {
    TagsBloc &bloc = m_locator.get<TagsBloc>();
    // Follows the table like the other holders: a paired device, the server, a restored backup
    // or another screen may write it.
    if (!std::exchange(m_tagsStarted, true)) bloc.add(TagsWatchStarted{});
    return bloc;
}

ActivitiesBloc &BlocProviders::activities() {
    ActivitiesBloc &bloc = m_locator.get<ActivitiesBloc>();
    // std::exchange returns the old flag while setting it: the first call sees false and adds both
    // events, later calls see true and add none. The flag is set before the events go out, so a
    // nested call cannot start the watches twice.
    if (!std::exchange(m_activitiesStarted, true)) {
        bloc.add(WatchActivitiesEvent{});
        bloc.add(WatchActivityExceptionsEvent{});
    }
    return bloc;
}

ActivityTemplatesBloc &BlocProviders::templates() {
    ActivityTemplatesBloc &bloc = m_locator.get<ActivityTemplatesBloc>();
    if (!std::exchange(m_templatesStarted, true)) bloc.add(WatchActivityTemplatesEvent{});
    return bloc;
}

KnowledgeBloc &BlocProviders::knowledge() {
    KnowledgeBloc &bloc = m_locator.get<KnowledgeBloc>();
    if (!std::exchange(m_knowledgeStarted, true)) bloc.add(WatchKnowledgeItemsEvent{});
    return bloc;
}

SettingsBloc &BlocProviders::settings() {
    SettingsBloc &bloc = m_locator.get<SettingsBloc>();
    if (!std::exchange(m_settingsStarted, true)) bloc.add(WatchSettingsStarted{});
    return bloc;
}
