/*
 * Holds an activity as a handle on a shared, constant set of fields. `Fields` is the plain value
 * that is filled in first and then given to the constructor; after that it can only be read,
 * through the accessors or `fields()`. A change goes through `copyWith` or through a new `Fields`
 * value, and both end in a new block. Equality and hashing work on the field values, so two
 * activities built separately with the same contents are interchangeable as keys.
 */
#pragma once

#include "features/activities/domain/entities/activity_enums.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// One task, habit or event: a one-off or a recurring series whose occurrences follow from its
// recurrence fields. Immutable: changes are copies made with `copyWith`.
//
// Fields named ...Date are meant by their calendar day; fields named ...Time hold a full
// date-time of which the rules read the hour and minute.
class Activity {
public:
    // A new field is compared by the defaulted `==` at once, but `qHash`, `Changes` with
    // `copyWith`, and `ActivityEdit::appliedTo` list their fields by hand and need it added.
    struct Fields {
        QString id;
        QString title;
        QString description;
        ActivityType type = ActivityType::task;
        ActivityStatus status = ActivityStatus::notStarted;
        ActivityPriority priority = ActivityPriority::medium;
        ActivityPeriodicity periodicity = ActivityPeriodicity::none;
        // The start day of the activity; when it is empty, the day of `dueTime` stands in.
        std::optional<QDateTime> dueDate;
        // Comes first when the end day is worked out, before `endTime`, `dueDate` and `dueTime`.
        // When it is set, `endTime` is taken as stored, even if it is earlier than `dueTime`.
        std::optional<QDateTime> endDate;
        std::optional<QDateTime> dueTime;
        // Without an `endDate`, an end earlier than the start on the same day counts as the next
        // day: 23:00 to 01:00 lasts two hours.
        std::optional<QDateTime> endTime;
        std::optional<QString> iconName;
        QStringList tagIds;
        QStringList knowledgeItemIds;
        QDateTime createdAt;
        std::optional<QDateTime> updatedAt;
        // Decides whether a day is completed only while `completedDates` is empty. Marking a day
        // sets it to that day, even when a later day is already in the list.
        std::optional<QDateTime> lastCompletedOn;
        // Matched by calendar day. New entries are appended in the order they are marked, so the
        // last entry need not be the latest day.
        QList<QDateTime> completedDates;
        std::optional<qint64> sortOrder;
        QList<qint64> repeatDays;
        std::optional<QDateTime> repeatEndDate;
        qint64 repeatInterval = 1;
        std::optional<qint64> repeatCount;
        std::optional<MonthlyPattern> monthlyPattern;
        std::optional<qint64> weekOfMonth;
        bool pinnedToTimeline = false;
        bool showOnTimeline = true;
        bool showInList = true;
        bool showInCategories = true;
        std::optional<qint64> colorValue;
        std::optional<qint64> notificationMinutesBefore;
        // Tested for presence, not content: a present but empty string would still be used by
        // `seriesId()` in place of `id`.
        std::optional<QString> rootSeriesId;
        std::optional<QDateTime> originalDueDate;
        std::optional<QString> parentActivityId;
        QStringList relatedActivityIds;
        bool isDeleted = false;
        std::optional<qint64> version;

        bool operator==(const Fields &) const = default;
    };

    // Arguments of `copyWith`. A value left empty keeps the field; a reset flag clears the field
    // whatever value is also given. `sortOrder`, `rootSeriesId` and `originalDueDate` can only be
    // kept or cleared; `isDeleted` and `version` are always kept.
    struct Changes {
        // Callers name these members in designated initialisers, which C++ accepts only in
        // declaration order, so moving a member can stop them compiling. For text and lists, a
        // given but empty value is a real change: an empty `tagIds` list removes all tags.
        std::optional<QString> id;
        std::optional<QString> title;
        std::optional<QString> description;
        std::optional<ActivityType> type;
        std::optional<ActivityStatus> status;
        std::optional<ActivityPriority> priority;
        std::optional<ActivityPeriodicity> periodicity;
        std::optional<QDateTime> dueDate;
        std::optional<QDateTime> endDate;
        std::optional<QDateTime> dueTime;
        std::optional<QDateTime> endTime;
        std::optional<QString> iconName;
        std::optional<QStringList> tagIds;
        std::optional<QStringList> knowledgeItemIds;
        std::optional<QDateTime> createdAt;
        std::optional<QDateTime> updatedAt;
        std::optional<QDateTime> lastCompletedOn;
        std::optional<QList<QDateTime>> completedDates;
        std::optional<QList<qint64>> repeatDays;
        std::optional<QDateTime> repeatEndDate;
        std::optional<qint64> repeatInterval;
        std::optional<qint64> repeatCount;
        std::optional<MonthlyPattern> monthlyPattern;
        std::optional<qint64> weekOfMonth;
        std::optional<bool> pinnedToTimeline;
        std::optional<bool> showOnTimeline;
        std::optional<bool> showInList;
        std::optional<bool> showInCategories;
        std::optional<qint64> colorValue;
        std::optional<qint64> notificationMinutesBefore;
        std::optional<QString> parentActivityId;
        std::optional<QStringList> relatedActivityIds;
        // Flags exist only for fields that are optional in `Fields`, since the others have no
        // empty state. `updatedAt` has no flag: it can be replaced but not emptied.
        bool resetDueDate = false;
        bool resetEndDate = false;
        bool resetDueTime = false;
        bool resetEndTime = false;
        bool resetIconName = false;
        bool resetLastCompletedOn = false;
        bool resetSortOrder = false;
        bool resetRepeatEndDate = false;
        bool resetRepeatCount = false;
        bool resetMonthlyPattern = false;
        bool resetWeekOfMonth = false;
        bool resetColorValue = false;
        bool resetNotificationMinutesBefore = false;
        bool resetRootSeriesId = false;
        bool resetOriginalDueDate = false;
        bool resetParentActivityId = false;
    };

