#pragma once

#include "core/async/lifetime.h"

#include "core/bloc/cubit.h"
#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_edit.h"
#include "features/activities/domain/entities/activity_exception_edit.h"
#include "features/activities/presentation/bloc/activity_detail_form_state.h"
#include "features/activities/presentation/bloc/activity_detail_save_result.h"
#include "features/activities/presentation/utils/id_generator.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class ActivitiesBloc;
class Clock;
struct ResolvedTimes;
struct SeriesChanges;

// The state behind one open detail form, and its save and delete. Both send events to the
// activities state holder; a save answers once the holder has stored what it sent, so that a
// refused write keeps the form and its input. The holder and the clock must outlive the cubit.
class ActivityDetailFormCubit final : public Cubit<ActivityDetailFormState> {
public:
    // Prompts answer none when dismissed. They are given per call, so a dialog fulfils them from
    // its own callbacks.
    using SeriesPrompt = std::function<QCoro::Task<std::optional<ActivitySeriesEditChoice>>()>;
    using RecurringDeletePrompt = std::function<QCoro::Task<std::optional<ActivityRecurringDeleteChoice>>()>;
    using SimpleDeletePrompt = std::function<QCoro::Task<std::optional<bool>>()>;

    // `activity` is the one being edited (none for a new one); `seed` a template's blueprint for
    // a new one.
    ActivityDetailFormCubit(ActivitiesBloc &activitiesBloc, const Clock &clock,
                            std::optional<QDateTime> initialDueDate, std::optional<ActivityType> initialType,
                            std::optional<Activity> activity, std::optional<Activity> seed,
                            IdGenerator newId = randomUuid, QObject *parent = nullptr);
    ~ActivityDetailFormCubit() override { m_lifetime.end(); }

    // The day whose occurrence the form edits; the current moment for a new activity. Worked
    // out once, then kept for the form's life.
    QDateTime getOccurrenceDate();

    void selectType(ActivityType type);
    void selectStatus(ActivityStatus status);
    void selectPriority(ActivityPriority priority);
    void selectPeriodicity(ActivityPeriodicity periodicity);
    void setRepeatInterval(int interval);
    void setCustomUnit(ActivityDetailCustomUnit unit);
    void toggleRepeatDay(int day);
    void setMonthlyPattern(MonthlyPattern pattern);
    void setWeekOfMonth(int week);
    void setEndMode(ActivityDetailEndMode mode);
    void setRepeatEndDate(std::optional<QDate> day);
    void clearRepeatEndDate();
    void setRepeatCount(std::optional<int> count);
    void selectDueDate(std::optional<QDate> day);
    void selectDueTime(std::optional<QTime> time);
    void selectEndDate(std::optional<QDate> day);
    void selectEndTime(std::optional<QTime> time);
    void clearDateTime();
    void setNotificationMinutes(std::optional<int> minutes);
    void selectIcon(std::optional<AppIcon> icon);
    void selectColor(std::optional<qint64> argb);
    void setSelectedTagIds(const QStringList &ids);
    void removeTag(const QString &id);
    void setSelectedKnowledgeItemIds(const QStringList &ids);
    void removeKnowledgeItem(const QString &id);
    void addRelatedActivity(const QString &id);
    void removeRelatedActivity(const QString &id);
    void setParentActivity(std::optional<QString> id);
    void setShowOnTimeline(bool show);
    void setShowInList(bool show);
    void setShowInCategories(bool show);

    // `title` and `description` as typed; they are trimmed here. Succeeds once every write is
    // stored; `SaveFailed` with the first refusal otherwise.
    QCoro::Task<ActivityDetailSaveResult> trySaveActivity(SeriesPrompt askSeries, QString title,
                                                          QString description);
    // What closing the form without an explicit save does: saves only what would pass the checks.
    // Answers what the save came to; none when nothing was to be saved.
    QCoro::Task<std::optional<ActivityDetailSaveResult>> autoSave(SeriesPrompt askSeries, QString title,
                                                                  QString description);
    // The activity the form describes now, with the edited activity's id (empty for a new one).
    Activity buildCurrentActivity(const QString &title, const QString &description) const;
    // The title and description the edited occurrence showed when the form opened, its
    // exception's where it has them; empty for a new activity.
    const QString &openedTitle() const { return m_opened.title; }
    const QString &openedDescription() const { return m_opened.description; }
    // True when something was sent and the form closes.
    QCoro::Task<bool> tryDeleteActivity(RecurringDeletePrompt askRecurring, SimpleDeletePrompt askSimple);

private:
    struct SaveWrites;
    // Sends the events of a save; the answer does not wait for the store.
    QCoro::Task<ActivityDetailSaveResult> sendSave(SeriesPrompt askSeries, QString title,
                                                   QString description);
    // Adds the event to the holder; during a save, its outcome counts for the save.
    template <typename Event>
    void send(Event event);
    // Nothing when the texts and the rule pass; otherwise the first refusal.
    std::optional<QString> validate(const QString &title, const QString &description) const;
    Activity loadedCopy(const Activity &activity) const;
    // What the form changes of a series row: the row as the form showed it when it opened and as
    // it shows it now, both laid over `stored` (`completed`: `stored` with the day's completion
    // changed), so that only what the user changed is written onto the row as stored when the
    // write runs; what the occurrence showed of its own stays the occurrence's.
    // `seriesFieldsOnly` as in `ActivityFormMapper::buildUpdatedActivity`.
    ActivityEdit seriesEdit(const Activity &stored, const Activity &completed, bool seriesFieldsOnly,
                            const QString &title, const QString &description, const ResolvedTimes &times,
                            const QDateTime &now) const;
    // The edit from the exception the form opened with to `made`, aimed at the day's exception as
    // stored now: the one the form opened with, or one made or hidden for the day meanwhile.
    ActivityExceptionEdit occurrenceEdit(ActivityException made, QDate day) const;
    // Writes the edit and links back.
    void sendUpdateWithLinks(ActivityEdit edit);
    // "This and following" from `day`: the series row as stored (`loaded`; `base` is it with the
    // day's completion changed) takes the form's changes from that day on, the days before stay.
    void applyThisAndFollowing(const Activity &loaded, const Activity &base, const QString &title,
                               const QString &description, const ResolvedTimes &times,
                               const SeriesChanges &changes, QDate day, const QDateTime &now);
    void deleteFollowing(const Activity &activity, QDate day);

    // What the edited occurrence showed when the form opened.
    struct Opened {
        ActivityDetailFormState state;
        QString title;
        QString description;
        std::optional<ActivityException> exception;
    };

    ActivitiesBloc &m_bloc;
    const Clock &m_clock;
    std::optional<QDateTime> m_initialDueDate;
    std::optional<Activity> m_activity;
    IdGenerator m_newId;
    std::optional<QDateTime> m_occurrenceDate;
    Opened m_opened;
    // The writes of the save being sent, if one is.
    std::shared_ptr<SaveWrites> m_saveWrites;
    Lifetime m_lifetime;
};
