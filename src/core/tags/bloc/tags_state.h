#pragma once

#include "core/tags/domain/entities/tag.h"
#include "core/utils/enum_names.h"

#include <QList>
#include <QString>

#include <optional>

enum class TagsStatus { initial, loading, loaded, error };

template <>
struct EnumNames<TagsStatus> {
    static constexpr std::string_view typeName = "TagsStatus";
    static constexpr std::array<std::string_view, 4> names{"initial", "loading", "loaded", "error"};
};

// The tag list all screens show. Changed only through `copyWith`, which keeps what it is not given.
class TagsState {
public:
    struct Changes {
        std::optional<TagsStatus> status;
        std::optional<QList<Tag>> tags;
        std::optional<QString> errorMessage;
    };

    TagsState() = default;

    TagsState copyWith(const Changes &changes) const;

    TagsStatus status() const { return m_status; }
    const QList<Tag> &tags() const { return m_tags; }
    // The message of the last failure; a later success does not clear it.
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }

    bool operator==(const TagsState &) const = default;

private:
    TagsStatus m_status = TagsStatus::initial;
    QList<Tag> m_tags;
    std::optional<QString> m_errorMessage;
};