    // There is no default constructor, so every activity starts from a field set.
    explicit Activity(Fields fields);
    // Copies share the fields, so passing activities around costs one reference count. A move is
    // a copy too: an activity is never left without fields.
    Activity(const Activity &) = default;
    // Points this handle at the other's block and leaves further copies of the old one alone.
    // References taken earlier from this activity's accessors dangle if it was the last owner of
    // the old block.
    Activity &operator=(const Activity &) = default;

    // Does not stamp `updatedAt` by itself; a caller that wants a new time passes it in `changes`.
    Activity copyWith(const Changes &changes) const;
    // The reference, like those from the accessors below, lives only as long as some activity
    // holds the block. Do not keep one taken from a temporary, such as the result of `copyWith`.
    const Fields &fields() const { return *m; }

    const QString &id() const { return m->id; }
    const QString &title() const { return m->title; }
    const QString &description() const { return m->description; }
    ActivityType type() const { return m->type; }
    ActivityStatus status() const { return m->status; }
    ActivityPriority priority() const { return m->priority; }
    ActivityPeriodicity periodicity() const { return m->periodicity; }
    const std::optional<QDateTime> &dueDate() const { return m->dueDate; }
    const std::optional<QDateTime> &endDate() const { return m->endDate; }
    const std::optional<QDateTime> &dueTime() const { return m->dueTime; }
    const std::optional<QDateTime> &endTime() const { return m->endTime; }
    const std::optional<QString> &iconName() const { return m->iconName; }
    const QStringList &tagIds() const { return m->tagIds; }
    const QStringList &knowledgeItemIds() const { return m->knowledgeItemIds; }
    const QDateTime &createdAt() const { return m->createdAt; }
    const std::optional<QDateTime> &updatedAt() const { return m->updatedAt; }
    const std::optional<QDateTime> &lastCompletedOn() const { return m->lastCompletedOn; }
    const QList<QDateTime> &completedDates() const { return m->completedDates; }
    const std::optional<qint64> &sortOrder() const { return m->sortOrder; }
    const QList<qint64> &repeatDays() const { return m->repeatDays; }
    const std::optional<QDateTime> &repeatEndDate() const { return m->repeatEndDate; }
    qint64 repeatInterval() const { return m->repeatInterval; }
    const std::optional<qint64> &repeatCount() const { return m->repeatCount; }
    const std::optional<MonthlyPattern> &monthlyPattern() const { return m->monthlyPattern; }
    const std::optional<qint64> &weekOfMonth() const { return m->weekOfMonth; }
    bool pinnedToTimeline() const { return m->pinnedToTimeline; }
    bool showOnTimeline() const { return m->showOnTimeline; }
    bool showInList() const { return m->showInList; }
    bool showInCategories() const { return m->showInCategories; }
    const std::optional<qint64> &colorValue() const { return m->colorValue; }
    const std::optional<qint64> &notificationMinutesBefore() const { return m->notificationMinutesBefore; }
    const std::optional<QString> &rootSeriesId() const { return m->rootSeriesId; }
    const std::optional<QDateTime> &originalDueDate() const { return m->originalDueDate; }
    const std::optional<QString> &parentActivityId() const { return m->parentActivityId; }
    const QStringList &relatedActivityIds() const { return m->relatedActivityIds; }
    bool isDeleted() const { return m->isDeleted; }
    const std::optional<qint64> &version() const { return m->version; }

    // `rootSeriesId` when present, else `id`: the key of the series' occurrence exceptions.
    const QString &seriesId() const { return m->rootSeriesId ? *m->rootSeriesId : m->id; }
    // `periodicity` alone decides: with `none`, an activity is a one-off even if `repeatDays` or
    // `repeatCount` is filled in.
    bool isRecurring() const { return m->periodicity != ActivityPeriodicity::none; }

    // Copies sharing a block are equal without a look at the fields. Otherwise every field counts,
    // `updatedAt` and `version` included, so an edited copy differs from its source even though
    // the id is the same.
    bool operator==(const Activity &other) const { return m == other.m || *m == *other.m; }

private:
    // Never null: the constructor always fills it and a move copies it, which is why the accessors
    // dereference it unchecked. The fields are const because many activities may share them.
    std::shared_ptr<const Fields> m;
};

// Follows the same rule as `==`: a copy with a new `updatedAt` is a different key. To find an
// activity across edits, key by its id.
size_t qHash(const Activity &activity, size_t seed = 0);
