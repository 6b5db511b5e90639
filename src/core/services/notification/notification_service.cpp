/*
 * Keeps the platform's pending notifications equal to the plan built from activities, exceptions,
 * language and the current time. A change or a return to the front leads to reconcile(bool), which
 * lets one run through at a time. The run waits for initialisation, reads settings, permission,
 * activities and exceptions in turn, and hands them to applyPlan, which cancels what the plan
 * dropped and schedules what is missing. Coroutines that touch members after a suspension take a
 * watch on m_lifetime first and stop once it turns false, because detached runs can outlive the
 * object.
 */
#include "core/services/notification/notification_service.h"

#include "core/async/detached.h"
#include "core/clock/clock.h"
#include "core/platform/method_channel.h"
#include "core/platform/platform_call.h"
#include "core/platform/time_zone_source.h"
#include "core/services/notification/notification_plan.h"
#include "core/settings/domain/repositories/settings_repository.h"
#include "features/activities/domain/entities/activity_exception_list.h"
#include "features/activities/domain/repositories/activities_repository.h"
#include "shared/utils/app_localizations_x.h"
#include "shared/utils/logger.h"

#include <QHash>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>

namespace {

// The logger is built on first use, so it does not depend on the initialisation order of statics
// in other translation units.
const Logger &log() {
    static const Logger logger(QStringLiteral("NotificationService"));
    return logger;
}

// A colour set on the activity wins over the one for its type. The switch has no default, so the
// last return only serves a value outside the enumerators and gives it the task colour.
quint32 accentFor(const Activity &activity) {
    if (activity.colorValue()) return quint32(*activity.colorValue());
    switch (activity.type()) {
    case ActivityType::habit:
        return 0xFF4CAF50;
    case ActivityType::task:
        return 0xFF2196F3;
    case ActivityType::event:
        return 0xFFFF9800;
    }
    return 0xFF2196F3;
}

} // namespace

// Russian texts are loaded here so that m_texts is usable before the first refreshLanguage, in
// step with the initial m_languageCode of "ru". The body runs after all members are constructed,
// so the coroutine it starts can already use them.
NotificationService::NotificationService(ActivitiesRepository &activities, SettingsRepository &settings,
                                         Platform platform, Clock &clock)
    : m_activities(activities), m_settings(settings), m_platform(platform), m_clock(clock),
      m_texts(AppLocalizationsX::l10n(QLocale(QLocale::Russian))) {
    ensureInitialized();
}

// Ending the lifetime comes before any member is destroyed, so a coroutine resumed later finds its
// watch false and leaves without touching the object.
NotificationService::~NotificationService() {
    m_lifetime.end();
}

// Three cases: already initialised returns at once, an attempt in flight is awaited, otherwise
// this call makes the attempt. A failed attempt also completes normally, with m_initialized still
// false, so the next caller tries again; callers needing the outcome must look at isInitialized().
QCoro::Task<> NotificationService::ensureInitialized() {
    if (m_initialized) co_return;
    if (m_initializing) {
        auto initializing = m_initWaiters.wait();
        co_await initializing;
        co_return;
    }
    m_initializing = true;
    const auto self = m_lifetime.watch();
    co_await initialize();
    if (!self) co_return;
    m_initializing = false;
    m_initWaiters.release();
}

// Settles the time zone before the scheduler is started, so m_zone holds a valid zone even if the
// scheduler then fails. The zone goes from the platform's name to the system abbreviation and,
// when QTimeZone does not know that id, to UTC.
QCoro::Task<> NotificationService::initialize() {
    QByteArray zoneName;
    if (auto named = m_platform.timeZones.localTimeZoneName()) {
        zoneName = *named;
    } else {
        log().warning(u"The platform gave no time zone name; using the system's abbreviation as a fallback",
                      named.error());
        zoneName = m_clock.now().timeZoneAbbreviation().toUtf8();
    }
    const QTimeZone zone(zoneName);
    if (zone.isValid()) {
        m_zone = zone;
    } else {
        log().warning(QStringLiteral("Failed to set timezone %1, using UTC: unknown zone")
                          .arg(QString::fromUtf8(zoneName)));
        m_zone = QTimeZone::utc();
    }

    auto start = [this](PlatformCallback<void> done) { m_platform.scheduler.initialize(std::move(done)); };
    auto initializing = platformCall<void>(std::move(start));
    const auto self = m_lifetime.watch();
    auto initialized = co_await initializing;
    if (!self) co_return;
    if (!initialized) {
        log().error(QStringLiteral("Failed to initialize NotificationService: ") + initialized.error());
        co_return;
    }
    // Set only after the scheduler has accepted initialisation. The badge call is detached, so
    // neither callers of ensureInitialized nor the first plan wait for it.
    m_initialized = true;
    startDetached(clearBadge(), log());
}

