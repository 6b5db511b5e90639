// Gallery scenes of the activity form: the dialog and the page, its pickers, sheets, editors and
// prompts, over state holders on in-memory stores.
#include "gallery.h"

#include "core/clock/manual_clock.h"
#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/domain/reminder_reconciler.h"
#include "core/settings/domain/usecases/get_settings.h"
#include "core/settings/domain/usecases/update_settings.h"
#include "core/settings/domain/usecases/watch_settings.h"
#include "core/tags/bloc/tags_bloc.h"
#include "core/tags/domain/usecases/add_tag.h"
#include "core/tags/domain/usecases/delete_tag.h"
#include "core/tags/domain/usecases/get_tags.h"
#include "core/tags/domain/usecases/reorder_tags.h"
#include "core/tags/domain/usecases/update_tag.h"
#include "core/tags/domain/usecases/watch_tags.h"
#include "features/activities/domain/usecases/add_activity.h"
#include "features/activities/domain/usecases/add_activity_template.h"
#include "features/activities/domain/usecases/delete_activity.h"
#include "features/activities/domain/usecases/delete_activity_exception.h"
#include "features/activities/domain/usecases/delete_activity_template.h"
#include "features/activities/domain/usecases/get_activities.h"
#include "features/activities/domain/usecases/get_activity_exceptions.h"
#include "features/activities/domain/usecases/reorder_activities.h"
#include "features/activities/domain/usecases/reorder_activity_templates.h"
#include "features/activities/domain/usecases/save_activity_exception.h"
#include "features/activities/domain/usecases/update_activity.h"
#include "features/activities/domain/usecases/update_activity_template.h"
#include "features/activities/domain/usecases/watch_activities.h"
#include "features/activities/domain/usecases/watch_activity_exceptions.h"
#include "features/activities/domain/usecases/watch_activity_templates.h"
#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/activities/presentation/bloc/activity_detail_form_cubit.h"
#include "features/activities/presentation/bloc/activity_templates_bloc.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_date_sheets.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_dialogs.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_host.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_overlay.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_providers.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_row.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_link_picker.h"
#include "features/knowledge_base/domain/usecases/add_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/delete_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/reorder_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/update_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/watch_knowledge_items.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/ui_scope.h"
#include "support/fake_activities_repository.h"
#include "support/fake_activity_templates_repository.h"
#include "support/fake_knowledge_repository.h"
#include "support/fake_settings_repository.h"
#include "support/fake_tags_repository.h"

#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_fields.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QThreadPool>

#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {

// Builds the activity form on sample data and brings it to a chosen state for each gallery
// picture. A scene calls stage, which replaces the one shared World, installs its state holders on
// the scope and opens the form as a new entry or on the sample series. The scene then drives the
// form through key presses, its cubit or a resize, and advances the animations before the picture.
// The prompt scenes need no World and use a bare page. Dates are counted from this fixed day, a
// Wednesday, so that the pictures do not change with the calendar.
const QDate kToday(2026, 3, 4);

// The settings bloc requires a reconciler; this one does nothing, so a settings change in a scene
// schedules no reminders.
class NoReminders final : public ReminderReconciler {
public:
    void reconcile() override {}
};

// Fills in defaults first and lets `more` overwrite them, then builds the activity from the
// finished fields. An activity without its own date is therefore due at 9:00 on kToday, as
// "fitness" is.
Activity sampleActivity(const QString &id, const QString &title,
                        std::function<void(Activity::Fields &)> more = {}) {
    Activity::Fields f;
    f.id = id;
    f.title = title;
    f.createdAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0));
    f.dueDate = QDateTime(kToday, QTime(9, 0));
    // An empty std::function throws when called, and entries such as "fitness" pass none.
    if (more) more(f);
    return Activity(std::move(f));
}

