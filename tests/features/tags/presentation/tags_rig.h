#pragma once

#include "features/activities/presentation/activities_bloc_fixture.h"
#include "features/knowledge_base/presentation/knowledge_page_rig.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "support/hang_guard.h"

#include <QThreadPool>

namespace test_support {

inline Activity taggedActivity(const QString &id, const QString &title, QStringList tagIds,
                               QString description = {}) {
    Activity::Fields fields;
    fields.id = id;
    fields.title = title;
    fields.description = std::move(description);
    fields.tagIds = std::move(tagIds);
    fields.createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0));
    return Activity(fields);
}

// The tags, activities and pages holders over in-memory stores, and a window with a navigator and
// an overlay host to show a screen in; animations run on the knowledge rig's manual clock.
struct TagsRig {
    // Without `startActivities` the activities holder stays in its first, not loaded state.
    explicit TagsRig(QList<Tag> tags, QList<Activity> activityList = {}, QList<KnowledgeItem> pages = {},
                     bool startActivities = true)
        : activities(std::move(activityList)), knowledge(std::move(pages), std::nullopt, tags) {
        if (startActivities) activities.start();
    }
    ~TagsRig() { scope.reset(); }

    TagsBloc &tags() { return knowledge.tags; }
    // `onScreen`: the window is shown and painted through its backing store, as a user's is.
    QWidget *show(QWidget *root, int width, int height = 700, bool onScreen = false) {
        scope = std::make_unique<UiScope>();
        scope->setAttribute(Qt::WA_DontShowOnScreen, !onScreen);
        scope->resize(width, height);
        navigator = new PageNavigator;
        navigator->setRoot(root);
        scope->setContent(navigator);
        scope->show();
        settle();
        return root;
    }
    void settle() {
        processPendingEvents();
        QThreadPool::globalInstance()->waitForDone(test_support::kHangGuardMs);
        processPendingEvents();
    }
    // Runs the clock past every transition.
    void pass(std::chrono::milliseconds time = std::chrono::milliseconds(600)) {
        knowledge.clock.advance(time);
        settle();
    }
    QList<OverlayEntry *> overlays() const { return OverlayHost::of(navigator)->entries(); }

    ActivitiesBlocRig activities;
    KnowledgePageRig knowledge;
    std::unique_ptr<UiScope> scope;
    PageNavigator *navigator = nullptr;
};

} // namespace test_support
