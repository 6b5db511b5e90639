// A database block of 2,000 rows in 7 columns (1,000 rows backed by 1,000 pages), offscreen, at
// interface scales 1 and 1.25. Each step is timed on its own and reported as the median, the 99th
// percentile and the worst step, in wall time and in the UI thread's CPU time:
// - the table: a scroll step (one screenful repainted) and a keystroke in a cell (the change goes
//   out, comes back as a new block, and the screenful is repainted);
// - the board: a regroup (a card moved to another group) and a drag step;
// - a KnowledgeLoaded emission (the block reconciles its rows against 1,000 pages);
// - the timeline: a pan step;
// beside a bare widget painting one rectangle per visible row, and the block's first show.

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/database/database_schema_operations.h"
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
#include "features/knowledge_base/presentation/database/database_board_view.h"
#include "features/knowledge_base/presentation/database/database_table_view.h"
#include "features/knowledge_base/presentation/database/database_timeline_view.h"
#include "features/knowledge_base/presentation/database/db_overlay_dialogs.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"
#include "support/fake_knowledge_repository.h"
#include "support/step_times.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Each painting or event benchmark builds a Rig, which wires a fake repository, a bloc and a block
// widget into one scope, and passes a lambda to timeSteps, which times each call by itself. Steps
// render straight into an image, so the painting happens inside the step and does not wait for the
// event loop. The view type given to the Rig decides which view the benchmark may cast to. g_clock
// is shared by the generated dates, the widget and the animation clock, which main sets before the
// benchmarks run.
constexpr int kPages = 1'000;
constexpr int kRows = 2'000;
const QSize kViewport(1280, 800);
// Nothing here advances this clock, and makeBlock counts its due dates from it, so the rows cover
// the same days whenever the bench is run.
ManualClock g_clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));

// The ids page-0 to page-999 are the ones makeBlock links its rows to, and the parent id equals
// the ownerPageId the Rig passes to the widget. Change them together.
QList<KnowledgeItem> makePages() {
    QList<KnowledgeItem> pages;
    for (int k = 0; k < kPages; ++k) {
        pages.append(KnowledgeItem({.id = QStringLiteral("page-%1").arg(k),
                                    .title = QStringLiteral("Row page %1").arg(k),
                                    .parentId = QStringLiteral("owner"),
                                    .createdAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0))}));
    }
    return pages;
}

// The keys written into each row's values have to equal the column ids declared here. The title
// column is the exception: its text goes to DbRow as an argument of its own.
DatabaseBlockPtr makeBlock(DbViewType view) {
    QList<DbOption> options;
    for (int i = 0; i < 5; ++i)
        options.append(DbOption(QStringLiteral("Option %1").arg(i), QStringLiteral("o%1").arg(i), i));
    const QList<DbColumn> columns{
        DbColumn("Name", {.id = "title", .width = 240}),
        DbColumn("Notes", {.id = "text"}),
        DbColumn("Amount", {.id = "number", .type = DbPropertyType::number}),
        DbColumn("Status", {.id = "select", .type = DbPropertyType::select, .options = options.mid(0, 3)}),
        DbColumn("Tags", {.id = "multi", .type = DbPropertyType::multiSelect, .options = options}),
        DbColumn("Due", {.id = "date", .type = DbPropertyType::date}),
        DbColumn("Done", {.id = "check", .type = DbPropertyType::checkbox}),
    };
    QList<DbRow> rows;
    const QDate today = g_clock.now().date();
    for (int i = 0; i < kRows; ++i) {
        Json values = Json::object();
        values["text"] = QStringLiteral("Note for row %1").arg(i).toStdString();
        values["number"] = i * 3;
        // Only o0, o1 and o2 occur because the Status column takes just the first three options;
        // row 7 gets o1. The Tags column has all five, so its values may run up to o4.
        values["select"] = QStringLiteral("o%1").arg(i % 3).toStdString();
        values["multi"] = Json::array({QStringLiteral("o%1").arg(i % 5).toStdString(), "o4"});
        // The offset runs from -30 to 29 days around the clock's date: row 0 is due on 2026-11-14,
        // row 59 on 2027-01-12, and row 60 starts over.
        values["date"] = today.addDays(i % 60 - 30).toString(Qt::ISODate).toStdString() + "T00:00:00.000";
        // Even rows carry no "check" key at all, so the block also holds rows where a value is
        // absent and not merely false.
        if (i % 2) values["check"] = true;
        // Rows 0 to 999 point at the page with their own number; from row 1000 on the page id is
        // nullopt, so those rows have no page behind them.
        rows.append(DbRow(QStringLiteral("row-%1").arg(i),
                          i < kPages ? std::optional(QStringLiteral("page-%1").arg(i)) : std::nullopt,
                          QStringLiteral("Row %1").arg(i), values));
    }
    return DatabaseBlock::create(QStringLiteral("v"), columns, {DbView(view, QStringLiteral("v"))},
                                 {.rows = rows});
}