QList<Activity> sampleActivities(bool russian) {
    // Both languages go through fromUtf8, since the Russian literals hold multi-byte characters
    // that fromLatin1 would split into wrong letters.
    const auto t = [russian](const char *en, const char *ru) {
        return russian ? QString::fromUtf8(ru) : QString::fromUtf8(en);
    };
    // The ids tie the samples together, so renaming one means changing its references too.
    // "series" has "fitness" as parent, "shoes" as child and "stretch" as a related activity; its
    // tags come from sampleTags and its page "plan" from samplePages. stage looks up "series" and
    // linkTypeScene looks up "call".
    return {
        sampleActivity("series", t("Morning run", "Утренняя пробежка"),
                       [&](Activity::Fields &f) {
                           f.type = ActivityType::habit;
                           f.periodicity = ActivityPeriodicity::weekly;
                           f.repeatDays = {1, 3, 5};
                           // Fourteen days before kToday is 18 February 2026, also a Wednesday, so
                           // the series began two whole weeks earlier on the same weekday.
                           f.dueDate = QDateTime(kToday.addDays(-14), QTime(7, 30));
                           f.dueTime = f.dueDate;
                           // The end lies on the same day as the start, giving a run of 45
                           // minutes, from 7:30 to 8:15.
                           f.endTime = QDateTime(kToday.addDays(-14), QTime(8, 15));
                           f.description = t("Along the river, easy pace.", "Вдоль реки, в спокойном темпе.");
                           f.tagIds = {"health", "outdoor"};
                           f.knowledgeItemIds = {"plan"};
                           f.relatedActivityIds = {"stretch"};
                           f.parentActivityId = QStringLiteral("fitness");
                           // For the 7:30 start, 90 minutes before is 6:00.
                           f.notificationMinutesBefore = 90;
                           f.colorValue = 0xFF00C853;
                           f.priority = ActivityPriority::high;
                       }),
        sampleActivity("fitness", t("Get fit by summer", "Прийти в форму к лету")),
        sampleActivity("stretch", t("Stretching", "Растяжка"),
                       [](Activity::Fields &f) { f.type = ActivityType::habit; }),
        sampleActivity("shoes", t("Buy running shoes", "Купить кроссовки"),
                       [](Activity::Fields &f) { f.parentActivityId = QStringLiteral("series"); }),
        sampleActivity("call", t("Call the coach", "Позвонить тренеру"),
                       [](Activity::Fields &f) { f.type = ActivityType::event; }),
    };
}

QList<Tag> sampleTags(bool russian) {
    // The colour is a qint64 because values such as 0xFF34C759 (4281648985) are above the largest
    // signed 32-bit number, 2147483647, and would turn negative in an int.
    const auto tag = [](const char *id, QString name, qint64 color) {
        return Tag({.id = QString::fromLatin1(id),
                    .name = std::move(name),
                    .color = color,
                    .createdAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0))});
    };
    return {tag("health", russian ? QStringLiteral("Здоровье") : QStringLiteral("Health"), 0xFF34C759),
            tag("outdoor", russian ? QStringLiteral("На улице") : QStringLiteral("Outdoor"), 0xFF007AFF)};
}

QList<KnowledgeItem> samplePages(bool russian) {
    KnowledgeItem::Fields f;
    // Must equal the id in the series' knowledgeItemIds, or the form has no page to show for that
    // link.
    f.id = QStringLiteral("plan");
    f.title = russian ? QStringLiteral("План тренировок") : QStringLiteral("Training plan");
    f.createdAt = QDateTime(QDate(2026, 1, 2), QTime(8, 0));
    return {KnowledgeItem(std::move(f))};
}

// The form's state holders over in-memory stores, loaded.
struct World {
    // Only the three repositories with sample data need arguments here; the other members use
    // their own initializers. Whatever order is written here, members are built in the order of
    // declaration, and all of them exist before the body sends the first event.
    explicit World(bool russian)
        : activitiesRepository(sampleActivities(russian), {}), tagsRepository(sampleTags(russian)),
          knowledgeRepository(samplePages(russian)) {
        // These events make the holders start watching their repositories. Activities and their
        // exceptions are watched separately, so both events are needed. The settings bloc is sent
        // no event here.
        activities.add(WatchActivitiesEvent{});
        activities.add(WatchActivityExceptionsEvent{});
        tags.add(TagsWatchStarted{});
        knowledge.add(WatchKnowledgeItemsEvent{});
        templates.add(WatchActivityTemplatesEvent{});
        // Waiting for the pool finishes the work already started, and processing events then
        // delivers its results on this thread, which may start further work. Thirty rounds let
        // such chains run out, so that stage can look up an activity straight after construction.
        for (int i = 0; i < 30; ++i) {
            QThreadPool::globalInstance()->waitForDone();
            QApplication::processEvents();
        }
    }
    ActivityDetailDependencies dependencies() {
        // The entries are matched by position. The last is the callback that receives a knowledge
        // item; it does nothing, so following a linked page leads nowhere in a scene.
        return {
            activities, templates, knowledge, tags, settings, clock, [](QWidget *, const KnowledgeItem &) {}};
    }
    // Searches the activities the bloc has loaded, not the repository, so it finds something only
    // once the constructor's rounds have delivered them. An unknown id gives nullopt.
    std::optional<Activity> activity(const QString &id) const {
        for (const Activity &a : loadedActivities(activities.state()))
            if (a.id() == id) return a;
        return std::nullopt;
    }

