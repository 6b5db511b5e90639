// Gallery scenes of the knowledge base browser: the desktop and compact card grids (with a card
// dragged over another), the compact empty state, the page graph full and empty, the favourites
// as dialog, sheet and empty panel, and a failure message over the grid.
#include "gallery.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/presentation/bloc/knowledge_state.h"
#include "features/knowledge_base/presentation/graph/knowledge_graph_view.h"
#include "features/knowledge_base/presentation/widgets/favorites/favorites_panel.h"
#include "features/knowledge_base/presentation/widgets/knowledge_card.h"
#include "features/knowledge_base/presentation/widgets/shell/desktop_shell.h"
#include "features/knowledge_base/presentation/widgets/shell/mobile_shell.h"
#include "shared/widgets/snackbar_utils.h"
#include "shared/widgets/ui_scope.h"

#include <QApplication>
#include <QMouseEvent>
#include <QThreadPool>

using namespace std::chrono_literals;

namespace {

// Builds the knowledge base pictures as named scenes and hands them to the gallery while static
// variables are initialised, before main() reads the list. A scene is a name, a size and a
// function that fills a UiScope when the picture is due, so no widget exists at registration.
// Sample pages and tags go through makeShell() into a desktop or mobile shell; the favourites
// scenes open their panel over a blank page instead. The scenes then wait for background work and
// move the gallery's clock so that animations stand at a chosen moment. Data must be in the shell
// before a scene looks up cards or its graph.
struct Sample {
    const char *english;
    const char *russian;
    const char *text;
};

// Titles exist in both languages, while the body text is shown as written here under either one.
// samplePages() cycles through the table, so rows can be added or removed without touching the
// page count of a scene.
constexpr Sample kTitles[] = {
    {"Reading list", "Что почитать", "Books for the winter: essays, a long novel and two field guides."},
    {"Garden plan", "План сада", "Tomatoes by the south wall, **herbs** in the raised bed."},
    {"Trip to the coast", "Поездка к морю", "Train at 8:10, pack the rain jacket and the `map`."},
    {"Recipes", "Рецепты", "Lentil soup, rye bread, the plum cake from grandmother."},
    {"Work notes", "Рабочие заметки", "Quarterly review: three goals, one risk, no surprises."},
    {"Ideas", "Идеи", "A shelf for the hallway; a weekly walk with the neighbours."},
    {"Language course", "Языковые курсы", "Lesson 12: past tense, twenty new words."},
    {"Health", "Здоровье", "Sleep before eleven, stretch in the morning."},
    {"Finances", "Финансы", "Rent, savings, the insurance renewal in March."},
    {"Music", "Музыка", "Scales for ten minutes, then the slow movement."},
    {"Home repairs", "Ремонт дома", "Fix the kitchen tap, paint the window frames."},
};

// The ids must match the ones samplePages() puts on its pages, or those pages refer to tags the
// shell was not given. The date is fixed, so the pictures do not depend on the day they are made.
QList<Tag> sampleTags(const QWidget *context) {
    const QDateTime created(QDate(2026, 1, 1), QTime());
    return {
        Tag({.id = "work",
             .name = Gallery::sample(context, "Work", "Работа"),
             .color = 0xFF2F80ED,
             .createdAt = created}),
        Tag({.id = "home",
             .name = Gallery::sample(context, "Home", "Дом"),
             .color = 0xFF27AE60,
             .createdAt = created}),
        Tag({.id = "learn",
             .name = Gallery::sample(context, "Learning", "Учёба"),
             .color = 0xFFF2994A,
             .createdAt = created}),
    };
}

QList<KnowledgeItem> samplePages(const QWidget *context, int count) {
    QList<KnowledgeItem> pages;
    // Tags go round in fours, and the null entry leaves the fourth page untagged: page-0 work,
    // page-1 home, page-2 learn, page-3 none, page-4 work again.
    const char *tagIds[] = {"work", "home", "learn", nullptr};
    for (int i = 0; i < count; ++i) {
        const Sample &sample = kTitles[i % std::size(kTitles)];
        KnowledgeItem::Fields f{.id = QStringLiteral("page-%1").arg(i)};
        f.title = Gallery::sample(context, sample.english, sample.russian);
        // Keeps titles distinct once the table is used up. With 11 rows, page-10 is still "Home
        // repairs", page-11 becomes "Reading list 2" and page-22 "Reading list 3".
        if (i >= int(std::size(kTitles)))
            f.title += QStringLiteral(" %1").arg(i / int(std::size(kTitles)) + 1);
        f.content = QString::fromUtf8(sample.text);
        f.createdAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0));
        if (const char *tag = tagIds[i % 4]) f.tagIds = {QString::fromLatin1(tag)};
        f.isFavorite = i % 4 == 1;
        pages << KnowledgeItem(f);
    }
    return pages;
}

