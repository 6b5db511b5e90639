// The search over 10,000 activities, 1,000 pages (10,000 blocks, a few with large images) and 200
// tags, offscreen:
// - one keystroke in each context and language: the filter, the rows (at most 30) and a paint
//   of the list, beside a bare loop of case-insensitive `contains` over the same texts;
// - opening: the input and the list of the first 20, beside a bare dialog with a line edit.
// The pages are searched as the list holds them: without content, with their text for search.
// - one keystroke's filter over 1,000 pages of about 5 KB of text each, listed as the program lists
//   them (from a store, through the knowledge DAO), for a word in no page and one in most.

#include "core/clock/manual_clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/knowledge_dao.h"
#include "features/knowledge_base/domain/document/knowledge_content_utils.h"
#include "features/search/domain/search_filter.h"
#include "features/search/presentation/widgets/search_input.h"
#include "features/search/presentation/widgets/search_results_view.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/text_lines.h"
#include "shared/widgets/ui_scope.h"
#include "support/photo_store.h"
#include "support/tags_search_workload.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// Times search from query to painted list, and the filter alone over longer texts. The shared
// workload supplies activities, pages and tags; listedPages() turns the pages into their listed
// form, rowsFor() filters one context and makes rows, and SearchResultsView shows them. The page
// lists are built on first use and kept, so benchmarks fetch them before their timed loop. main
// must create the application and install g_clock before the benchmarks run.
constexpr QSize kDialog(560, 520);
ManualClock g_clock;
using tags_search_workload::shared;

const QList<KnowledgeItem> &listedPages() {
    static const QList<KnowledgeItem> pages = [] {
        QList<KnowledgeItem> listed;
        for (const KnowledgeItem &page : shared().pages) {
            // A copy of the fields, so the workload's own pages keep their content.
            auto fields = page.fields();
            fields.preview = KnowledgeContentUtils::getContentPreview(fields.content.value_or(QString()))
                                 .value_or(QString());
            fields.searchText = KnowledgeContentUtils::getSearchText(fields.content.value_or(QString()));
            // Cleared after the preview and search text have been taken from it. From here on a
            // filter has just the title and these derived texts to look at, not the stored JSON.
            fields.content.reset();
            listed.append(KnowledgeItem(std::move(fields)));
        }
        return listed;
    }();
    return pages;
}

// Reads the pages back through the database once and keeps the entities. Later calls return the
// same list without touching a file.
const QList<KnowledgeItem> &thousandTextPages() {
    static const QList<KnowledgeItem> pages = [] {
        // Declared before the database so that it is destroyed after it: the database object is
        // gone by the time the folder and its file are deleted.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("pages.sqlite"));
        bench_support::fillPhotoStore(path, bench_support::PhotoStore::thousandTextPages);
        AppDatabase database(path);
        const auto listed = bench_support::await(database.knowledgeDao().getAllListed());
        // qFatal ends the program, so the list below is never read from a failed result, and no
        // timing is reported for an empty set.
        if (!listed) qFatal("could not list the pages");
        QList<KnowledgeItem> items;
        for (const KnowledgeListedPage &page : *listed)
            items.append(page.toEntity());
        return items;
    }();
    return pages;
}

void BM_FilterThousandTextPages(benchmark::State &state) {
    const QString word = state.range(0) ? QStringLiteral("meeting") : QStringLiteral("zebra");
    const QList<KnowledgeItem> &pages = thousandTextPages();
    int k = 0;
    int hits = 0;
    for (auto _ : state) {
        // The prefix grows by one letter per pass and then starts again: for "zebra" it is z, ze,
        // zeb, zebr, zebra, z. It is never empty, so the filter always has something to look for.
        const QString query = word.left(1 + k++ % word.size());
        hits = int(SearchFilter::filterKnowledge(pages, query).size());
        benchmark::DoNotOptimize(hits);
    }
    // The count from the last pass, so it belongs to whichever prefix the run ended on.
    state.counters["hits"] = hits;
    state.SetLabel(word.toStdString());
}

// The prefixes a user types, one keystroke each.
QStringList keystrokes(bool russian, SearchContext context) {
    QString word;
    switch (context) {
    case SearchContext::activities:
        word = russian ? QStringLiteral("хлеб") : QStringLiteral("report");
        break;
    case SearchContext::knowledge:
        word = russian ? QStringLiteral("заметка 1") : QStringLiteral("note 1");
        break;
    case SearchContext::tags:
        word = russian ? QStringLiteral("тег 1") : QStringLiteral("tag 1");
        break;
    }
    QStringList typed;
    // Starts at one letter, so the empty query is not among them. "tag 1" gives five strings, the
    // fourth ending in a space. Callers take an index modulo this list's size, so it must not be
    // empty.
    for (int n = 1; n <= word.size(); ++n)
        typed << word.left(n);
    return typed;
}

// Shared by the keystroke and opening benchmarks, so both pay for the same filter and the same
// copying into rows. An empty query stands for the list shown on opening.
QList<SearchResultRow> rowsFor(SearchContext context, const QString &query) {
    const auto &w = shared();
    QList<SearchResultRow> rows;
    switch (context) {
    case SearchContext::activities:
        for (const Activity &a : SearchFilter::filterActivities(w.activities, query))
            rows.append({a, a.title(), a.description()});
        break;
    case SearchContext::knowledge:
        // The newlines are replaced in the string shownStart returns, not in the page's whole
        // search text. That keeps the second line of a row on one line and the cost down on long
        // pages.
        for (const KnowledgeItem &p : SearchFilter::filterKnowledge(listedPages(), query))
            rows.append({p, p.title(), shownStart(p.searchText(), kDialog.width(), 1).replace(u'\n', u' ')});
        break;
    case SearchContext::tags:
        // Tags have no second text, so the row gets an empty string.
        for (const Tag &t : SearchFilter::filterTags(w.tags, query))
            rows.append({t, t.name(), QString()});
        break;
    }
    return rows;
}