    // Declared first because the use cases and blocs below are given this clock. It stands at 9:00
    // on kToday instead of following the real time.
    ManualClock clock{QDateTime(kToday, QTime(9, 0))};
    // The order of declaration matters from here on: a repository comes before its use cases, and
    // those before the bloc that takes them. Destruction runs backwards, so a bloc goes before the
    // use cases and the repository it was built on.
    FakeActivitiesRepository activitiesRepository;
    AddActivity add{activitiesRepository};
    DeleteActivity remove{activitiesRepository};
    DeleteActivityException deleteException{activitiesRepository};
    GetActivities get{activitiesRepository};
    GetActivityExceptions getExceptions{activitiesRepository};
    ReorderActivities reorder{activitiesRepository};
    SaveActivityException saveException{activitiesRepository};
    UpdateActivity update{activitiesRepository, clock};
    WatchActivities watch{activitiesRepository};
    WatchActivityExceptions watchExceptions{activitiesRepository};
    // The inner braces fill the bloc's set of use cases by position, and that order differs from
    // the declarations above. getExceptions is not part of the set and follows as an argument of
    // its own.
    ActivitiesBloc activities{
        {add, remove, deleteException, get, reorder, saveException, update, watch, watchExceptions},
        getExceptions,
        clock};
    // Built without sample data, unlike the activities, tags and pages.
    FakeActivityTemplatesRepository templatesRepository;
    WatchActivityTemplates watchTemplates{templatesRepository};
    AddActivityTemplate addTemplate{templatesRepository};
    UpdateActivityTemplate updateTemplate{templatesRepository};
    DeleteActivityTemplate deleteTemplate{templatesRepository};
    ReorderActivityTemplates reorderTemplates{templatesRepository};
    ActivityTemplatesBloc templates{
        {addTemplate, deleteTemplate, reorderTemplates, updateTemplate, watchTemplates}};
    FakeSettingsRepository settingsRepository;
    GetSettings getSettings{settingsRepository};
    WatchSettings watchSettings{settingsRepository};
    UpdateSettings updateSettings{settingsRepository};
    // Has to stand before the settings bloc, which receives it as its last argument.
    NoReminders reminders;
    SettingsBloc settings{getSettings, watchSettings, updateSettings, reminders};
    FakeTagsRepository tagsRepository;
    GetTags getTags{tagsRepository};
    WatchTags watchTags{tagsRepository};
    AddTag addTag{tagsRepository};
    UpdateTag updateTag{tagsRepository};
    DeleteTag deleteTag{tagsRepository};
    ReorderTags reorderTags{tagsRepository};
    TagsBloc tags{getTags, watchTags, addTag, updateTag, deleteTag, reorderTags};
    FakeKnowledgeRepository knowledgeRepository;
    AddKnowledgeItem addItem{knowledgeRepository};
    DeleteKnowledgeItem deleteItem{knowledgeRepository};
    GetKnowledgeItems getItems{knowledgeRepository};
    ReorderKnowledgeItems reorderItems{knowledgeRepository};
    UpdateKnowledgeItem updateItem{knowledgeRepository};
    WatchKnowledgeItems watchItems{knowledgeRepository};
    GetKnowledgeItem getItem{knowledgeRepository};
    KnowledgeBloc knowledge{{addItem, deleteItem, getItems, reorderItems, updateItem, watchItems, getItem}};
};

// Each scene keeps its world until the next one is built.
std::unique_ptr<World> &world() {
    // Empty until stage fills it, so world()-> may be used only after stage has run. Returning a
    // reference to the pointer is what lets stage replace the world.
    static std::unique_ptr<World> kept;
    return kept;
}

// What stage shows over the empty root page: nothing, for the link picker that is opened there by
// itself; the form without an activity; or the form on the sample activity "series".
enum class Open { nothing, newForm, series };

