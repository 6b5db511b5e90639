#include "features/tags/domain/tag_editor_draft.h"

#include "features/tags/domain/tag_lookup.h"

TagEditorDraft TagEditorDraft::forTag(const std::optional<Tag> &existing) {
    if (!existing) return {};
    return {.existing = existing,
            .name = existing->name(),
            .color = existing->color(),
            .iconName = existing->iconName()};
}

std::optional<TagsEvent> TagEditorDraft::saveEvent(const TagsState &current, const QDateTime &now,
                                                   const QString &newId) const {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    if (!existing)
        return TagAdded{
            Tag({.id = newId, .name = trimmed, .color = color, .iconName = iconName, .createdAt = now})};
    const Tag stored = currentTag(current, *existing);
    return TagUpdated{stored.copyWith({.name = trimmed,
                                       .color = color,
                                       .iconName = iconName,
                                       .updatedAt = now,
                                       .resetIconName = !iconName.has_value()})};
}

std::optional<TagDeleted> TagEditorDraft::deleteEvent() const {
    if (!existing) return std::nullopt;
    return TagDeleted{existing->id()};
}
