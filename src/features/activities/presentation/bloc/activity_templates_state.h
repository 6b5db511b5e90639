#pragma once

#include "core/utils/enum_names.h"
#include "features/activities/domain/entities/activity_template.h"

#include <QList>
#include <QString>

#include <optional>

enum class ActivityTemplatesStatus { initial, loading, loaded, error };

template <>
struct EnumNames<ActivityTemplatesStatus> {
    static constexpr std::string_view typeName = "ActivityTemplatesStatus";
    static constexpr std::array<std::string_view, 4> names{"initial", "loading", "loaded", "error"};
};

struct ActivityTemplatesState {
    ActivityTemplatesStatus status = ActivityTemplatesStatus::initial;
    // Ascending sort order, then older first, as stored.
    QList<ActivityTemplate> templates;
    // The last failure's text. Never cleared: it stays when the status returns to loaded.
    std::optional<QString> errorMessage;

    // The status is always given; a list or message left out keeps the current one.
    ActivityTemplatesState copyWith(ActivityTemplatesStatus nextStatus,
                                    std::optional<QList<ActivityTemplate>> nextTemplates = std::nullopt,
                                    std::optional<QString> nextErrorMessage = std::nullopt) const {
        return ActivityTemplatesState{nextStatus, nextTemplates ? std::move(*nextTemplates) : templates,
                                      nextErrorMessage ? std::move(nextErrorMessage) : errorMessage};
    }

    bool operator==(const ActivityTemplatesState &) const = default;
};