void BM_SearchKeystroke(benchmark::State &state) {
    // The argument is cast straight to the enum, so contextArgs must pass values that
    // SearchContext defines.
    const auto context = SearchContext(state.range(0));
    const bool russian = state.range(1) != 0;
    (void)listedPages();
    // The page list has been asked for just above, so its one-off building falls outside the
    // samples, whichever context runs first.
    UiScope scope;
    scope.setAttribute(Qt::WA_DontShowOnScreen);
    scope.resize(kDialog);
    auto *view = new SearchResultsView(context, false);
    scope.setContent(view);
    scope.show();
    QImage image(kDialog, QImage::Format_ARGB32_Premultiplied);
    const QStringList typed = keystrokes(russian, context);
    int k = 0;
    int hits = 0;
    for (auto _ : state) {
        const QString &query = typed[k++ % typed.size()];
        QList<SearchResultRow> rows = rowsFor(context, query);
        // Counted before the rows are moved into the view, after which the local list must not be
        // relied on.
        hits = int(rows.size());
        view->setRows(std::move(rows), query.isEmpty(), {});
        // The size hint is read after setRows so that it can reflect the new rows. The view is
        // never made shorter than the dialog: a hint of 300 still gives 520, one of 900 gives 900.
        view->resize(kDialog.width(), std::max(kDialog.height(), view->sizeHint().height()));
        // The region limits painting to the part a 560 by 520 dialog would show, even when the
        // view is taller.
        view->render(&image, QPoint(), QRegion(QRect(QPoint(), kDialog)));
    }
    state.counters["hits"] = hits;
}

// What any search must at least do: one case-insensitive look through the same texts.
void BM_BareContainsLoop(benchmark::State &state) {
    const auto context = SearchContext(state.range(0));
    const bool russian = state.range(1) != 0;
    const auto &w = shared();
    // Gathered before the loop, so the samples hold the text comparison alone. Title and
    // description, or title and search text, are separate entries, so one item can count twice.
    QStringList texts;
    switch (context) {
    case SearchContext::activities:
        for (const Activity &a : w.activities)
            texts << a.title() << a.description();
        break;
    case SearchContext::knowledge:
        for (const KnowledgeItem &p : listedPages())
            texts << p.title() << p.searchText();
        break;
    case SearchContext::tags:
        for (const Tag &t : w.tags)
            texts << t.name();
        break;
    }
    const QStringList typed = keystrokes(russian, context);
    int k = 0;
    for (auto _ : state) {
        const QString &query = typed[k++ % typed.size()];
        int found = 0;
        // Looks at all the texts on every pass, with no stop after a number of hits, no ranking
        // and no rows.
        for (const QString &text : texts)
            found += text.contains(query, Qt::CaseInsensitive) ? 1 : 0;
        // Keeps the compiler from dropping the loop, as the sum is not used otherwise.
        benchmark::DoNotOptimize(found);
    }
}

void BM_SearchOpen(benchmark::State &state) {
    const auto context = SearchContext(state.range(0));
    QImage image(kDialog, QImage::Format_ARGB32_Premultiplied);
    (void)listedPages();
    // Widgets are made, shown, filled, painted and destroyed in each pass, so the sample is a
    // whole opening and closing, not a repaint. The page list was built beforehand.
    for (auto _ : state) {
        UiScope scope;
        scope.setAttribute(Qt::WA_DontShowOnScreen);
        scope.resize(kDialog);
        auto *panel = new QWidget;
        auto *column = new QVBoxLayout(panel);
        auto *input = new SearchInput(QStringLiteral("Search..."));
        auto *view = new SearchResultsView(context, false);
        column->addWidget(input);
        column->addWidget(view, 1);
        scope.setContent(panel);
        scope.show();
        // The empty query goes with true for the second argument, matching query.isEmpty() in the
        // keystroke benchmark.
        view->setRows(rowsFor(context, QString()), true, {});
        // Paints straight into the image without a turn of the event loop, so work queued for
        // later is not part of the sample.
        scope.render(&image);
    }
}

void BM_BareDialogOpen(benchmark::State &state) {
    QImage image(kDialog, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QWidget dialog;
        dialog.setAttribute(Qt::WA_DontShowOnScreen);
        dialog.resize(kDialog);
        auto *column = new QVBoxLayout(&dialog);
        // The layout belongs to the dialog, which becomes the line edit's parent and deletes it at
        // the end of the pass.
        column->addWidget(new QLineEdit);
        column->addStretch();
        dialog.show();
        dialog.render(&image);
    }
}

// Six pairs: three contexts, each with English (0) and Russian (1) words. The search and its
// baseline share them, so each result has its counterpart.
void contextArgs(benchmark::internal::Benchmark *b) {
    for (int context : {0, 1, 2})
        for (int russian : {0, 1})
            b->Args({context, russian});
}

BENCHMARK(BM_SearchKeystroke)->Apply(contextArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareContainsLoop)->Apply(contextArgs)->Unit(benchmark::kMillisecond);
// Takes the context alone, as nothing is typed on opening and the language would make no
// difference.
BENCHMARK(BM_SearchOpen)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareDialogOpen)->Unit(benchmark::kMillisecond);
// 0 searches for prefixes of "zebra" and 1 for prefixes of "meeting"; the label in the results
// shows which.
BENCHMARK(BM_FilterThousandTextPages)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    // Has to come before QApplication, whose constructor picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AnimationClock::set(&g_clock);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    AnimationClock::set(nullptr);
    return 0;
}
