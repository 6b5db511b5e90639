// Gallery scenes of a page's details: the menu of wider windows and the sheet of compact ones,
// over an editor state holder with an icon, tags and full width set.
#include "gallery.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/presentation/cubit/knowledge_editor_cubit.h"
#include "features/knowledge_base/presentation/details/knowledge_details_menu.h"
#include "features/knowledge_base/presentation/details/knowledge_details_sheet.h"
#include "shared/widgets/ui_scope.h"
#include "support/memory_holders.h"

#include <QApplication>
#include <QThreadPool>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// Fills in-memory stores with three tags and one page, waits until the page is loaded and builds
// the KnowledgeEditorCubit that both scenes show. A scene takes a fresh world first, then an empty
// page, and opens the menu or the sheet over it. The world has to outlive the scene function,
// because what is opened works on its cubit and its tags.
QList<Tag> sampleTags(const QWidget *c) {
    // Dates are counted from the gallery's clock, so they do not follow the system's date.
    const QDateTime made = Gallery::clock().now().addDays(-30);
    const auto tag = [&](const char *id, const char *en, const char *ru, QRgb color, int order) {
        return Tag({.id = QString::fromLatin1(id),
                    .name = Gallery::sample(c, en, ru),
                    .color = qint64(color),
                    .sortOrder = order,
                    .createdAt = made});
    };
    // The ids come back in setTags() below, so both lists must name the same three.
    return {tag("work", "Work", "Работа", 0xFF4F8CFF, 0), tag("ideas", "Ideas", "Идеи", 0xFFFF9F43, 1),
            tag("reading", "Reading", "Чтение", 0xFF34C759, 2)};
}

// The stores, holders and the page's editor state a details scene shows, loaded.
struct DetailsWorld {
    explicit DetailsWorld(const QWidget *c)
        : tags(sampleTags(c)),
          knowledge({KnowledgeItem({.id = QStringLiteral("p"),
                                    .title = Gallery::sample(c, "Trip notes", "Заметки о поездке"),
                                    .content = QString(),
                                    .createdAt = Gallery::clock().now().addDays(-2),
                                    .updatedAt = Gallery::clock().now().addDays(-1),
                                    .sortOrder = 0})}) {
        tags.bloc.add(TagsWatchStarted{});
        knowledge.bloc.add(WatchKnowledgeItemsEvent{});
        // Loading needs both worker threads and the event loop, so each round waits for the first
        // and then runs the second. It stops as soon as the items are loaded and gives up after 20
        // rounds. Only the knowledge state is checked, not the tags.
        for (int i = 0; i < 20 && !std::holds_alternative<KnowledgeLoaded>(knowledge.bloc.state()); ++i) {
            QThreadPool::globalInstance()->waitForDone();
            QApplication::processEvents();
        }
        cubit = std::make_unique<KnowledgeEditorCubit>(QStringList{}, knowledge.repository.items().first(),
                                                       knowledge.bloc, Gallery::clock());
        cubit->setIcon(QStringLiteral("star"));
        cubit->setTags({QStringLiteral("work"), QStringLiteral("ideas"), QStringLiteral("reading")});
        cubit->setFullWidth(true);
        // Handles what the three setters have queued before a scene opens anything.
        QApplication::processEvents();
    }
    // The result points into this world, so it must not be used after the world is gone.
    KnowledgeDetailsPickers pickers() { return {.tags = &tags.bloc}; }

    MemoryTagsHolder tags;
    MemoryKnowledgeHolder knowledge;
    // Declared last and so destroyed first, while the knowledge bloc it was built with still
    // exists.
    std::unique_ptr<KnowledgeEditorCubit> cubit;
};

// Each scene keeps its world until the next one is built.
DetailsWorld &freshWorld(const QWidget *c) {
    static std::unique_ptr<DetailsWorld> kept;
    // Without this reset the new world would be built while the old one was still alive. A
    // reference from an earlier call is invalid from here on.
    kept.reset();
    kept = std::make_unique<DetailsWorld>(c);
    return *kept;
}

QWidget *emptyPage(UiScope &scope) {
    auto *page = new QWidget;
    page->setLayout(new QVBoxLayout);
    scope.setContent(page);
    QApplication::processEvents();
    return page;
}

const bool kKnowledgeDetailsScenesRegistered = Gallery::addScenes({
    {QStringLiteral("knowledge-details-menu"),
     {760, 480},
     [](UiScope &scope) {
         DetailsWorld &world = freshWorld(&scope);
         QWidget *page = emptyPage(scope);
         // Where the editor's details button sits, at the top right of the page.
         KnowledgeDetails::showKnowledgeDetailsMenu(page, *world.cubit, QPoint(720, 48), world.pickers());
         Gallery::advance(scope.window(), 300ms);
     }},
    {QStringLiteral("knowledge-details-sheet"),
     {400, 760},
     [](UiScope &scope) {
         DetailsWorld &world = freshWorld(&scope);
         QWidget *page = emptyPage(scope);
         KnowledgeDetails::showKnowledgeDetailsSheet(page, *world.cubit, world.pickers());
         Gallery::advance(scope.window(), 500ms);
     }},
});

} // namespace