// Handling one event can queue another, so a single pass may leave work behind. The count is
// fixed: this does not wait for timers or threads that deliver later.
void settle() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Member order matters. The repository comes first because the use cases, the bloc and the page
// actions are built on it in turn, and the scope is declared after them so that it is destroyed
// before them. The callbacks given to the widget capture this, so a Rig has to stay where it was
// built.
struct Rig {
    explicit Rig(double scale, DbViewType view) : repository(makePages()) {
        // The watch starts and its queued work is run before the widget exists, which keeps that
        // work apart from the building of the block.
        knowledge.add(WatchKnowledgeItemsEvent{});
        settle();
        // This must be set before show(): the widget then counts as visible and is laid out, but
        // no window appears.
        scope.setAttribute(Qt::WA_DontShowOnScreen);
        scope.setScale(scale);
        scope.resize(kViewport);
        // The last argument plays the host: a changed block is handed straight back through
        // setBlock, so an edit makes the full round trip within the call. The lambda reads the
        // widget member when it is called, so it must not run before the constructor has returned
        // and the pointer is set.
        widget = new DatabaseBlockWidget(
            makeBlock(view),
            {.pages = pages,
             .clock = g_clock,
             .dialogs = dialogs,
             .pageStates = [this](QStringList ids) { return repository.getPageStoreStates(std::move(ids)); }},
            {.ownerPageId = QStringLiteral("owner"), .leftInset = 59},
            [this](DatabaseBlockPtr block, bool) { widget->setBlock(block); });
        scope.setContent(widget);
        scope.show();
        settle();
    }
    // What the window shows of the view at a vertical offset: one screenful, painted into one
    // image kept like a window's backing store (a fresh image a step would time the kernel
    // handing out its pages).
    void paintScreenful(QWidget *view, int top) {
        QPainter painter(&screen);
        // The region selects which part of the view is drawn, and its top left corner lands at the
        // image's origin. With top at 480, rows from y = 480 to 1279 fill the 800 pixel high
        // image, without any scroll area.
        view->render(&painter, QPoint(), QRegion(QRect(QPoint(0, top), kViewport)));
    }

    FakeKnowledgeRepository repository;
    AddKnowledgeItem addItem{repository};
    DeleteKnowledgeItem deleteItem{repository};
    GetKnowledgeItems getItems{repository};
    ReorderKnowledgeItems reorderItems{repository};
    UpdateKnowledgeItem updateItem{repository};
    WatchKnowledgeItems watchItems{repository};
    GetKnowledgeItem getItem{repository};
    KnowledgeBloc knowledge{{addItem, deleteItem, getItems, reorderItems, updateItem, watchItems, getItem}};
    ChildPageActions pages{knowledge, g_clock};
    DbOverlayDialogs dialogs;
    UiScope scope;
    DatabaseBlockWidget *widget = nullptr;
    QImage screen{kViewport, QImage::Format_ARGB32_Premultiplied};
};