// A page under a navigator filling the scope, with the form's holders installed above it.
QWidget *stage(UiScope &scope, Open open) {
    // The old world is destroyed before the new one is built. The assignment alone would build the
    // new one while the old one still existed.
    world().reset();
    world() = std::make_unique<World>(Gallery::isRussian(&scope));
    auto *navigator = new PageNavigator;
    auto *root = new QWidget;
    navigator->setRoot(root);
    scope.setContent(navigator);
    // The callback looks the world up when it is called and holds no pointer to a particular one.
    // It is installed before the overlay is opened, because the form takes its holders from the
    // scope.
    ActivityDetailProviders::install(&scope, [] { return world()->dependencies(); });
    QApplication::processEvents();
    // No activity means a new entry; the date and time given are 4 March at 10:00.
    if (open == Open::newForm) showActivityDetailOverlay(root, std::nullopt, QDateTime(kToday, QTime(10, 0)));
    // The time is the series' own 7:30 but on kToday, so the form opens on a later day than the
    // series' first one, 18 February.
    if (open == Open::series)
        showActivityDetailOverlay(root, world()->activity("series"), QDateTime(kToday, QTime(7, 30)));
    // Gives the overlay 400 ms to come in before the caller looks for the form or presses a row.
    Gallery::advance(&scope, 400ms);
    return root;
}

// Gives null when no form is open in the scope, which is why the callers and their callbacks check
// the host before using it.
ActivityDetailFormHost *formIn(UiScope &scope) {
    return scope.findChild<ActivityDetailFormHost *>();
}

// Works a row through the keyboard, with a full press and release of Space, so no mouse position
// is needed in either layout. If no widget has that object name, no key is sent and only the time
// advances.
void press(UiScope &scope, const char *row) {
    if (auto *target = scope.findChild<QWidget *>(QString::fromLatin1(row))) {
        target->setFocus();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        // sendEvent handles the event before it returns and does not take ownership, so the event
        // can live on the stack. The release is therefore sent after the press has been dealt
        // with.
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(target, &up);
    }
    // Time for the menu or sheet opened by the key to appear, so that a caller such as the date
    // sheet scene can find it right away.
    Gallery::advance(&scope, 500ms);
}

// Common course of the form scenes: stage the form, type a title into a new entry, run `then`, and
// advance once more. The series keeps its own title. `then` is called even if no form was found,
// and the host is null in that case.
Gallery::Scene formScene(const char *name, QSize size, Open open,
                         std::function<void(UiScope &, ActivityDetailFormHost *)> then = {}) {
    return {QString::fromLatin1(name), size, [open, then](UiScope &scope) {
                stage(scope, open);
                ActivityDetailFormHost *host = formIn(scope);
                if (host && open == Open::newForm)
                    host->titleField()->setText(Gallery::sample(&scope, "Read a chapter", "Прочитать главу"));
                if (then) then(scope, host);
                // Lets whatever `then` set in motion finish, on top of the waits inside stage and
                // press.
                Gallery::advance(&scope, 400ms);
            }};
}

// Picks the periodicity first, since `more` sets details that belong to it, such as days of the
// week for weekly or days of the month for monthly. Afterwards the recurrence section is scrolled
// into view, as it may lie below the visible part of the form.
void recurrence(ActivityDetailFormHost *host, ActivityPeriodicity periodicity,
                std::function<void(ActivityDetailFormCubit &)> more) {
    if (!host) return;
    host->formCubit().selectPeriodicity(periodicity);
    if (more) more(host->formCubit());
    if (auto *scroll = host->findChild<QScrollArea *>()) {
        if (QWidget *section = host->findChild<QWidget *>(QStringLiteral("recurrenceSection"))) {
            // The section has just changed its content. Its new size and position are known only
            // after the pending layout events have run, and ensureWidgetVisible needs them.
            QApplication::processEvents();
            scroll->ensureWidgetVisible(section, 0, 0);
        }
    }
}