// Permission is requested before the first plan because a run gives up when checkPermissions says
// no. A denial does not end the start-up: the watches are still attached, and each later run
// checks the permission afresh. The isActive test keeps a second call from subscribing again.
QCoro::Task<> NotificationService::init() {
    co_await ensureInitialized();
    const bool granted = co_await requestPermissions();
    if (!granted) log().warning(u"Notification permissions denied");
    co_await reconcile(false);
    // Watching starts after the first plan: the watches load both tables whole before their
    // first emission, which would hold that plan's own read (and the first screen) up for
    // nothing. A change made meanwhile is in that first emission, which plans again.
    if (!m_activitiesSubscription.isActive()) {
        m_activitiesSubscription = m_activities.watchActivities().listen(
            &m_context, [this](const QList<Activity> &) { reconcile(); },
            [](const Failure &failure) {
                log().warning(u"Activities watch failed in NotificationService", failure.message());
            });
        m_exceptionsSubscription = m_activities.watchExceptions().listen(
            &m_context, [this](const QList<ActivityException> &) { reconcile(); },
            [](const Failure &failure) {
                log().warning(u"Exceptions watch failed in NotificationService", failure.message());
            });
    }
}

// A platform that reports neither yes nor no counts as granted here, while checkPermissions counts
// the same answer as denied. In init the result only decides whether a warning is logged; the
// check inside runReconcile decides whether reminders are planned.
QCoro::Task<bool> NotificationService::requestPermissions() {
    co_await ensureInitialized();
    auto start = [this](PlatformCallback<std::optional<bool>> done) {
        m_platform.scheduler.requestPermission(std::move(done));
    };
    auto requesting = platformCall<std::optional<bool>>(std::move(start));
    auto answer = co_await requesting;
    if (!answer) {
        log().error(QStringLiteral("Failed to request notification permissions: ") + answer.error());
        co_return false;
    }
    co_return answer->value_or(true);
}

QCoro::Task<bool> NotificationService::checkPermissions() {
    co_await ensureInitialized();
    auto start = [this](PlatformCallback<std::optional<bool>> done) {
        m_platform.scheduler.checkPermission(std::move(done));
    };
    auto checking = platformCall<std::optional<bool>>(std::move(start));
    auto answer = co_await checking;
    if (!answer) {
        log().error(QStringLiteral("Failed to check notification permissions: ") + answer.error());
        co_return false;
    }
    co_return answer->value_or(false);
}

// The entry point for the data watches and the settings bloc: neither waits for the run, and a
// burst of calls folds into one follow-up run through m_rerunRequested.
void NotificationService::reconcile() {
    startDetached(reconcile(false), log());
}

// A call that finds a run in flight records its wish and waits for that run alone, not for the
// follow-up. If reconcile(false), reconcile(true) and reconcile(false) arrive during one run, a
// single reconcile(true) follows it.
QCoro::Task<> NotificationService::reconcile(bool rescheduleAll) {
    if (m_running) {
        m_rerunRequested = true;
        if (rescheduleAll) m_pendingRebuild = true;
        auto running = m_runWaiters.wait();
        co_await running;
        co_return;
    }
    m_running = true;
    const auto self = m_lifetime.watch();
    // A run that throws must not leave every later re-plan waiting behind it.
    auto ending = qScopeGuard([this, self] {
        // The guard also fires when the service was destroyed during the run, and then the flag
        // and the waiters no longer exist.
        if (!self) return;
        m_running = false;
        m_runWaiters.release();
    });
    auto running = runReconcile(rescheduleAll);
    co_await running;
    if (!self) co_return;
    // From here the normal path resets the state itself, since it must also look at the rerun
    // request before releasing the waiters.
    ending.dismiss();
    // Must be cleared before the follow-up starts, or that call would take the branch for a run in
    // flight and merely wait.
    m_running = false;
    if (m_rerunRequested) {
        m_rerunRequested = false;
        // The exchange hands the rebuild wish to this one run and clears it, so a later plain
        // request does not rebuild again.
        startDetached(reconcile(std::exchange(m_pendingRebuild, false)), log());
    }
    m_runWaiters.release();
}