// About forty pages: a few hubs with children and grandchildren, and some loose pages.
QList<KnowledgeItem> graphPages(const QWidget *context) {
    QList<KnowledgeItem> pages = samplePages(context, 40);
    QList<KnowledgeItem> linked;
    for (int i = 0; i < pages.size(); ++i) {
        KnowledgeItem::Fields f = pages[i].fields();
        // Pages 0 to 3 are the hubs. Pages 4 to 15 hang under them, so page-6 goes to page-2;
        // pages 16 to 29 hang under pages 4 to 11, so page-21 goes to page-9. From 30 on they stay
        // loose. A parent's number is lower than its child's, which keeps the links free of
        // cycles.
        if (i >= 4 && i < 30) f.parentId = QStringLiteral("page-%1").arg(i < 16 ? i % 4 : 4 + i % 8);
        f.isFavorite = i % 6 == 2;
        linked << KnowledgeItem(f);
    }
    return linked;
}

// Also past the first view's scale-in.
void waitForPreviews(UiScope &scope) {
    // Grabbing paints the cards, which may queue work on the thread pool; waiting for the pool and
    // then running the event loop lets the results arrive. The round is repeated because an
    // arriving result can change the layout and call for another paint.
    for (int i = 0; i < 4; ++i) {
        (void)scope.grab();
        QThreadPool::globalInstance()->waitForDone();
        QApplication::processEvents();
    }
    Gallery::advance(&scope, 500ms);
}

knowledge::KnowledgeShell *makeShell(UiScope &scope, bool compact, bool list, QList<KnowledgeItem> roots,
                                     QList<KnowledgeItem> graph) {
    // The two shells are different classes, so one branch is cast to the shared base to give the
    // conditional a single type.
    knowledge::KnowledgeShell *shell = compact
                                           ? static_cast<knowledge::KnowledgeShell *>(
                                                 new knowledge::MobileShell({.onOpenSettings = [] {}}, list))
                                           : new knowledge::DesktopShell({}, list);
    // The shell enters the scope before it gets data, and one pass of the event loop follows, so
    // callers can look up cards or the graph as soon as this returns.
    scope.setContent(shell);
    shell->setData(std::move(roots), std::move(graph), sampleTags(&scope));
    QApplication::processEvents();
    return shell;
}

Gallery::Scene gridScene(const char *name, QSize size, bool compact, int pages) {
    return {QString::fromLatin1(name), size, [compact, pages](UiScope &scope) {
                makeShell(scope, compact, true, samplePages(&scope, pages), {});
                waitForPreviews(scope);
            }};
}

Gallery::Scene dragScene() {
    return {QStringLiteral("knowledge-desktop-drag"), {1000, 760}, [](UiScope &scope) {
                knowledge::KnowledgeShell *shell = makeShell(scope, false, true, samplePages(&scope, 9), {});
                waitForPreviews(scope);
                ReorderableGridCard *dragged = shell->grid()->cardFor("page-0");
                ReorderableGridCard *target = shell->grid()->cardFor("page-2");
                // Without both cards there is nothing to drag, and the scene is left as the plain
                // grid.
                if (!dragged || !target) return;
                // The press goes to the card inside the wrapper, in that widget's own coordinates.
                // The cast is unchecked: the grid's wrappers must hold a KnowledgeCard as their
                // child.
                QWidget *inner = static_cast<KnowledgeCard *>(dragged->child())->card();
                const QPointF centre = QRectF(inner->rect()).center();
                QMouseEvent press(QEvent::MouseButtonPress, centre, inner->mapToGlobal(centre),
                                  Qt::LeftButton, Qt::LeftButton, {});
                QApplication::sendEvent(inner, &press);
                Gallery::advance(&scope, 520ms);
                // The pointer ends 30 left of and 20 below the target's centre. This move goes to
                // the wrapper, not the inner card, hence the mapping back from global coordinates.
                // No release is sent, so the picture catches the card in mid-drag.
                const QPoint global = target->mapToGlobal(target->rect().center() + QPoint(-30, 20));
                QMouseEvent move(QEvent::MouseMove, QPointF(dragged->mapFromGlobal(global)), QPointF(global),
                                 Qt::NoButton, Qt::LeftButton, {});
                QApplication::sendEvent(dragged, &move);
                Gallery::advance(&scope, 200ms);
            }};
}

