#pragma once

#include "core/tags/bloc/tags_event.h"

#include <QDateTime>

#include <array>
#include <optional>

// What the tag editor holds between opening and saving, and the events saving and deleting send.
struct TagEditorDraft {
    static constexpr qint64 kDefaultColor = 0xFF6366F1;
    static constexpr std::array<qint64, 12> kPalette{0xFF6366F1, 0xFF8B5CF6, 0xFFEC4899, 0xFFEF4444,
                                                     0xFFF97316, 0xFFEAB308, 0xFF22C55E, 0xFF14B8A6,
                                                     0xFF06B6D4, 0xFF3B82F6, 0xFF64748B, 0xFF78716C};

    // None creates a tag.
    std::optional<Tag> existing;
    QString name;
    qint64 color = kDefaultColor;
    std::optional<QString> iconName;

    static TagEditorDraft forTag(const std::optional<Tag> &existing);

    bool isEditing() const { return existing.has_value(); }
    // A name of white space only cannot be saved.
    bool canSave() const;
    // What saving sends: none when it cannot be saved or nothing was changed. An edit sends only
    // what differs from the tag as opened, so a field changed elsewhere since then stays.
    std::optional<TagsEvent> saveEvent(const QDateTime &now, const QString &newId) const;
    std::optional<TagDeleted> deleteEvent() const;

    bool operator==(const TagEditorDraft &) const = default;
};