// Any language starting with "en" gives English and everything else Russian: "en_US" becomes "en",
// "de" becomes "ru". Code and texts change together, because the plan is built with the code while
// titles and bodies come from m_texts.
void NotificationService::refreshLanguage(const QString &language) {
    m_languageCode = language.startsWith(u"en") ? QStringLiteral("en") : QStringLiteral("ru");
    m_texts = AppLocalizationsX::l10n(QLocale(m_languageCode));
}

// Gathers the plan's inputs one after another and checks the lifetime after each wait. The
// settings read is the only one whose failure is tolerated: the run then goes on in the language
// used last.
QCoro::Task<> NotificationService::runReconcile(bool rebuild) {
    // A run that the watches started may outlive the service; it stops at its next step.
    const auto self = m_lifetime.watch();
    co_await ensureInitialized();
    if (!self) co_return;
    auto settings = co_await m_settings.getSettings();
    if (!self) co_return;
    if (settings) refreshLanguage(settings->language());

    const bool granted = co_await checkPermissions();
    if (!self) co_return;
    if (!granted) {
        log().warning(u"Skipping reconcile: notification permissions denied");
        co_return;
    }
    // A failed read ends the run: planning with nothing would cancel every reminder, and
    // planning without the exceptions would bring deleted occurrences back.
    auto activities = co_await m_activities.getActivitiesWithReminders();
    if (!self) co_return;
    if (!activities) {
        log().warning(QStringLiteral("Failed to get activities for reconcile: ") +
                      activities.error().message());
        co_return;
    }
    auto exceptions = co_await m_activities.getExceptions();
    if (!self) co_return;
    if (!exceptions) {
        log().warning(QStringLiteral("Failed to get exceptions for reconcile: ") +
                      exceptions.error().message());
        co_return;
    }
    // Stored before planning, because the plan, titleFor and bodyFor all read m_exceptions to find
    // what applies on an occurrence's day.
    updateExceptions(std::move(*exceptions));
    co_await applyPlan(*activities, rebuild);
}

// Brings the platform's list in line with the plan by comparing ids. An edited reminder gets a new
// id, so its old entry is cancelled and the new one scheduled without a separate update step.
// `activities` must outlive the whole coroutine, since byId points into it; runReconcile keeps the
// list in its frame while it awaits.
QCoro::Task<> NotificationService::applyPlan(const QList<Activity> &activities, bool rebuild) {
    const auto self = m_lifetime.watch();
    QList<ScheduledNotification> kept =
        NotificationPlan::build(activities, m_exceptions, m_languageCode, m_clock.now());
    // Sorting must precede the cut, so that the earliest reminders survive: of 100 planned, the 64
    // that fire first stay. Being stable, it leaves reminders with equal fire times in plan order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto &a, const auto &b) { return a.fireTime < b.fireTime; });
    if (kept.size() > kMaxPending) kept.resize(kMaxPending);

    QSet<int> keptIds;
    // Only the activities of kept reminders are looked up: at most 64 of them, however many
    // activities there are.
    QHash<QString, const Activity *> byId;
    // Registers the wanted activity ids with null pointers; the loop after it fills in those it
    // finds.
    for (const ScheduledNotification &reminder : kept) {
        keptIds.insert(reminder.id);
        byId.insert(reminder.activityId, nullptr);
    }
    for (const Activity &activity : activities)
        if (auto found = byId.find(activity.id()); found != byId.end()) *found = &activity;

    auto listing =
        platformCall<QList<PendingNotification>>([this](PlatformCallback<QList<PendingNotification>> done) {
            m_platform.scheduler.pending(std::move(done));
        });
    auto pending = co_await listing;
    if (!self) co_return;
    if (!pending) {
        log().warning(u"Failed to reconcile notifications", pending.error());
        co_return;
    }
    QSet<int> stillScheduled;
    for (const PendingNotification &notification : *pending) {
        // Notifications without a payload are not reminders of this service.
        if (!notification.payload) continue;
        // With a rebuild nothing enters stillScheduled, so every kept reminder is scheduled anew.
        // Otherwise an id found in both lists is left untouched.
        if (rebuild || !keptIds.contains(notification.id)) {
            const int id = notification.id;
            auto cancelling = platformCall<void>([this, id](PlatformCallback<void> done) {
                m_platform.scheduler.cancel(id, std::move(done));
            });
            auto cancelled = co_await cancelling;
            if (!self) co_return;
            // A failed cancellation is only logged, so one bad entry does not keep the others from
            // being cancelled or scheduled.
            if (!cancelled) log().warning(u"Failed to reconcile notifications", cancelled.error());
        } else {
            stillScheduled.insert(notification.id);
        }
    }
    // The badge number is the position in the whole sorted plan, counting reminders that are
    // skipped. If the first of three is still scheduled, the other two get 2 and 3.
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const ScheduledNotification &reminder = kept[i];
        if (stillScheduled.contains(reminder.id)) continue;
        const Activity *activity = byId.value(reminder.activityId);
        if (activity == nullptr) continue;
        co_await scheduleOne(reminder, *activity, int(i) + 1);
        if (!self) co_return;
    }
}