// Times each step by itself; reports the median, the 99th percentile and the worst in
// milliseconds, of wall time and of the UI thread's CPU time (`cpu_…`, the run's manual time).
template <typename Step>
void timeSteps(benchmark::State &state, Step step) {
    bench_support::StepTimes times;
    for (auto _ : state) {
        // Created right before the step and read right after it, so the bookkeeping in
        // addIteration stays out of the measured time.
        bench_support::StepTimer timer;
        step();
        times.addIteration(state, timer.elapsed());
    }
    times.report(state, "median_ms", "worst_ms");
}

// Benchmark arguments are integers, so the scale travels as a percentage: 125 becomes 1.25.
double scaleOf(const benchmark::State &state) {
    return state.range(0) / 100.0;
}

// The whole Rig lives inside the step, so the figure includes making the pages and rows, both
// settle calls and, at the closing brace, tearing everything down again.
void BM_FirstShow(benchmark::State &state) {
    timeSteps(state, [&] {
        Rig rig(scaleOf(state), DbViewType::table);
        benchmark::DoNotOptimize(rig.widget->height());
    });
}

void BM_TableScrollStep(benchmark::State &state) {
    Rig rig(scaleOf(state), DbViewType::table);
    auto *table = rig.widget->tableView();
    int top = 0;
    int step = 48;
    timeSteps(state, [&] {
        // The direction flips before the move when the next screenful would pass either end. At
        // top 0 with step -48, the sum is negative, so the step becomes 48 and the table is
        // painted at 48.
        if (top + step + kViewport.height() > table->height() || top + step < 0) step = -step;
        top += step;
        rig.paintScreenful(table, top);
    });
}

void BM_TableCellKeystroke(benchmark::State &state) {
    Rig rig(scaleOf(state), DbViewType::table);
    auto *table = rig.widget->tableView();
    table->beginEdit(5, 1);
    // The pointer is fetched once and used for every step, so this relies on the same editor
    // surviving each setBlock that a keystroke causes.
    QLineEdit *editor = table->liveEditor();
    timeSteps(state, [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        // sendEvent delivers the key before it returns, so the edit is done by the time the
        // screenful is painted. A posted event would still be waiting.
        QApplication::sendEvent(editor, &press);
        rig.paintScreenful(table, 0);
    });
}

void BM_BoardRegroup(benchmark::State &state) {
    Rig rig(scaleOf(state), DbViewType::board);
    // The cast gives null unless the Rig was built with the board view, so the two have to be
    // changed together.
    auto *board = qobject_cast<DatabaseBoardView *>(rig.widget->view());
    int k = 0;
    timeSteps(state, [&] {
        ++k;
        rig.widget->moveCardToGroup(QStringLiteral("row-%1").arg(k % kRows), QStringLiteral("o%1").arg(k % 3),
                                    0);
        rig.paintScreenful(board, 0);
    });
}

