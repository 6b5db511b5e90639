/*
 * Assembles what the activity detail form needs to run in a test: fake repositories, the use cases
 * over them, the blocs over those, and a window that hands the blocs to the form. A test
 * constructs the rig, calls show() to give the window a size, then openForm() to get the form.
 * Both end in settle(), which drives the manual clock and the event queue until pending work is
 * done. Members depend on one another in declaration order, so that order matters for construction
 * and destruction alike.
 */
#pragma once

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
#include "features/activities/domain/usecases/add_activity_template.h"
#include "features/activities/domain/usecases/delete_activity_template.h"
#include "features/activities/domain/usecases/reorder_activity_templates.h"
#include "features/activities/domain/usecases/update_activity_template.h"
#include "features/activities/domain/usecases/watch_activity_templates.h"
#include "features/activities/presentation/activities_bloc_fixture.h"
#include "features/activities/presentation/bloc/activity_templates_bloc.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_host.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_overlay.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_providers.h"
#include "features/knowledge_base/domain/usecases/add_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/delete_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/reorder_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/update_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/watch_knowledge_items.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/page_navigator.h"
#include "support/fake_activity_templates_repository.h"
#include "support/fake_knowledge_repository.h"
#include "support/fake_settings_repository.h"
#include "support/fake_tags_repository.h"
#include "support/task_runner.h"

#include <QWidget>

namespace test_support {

// Satisfies the settings bloc's need for a reconciler while doing nothing, so changing settings in
// a test touches no reminders.
class NoDetailReminders final : public ReminderReconciler {
public:
    void reconcile() override {}
};

// The form's state holders, real, over in-memory stores; a window with a page navigator whose
// root page is where the form is opened from. Animations run on a manual clock.
struct ActivityDetailRig {
    // The parameters are moved into the member of the same name, so the body has to write
    // this->activities to reach the rig rather than the emptied parameter.
    explicit ActivityDetailRig(QList<Activity> activities = {}, QList<ActivityException> exceptions = {})
        : activities(std::move(activities), std::move(exceptions)) {
        // Comes before the navigator and the pages are created, so that their animations use the
        // manual clock.
        AnimationClock::set(&animations);
        this->activities.start();
        templates.add(WatchActivityTemplatesEvent{});
        // Templates arrive through the event loop. Waiting here means a form opened later finds
        // them loaded.
        processEventsUntil([&] { return templates.state().status == ActivityTemplatesStatus::loaded; });
        navigator = new PageNavigator(&window);
        root = new QWidget;
        root->setObjectName(QStringLiteral("root"));
        navigator->setRoot(root);
        // The window goes through showing, layout and painting as usual but never appears on the
        // screen.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        // The lambda keeps a pointer to this rig, so the rig must stay at its address for as long
        // as the window can ask for its dependencies.
        ActivityDetailProviders::install(&window, [this] { return dependencies(); });
    }
    // Hides the window while the clock and the blocs still exist, then clears the global clock
    // pointer before the member it points to is destroyed.
    ~ActivityDetailRig() {
        window.hide();
        AnimationClock::set(nullptr);
    }

    // Hands out the rig's own blocs, so a test can inspect the state the form changes. Opening a
    // knowledge item only records its id in openedPages; no page is pushed.
    ActivityDetailDependencies dependencies() {
        return {activities.bloc,
                templates,
                knowledge,
                tags,
                settings,
                activities.clock,
                [this](QWidget *, const KnowledgeItem &item) { openedPages.append(item.id()); }};
    }
    void show(int width, int height = 800) {
        window.resize(width, height);
        // No layout manages the navigator, so it is fitted to the window by hand. A test that
        // resizes the window itself has to do the same.
        navigator->setGeometry(window.rect());
        window.show();
        settle();
    }
    // The form its overlay opens over the root: for `activity`, else a new one (on `day`).
    ActivityDetailFormHost *openForm(std::optional<Activity> activity = std::nullopt,
                                     std::optional<QDateTime> day = std::nullopt) {
        showActivityDetailOverlay(root, std::move(activity), std::move(day));
        settle();
        // The search covers the whole tree under the window and gives null when no form was
        // opened. The widget tree owns the result.
        return window.findChild<ActivityDetailFormHost *>();
    }
    // Lets animations and press delays finish.
    void settle() {
        // Four rounds add up to 800 ms of animation time. Events are delivered after each step, so
        // work begun when one animation ends can advance in the next round.
        for (int i = 0; i < 4; ++i) {
            animations.advance(std::chrono::milliseconds(200));
            processPendingEvents();
            // Widgets released with deleteLater() are destroyed here, so a closed form is no
            // longer found by findChild().
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Declared first and therefore destroyed last, after the widgets that may still be animating.
    ManualClock animations;
    ActivitiesBlocRig activities;
    FakeActivityTemplatesRepository templatesRepository;
    // Built on the repository declared just above, as the bloc below is built on the use cases;
    // moving a member above what it takes would pass on an object not yet constructed. The
    // settings, tags and knowledge groups follow the same pattern.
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
    NoDetailReminders reminders;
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
    // Stands after the blocs, so it is destroyed before them and its widgets never outlive the
    // state they show.
    QWidget window;
    PageNavigator *navigator = nullptr;
    QWidget *root = nullptr;
    // Ids of the knowledge items the form asked to open, in the order asked.
    QStringList openedPages;
};

} // namespace test_support
