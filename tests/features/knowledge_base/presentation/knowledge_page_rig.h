/*
 * Builds the knowledge base page for tests on real blocs, with fake repositories beneath them. The
 * constructor starts the watches and waits until the data has loaded, so a test can call page() at
 * once and get a shown window. The blocs and repositories live in the rig and are shared by every
 * page it creates, while the window is made on demand and goes first on destruction. After an
 * action, settle() or paint() lets queued and background work finish before results are read.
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
#include "features/knowledge_base/domain/usecases/add_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/delete_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/reorder_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/update_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/watch_knowledge_items.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/knowledge_base/presentation/pages/knowledge_base_page.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/notification_plate.h"
#include "shared/widgets/ui_scope.h"
#include "support/fake_knowledge_repository.h"
#include "support/fake_settings_repository.h"
#include "support/fake_tags_repository.h"
#include "support/hang_guard.h"
#include "support/task_runner.h"

#include <memory>

namespace test_support {

// The id argument replaces the one in fields, so callers can pass a dummy id there; the creation
// time is fixed to keep runs repeatable.
inline KnowledgeItem knowledgePage(const QString &id, KnowledgeItem::Fields fields = {.id = {}}) {
    fields.id = id;
    if (fields.title.isEmpty()) fields.title = "Page " + id;
    fields.createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
    return KnowledgeItem(fields);
}

inline Tag knowledgeTag(const QString &id, const QString &name) {
    return Tag(
        {.id = id, .name = name, .color = 0xFF2266AA, .createdAt = QDateTime(QDate(2026, 3, 1), QTime())});
}

inline QStringList pageIds(const QList<KnowledgeItem> &items) {
    QStringList ids;
    for (const KnowledgeItem &item : items)
        ids << item.id();
    return ids;
}

// Satisfies the reconciler that SettingsBloc takes in its constructor, and does nothing when
// called.
class NoReminders final : public ReminderReconciler {
public:
    void reconcile() override {}
};

// The knowledge base page over real state holders on in-memory stores, in a window with a
// navigator and an overlay host; animations run on a manual clock.
struct KnowledgePageRig {
    explicit KnowledgePageRig(QList<KnowledgeItem> pages, std::optional<QString> defaultView = std::nullopt,
                              QList<Tag> tagList = {})
        : knowledgeRepository(std::move(pages)), tagsRepository(tagList) {
        AnimationClock::set(&clock);
        // Settings are watched only when a default view is given. The record is replaced before
        // the watch starts, so the loaded state already carries that view; without one, this
        // constructor leaves the settings bloc unstarted.
        if (defaultView) {
            settingsRepository.replace(Settings::defaultRecord(FakeSettingsRepository::kDefaultCreatedAt)
                                           .copyWith({.knowledgeDefaultView = *defaultView}));
            settings.add(WatchSettingsStarted{});
            processEventsUntil([&] { return std::holds_alternative<SettingsLoaded>(settings.state()); });
        }
        tags.add(TagsWatchStarted{});
        knowledge.add(WatchKnowledgeItemsEvent{});
        processEventsUntil([&] { return std::holds_alternative<KnowledgeLoaded>(knowledge.state()); });
        // Waits for tags only if some were supplied: with an empty list the condition could never
        // come true.
        if (!tagList.isEmpty()) processEventsUntil([&] { return !tags.state().tags().isEmpty(); });
    }
    ~KnowledgePageRig() {
        // The widgets go first, while the blocs and the clock they were built on still exist; only
        // then is the global clock pointer cleared.
        scope.reset();
        AnimationClock::set(nullptr);
    }

    // Every call makes a new window and destroys the previous one, so a page reference or
    // navigator pointer from an earlier call must not be used afterwards.
    KnowledgeBasePage &page(int width, int height = 700) {
        scope = std::make_unique<UiScope>();
        scope->setAttribute(Qt::WA_DontShowOnScreen);
        scope->resize(width, height);
        navigator = new PageNavigator;
        // The callback only counts requests to open the settings, which tests read from
        // settingsOpened.
        built = new KnowledgeBasePage({knowledge, settings, tags}, [this] { ++settingsOpened; });
        navigator->setRoot(built);
        scope->setContent(navigator);
        scope->show();
        processPendingEvents();
        return *built;
    }
    // Needs an earlier page() call, because it uses the scope as parent and for its size. The new
    // page shares the blocs with the first, so a change made in one can be observed in the other;
    // lower() keeps it beneath the navigator.
    KnowledgeBasePage &secondPage() {
        auto *second = new KnowledgeBasePage({knowledge, settings, tags}, {}, scope.get());
        second->setGeometry(scope->rect());
        second->lower();
        second->show();
        return *second;
    }
    QList<KnowledgeItem> stored() const { return knowledgeRepository.items(); }
    // Two rounds are needed: the first lets pending events start work in the thread pool, and the
    // second delivers what that work posted back. The wait is limited by the hang guard.
    void settle() {
        processPendingEvents();
        QThreadPool::globalInstance()->waitForDone(test_support::kHangGuardMs);
        processPendingEvents();
    }
    // What a screen does: draw the window, then let the previews asked for arrive.
    void paint() {
        // Settles before the grab so the drawing shows current state, and again after it because
        // drawing itself can request previews.
        settle();
        (void)scope->grab();
        settle();
    }
    // The search is recursive and covers the whole window, so plates at any depth are counted.
    int plates() const { return int(scope->findChildren<NotificationPlate *>().size()); }

    // The clock starts a day after the creation date given to pages and tags, so they always lie
    // in the past. Members are initialised in declaration order, so each repository must stay
    // above its use cases and these above their bloc.
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(10, 0))};
    FakeSettingsRepository settingsRepository;
    GetSettings getSettings{settingsRepository};
    WatchSettings watchSettings{settingsRepository};
    UpdateSettings updateSettings{settingsRepository};
    NoReminders reminders;
    SettingsBloc settings{getSettings, watchSettings, updateSettings, reminders};
    FakeKnowledgeRepository knowledgeRepository;
    FakeTagsRepository tagsRepository;
    GetTags getTags{tagsRepository};
    WatchTags watchTags{tagsRepository};
    AddTag addTag{tagsRepository};
    UpdateTag updateTag{tagsRepository};
    DeleteTag deleteTag{tagsRepository};
    ReorderTags reorderTags{tagsRepository};
    TagsBloc tags{getTags, watchTags, addTag, updateTag, deleteTag, reorderTags};
    AddKnowledgeItem addItem{knowledgeRepository};
    DeleteKnowledgeItem deleteItem{knowledgeRepository};
    GetKnowledgeItems getItems{knowledgeRepository};
    ReorderKnowledgeItems reorderItems{knowledgeRepository};
    UpdateKnowledgeItem updateItem{knowledgeRepository};
    WatchKnowledgeItems watchItems{knowledgeRepository};
    GetKnowledgeItem getItem{knowledgeRepository};
    KnowledgeBloc knowledge{{addItem, deleteItem, getItems, reorderItems, updateItem, watchItems, getItem}};
    // Declared after the blocs, so the window would be destroyed before them even without the
    // explicit reset.
    std::unique_ptr<UiScope> scope;
    // Both pointers are null until page() is called, and the rig never deletes them itself.
    PageNavigator *navigator = nullptr;
    KnowledgeBasePage *built = nullptr;
    int settingsOpened = 0;
};

} // namespace test_support
