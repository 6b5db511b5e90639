// The shared widgets that must stay quick with many items: the link pickers' search over every
// activity, one frame of a collapsing row among 200, and moving the caret in a long text.
#include "shared/animations/animated_removal_column.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/pickers/link_picker_scaffold.h"
#include "shared/widgets/squeeze_caret_field.h"
#include "shared/widgets/ui_scope.h"

#include "core/clock/manual_clock.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace std::chrono_literals;

namespace {

ManualClock g_clock;

QStringList entryTitles(bool russian, int count) {
    const QStringList en{QStringLiteral("Morning run"), QStringLiteral("Read a chapter"),
                         QStringLiteral("Call Anna"), QStringLiteral("Water the plants"),
                         QStringLiteral("Weekly review")};
    const QStringList ru{QStringLiteral("Утренняя пробежка"), QStringLiteral("Прочитать главу"),
                         QStringLiteral("Позвонить Анне"), QStringLiteral("Полить цветы"),
                         QStringLiteral("Обзор недели")};
    const QStringList &words = russian ? ru : en;
    QStringList titles;
    titles.reserve(count);
    for (int i = 0; i < count; ++i)
        titles << words[i % words.size()] + QStringLiteral(" %1").arg(i);
    return titles;
}

// The search as the user types it: the query normalised and every row matched.
void LinkPickerFilter(benchmark::State &state) {
    const bool russian = state.range(0) == 1;
    QStringList lower;
    for (const QString &title : entryTitles(russian, 10'000))
        lower << title.toLower();
    const QString typed = russian ? QStringLiteral(" ГЛАВ ") : QStringLiteral(" CHAPTER ");
    for (auto _ : state) {
        const QList<int> shown =
            LinkPickerScaffold::filter(lower, LinkPickerScaffold::normalizedQuery(typed));
        benchmark::DoNotOptimize(shown.size());
    }
    state.SetLabel(russian ? "10,000 entries, Russian" : "10,000 entries, English");
}
BENCHMARK(LinkPickerFilter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One frame of a row collapsing in a column of 200: the clock moves, the rows are laid out
// and the column painted.
void RemovalColumnFrame(benchmark::State &state) {
    UiScope scope;
    scope.resize(600, 9000);
    auto *column = new AnimatedRemovalColumn;
    scope.setContent(column);
    scope.show();
    QList<AnimatedRemovalColumn::Child> children;
    for (int i = 0; i < 200; ++i) {
        auto *row = new QLineEdit(QStringLiteral("Row %1").arg(i));
        row->setFixedHeight(44);
        children.append({QString::number(i), row});
    }
    column->setChildren(children);
    QImage target(600, 9000, QImage::Format_ARGB32_Premultiplied);
    children.removeAt(3);
    column->setChildren(children);
    for (auto _ : state) {
        g_clock.advance(1ms);
        column->relayout();
        QPainter painter(&target);
        column->render(&painter);
        if (!column->collapseValue(QStringLiteral("3"))) {
            state.PauseTiming();
            // Start the next collapse where the last one ended.
            children.insert(3, {QStringLiteral("3"), new QLineEdit(QStringLiteral("Row 3"))});
            column->setChildren(children);
            children.removeAt(3);
            column->setChildren(children);
            state.ResumeTiming();
        }
    }
    state.SetLabel("200 rows, one collapsing");
}
BENCHMARK(RemovalColumnFrame)->Unit(benchmark::kMillisecond);

// The caret measured again after a move in a text of 5,000 characters.
void CaretUpdate(benchmark::State &state) {
    UiScope scope;
    scope.resize(600, 400);
    auto *editor = new QPlainTextEdit;
    QString text;
    while (text.size() < 5000)
        text += QStringLiteral("A line of notes about the week ahead, ");
    text.truncate(5000);
    editor->setPlainText(text);
    auto *field = new SqueezeCaretField(editor, {.caretColor = Qt::black, .caretHeight = 18});
    scope.setContent(field);
    scope.show();
    scope.activateWindow();
    QApplication::setActiveWindow(&scope);
    editor->setFocus();
    QTextCursor cursor = editor->textCursor();
    int position = 0;
    for (auto _ : state) {
        position = (position + 137) % 5000;
        cursor.setPosition(position);
        editor->setTextCursor(cursor);
        field->caret()->refresh();
        benchmark::DoNotOptimize(field->caret()->caretRect());
    }
    state.SetLabel("5,000 characters");
}
BENCHMARK(CaretUpdate)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AnimationClock::set(&g_clock);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    AnimationClock::set(nullptr);
    return 0;
}
