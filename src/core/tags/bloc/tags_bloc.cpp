#include "core/tags/bloc/tags_bloc.h"

#include "core/tags/domain/usecases/add_tag.h"
#include "core/tags/domain/usecases/delete_tag.h"
#include "core/tags/domain/usecases/get_tags.h"
#include "core/tags/domain/usecases/reorder_tags.h"
#include "core/tags/domain/usecases/update_tag.h"
#include "core/tags/domain/usecases/watch_tags.h"

#include <QUuid>

#include <algorithm>
#include <limits>

namespace {

// Below every current tag, so a new tag comes first; never above -1.
qint64 sortOrderBelow(const QList<Tag> &tags) {
    qint64 smallest = 0;
    for (const Tag &tag : tags)
        smallest = std::min(smallest, tag.sortOrder().value_or(0));
    return smallest == std::numeric_limits<qint64>::min() ? smallest : smallest - 1;
}

} // namespace

TagsBloc::TagsBloc(GetTags &getTags, WatchTags &watchTags, AddTag &addTag, UpdateTag &updateTag,
                   DeleteTag &deleteTag, ReorderTags &reorderTags, QObject *parent)
    : Bloc(TagsState(), parent), m_getTags(getTags), m_watchTags(watchTags), m_addTag(addTag),
      m_updateTag(updateTag), m_deleteTag(deleteTag), m_reorderTags(reorderTags) {}

void TagsBloc::onClose() {
    m_watch.cancel();
}

TagsState TagsBloc::failed(const Failure &failure) const {
    return state().copyWith({.status = TagsStatus::error, .errorMessage = failure.message()});
}

QCoro::Task<> TagsBloc::on(LoadTagsEvent) {
    // A reload keeps showing the current list instead of flashing a loading state.
    if (state().tags().isEmpty()) emitState(state().copyWith({.status = TagsStatus::loading}));
    const auto self = m_lifetime.watch();
    auto loaded = co_await m_getTags.call();
    if (!self) co_return;
    if (!loaded) {
        emitState(failed(loaded.error()));
        co_return;
    }
    emitState(state().copyWith({.status = TagsStatus::loaded, .tags = *loaded}));
}

QCoro::Task<> TagsBloc::on(TagsWatchStarted) {
    emitState(state().copyWith({.status = TagsStatus::loading}));
    m_watch = m_watchTags.call().listen(
        this,
        [this](const QList<Tag> &tags) {
            emitState(state().copyWith({.status = TagsStatus::loaded, .tags = tags}));
        },
        [this](const Failure &) {
            emitState(state().copyWith(
                {.status = TagsStatus::error, .errorMessage = QStringLiteral("Watch error")}));
        });
    co_return;
}

QCoro::Task<> TagsBloc::on(TagAdded event) {
    const Tag &given = event.tag;
    const Tag tag = given.copyWith({
        .id = given.id().isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : given.id(),
        .sortOrder = given.sortOrder() ? *given.sortOrder() : sortOrderBelow(state().tags()),
    });
    const auto self = m_lifetime.watch();
    auto added = co_await m_addTag.call(tag);
    if (!self) co_return;
    if (!added) {
        emitState(failed(added.error()));
        co_return;
    }
    if (isFollowingTheStore()) co_return;
    // The list as it is now, not as it was when the event arrived: other answers may have landed.
    QList<Tag> tags = state().tags();
    tags.removeIf([&](const Tag &shown) { return shown.id() == added->id(); });
    tags.prepend(*added);
    emitState(state().copyWith({.tags = tags}));
}

QCoro::Task<> TagsBloc::on(TagUpdated event) {
    const auto self = m_lifetime.watch();
    auto updated = co_await m_updateTag.call(event.id, event.changes);
    if (!self) co_return;
    if (!updated) {
        emitState(failed(updated.error()));
        co_return;
    }
    if (isFollowingTheStore()) co_return;
    QList<Tag> tags = state().tags();
    std::replace_if(
        tags.begin(), tags.end(), [&](const Tag &tag) { return tag.id() == event.id; }, *updated);
    emitState(state().copyWith({.tags = tags}));
}

QCoro::Task<> TagsBloc::on(TagDeleted event) {
    const auto self = m_lifetime.watch();
    auto deleted = co_await m_deleteTag.call(event.id);
    if (!self) co_return;
    if (!deleted) {
        emitState(failed(deleted.error()));
        co_return;
    }
    if (isFollowingTheStore()) co_return;
    QList<Tag> tags = state().tags();
    tags.removeIf([&](const Tag &tag) { return tag.id() == event.id; });
    emitState(state().copyWith({.tags = tags}));
}

QCoro::Task<> TagsBloc::on(TagsReordered event) {
    const auto self = m_lifetime.watch();
    auto reordered = co_await m_reorderTags.call(event.ids);
    if (!self) co_return;
    if (!reordered) {
        emitState(failed(reordered.error()));
        co_return;
    }
    if (isFollowingTheStore()) co_return;
    // The list takes the new order and the stored positions at once: a grid showing the old
    // order would undo the drag, and the old sort orders would be written back by the next edit.
    // Tags the ids do not name (added meanwhile) follow, as they were.
    QList<Tag> reorderedTags;
    QList<Tag> rest = state().tags();
    for (qsizetype position = 0; position < event.ids.size(); ++position) {
        const QString &id = event.ids[position];
        const auto found =
            std::find_if(rest.begin(), rest.end(), [&](const Tag &tag) { return tag.id() == id; });
        if (found == rest.end()) continue;
        // The store gives each tag its index among the ids, skipped ids included.
        reorderedTags.append(found->copyWith({.sortOrder = int(position)}));
        rest.erase(found);
    }
    reorderedTags.append(rest);
    emitState(state().copyWith({.tags = reorderedTags}));
}