Gallery::Scene graphScene(const char *name, QSize size, bool compact, bool empty) {
    return {QString::fromLatin1(name), size, [compact, empty](UiScope &scope) {
                knowledge::KnowledgeShell *shell =
                    makeShell(scope, compact, false, {}, empty ? QList<KnowledgeItem>{} : graphPages(&scope));
                if (KnowledgeGraphView *graph = shell->graphView()) {
                    // The layout is stepped by hand rather than by a timer. It stops once the
                    // graph comes to rest, or after 300 frames, so a graph that keeps moving
                    // cannot hold up the run. Zooming follows, when the nodes have their places.
                    for (int i = 0; i < 300 && graph->isTicking(); ++i)
                        graph->tickFrame();
                    graph->zoomBy(compact ? 1.1 : 1.6);
                }
                Gallery::advance(&scope, 500ms);
            }};
}

Gallery::Scene favoritesScene(const char *name, QSize size, bool empty) {
    return {QString::fromLatin1(name), size, [empty](UiScope &scope) {
                auto *page = new QWidget;
                scope.setContent(page);
                QApplication::processEvents();
                QList<KnowledgeItem> favourites;
                // Of eight sample pages, page-1 and page-5 are favourites, so the filled panel
                // lists two entries.
                if (!empty)
                    for (const KnowledgeItem &item : samplePages(&scope, 8))
                        if (item.isFavorite()) favourites << item;
                // The dialog and the sheet scene make this same call; what differs between them is
                // the size of the scope.
                showFavoritesPanel(page, favourites, {});
                waitForPreviews(scope);
                Gallery::advance(&scope, 500ms);
            }};
}

Gallery::Scene failureScene() {
    return {QStringLiteral("knowledge-error"), {1000, 600}, [](UiScope &scope) {
                knowledge::KnowledgeShell *shell = makeShell(scope, false, true, samplePages(&scope, 6), {});
                waitForPreviews(scope);
                // This state never reaches the shell. It serves to turn the error key into the
                // text a user would read, in the shell's language; with no message the plate gets
                // an empty string.
                const KnowledgeLoaded failed =
                    KnowledgeLoaded::of({}, QStringLiteral("knowledge.db.updateFailed"));
                SnackbarUtils::showError(shell,
                                         failed.localizedErrorMessage(*shell->l10n()).value_or(QString()));
                Gallery::advance(&scope, 400ms);
            }};
}

// The variable exists for the side effect of its initialiser, which runs before there is a
// QApplication, so the scene functions may prepare names, sizes and lambdas but no widgets. Each
// name starts the picture's file name and has to be unique, or a later scene overwrites an earlier
// one's files.
const bool kKnowledgeScenesRegistered = Gallery::addScenes({
    gridScene("knowledge-desktop-grid", {1000, 760}, false, 11),
    dragScene(),
    gridScene("knowledge-compact-grid", {400, 800}, true, 7),
    gridScene("knowledge-compact-empty", {400, 800}, true, 0),
    graphScene("knowledge-graph", {1000, 760}, false, false),
    graphScene("knowledge-graph-compact", {400, 800}, true, false),
    graphScene("knowledge-graph-empty", {1000, 760}, false, true),
    favoritesScene("knowledge-favorites-dialog", {1000, 700}, false),
    favoritesScene("knowledge-favorites-sheet", {400, 800}, false),
    favoritesScene("knowledge-favorites-empty", {1000, 700}, true),
    failureScene(),
});

} // namespace
