#pragma once

#include "core/async/lifetime.h"
#include "core/async/subscription.h"
#include "core/bloc/bloc.h"
#include "core/tags/bloc/tags_event.h"
#include "core/tags/bloc/tags_state.h"

#include <qcoro/qcorotask.h>

class GetTags;
class WatchTags;
class AddTag;
class UpdateTag;
class DeleteTag;
class ReorderTags;
class Failure;

// The app-wide tag list. Once it follows the store (`TagsWatchStarted`) the list is the store's,
// whoever wrote it; before that it is kept in step with each of its own successful writes. Lives
// on the UI thread; the use cases must outlive it.
class TagsBloc final : public Bloc<TagsBloc, TagsEvent, TagsState> {
public:
    TagsBloc(GetTags &getTags, WatchTags &watchTags, AddTag &addTag, UpdateTag &updateTag,
             DeleteTag &deleteTag, ReorderTags &reorderTags, QObject *parent = nullptr);
    ~TagsBloc() override { m_lifetime.end(); }

protected:
    void onClose() override;

private:
    friend class Bloc<TagsBloc, TagsEvent, TagsState>;

    QCoro::Task<> on(LoadTagsEvent event);
    QCoro::Task<> on(TagsWatchStarted event);
    QCoro::Task<> on(TagAdded event);
    QCoro::Task<> on(TagUpdated event);
    QCoro::Task<> on(TagDeleted event);
    QCoro::Task<> on(TagsReordered event);

    // The current state marked failed; the list stays as it is.
    TagsState failed(const Failure &failure) const;
    // Then the store's list already holds a write when its answer comes, in the store's order:
    // patching it again would only add a second copy of a new tag or another order.
    bool isFollowingTheStore() const { return m_watch.isActive(); }

    GetTags &m_getTags;
    WatchTags &m_watchTags;
    AddTag &m_addTag;
    UpdateTag &m_updateTag;
    DeleteTag &m_deleteTag;
    ReorderTags &m_reorderTags;
    Subscription m_watch;
    Lifetime m_lifetime;
};
