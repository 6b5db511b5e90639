/*
 * Translates an occurrence exception between its domain form and its stored record. An override
 * that is absent must stay distinct from one that is set, so both directions carry the optional
 * through instead of falling back to a default. Storing cannot fail, but loading can: one bad enum
 * index rejects the whole exception.
 */
#include "core/database/models/activity_exception/activity_exception_model.h"

namespace {

// Keeps "no override" apart from index 0, which is a real override with the enum's first value.
template <typename E>
std::optional<int> indexOf(const std::optional<E> &value) {
    return value ? std::optional<int>(enumIndex(*value)) : std::nullopt;
}

// False when the index names no value of the enum.
template <typename E>
bool takeOverride(const std::optional<int> &index, std::optional<E> &out) {
    // No override counts as success and leaves the output as it was, so false is kept for an index
    // that is present but invalid.
    if (!index) return true;
    out = enumFromIndex<E>(*index);
    return out.has_value();
}

} // namespace

ActivityExceptionModel ActivityExceptionModel::fromEntity(const ActivityException &exception) {
    const ActivityException::Fields &e = exception.fields();
    return ActivityExceptionModel{
        .id = e.id,
        .seriesId = e.seriesId,
        .originalDate = e.originalDate,
        .overrideDueTime = e.overrideDueTime,
        .overrideEndTime = e.overrideEndTime,
        .overrideNotificationMinutesBefore = e.overrideNotificationMinutesBefore,
        .overrideTitle = e.overrideTitle,
        .overrideIconName = e.overrideIconName,
        .isDeleted = e.isDeleted,
        .createdAt = e.createdAt,
        .updatedAt = e.updatedAt,
        .overrideDescription = e.overrideDescription,
        .overrideType = indexOf(e.overrideType),
        .overridePriority = indexOf(e.overridePriority),
        .overrideStatus = indexOf(e.overrideStatus),
        .overrideColorValue = e.overrideColorValue,
        .overrideTagIds = e.overrideTagIds,
        .overrideKnowledgeItemIds = e.overrideKnowledgeItemIds,
        .version = e.version,
    };
}

DbResult<ActivityException> ActivityExceptionModel::toEntity() const {
    // The type, priority and status overrides are left empty here because converting them can
    // fail; they are filled in below.
    ActivityException::Fields fields{
        .id = id,
        .seriesId = seriesId,
        .originalDate = originalDate,
        .overrideDueTime = overrideDueTime,
        .overrideEndTime = overrideEndTime,
        .overrideNotificationMinutesBefore = overrideNotificationMinutesBefore,
        .overrideTitle = overrideTitle,
        .overrideIconName = overrideIconName,
        .overrideDescription = overrideDescription,
        .overrideColorValue = overrideColorValue,
        .overrideTagIds = overrideTagIds,
        .overrideKnowledgeItemIds = overrideKnowledgeItemIds,
        .isDeleted = isDeleted,
        .createdAt = createdAt,
        .updatedAt = updatedAt,
        .version = version,
    };
    // Stops at the first bad index, so the error names the exception but not which override was
    // wrong. The partly filled fields are then discarded.
    if (!takeOverride(overrideType, fields.overrideType) ||
        !takeOverride(overridePriority, fields.overridePriority) ||
        !takeOverride(overrideStatus, fields.overrideStatus)) {
        return dbFail(QStringLiteral("Occurrence exception %1 has an enum override out of range").arg(id));
    }
    return ActivityException(std::move(fields));
}
