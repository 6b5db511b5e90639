// Gallery scenes of the tag screens and the search: the tags page (compact without tags, compact
// and desktop with previews), the tag editor (new and edit, dialog and sheet) and its delete
// confirmation, a tag's page (desktop grid and graph, compact), and the search in each context as
// dialog and sheet, with hits, without data and without hits; over state holders on in-memory
// stores.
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
#include "features/activities/domain/usecases/delete_activity.h"
#include "features/activities/domain/usecases/delete_activity_exception.h"
#include "features/activities/domain/usecases/get_activities.h"
#include "features/activities/domain/usecases/get_activity_exceptions.h"
#include "features/activities/domain/usecases/reorder_activities.h"
#include "features/activities/domain/usecases/save_activity_exception.h"
#include "features/activities/domain/usecases/update_activity.h"
#include "features/activities/domain/usecases/watch_activities.h"
#include "features/activities/domain/usecases/watch_activity_exceptions.h"
#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/knowledge_base/domain/usecases/add_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/delete_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/reorder_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/update_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/watch_knowledge_items.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/knowledge_base/presentation/graph/knowledge_graph_view.h"
#include "features/search/presentation/search_overlay.h"
#include "features/search/presentation/widgets/search_content.h"
#include "features/search/presentation/widgets/search_input.h"
#include "features/tags/presentation/pages/tag_detail_page.h"
#include "features/tags/presentation/pages/tags_page.h"
#include "features/tags/presentation/widgets/tag_detail_shell.h"
#include "features/tags/presentation/widgets/tag_editor/show_tag_editor.h"
#include "features/tags/presentation/widgets/tag_editor/tag_editor_content.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/ui_scope.h"
#include "support/fake_activities_repository.h"
#include "support/fake_knowledge_repository.h"
#include "support/fake_settings_repository.h"
#include "support/fake_tags_repository.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QThreadPool>

using namespace std::chrono_literals;

