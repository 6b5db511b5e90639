/*
 * Holds the value operations of an occurrence's exception: construction, changed copies, the test
 * for having no effect, and a hash over the same fields that equality compares.
 */
#include "features/activities/domain/entities/activity_exception.h"

#include "core/utils/value_hash.h"

ActivityException::ActivityException(Fields fields) : m(std::move(fields)) {}

ActivityException ActivityException::copyWith(const Changes &c) const {
    Fields f = m;
    // Assigned without a check, unlike the rest: changes that carry no update time leave the copy
    // with an invalid one, which appliesBefore ranks behind every valid time.
    f.updatedAt = c.updatedAt;
    if (c.isDeleted) f.isDeleted = *c.isDeleted;
    if (c.overrideDueTime) f.overrideDueTime = c.overrideDueTime;
    if (c.overrideEndTime) f.overrideEndTime = c.overrideEndTime;
    if (c.overrideStatus) f.overrideStatus = c.overrideStatus;
    if (c.version) f.version = c.version;
    return ActivityException(std::move(f));
}

bool ActivityException::changesNothing() const {
    // Presence is what counts, so an override holding an empty text or list is still a change. A
    // new override field must be tested here too, or inEffect would drop exceptions that set only
    // that field.
    return !m.isDeleted && !m.overrideDueTime && !m.overrideEndTime && !m.overrideNotificationMinutesBefore &&
           !m.overrideTitle && !m.overrideIconName && !m.overrideDescription && !m.overrideType &&
           !m.overridePriority && !m.overrideStatus && !m.overrideColorValue && !m.overrideTagIds &&
           !m.overrideKnowledgeItemIds;
}

size_t qHash(const ActivityException &exception, size_t seed) {
    const auto &f = exception.fields();
    seed = value_hash::fields(seed, f.id, f.seriesId, f.originalDate, f.overrideDueTime, f.overrideEndTime,
                              f.overrideNotificationMinutesBefore, f.overrideTitle, f.overrideIconName,
                              f.overrideDescription, f.overrideType);
    return value_hash::fields(seed, f.overridePriority, f.overrideStatus, f.overrideColorValue,
                              f.overrideTagIds, f.overrideKnowledgeItemIds, f.isDeleted, f.createdAt,
                              f.updatedAt, f.version);
}
