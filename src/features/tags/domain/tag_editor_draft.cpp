/*
 * Turns the fields of a tag editor into the event that adds, updates or deletes a tag. The tag as
 * opened stays in the draft as the baseline an edit is compared with.
 */
#include "features/tags/domain/tag_editor_draft.h"

TagEditorDraft TagEditorDraft::forTag(const std::optional<Tag> &existing) {
    if (!existing) return {};
    return {.existing = existing,
            .name = existing->name(),
            .color = existing->color(),
            .iconName = existing->iconName()};
}

bool TagEditorDraft::canSave() const {
    return !name.trimmed().isEmpty();
}

std::optional<TagsEvent> TagEditorDraft::saveEvent(const QDateTime &now, const QString &newId) const {
    if (!canSave()) return std::nullopt;
    const QString trimmed = name.trimmed();
    if (!existing)
        return TagAdded{
            Tag({.id = newId, .name = trimmed, .color = color, .iconName = iconName, .createdAt = now})};
    Tag::Changes changes;
    // Compared after trimming, so adding a space to the end of a name is no change.
    if (trimmed != existing->name()) changes.name = trimmed;
    if (color != existing->color()) changes.color = color;
    if (iconName != existing->iconName()) {
        changes.iconName = iconName;
        // An empty iconName in the changes reads the same as an untouched one, so removing the
        // icon needs this flag.
        changes.resetIconName = !iconName.has_value();
    }
    if (changes == Tag::Changes{}) return std::nullopt;
    return TagUpdated{existing->id(), changes};
}

std::optional<TagDeleted> TagEditorDraft::deleteEvent() const {
    if (!existing) return std::nullopt;
    return TagDeleted{existing->id()};
}