namespace {

// The sample activities are due on this day and the creation dates count back from it. The world's
// clock stands on it too, so those activities fall on the holders' today whenever the gallery is
// run.
const QDate kTagsToday(2026, 3, 4);

// Fills the reconciler argument that SettingsBloc takes, so settings work in a scene without
// touching any reminders.
class TagsSceneReminders final : public ReminderReconciler {
public:
    void reconcile() override {}
};

// Makes the tags in table order, with sortOrder running from 0. With `many` there are six; without
// it the first three: work, home and health. The ids are what the activity and page samples name
// in their tag lists, so renaming one here means renaming it there as well.
QList<Tag> tagsSample(bool ru, bool many) {
    struct Entry {
        const char *id, *en, *ru;
        qint64 color;
    };
    static constexpr Entry kEntries[] = {
        {"work", "Work", "Работа", 0xFF6366F1},       {"home", "Home", "Дом", 0xFF22C55E},
        {"health", "Health", "Здоровье", 0xFFEF4444}, {"learn", "Learning", "Учёба", 0xFFF97316},
        {"trips", "Trips", "Поездки", 0xFF06B6D4},    {"money", "Finances", "Финансы", 0xFF64748B},
    };
    QList<Tag> tags;
    int order = 0;
    for (const Entry &e : kEntries) {
        // order equals the number of tags made so far, so the loop stops before the fourth.
        if (!many && order >= 3) break;
        // Only the first tag gets an icon, so the scenes show tags both with and without one.
        tags << Tag({.id = QString::fromLatin1(e.id),
                     .name = QString::fromUtf8(ru ? e.ru : e.en),
                     .color = e.color,
                     .iconName = order == 0 ? std::optional<QString>(QStringLiteral("work")) : std::nullopt,
                     .sortOrder = order,
                     .createdAt = QDateTime(kTagsToday.addDays(-30), QTime(8, 0))});
        ++order;
    }
    return tags;
}

// Makes seven activities that cover all four statuses used here, some with two tags. Titles follow
// the language, while descriptions are the same in both.
QList<Activity> activitiesSample(bool ru) {
    struct Entry {
        const char *id, *en, *ru, *description;
        // An initializer_list only points at its elements. The arrays behind it live as long as
        // the local table, so an Entry must not be kept or returned beyond this function.
        std::initializer_list<const char *> tags;
        ActivityStatus status;
    };
    const Entry entries[] = {
        {"run",
         "Morning run",
         "Утренняя пробежка",
         "5 km by the river",
         {"health"},
         ActivityStatus::completed},
        {"report", "Quarterly report", "Квартальный отчёт", "", {"work"}, ActivityStatus::inProgress},
        {"call",
         "Call the landlord",
         "Позвонить арендодателю",
         "",
         {"home", "money"},
         ActivityStatus::notStarted},
        {"review", "Code review", "Ревью кода", "Two pull requests", {"work"}, ActivityStatus::notStarted},
        {"gym", "Gym", "Спортзал", "", {"health"}, ActivityStatus::cancelled},
        {"course", "Language lesson", "Урок языка", "Lesson 12", {"learn"}, ActivityStatus::notStarted},
        {"plan", "Plan the week", "Спланировать неделю", "", {"work", "home"}, ActivityStatus::notStarted},
    };
    QList<Activity> list;
    for (const Entry &e : entries) {
        Activity::Fields f;
        f.id = QString::fromLatin1(e.id);
        f.title = QString::fromUtf8(ru ? e.ru : e.en);
        f.description = QString::fromLatin1(e.description);
        f.status = e.status;
        for (const char *tag : e.tags)
            f.tagIds << QString::fromLatin1(tag);
        f.dueDate = QDateTime(kTagsToday, QTime(0, 0));
        // The hour comes from the number of activities already in the list: the first is due at
        // 9:00, the second at 10:00 and the seventh at 15:00. A table of more than 15 entries
        // would pass hour 23 and give an invalid time.
        f.dueTime = QDateTime(kTagsToday, QTime(9 + int(list.size()), 0));
        f.createdAt = QDateTime(kTagsToday.addDays(-3), QTime(8, 0));
        list << Activity(f);
    }
    return list;
}

// Makes five pages, two of them favorites, each with a body of one text block. As with the
// activities, the tag ids must match those of tagsSample().
QList<KnowledgeItem> pagesSample(bool ru) {
    struct Entry {
        const char *id, *en, *ru, *text;
        std::initializer_list<const char *> tags;
        bool favorite;
    };
    const Entry entries[] = {
        {"notes",
         "Meeting notes",
         "Заметки со встречи",
         "Agreed on three goals for the quarter.",
         {"work"},
         true},
        {"plan", "Garden plan", "План сада", "Tomatoes by the south wall.", {"home"}, false},
        {"trip",
         "Trip to the coast",
         "Поездка к морю",
         "Train at 8:10, pack the rain jacket.",
         {"trips"},
         true},
        {"ideas", "Ideas", "Идеи", "A shelf for the hallway.", {"home", "work"}, false},
        {"words", "", "", "Lesson 12: past tense, twenty new words.", {"learn"}, false},
    };
    QList<KnowledgeItem> pages;
    int order = 0;
    for (const Entry &e : entries) {
        KnowledgeItem::Fields f{.id = QString::fromLatin1(e.id)};
        f.title = QString::fromUtf8(ru ? e.ru : e.en);
        // The text is put into the JSON as it stands, without escaping. A quote or a backslash in
        // the table's text would therefore break the document.
        f.content = QStringLiteral(R"({"version":1,"blocks":[{"type":"text","id":"b1","text":"%1"}]})")
                        .arg(QString::fromLatin1(e.text));
        for (const char *tag : e.tags)
            f.tagIds << QString::fromLatin1(tag);
        f.isFavorite = e.favorite;
        f.sortOrder = order++;
        f.createdAt = QDateTime(kTagsToday.addDays(-10), QTime(8, 0));
        pages << KnowledgeItem(f);
    }
    return pages;
}

// The holders the tag screens and the search read, over in-memory stores, loaded.
struct TagsWorld {
    // Without data the three stores start empty, but the same events run, so the holders still go
    // through loading and end in their empty state instead of staying before it. The settings
    // holder gets no event here.
    TagsWorld(bool ru, bool withData)
        : activitiesRepository(withData ? activitiesSample(ru) : QList<Activity>{}, {}),
          tagsRepository(withData ? tagsSample(ru, true) : QList<Tag>{}),
          knowledgeRepository(withData ? pagesSample(ru) : QList<KnowledgeItem>{}) {
        activities.add(WatchActivitiesEvent{});
        activities.add(WatchActivityExceptionsEvent{});
        tags.add(TagsWatchStarted{});
        knowledge.add(WatchKnowledgeItemsEvent{});
        // Store work may run on the thread pool and its results come back through the event loop,
        // where they can start further work. Each round therefore waits for the pool first and
        // then delivers what it produced; the other way round, the last results would stay queued.
        // The count bounds the rounds, but waitForDone() has no time limit, so a pool task that
        // waits for this thread would hang here.
        for (int i = 0; i < 30; ++i) {
            QThreadPool::globalInstance()->waitForDone();
            QApplication::processEvents();
        }
    }
    SearchSources sources() { return {activities, knowledge, tags}; }