// `which` picks the prompt: 0 asks how far a series edit reaches, 1 asks about deleting a
// recurring activity, 2 about deleting a simple one. Any other number leaves the bare page.
Gallery::Scene promptScene(const char *name, int which) {
    return {QString::fromLatin1(name), {560, 360}, [which](UiScope &scope) {
                auto *page = new QWidget;
                scope.setContent(page);
                QApplication::processEvents();
                // The prompts give different result types, so each has its own slot. The slots are
                // static because the callback returns while the prompt is still waiting for an
                // answer. Running the same scene again replaces the task in its slot.
                static std::optional<QCoro::Task<std::optional<ActivitySeriesEditChoice>>> series;
                static std::optional<QCoro::Task<std::optional<ActivityRecurringDeleteChoice>>> recurring;
                static std::optional<QCoro::Task<std::optional<bool>>> simple;
                if (which == 0) series.emplace(ActivityDetailDialogs::showSeriesEditDialog(page));
                if (which == 1)
                    recurring.emplace(ActivityDetailDialogs::showDeleteRecurringActivityDialog(page));
                if (which == 2) simple.emplace(ActivityDetailDialogs::showDeleteSimpleActivityDialog(page));
                Gallery::advance(&scope, 300ms);
            }};
}

// Opens the link type chooser over the empty root, without the form. `desktop` goes straight to
// the chooser, and the table pairs true with the wide size and false with the phone size.
Gallery::Scene linkTypeScene(const char *name, QSize size, bool desktop) {
    return {QString::fromLatin1(name), size, [desktop](UiScope &scope) {
                QWidget *root = stage(scope, Open::nothing);
                // If "call" were not loaded, the scene would show just the empty root.
                if (const auto activity = world()->activity("call"))
                    ActivityLinkPicker::chooseActivityLinkType(root, *activity, desktop, true, true, {});
                Gallery::advance(&scope, 400ms);
            }};
}

const QSize kDesktop{1280, 900};
const QSize kPhone{390, 844};

// The window made `logical` wide while the form is open, then the form scrolled to its end.
std::function<void(UiScope &, ActivityDetailFormHost *)> resizedTo(int logical, bool toEnd) {
    // Passing the width a scene already has, as with 1280 on the desktop size, changes nothing in
    // the layout and serves only to scroll to the end.
    return [logical, toEnd](UiScope &scope, ActivityDetailFormHost *host) {
        const double scale = UiScope::scaleFor(&scope);
        // Widths are given in logical units while the window is resized in scaled pixels: at a
        // scale of 1.5, a width of 1000 becomes 1500. The height stays as it is.
        scope.resize(qRound(logical * scale), scope.height());
        Gallery::advance(&scope, 400ms);
        if (!toEnd) return;
        // Read only after the wait above, because a new width changes the height of the content
        // and with it the scroll bar's maximum.
        if (auto *scroll = host ? host->findChild<QScrollArea *>() : nullptr)
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    };
}

