// The activity form over a full planner (10,000 activities, 5,000 exceptions, 20 tags, 1,000
// pages), offscreen: one setter with the rebuild, relayout and paint it causes; one keystroke in
// the activity link picker; opening the dialog for an occurrence of a series to its first
// paint, beside a bare dialog with as many rows; and opening the page picker.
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
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_desktop_dialog.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_host.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_overlay.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_providers.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_row.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_link_picker.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_links.h"
#include "features/knowledge_base/domain/usecases/add_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/delete_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/reorder_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/update_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/watch_knowledge_items.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/pickers/link_picker_list.h"
#include "shared/widgets/pickers/link_picker_scaffold.h"
#include "shared/widgets/pickers/link_picker_search_field.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_workload.h"
#include "support/fake_activities_repository.h"
#include "support/fake_activity_templates_repository.h"
#include "support/fake_knowledge_repository.h"
#include "support/fake_settings_repository.h"
#include "support/fake_tags_repository.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QThreadPool>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

using namespace std::chrono_literals;

namespace {

// One hand-driven clock for the animations of the whole run: main installs it as the
// AnimationClock before the benchmarks start. It moves only when settle or the tap loop in
// OpenPagePicker advances it, so how far an animation has come does not depend on how fast the
// machine is.
ManualClock g_animations;

// SettingsBloc must be given a reconciler; this one does nothing, so changing settings costs no
// reminder work here.
class NoReminders final : public ReminderReconciler {
public:
    void reconcile() override {}
};

// The ids run from tag-0 to tag-19; colour and creation time are the same for all of them.
QList<Tag> tags() {
    QList<Tag> list;
    for (int i = 0; i < 20; ++i)
        list.append(Tag({.id = QStringLiteral("tag-%1").arg(i),
                         .name = QStringLiteral("Tag %1").arg(i),
                         .color = 0xFF34C759,
                         .createdAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0))}));
    return list;
}

// Text blocks of about `bytes` characters, as the editor stores them.
QString pageContent(qsizetype bytes, int seed) {
    QString content = QStringLiteral(R"({"version":1,"blocks":[)");
    // The size is checked before each block, so the text ends up to one block over `bytes`, plus
    // the closing brackets. The comma goes before every block but the first, which keeps the JSON
    // valid.
    for (int k = 0; content.size() < bytes; ++k) {
        if (k > 0) content += u',';
        content += QStringLiteral(R"({"type":"text","id":"b%1","text":"Note %2: **check** the plan )"
                                  R"(and write the next step down before lunch"})")
                       .arg(k)
                       .arg(seed);
    }
    return content + QStringLiteral("]}");
}

// Most pages of 2 to 20 KB, ten of 1 to 3 MB.
QList<KnowledgeItem> pages() {
    QList<KnowledgeItem> list;
    for (int i = 0; i < 1000; ++i) {
        KnowledgeItem::Fields f;
        f.id = QStringLiteral("page-%1").arg(i);
        f.title = QStringLiteral("Page %1").arg(i);
        // Every hundredth page is a large one: page 0 gets 1,000,000 characters, page 100 gets
        // 2,000,000, page 200 gets 3,000,000, and page 300 starts again at 1,000,000. The others
        // are spread by a fixed formula: page 501 gives 501 * 37 = 18,537, which leaves 537 after
        // the modulo, so 2,537 characters. No random numbers are used, so each run has the same
        // pages.
        f.content =
            pageContent(i % 100 == 0 ? 1'000'000 + (i / 100) % 3 * 1'000'000 : 2'000 + i * 37 % 18'000, i);
        // One second apart, so no two pages share a creation time.
        f.createdAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0)).addSecs(i);
        list.append(KnowledgeItem(std::move(f)));
    }
    return list;
}