    // Nine o'clock is also the due time of the first sample activity; the others are due later the
    // same day.
    ManualClock clock{QDateTime(kTagsToday, QTime(9, 0))};
    // From here on each store stands above its use cases, and these above their holder. C++ builds
    // members in this order and destroys them in reverse, so a holder goes before the use cases
    // and the store it was built on. Keep that order when adding a member, or a constructor would
    // be handed an object that does not exist yet.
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
    FakeSettingsRepository settingsRepository;
    GetSettings getSettings{settingsRepository};
    WatchSettings watchSettings{settingsRepository};
    UpdateSettings updateSettings{settingsRepository};
    TagsSceneReminders reminders;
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
    // The inner braces gather the use cases into one argument. They are matched by position, so
    // their order has to follow that of the aggregate.
    KnowledgeBloc knowledge{{addItem, deleteItem, getItems, reorderItems, updateItem, watchItems, getItem}};
};

// Each scene keeps its world until the next one is built.
std::unique_ptr<TagsWorld> &tagsWorld() {
    // Made on the first call and empty until then, so the first reset in freshWorld() has nothing
    // to delete.
    static std::unique_ptr<TagsWorld> kept;
    return kept;
}

// Replaces the kept world and returns the new one, in the language of the scope. References into
// the previous world dangle after this call, so a scene calls it before it builds any widget and
// takes its holders from the result.
TagsWorld &freshWorld(UiScope &scope, bool withData) {
    // Dropped first, because the assignment below would build the new world while the old one
    // still lives.
    tagsWorld().reset();
    tagsWorld() = std::make_unique<TagsWorld>(Gallery::isRussian(&scope), withData);
    return *tagsWorld();
}

// Brings the scope to rest before the picture or the next step. Grabbing it forces layout and
// painting, which may ask for work on the pool; the pool is then drained and its results
// delivered. Three rounds let a result that causes another paint be followed up. Only then is the
// given time handed to Gallery::advance(), so that it acts on widgets that already have their
// content.
void settle(UiScope &scope, std::chrono::milliseconds time = 500ms) {
    for (int i = 0; i < 3; ++i) {
        (void)scope.grab();
        QThreadPool::globalInstance()->waitForDone();
        QApplication::processEvents();
    }
    Gallery::advance(&scope, time);
}

// A root page under a navigator filling the scope.
QWidget *stagePage(UiScope &scope, QWidget *page) {
    auto *navigator = new PageNavigator;
    navigator->setRoot(page);
    scope.setContent(navigator);
    QApplication::processEvents();
    return page;
}

// The lambda runs long after this function has returned, so it captures its flag by value. Compact
// and desktop scenes share this code and differ only in the size.
Gallery::Scene tagsPageScene(const char *name, QSize size, bool withData) {
    return {QString::fromLatin1(name), size, [withData](UiScope &scope) {
                TagsWorld &world = freshWorld(scope, withData);
                stagePage(scope, new TagsPage({.tags = world.tags,
                                               .activities = world.activities,
                                               .knowledge = world.knowledge,
                                               .clock = &world.clock},
                                              [] {}));
                settle(scope);
            }};
}

// Opens the editor over a blank page. Nothing here chooses between dialog and sheet: those scenes
// differ only in size, 1000 by 760 against 400 by 800. confirmDelete is meant to go with edit, as
// a new tag has nothing to delete.
Gallery::Scene editorScene(const char *name, QSize size, bool edit, bool confirmDelete = false) {
    return {QString::fromLatin1(name), size, [edit, confirmDelete](UiScope &scope) {
                TagsWorld &world = freshWorld(scope, true);
                QWidget *root = stagePage(scope, new QWidget);
                std::optional<Tag> existing;
                if (edit && !world.tags.state().tags().isEmpty())
                    existing = world.tags.state().tags().first();
                // The cast is unchecked, so it holds only while showTagEditor() returns a
                // TagEditorContent or null. The callback is given for an existing tag and left
                // empty for a new one; it does nothing, as a scene has nowhere to go after a
                // deletion. The explicit std::function type is needed because a lambda and nullptr
                // have no common type.
                auto *content = static_cast<TagEditorContent *>(showTagEditor(
                    root, world.tags, existing, edit ? std::function<void()>([] {}) : nullptr, &world.clock));
                settle(scope);
                // A new tag gets a name, so the picture shows a filled form; in the edit scenes
                // the name stays as the editor loaded it.
                if (!edit && content) {
                    content->nameEdit()->setText(Gallery::sample(&scope, "Errands", "Дела"));
                    settle(scope, 200ms);
                }
                // Asked for after the editor has settled, so the confirmation opens over a
                // finished editor and then gets its own time.
                if (confirmDelete && content) {
                    content->confirmDelete();
                    settle(scope);
                }
            }};
}

// Shows the page of the first tag in the holder's list. The page opens in its grid, and the graph
// scene switches it over once it has settled.
Gallery::Scene detailScene(const char *name, QSize size, bool graph) {
    return {QString::fromLatin1(name), size, [graph](UiScope &scope) {
                TagsWorld &world = freshWorld(scope, true);
                // first() must not be called on an empty list, so without tags the scene ends
                // before any page is staged.
                if (world.tags.state().tags().isEmpty()) return;
                auto *page = new TagDetailPage(
                    {world.tags, world.activities, world.knowledge, world.clock, &world.settings},
                    world.tags.state().tags().first());
                stagePage(scope, page);
                settle(scope);
                if (graph && page->shell()) {
                    page->shell()->toggleView();
                    if (KnowledgeGraphView *view = page->shell()->graph()) {
                        // Steps the graph's layout directly instead of waiting for its timer. It
                        // ends as soon as the view stops ticking, and after 300 frames at the
                        // latest, so a layout that never comes to rest cannot block the gallery.
                        for (int i = 0; i < 300 && view->isTicking(); ++i)
                            view->tickFrame();
                    }
                    settle(scope);
                }
            }};
}

// What is typed into the search: nothing at all, a letter found in the sample, or a text that does
// not occur in it.
enum class Query { none, hits, nothing };

// Opens the search over a blank page, types the text for the query and presses Down once. As with
// the editor, only the size differs between the dialog and sheet scenes.
Gallery::Scene searchScene(const char *name, QSize size, SearchContext context, Query query,
                           bool withData = true) {
    return {QString::fromLatin1(name), size, [context, query, withData](UiScope &scope) {
                TagsWorld &world = freshWorld(scope, withData);
                QWidget *root = stagePage(scope, new QWidget);
                auto *content =
                    static_cast<SearchContent *>(SearchOverlay::show(root, world.sources(), {}, {}, context));
                settle(scope);
                if (!content) return;
                if (query != Query::none) {
                    // One letter is enough for hits. In the tags context "o" occurs in Work and
                    // Home, and its Cyrillic twin in Работа, Дом, Здоровье and Поездки. The two
                    // look alike but are different characters, so the Latin one would find nothing
                    // in the Russian names. When changing the sample titles, keep "zzz" out of
                    // them and these letters in.
                    const QString text = query == Query::nothing          ? QStringLiteral("zzz")
                                         : context == SearchContext::tags ? Gallery::sample(&scope, "o", "о")
                                                                          : Gallery::sample(&scope, "e", "е");
                    content->input()->lineEdit()->setText(text);
                }
                // Sent in all cases, also when nothing was typed. sendEvent() delivers before it
                // returns, so the event can live on the stack; a posted one would have to be on
                // the heap.
                QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
                QApplication::sendEvent(content->input()->lineEdit(), &down);
                settle(scope, 200ms);
            }};
}

// Runs during static initialization, before main() has made a QApplication. That works because the
// functions above only pack a name, a size and a lambda; worlds and widgets are made when a scene
// is run. Nothing refers to this constant, so the file has to be linked in directly: from a static
// library the linker could leave it out, and the scenes with it.
const bool kTagsScenesRegistered = Gallery::addScenes({
    tagsPageScene("tags-compact-empty", {400, 800}, false),
    tagsPageScene("tags-compact", {400, 800}, true),
    tagsPageScene("tags-desktop", {1000, 760}, true),
    tagsPageScene("tags-desktop-empty", {1000, 760}, false),
    editorScene("tag-editor-new-dialog", {1000, 760}, false),
    editorScene("tag-editor-edit-dialog", {1000, 760}, true),
    editorScene("tag-editor-new-sheet", {400, 800}, false),
    editorScene("tag-editor-edit-sheet", {400, 800}, true),
    editorScene("tag-editor-delete", {1000, 760}, true, true),
    detailScene("tag-detail-desktop-grid", {1100, 1100}, false),
    detailScene("tag-detail-desktop-graph", {1100, 1100}, true),
    detailScene("tag-detail-compact", {400, 900}, false),
    searchScene("search-dialog-activities", {1000, 760}, SearchContext::activities, Query::hits),
    searchScene("search-dialog-knowledge", {1000, 760}, SearchContext::knowledge, Query::none),
    searchScene("search-dialog-tags", {1000, 760}, SearchContext::tags, Query::hits),
    searchScene("search-dialog-empty", {1000, 760}, SearchContext::activities, Query::none, false),
    searchScene("search-dialog-no-hits", {1000, 760}, SearchContext::knowledge, Query::nothing),
    searchScene("search-sheet-activities", {400, 800}, SearchContext::activities, Query::none),
    searchScene("search-sheet-knowledge", {400, 800}, SearchContext::knowledge, Query::hits),
    searchScene("search-sheet-tags", {400, 800}, SearchContext::tags, Query::none),
    searchScene("search-sheet-no-hits", {400, 800}, SearchContext::tags, Query::nothing),
});

} // namespace