// Nothing here reads the constant; its initializer is what adds the scenes as the program starts.
// The build callbacks are only stored at that point, and a menu and its sheet differ just in the
// size they are given.
const bool kRegistered = Gallery::addScenes({
    formScene("activity-form-dialog-new", kDesktop, Open::newForm),
    formScene("activity-form-dialog-series", {1280, 1400}, Open::series),
    formScene("activity-form-page-top", kPhone, Open::newForm),
    formScene("activity-form-page-scrolled", kPhone, Open::series,
              [](UiScope &, ActivityDetailFormHost *host) {
                  if (auto *scroll = host ? host->findChild<QScrollArea *>() : nullptr)
                      scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
              }),
    formScene("activity-form-dialog-series-end", kDesktop, Open::series, resizedTo(1280, true)),
    formScene("activity-form-dialog-narrowed-to-1000", kDesktop, Open::series, resizedTo(1000, false)),
    formScene("activity-form-dialog-narrowed-to-1000-end", kDesktop, Open::series, resizedTo(1000, true)),
    formScene("activity-form-page-720", {720, 900}, Open::series),
    formScene("activity-form-page-720-end", {720, 900}, Open::series, resizedTo(720, true)),
    formScene("activity-form-page-widened-to-1100", {720, 900}, Open::series, resizedTo(1100, false)),
    formScene("activity-form-type-menu", kDesktop, Open::newForm,
              [](UiScope &scope, ActivityDetailFormHost *) { press(scope, "typeField"); }),
    formScene("activity-form-type-sheet", kPhone, Open::newForm,
              [](UiScope &scope, ActivityDetailFormHost *) { press(scope, "typeField"); }),
    formScene("activity-form-status-menu", kDesktop, Open::newForm,
              [](UiScope &scope, ActivityDetailFormHost *) { press(scope, "statusField"); }),
    formScene("activity-form-priority-sheet", kPhone, Open::newForm,
              [](UiScope &scope, ActivityDetailFormHost *) { press(scope, "priorityField"); }),
    formScene("activity-form-recurrence-menu", kDesktop, Open::newForm,
              [](UiScope &scope, ActivityDetailFormHost *) { press(scope, "periodicityField"); }),
    formScene("activity-form-recurrence-sheet", kPhone, Open::newForm,
              [](UiScope &scope, ActivityDetailFormHost *) { press(scope, "periodicityField"); }),
    formScene("activity-form-reminder-menu", kDesktop, Open::series,
              [](UiScope &scope, ActivityDetailFormHost *) { press(scope, "notificationField"); }),
    formScene("activity-form-reminder-sheet", kPhone, Open::series,
              [](UiScope &scope, ActivityDetailFormHost *) { press(scope, "notificationField"); }),
    formScene("activity-form-date-sheet-error", kDesktop, Open::newForm,
              [](UiScope &scope, ActivityDetailFormHost *) {
                  press(scope, "startDate");
                  // Searched from the window and not from the form, so the sheet is found wherever
                  // in the window it is placed.
                  if (auto *sheet = scope.window()->findChild<DateSheetContent *>()) {
                      // A day and month without a year, confirmed with done(), so the picture is
                      // taken after an incomplete date has been submitted.
                      sheet->field()->setText(QStringLiteral("12.05"));
                      sheet->done();
                  }
              }),
    formScene("activity-form-date-sheet-compact", kPhone, Open::newForm,
              [](UiScope &scope, ActivityDetailFormHost *) { press(scope, "endDate"); }),
    formScene("activity-form-time-sheet", kDesktop, Open::newForm,
              [](UiScope &scope, ActivityDetailFormHost *) { press(scope, "startTime"); }),
    formScene("activity-form-time-sheet-compact", kPhone, Open::newForm,
              [](UiScope &scope, ActivityDetailFormHost *) { press(scope, "startTime"); }),
    formScene("activity-form-recurrence-weekly", kDesktop, Open::newForm,
              [](UiScope &, ActivityDetailFormHost *host) {
                  recurrence(host, ActivityPeriodicity::weekly, [](ActivityDetailFormCubit &cubit) {
                      cubit.toggleRepeatDay(1);
                      cubit.toggleRepeatDay(4);
                      // Only the mode is chosen; the number of repeats stays at whatever the form
                      // starts with.
                      cubit.setEndMode(ActivityDetailEndMode::afterCount);
                  });
              }),
    formScene("activity-form-recurrence-monthly-days", kPhone, Open::newForm,
              [](UiScope &, ActivityDetailFormHost *host) {
                  recurrence(host, ActivityPeriodicity::monthly, [](ActivityDetailFormCubit &cubit) {
                      // For a monthly repeat the numbers are days of the month, here the 1st and
                      // the 15th, unlike the weekly scene above.
                      cubit.toggleRepeatDay(1);
                      cubit.toggleRepeatDay(15);
                      cubit.setEndMode(ActivityDetailEndMode::byDate);
                      cubit.setRepeatEndDate(QDate(2026, 12, 31));
                  });
              }),
    formScene("activity-form-recurrence-monthly-week", kDesktop, Open::newForm,
              [](UiScope &, ActivityDetailFormHost *host) {
                  recurrence(host, ActivityPeriodicity::monthly, [](ActivityDetailFormCubit &cubit) {
                      // The pattern is switched before the week is set, as the week belongs to
                      // that pattern.
                      cubit.setMonthlyPattern(MonthlyPattern::weekOfMonth);
                      cubit.setWeekOfMonth(-1);
                  });
              }),
    formScene("activity-form-recurrence-custom-days", kPhone, Open::newForm,
              [](UiScope &, ActivityDetailFormHost *host) {
                  recurrence(host, ActivityPeriodicity::custom, [](ActivityDetailFormCubit &cubit) {
                      // The unit gives the interval its meaning: 3 with days is every third day,
                      // so 4 March is followed by 7 March.
                      cubit.setCustomUnit(ActivityDetailCustomUnit::days);
                      cubit.setRepeatInterval(3);
                  });
              }),
    linkTypeScene("activity-form-link-type-dialog", kDesktop, true),
    linkTypeScene("activity-form-link-type-sheet", kPhone, false),
    promptScene("activity-form-series-prompt", 0),
    promptScene("activity-form-delete-recurring-prompt", 1),
    promptScene("activity-form-delete-prompt", 2),
});

} // namespace