// Waits for the workers, delivers what they posted, then carries out pending deletes; the last
// needs its own call because processEvents leaves deleteLater objects alone outside a running
// event loop. It takes several rounds because a delivered result can start new work. Only the
// global thread pool is waited for.
void pump(int rounds = 10) {
    for (int i = 0; i < rounds; ++i) {
        QThreadPool::globalInstance()->waitForDone();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Runs animations to their end without real waiting: four steps of 150 ms move the clock by 600
// ms, with the events handled after each step so that whatever one step triggers can start before
// the next. An animation longer than that would still be under way afterwards.
void settle(QWidget *root) {
    for (int i = 0; i < 4; ++i) {
        g_animations.advance(150ms);
        QApplication::processEvents();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Grabbing paints the widget once, so a caller can have the first full paint behind it before
    // it starts timing. Callers that only need the state to come to rest pass null.
    if (root) root->grab();
}

// The app's blocs over fake repositories, with a window to open dialogs in. Members are
// constructed in the order they are declared and each use case takes the repository above it, so a
// repository must stay above its use cases, and those above their bloc.
struct World {
    World() : activitiesRepository(workload().activities, workload().exceptions) {
        // The blocs load through their watch events. These are sent and pumped through before the
        // window exists, so the benchmarks find the lists already in the state.
        activities.add(WatchActivitiesEvent{});
        activities.add(WatchActivityExceptionsEvent{});
        tagsBloc.add(TagsWatchStarted{});
        knowledge.add(WatchKnowledgeItemsEvent{});
        templates.add(WatchActivityTemplatesEvent{});
        pump(40);
        window.resize(1280, 900);
        // Must be set before show(): the window then goes through showing and layout without
        // appearing on a screen.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.setTheme(AppThemeBuilder::lightTheme());
        root = new QWidget;
        window.setContent(root);
        window.show();
        // The lambda captures this World, so the World has to outlive the window's use of it and
        // must not be moved.
        ActivityDetailProviders::install(&window, [this] { return dependencies(); });
        pump();
    }
    // Generated on the first call and kept, so the constructor's two reads, activities and
    // exceptions, come from the same workload and the cost is paid once.
    static const activity_workload::Workload &workload() {
        static const activity_workload::Workload w = activity_workload::makeWorkload();
        return w;
    }
    // The entries are matched by position, so their order must follow the struct's fields. The
    // callback at the end does nothing, so acting on a page leads nowhere in these benchmarks.
    ActivityDetailDependencies dependencies() {
        return {activities,
                templates,
                knowledge,
                tagsBloc,
                settings,
                clock,
                [](QWidget *, const KnowledgeItem &) {}};
    }
    // A series with an occurrence on the day the form opens for, and that day.
    std::pair<Activity, QDateTime> seriesOccurrence() const {
        // Ten days after the grid's start, the same day as `clock` below, so the form opens for
        // what the blocs take as today.
        const QDate day = activity_workload::kGridStart.addDays(10);
        // Due before the day and daily with no end date and no count, so the series is still
        // running on that day and the day is not its first.
        for (const Activity &a : loadedActivities(activities.state()))
            if (a.periodicity() == ActivityPeriodicity::daily && a.dueDate() && a.dueDate()->date() < day &&
                !a.repeatEndDate() && !a.repeatCount())
                return {a, QDateTime(day, QTime(9, 0))};
        // With no such series, the first activity stands in. This needs a non-empty list, so the
        // activities must have been loaded by then.
        return {loadedActivities(activities.state()).first(), QDateTime(day, QTime(9, 0))};
    }

    // Fixed at nine o'clock on the day the form opens for; it does not move during the run and is
    // separate from the animation clock.
    ManualClock clock{QDateTime(activity_workload::kGridStart.addDays(10), QTime(9, 0))};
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
    ActivitiesBloc activities{
        {add, remove, deleteException, get, reorder, saveException, update, watch, watchExceptions},
        getExceptions,
        clock};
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
    NoReminders reminders;
    SettingsBloc settings{getSettings, watchSettings, updateSettings, reminders};
    FakeTagsRepository tagsRepository{tags()};
    GetTags getTags{tagsRepository};
    WatchTags watchTags{tagsRepository};
    AddTag addTag{tagsRepository};
    UpdateTag updateTag{tagsRepository};
    DeleteTag deleteTag{tagsRepository};
    ReorderTags reorderTags{tagsRepository};
    TagsBloc tagsBloc{getTags, watchTags, addTag, updateTag, deleteTag, reorderTags};
    FakeKnowledgeRepository knowledgeRepository{pages()};
    AddKnowledgeItem addItem{knowledgeRepository};
    DeleteKnowledgeItem deleteItem{knowledgeRepository};
    GetKnowledgeItems getItems{knowledgeRepository};
    ReorderKnowledgeItems reorderItems{knowledgeRepository};
    UpdateKnowledgeItem updateItem{knowledgeRepository};
    WatchKnowledgeItems watchItems{knowledgeRepository};
    GetKnowledgeItem getItem{knowledgeRepository};
    KnowledgeBloc knowledge{{addItem, deleteItem, getItems, reorderItems, updateItem, watchItems, getItem}};
    UiScope window;
    QWidget *root = nullptr;
};

// Built on first use, which must come after main has created the QApplication because it holds
// widgets. It is never deleted, so no widget is destroyed after the application at exit. The
// benchmarks reach it before their timed loops, so building it is not measured. All of them share
// it, so each has to leave it as it found it.
World &world() {
    static World *kept = new World;
    return *kept;
}

// Opens the form and runs its opening animation to the end. The host is then looked up among the
// window's children; the result is null if there is none, and callers must check for that.
ActivityDetailFormHost *openSeriesDialog() {
    World &w = world();
    const auto [activity, day] = w.seriesOccurrence();
    showActivityDetailOverlay(w.root, activity, day);
    settle(nullptr);
    return w.window.findChild<ActivityDetailFormHost *>();
}

// The settle after closing lets the closing animation finish and carries out the deletes. Without
// it a later findChild could return the dialog that is on its way out instead of the new one.
void closeDialogs() {
    for (auto *dialog : world().window.findChildren<FadeScaleDialog *>())
        dialog->close();
    settle(nullptr);
}

// The state change, the sections it rebuilds, the layout and the paint of the whole dialog.
void setterWithRepaint(benchmark::State &state,
                       const std::function<void(ActivityDetailFormCubit &, int)> &change) {
    ActivityDetailFormHost *host = openSeriesDialog();
    if (!host) {
        state.SkipWithError("no form");
        return;
    }
    // The chosen series is a daily one. Switching to weekly happens before timing, so the rebuild
    // it causes is not part of any sample.
    host->formCubit().selectPeriodicity(ActivityPeriodicity::weekly);
    auto *dialog = world().window.findChild<ActivityDetailDesktopDialog *>();
    // One full paint up front, so the first iteration does not also pay for the dialog's first
    // layout and drawing.
    settle(dialog);
    int step = 0;
    for (auto _ : state) {
        // The running number lets a change alternate between values from one iteration to the
        // next.
        change(host->formCubit(), step++);
        // Delivers only the posted layout requests, so the grab shows the new layout while timers
        // and other queued events stay out of the measurement.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        benchmark::DoNotOptimize(dialog->grab());
    }
    closeDialogs();
}

void ToggleWeekday(benchmark::State &state) {
    // The step is not needed: toggling the same day again is a change each time.
    setterWithRepaint(state, [](ActivityDetailFormCubit &cubit, int) { cubit.toggleRepeatDay(3); });
}
BENCHMARK(ToggleWeekday)->Unit(benchmark::kMillisecond);

void PickColour(benchmark::State &state) {
    setterWithRepaint(state, [](ActivityDetailFormCubit &cubit, int step) {
        // Even steps set one colour and odd steps the other, so two iterations in a row never set
        // the same one and the form has something to repaint.
        cubit.selectColor(step % 2 ? 0xFF00C853 : 0xFFE53935);
    });
}
BENCHMARK(PickColour)->Unit(benchmark::kMillisecond);

// The list building alone, with no widget involved. Reading the loaded activities out of the
// bloc's state is inside the timed part.
void BuildLinkCandidates(benchmark::State &state) {
    World &w = world();
    const auto [activity, day] = w.seriesOccurrence();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ActivityLinks::candidates(loadedActivities(w.activities.state()), activity.id(), day));
    state.SetLabel("10,000 activities, opened for a day");
}
BENCHMARK(BuildLinkCandidates)->Unit(benchmark::kMillisecond);

void LinkPickerKeystroke(benchmark::State &state) {
    World &w = world();
    // Empty id and no day, unlike BuildLinkCandidates, so the candidates are not tied to one
    // opened activity. They are built once, outside the timing.
    const QList<Activity> offered =
        ActivityLinks::candidates(loadedActivities(w.activities.state()), QString(), std::nullopt);
    LinkPickerScaffold *picker =
        ActivityLinkPicker::showActivityLinkPickerSheet(w.root, offered, std::nullopt, {}, {}, {});
    settle(nullptr);
    if (!picker) {
        state.SkipWithError("no picker");
        return;
    }
    QLineEdit *search = picker->searchField()->lineEdit();
    // One text is the other with a character more, so the iterations take turns at widening and
    // narrowing the result, and the mean covers both. They must differ: QLineEdit reports no
    // change when the same text is set again.
    const QStringList typed{QStringLiteral("activity-00"), QStringLiteral("activity-001")};
    int step = 0;
    for (auto _ : state) {
        search->setText(typed[step++ % 2]);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        benchmark::DoNotOptimize(picker->grab());
    }
    state.SetLabel(QStringLiteral("%1 candidates").arg(offered.size()).toStdString());
    // Closes the picker through its own signal, then settles so that it is gone before the next
    // benchmark opens anything.
    emit picker->closeRequested();
    settle(nullptr);
}
BENCHMARK(LinkPickerKeystroke)->Unit(benchmark::kMillisecond);

// Timed from the call to the first painted frame. The animation clock is not advanced in between,
// so the opening animation is not waited for.
void OpenSeriesOccurrenceDialog(benchmark::State &state) {
    World &w = world();
    const auto [activity, day] = w.seriesOccurrence();
    int rows = 0;
    for (auto _ : state) {
        showActivityDetailOverlay(w.root, activity, day);
        QApplication::processEvents();
        auto *dialog = w.window.findChild<ActivityDetailDesktopDialog *>();
        benchmark::DoNotOptimize(dialog->grab());
        state.PauseTiming();
        // Counts all widgets below the dialog, at any depth, while timing is paused. The counter
        // keeps the value of the last iteration.
        rows = int(dialog->findChildren<QWidget *>().size());
        closeDialogs();
        state.ResumeTiming();
    }
    state.counters["widgets"] = rows;
}
BENCHMARK(OpenSeriesOccurrenceDialog)->Unit(benchmark::kMillisecond);

// The same frame with as many plain rows and no form behind them.
void OpenBareDialog(benchmark::State &state) {
    // The baseline for OpenSeriesOccurrenceDialog. The rows are created inside the timed part
    // because the real dialog builds its own there too.
    World &w = world();
    for (auto _ : state) {
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        for (int i = 0; i < 45; ++i)
            column->addWidget(new QLabel(QStringLiteral("Row %1").arg(i)));
        FadeScaleDialog::Options options;
        options.barrierOpacity = 0.45;
        auto *dialog = NavigatorTransitions::showFadeScaleDialog(w.root, content, {}, options);
        QApplication::processEvents();
        benchmark::DoNotOptimize(dialog->grab());
        state.PauseTiming();
        closeDialogs();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenBareDialog)->Unit(benchmark::kMillisecond);

// CPU time of the calling thread only, so waiting and the work of other threads do not count: 2 s
// and 500,000,000 ns give 2,500 ms. Differences between two calls mean something only on the same
// thread.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Opening the page picker over 1,000 pages whose previews are not known yet, at interface scale 1
// (100) and 1.25 (125): `open_ms` from the key on the form's pages header to the picker's first
// frame, `previews_ms` until the rows in view show their previews (and at least 50 ms more). Every
// event-loop turn until then is probed (about a millisecond each): `turn_cpu_max_ms` the most UI
// thread CPU time in one turn, `turn_cpu_p50_ms` and `_p99_ms` over the `busy_turns` (those that
// used 0.1 ms or more; the rest only wait for the workers), `ui_stall_max_ms` the longest turn in
// wall time and `ui_stall_max_stage` where the busiest turn was. It opens twice: `first_` the first
// open in the process, which makes the previews and loads the picker's fonts, then again. Run one
// scale per process for a true `first_` at each (--benchmark_filter=OpenPagePicker/125).
bool g_pagePickerOpened = false;

void OpenPagePicker(benchmark::State &state) {
    World &w = world();
    // The argument is a percentage: 125 sets a scale of 1.25. Settling afterwards keeps the
    // relayout out of the first measured turn.
    w.window.setScale(state.range(0) / 100.0);
    settle(nullptr);
    ActivityDetailFormHost *host = openSeriesDialog();
    auto *header = host ? host->findChild<ActivityDetailRow *>(QStringLiteral("pagesHeader")) : nullptr;
    if (!header) {
        state.SkipWithError("no pages header");
        // The window is shared, so the scale goes back to 1 on this path too; otherwise later
        // benchmarks would run at the wrong size.
        w.window.setScale(1.0);
        return;
    }
    for (auto _ : state) {
        double worst = 0, worstCpu = 0;
        std::vector<double> turns;
        // Where the busiest turn was: 0 the key, 1 the tap's feedback until the picker is there,
        // 2 its first frame, 3 the previews arriving.
        int stage = 0, worstStage = 0;
        // Runs one step and records its wall time and its UI thread CPU time. Work has to go
        // through this to count in the turn figures.
        const auto probe = [&](auto step) {
            QElapsedTimer wall;
            wall.start();
            const double cpu = threadCpuMs();
            step();
            worst = std::max(worst, wall.nsecsElapsed() / 1e6);
            const double used = threadCpuMs() - cpu;
            // Compared before the maximum is raised on the next line; the other way round the
            // stage would never be updated.
            if (used > worstCpu) worstStage = stage;
            worstCpu = std::max(worstCpu, used);
            turns.push_back(used);
        };
        QElapsedTimer total;
        total.start();
        // The press and the release are sent as a pair and count together as one turn.
        probe([&] {
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent space(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
                QApplication::sendEvent(header, &space);
            }
        });
        // The row's tap lands after its press feedback, on the animation clock.
        stage = 1;
        // Up to 100 turns of 10 ms, so one second of animation time, ending as soon as the picker
        // exists. Without advancing the clock here the tap would not land.
        LinkPickerScaffold *picker = nullptr;
        for (int step = 0; step < 100 && !picker; ++step)
            probe([&] {
                g_animations.advance(10ms);
                QApplication::processEvents();
                picker = w.window.findChild<LinkPickerScaffold *>();
            });
        // The benchmark library needs the loop to be left at once after an error; break rather
        // than return, so the cleanup below still runs.
        if (!picker) {
            state.SkipWithError("no picker");
            break;
        }
        // Its first frame: the picker, as the window paints what changed.
        stage = 2;
        probe([&] { benchmark::DoNotOptimize(picker->grab()); });
        stage = 3;
        // Taken after the first frame, so it covers everything since the key. The wait for the
        // previews below also counts its 50 ms from here.
        const double open = total.nsecsElapsed() / 1e6;
        LinkPickerList *list = picker->list();
        // Looks at the first eight rows, or fewer if the list is shorter; an empty list counts as
        // shown. A row whose preview stays empty keeps the loop going up to its limit of 60
        // seconds, which ends it without an error.
        auto previewsShown = [&] {
            for (int row = 0; row < std::min<int>(8, int(list->rows().size())); ++row)
                if (list->tile(row).subtitle.isEmpty()) return false;
            return true;
        };
        // At least 50 ms past the first frame: the dialog draws the picker a few turns later.
        while ((!previewsShown() || total.elapsed() < open + 50) && total.elapsed() < 60'000)
            probe([&] { QApplication::processEvents(QEventLoop::AllEvents, 1); });
        // The first open in the process also loads the picker's fonts; later ones are every other.
        const std::string first = std::exchange(g_pagePickerOpened, true) ? "" : "first_";
        // Percentiles of the turns that did work: most turns only wait for the workers.
        std::erase_if(turns, [](double ms) { return ms < 0.1; });
        std::sort(turns.begin(), turns.end());
        // Needs the sorted list. With 40 turns, 0.5 picks index 20 and 0.99 gives 39.6, so index
        // 39, the last. The index is capped at the last turn, and no turns at all gives 0.
        const auto at = [&](double q) {
            return turns.empty() ? 0.0 : turns[std::min(turns.size() - 1, size_t(double(turns.size()) * q))];
        };
        // The prefix keeps the first open apart from the second. Once the process has opened a
        // picker, both iterations of a later scale write the same plain names, and the second
        // one's values stay.
        state.counters[first + "open_ms"] = open;
        state.counters[first + "previews_ms"] = total.nsecsElapsed() / 1e6;
        state.counters[first + "busy_turns"] = double(turns.size());
        state.counters[first + "turn_cpu_p50_ms"] = at(0.5);
        state.counters[first + "turn_cpu_p99_ms"] = at(0.99);
        state.counters[first + "turn_cpu_max_ms"] = worstCpu;
        state.counters[first + "ui_stall_max_ms"] = worst;
        state.counters[first + "ui_stall_max_stage"] = worstStage;
        state.PauseTiming();
        // Only the picker closes. The form dialog stays open, so `header` is still valid for the
        // next iteration.
        emit picker->closeRequested();
        settle(nullptr);
        state.ResumeTiming();
    }
    // Puts the shared window back for whatever runs next: no dialog open, and scale 1.
    closeDialogs();
    w.window.setScale(1.0);
    settle(nullptr);
}
// Exactly two iterations, one for the first open and one for the repeat; left to choose, the
// library would run as many as it sees fit.
BENCHMARK(OpenPagePicker)->Unit(benchmark::kMillisecond)->Iterations(2)->Arg(100)->Arg(125);

} // namespace

int main(int argc, char **argv) {
    // Qt picks its platform when the QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Set before any benchmark runs, so the dialogs they open are animated by the manual clock
    // from the start.
    AnimationClock::set(&g_animations);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Withdrawn once the benchmarks are done, so the AnimationClock no longer points at the manual
    // clock during shutdown.
    AnimationClock::set(nullptr);
    return 0;
}
