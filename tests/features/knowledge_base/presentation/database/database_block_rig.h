/*
 * Gives the database widget tests a complete block on screen without an editor around it. The
 * constructor loads the page list, `show` builds the widget in its own window scope, and from then
 * on each block the widget emits is recorded and handed straight back to it. Requests for dialogs
 * and for opening pages are stored instead of carried out, so a test decides when and with what
 * they are answered. `settle` must run before reading anything that passes through the bloc or the
 * repository.
 */
#pragma once

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/usecases/add_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/delete_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/reorder_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/update_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/watch_knowledge_items.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/knowledge_base/presentation/database/child_page_actions.h"
#include "features/knowledge_base/presentation/database/database_block_widget.h"
#include "features/knowledge_base/presentation/database/db_dialog_factory.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"
#include "support/fake_knowledge_repository.h"
#include "support/task_runner.h"

using namespace test_support;

#include <QVBoxLayout>

#include <memory>

namespace db_widget_test {

// Keeps every request so a test can answer it later, as a user would after a while.
class RecordingDialogs final : public DbDialogFactory {
public:
    // The parent widget and the position are dropped; a test needs just the request with its
    // callbacks, which it finds in the order the requests came.
    void showColumnMenu(QWidget *, QPoint, ColumnMenu menu) override { columnMenus.append(std::move(menu)); }
    void showOptionsEditor(QWidget *, OptionsEditor editor) override {
        optionEditors.append(std::move(editor));
    }
    void showDatePicker(QWidget *, DatePicker picker) override { datePickers.append(std::move(picker)); }
    void showViewMenu(QWidget *, QPoint, ViewMenu menu) override { viewMenus.append(std::move(menu)); }
    void showAddViewMenu(QWidget *, QPoint, std::function<void(DbViewType)> chosen) override {
        addViewMenus.append(std::move(chosen));
    }
    QList<ColumnMenu> columnMenus;
    QList<OptionsEditor> optionEditors;
    QList<DatePicker> datePickers;
    QList<ViewMenu> viewMenus;
    QList<std::function<void(DbViewType)>> addViewMenus;
};

// One request to open a row's page. Calling `closed` plays the user leaving that page, with the
// page as saved or none.
struct OpenedPage {
    KnowledgeItem page;
    bool popup = false;
    std::optional<DbPageContext> context;
    ChildPageActions::Closed closed;
};

// One change reported by the widget, with its flag: the tests expect false for a keystroke or a
// step of a resize, true for the finished resize.
struct Emitted {
    DatabaseBlockPtr block;
    bool isStructural = false;
};

// A database block widget over a real `KnowledgeBloc` on the in-memory store, wired the way the
// editor wires it: every emitted block comes straight back through `setBlock`.
struct DatabaseBlockRig {
    explicit DatabaseBlockRig(QList<KnowledgeItem> pages = {}) : repository(std::move(pages)) {
        // Set before any widget exists, so animations started by the first paint already run on
        // the manual clock.
        AnimationClock::set(&clock);
        knowledge.add(WatchKnowledgeItemsEvent{});
        // Waits for the list, so a block shown afterwards starts with its pages loaded.
        processEventsUntil([&] { return std::holds_alternative<KnowledgeLoaded>(knowledge.state()); });
    }
    ~DatabaseBlockRig() {
        // The widgets go first, while the animation clock is still set and the bloc, the dialogs
        // and the repository they use are alive.
        scope.reset();
        AnimationClock::set(nullptr);
    }

    // Calling it again replaces the scope and with it the earlier widget, while `emitted` and
    // `opened` keep their records. An empty `ownerPageId` makes a block without an owner page,
    // whose new rows get no page.
    DatabaseBlockWidget &show(DatabaseBlockPtr block, QString ownerPageId = QStringLiteral("owner"),
                              int width = 900, bool withStateQuery = true) {
        scope = std::make_unique<UiScope>();
        scope->setAttribute(Qt::WA_DontShowOnScreen);
        scope->resize(width, 700);
        auto *host = new QWidget;
        auto *column = new QVBoxLayout(host);
        column->setContentsMargins(0, 0, 0, 0);
        DatabaseBlockWidget::PageStateQuery query;
        // Otherwise the query stays an empty function, which stands for an editor that cannot ask
        // the store about missing pages.
        if (withStateQuery)
            query = [this](QStringList ids) { return repository.getPageStoreStates(std::move(ids)); };
        // The callback goes through the `widget` member, which is assigned once the constructor
        // has returned, so it relies on blocks being emitted after that.
        widget = new DatabaseBlockWidget(
            std::move(block),
            {.pages = pages, .settings = settings, .clock = clock, .dialogs = dialogs, .pageStates = query},
            {.ownerPageId = std::move(ownerPageId), .leftInset = 59},
            [this](DatabaseBlockPtr next, bool structural) {
                // Recorded before it is set, so `emitted.last()` already holds the change when
                // `setBlock` runs. `next` is used twice and therefore not moved.
                emitted.append({next, structural});
                widget->setBlock(next);
            },
            host);
        column->addWidget(widget);
        // The stretch takes the spare height, so the block keeps its natural height at the top.
        column->addStretch();
        scope->setContent(host);
        scope->show();
        settle();
        return *widget;
    }
    // The second pass gives a turn to work that the first one leaves queued, such as a widget's
    // reaction to a new page list.
    void settle() {
        processPendingEvents();
        processPendingEvents();
    }
    // Needs an earlier `show`. Read it anew after a change, since `setBlock` puts another block in
    // place.
    const DatabaseBlock &current() const { return *widget->block(); }

    ManualClock clock{QDateTime(QDate(2026, 12, 14), QTime(10, 0))};
    FakeKnowledgeRepository repository;
    AddKnowledgeItem addItem{repository};
    DeleteKnowledgeItem deleteItem{repository};
    GetKnowledgeItems getItems{repository};
    ReorderKnowledgeItems reorderItems{repository};
    UpdateKnowledgeItem updateItem{repository};
    WatchKnowledgeItems watchItems{repository};
    GetKnowledgeItem getItem{repository};
    KnowledgeBloc knowledge{{addItem, deleteItem, getItems, reorderItems, updateItem, watchItems, getItem}};
    QList<OpenedPage> opened;
    // Declared after the bloc and the clock it is built from. Its opener records the request
    // instead of navigating.
    ChildPageActions pages{knowledge, clock,
                           [this](const KnowledgeItem &page, bool popup, std::optional<DbPageContext> context,
                                  ChildPageActions::Closed closed) {
                               opened.append({page, popup, std::move(context), std::move(closed)});
                           }};
    RecordingDialogs dialogs;
    // The settings the next `show` hands the widget; none by default, as in a bare editor.
    SettingsBloc *settings = nullptr;
    QList<Emitted> emitted;
    // Owns the whole widget tree. `widget` is a plain pointer into it and must not be used after a
    // `scope.reset()`.
    std::unique_ptr<UiScope> scope;
    DatabaseBlockWidget *widget = nullptr;
};

} // namespace db_widget_test