void BM_BoardDragStep(benchmark::State &state) {
    Rig rig(scaleOf(state), DbViewType::board);
    auto *board = qobject_cast<DatabaseBoardView *>(rig.widget->view());
    const QPointF start = board->cardRect(QStringLiteral("row-0")).center();
    QMouseEvent press(QEvent::MouseButtonPress, start, board->mapToGlobal(start), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The button is pressed once, outside the timing, and is not released, so every timed move
    // continues the same drag.
    QApplication::sendEvent(board, &press);
    int k = 0;
    timeSteps(state, [&] {
        ++k;
        // The two cycles have different lengths, 40 and 25, so the position repeats only after 200
        // steps. Step 41 is at (12, 320) from the start, while step 1 was at (12, 20).
        const QPointF at = start + QPointF((k % 40) * 12, (k % 25) * 20);
        QMouseEvent move(QEvent::MouseMove, at, board->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(board, &move);
        rig.paintScreenful(board, 0);
    });
}

void BM_KnowledgeLoadedEmission(benchmark::State &state) {
    Rig rig(scaleOf(state), DbViewType::table);
    QList<KnowledgeItem> pages = rig.repository.items();
    int k = 0;
    timeSteps(state, [&] {
        ++k;
        // The title contains the step number, so each list differs from the last in one entry. The
        // local list keeps earlier renames, and the index wraps after 1,000 steps.
        pages[k % kPages] = pages[k % kPages].copyWith({.title = QStringLiteral("Renamed %1").arg(k)});
        rig.repository.replaceAll(pages);
        // Part of the step on purpose: work that the new list queues on the event loop is run, and
        // timed, here.
        settle();
    });
}

void BM_TimelineStep(benchmark::State &state) {
    Rig rig(scaleOf(state), DbViewType::timeline);
    auto *timeline = qobject_cast<DatabaseTimelineView *>(rig.widget->view());
    double step = 60;
    timeSteps(state, [&] {
        // The position is read back from the view each time and not counted here, so the check
        // holds even if setScrollX adjusts the value. The step turns round at either end of the
        // content.
        if (timeline->scrollX() + step > timeline->contentWidth() - timeline->width() ||
            timeline->scrollX() + step < 0)
            step = -step;
        timeline->setScrollX(timeline->scrollX() + step);
        rig.paintScreenful(timeline, 0);
    });
}

// The least a table can do per step: one rectangle per visible row.
class BareRows final : public QWidget {
protected:
    void paintEvent(QPaintEvent *event) override {
        QPainter painter(this);
        const int rowHeight = 34;
        // The integer division rounds down to a row's start, so a partly exposed first row is
        // painted too: a region from y = 48 begins at 34 and not at 48.
        for (int y = event->rect().top() / rowHeight * rowHeight; y < event->rect().bottom(); y += rowHeight)
            painter.fillRect(QRect(0, y, width(), rowHeight - 1), QColor(0xEEEEEE));
    }
};

void BM_BareRowsStep(benchmark::State &state) {
    BareRows rows;
    rows.setAttribute(Qt::WA_DontShowOnScreen);
    // The 34 here and in the wrap below has to match rowHeight in BareRows, or the height no
    // longer stands for kRows rows.
    rows.resize(kViewport.width(), kRows * 34);
    rows.show();
    int top = 0;
    QImage image(kViewport, QImage::Format_ARGB32_Premultiplied);
    timeSteps(state, [&] {
        // Jumps back to the start instead of turning round. The modulus is 68,000 - 800 = 67,200,
        // so the region stays within the widget.
        top = (top + 48) % (kRows * 34 - kViewport.height());
        QPainter painter(&image);
        rows.render(&painter, QPoint(), QRegion(QRect(QPoint(0, top), kViewport)));
    });
}

// With manual time the library relies on the times each iteration reports, so a benchmark
// registered through this has to run its steps through timeSteps.
void scales(benchmark::internal::Benchmark *b) {
    b->Arg(100)->Arg(125)->UseManualTime()->Unit(benchmark::kMillisecond);
}

// Fixed iteration counts give each run the same steps and sample size, instead of letting the
// library choose. First show gets only 5, as each one builds a complete Rig.
BENCHMARK(BM_FirstShow)->Apply(scales)->Iterations(5);
BENCHMARK(BM_TableScrollStep)->Apply(scales)->Iterations(200);
BENCHMARK(BM_TableCellKeystroke)->Apply(scales)->Iterations(200);
BENCHMARK(BM_BoardRegroup)->Apply(scales)->Iterations(100);
BENCHMARK(BM_BoardDragStep)->Apply(scales)->Iterations(200);
BENCHMARK(BM_KnowledgeLoadedEmission)->Apply(scales)->Iterations(100);
BENCHMARK(BM_TimelineStep)->Apply(scales)->Iterations(200);
BENCHMARK(BM_BareRowsStep)->Apply(scales)->Iterations(200);

} // namespace

int main(int argc, char **argv) {
    // The platform plugin is chosen while QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AnimationClock::set(&g_clock);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    AnimationClock::set(nullptr);
    return 0;
}