// The title is looked up for the occurrence's day, so an exception can change it for that day
// alone. The wording around it depends on the activity type.
QString NotificationService::titleFor(const ScheduledNotification &reminder, const Activity &activity) const {
    const QString title =
        ActivityExceptionList::effectiveTitleFor(m_exceptions, activity, reminder.occurrenceDate.date());
    switch (activity.type()) {
    case ActivityType::habit:
        return m_texts->notificationTitleHabit(title);
    case ActivityType::task:
        return m_texts->notificationTitleTask(title);
    case ActivityType::event:
        return m_texts->notificationTitleEvent(title);
    }
    return title;
}

// Tries the same moment first and falls back to the same clock reading. With a local zone two
// hours ahead of UTC and m_zone at UTC, 09:00 converts to 07:00, which differs, so the result is
// 09:00 UTC.
QDateTime NotificationService::inSchedulerZone(const QDateTime &local) const {
    // Built from the date and time alone, a repeated hour would take either of its two moments.
    QDateTime same = local.toTimeZone(m_zone);
    if (same.date() == local.date() && same.time() == local.time()) return same;
    return QDateTime(local.date(), local.time(), m_zone);
}

// A description, if the day has one, replaces the lead-time text. Without it, a missing or zero
// lead time says the activity starts now, 45 is given in minutes, and 60 is the first value given
// in hours, as 1.
QString NotificationService::bodyFor(const ScheduledNotification &reminder, const Activity &activity) const {
    const QDate day = reminder.occurrenceDate.date();
    const QString description = ActivityExceptionList::effectiveDescriptionFor(m_exceptions, activity, day);
    if (!description.isEmpty()) return description;
    const int minutes =
        ActivityExceptionList::effectiveNotificationMinutesFor(m_exceptions, activity, day).value_or(0);
    if (minutes <= 0) return m_texts->notificationStartingNow();
    if (minutes < 60) return m_texts->notificationStartsInMinutes(minutes);
    return m_texts->notificationStartsInHours(minutes / 60);
}

// Both references are read again after the wait or during it, so the caller must keep them alive;
// applyPlan does so by awaiting this call. A failure is logged and the plan goes on. As that id is
// then not pending, the next run tries it again.
QCoro::Task<> NotificationService::scheduleOne(const ScheduledNotification &reminder,
                                               const Activity &activity, int badgeNumber) {
    NotificationRequest request{
        .id = reminder.id,
        .title = titleFor(reminder, activity),
        .body = bodyFor(reminder, activity),
        .fireAt = inSchedulerZone(reminder.fireTime),
        .payload = activity.id(),
        .sound = true,
        .badgeNumber = badgeNumber,
        .threadId = QStringLiteral("activity_") + activity.id(),
        .accentColor = accentFor(activity),
    };
    auto scheduling = platformCall<void>([this, request = std::move(request)](PlatformCallback<void> done) {
        m_platform.scheduler.schedule(request, std::move(done));
    });
    auto scheduled = co_await scheduling;
    if (!scheduled)
        log().error(QStringLiteral("Failed to schedule notification for %1: %2")
                        .arg(activity.id(), scheduled.error()));
}

// Touches no member after the wait, so it needs no lifetime watch. A runner that does not
// implement the method is only warned about, like a failed call.
QCoro::Task<> NotificationService::clearBadge() {
    auto calling = platformCall<MethodChannel::Reply>([this](PlatformCallback<MethodChannel::Reply> done) {
        m_platform.channel.invokeMethod(QStringLiteral("clearBadge"), std::move(done));
    });
    auto reply = co_await calling;
    if (!reply)
        log().warning(u"Failed to clear app icon badge", reply.error());
    else if (*reply == MethodChannel::Reply::notImplemented)
        log().warning(u"Failed to clear app icon badge", QStringLiteral("not implemented"));
}

// Coming back to the front clears the badge and rebuilds, so that the pending reminders carry
// badge numbers counted from 1 again. If a run is in flight, the rebuild is remembered for the run
// after it.
void NotificationService::didChangeAppLifecycleState(AppLifecycleState state) {
    if (state != AppLifecycleState::resumed) return;
    startDetached(clearBadge(), log());
    startDetached(reconcile(true), log());
}
