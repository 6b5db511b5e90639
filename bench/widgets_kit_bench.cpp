// The shared widgets that must stay quick with many items: the link pickers' search over every
// activity, one frame of a collapsing row among 200, a page scaling in when its destination is
// shown, and moving the caret in a long text.
#include "app/shell/components/scaled_page_switcher.h"
#include "shared/animations/animated_removal_column.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/live_scale_layer.h"
#include "shared/widgets/pickers/link_picker.h"
#include "shared/widgets/pickers/link_picker_scaffold.h"
#include "shared/widgets/pickers/link_picker_search_field.h"
#include "shared/widgets/squeeze_caret_field.h"
#include "shared/widgets/ui_scope.h"

#include "core/clock/manual_clock.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>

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

// The same search typed into a picker on screen: the rows are filtered, the list takes them and
// the window repaints.
void LinkPickerSearch(benchmark::State &state) {
    const bool russian = state.range(0) == 1;
    UiScope scope;
    scope.setLocale(QLocale(russian ? QStringLiteral("ru") : QStringLiteral("en")));
    scope.resize(1280, 800);
    LinkPicker::MultiSelect picker;
    for (const QString &title : entryTitles(russian, 10'000))
        picker.entries.append({AppIcons::kDefaultActivity, Qt::blue, title, title, {}});
    auto selection = std::make_shared<QSet<QString>>();
    LinkPickerScaffold *scaffold = LinkPicker::multiSelectScaffold(picker, selection);
    scope.setContent(scaffold);
    scope.show();
    QApplication::processEvents();
    QLineEdit *field = scaffold->searchField()->lineEdit();
    const QString typed = russian ? QStringLiteral(" ГЛАВ ") : QStringLiteral(" CHAPTER ");
    bool on = false;
    for (auto _ : state) {
        on = !on;
        field->setText(on ? typed : QString());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        benchmark::DoNotOptimize(scaffold->shownRows().size());
    }
    state.SetLabel(russian ? "10,000 entries, Russian" : "10,000 entries, English");
}
BENCHMARK(LinkPickerSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A list row as screens paint their own: a filled band with a hairline and a line of text.
class PaintedRow final : public QWidget {
public:
    explicit PaintedRow(QString text) : m_text(std::move(text)) { setFixedHeight(44); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(0xE5, 0xE5, 0xEA));
        painter.setPen(Qt::black);
        painter.drawText(rect().adjusted(20, 0, -20, 0), Qt::AlignVCenter, m_text);
    }

private:
    QString m_text;
};

// One frame of a row collapsing in a column of 200 in a 1920 by 1080 window: the clock moves,
// the rows are laid out and the window repaints what changed.
void RemovalColumnFrame(benchmark::State &state) {
    UiScope scope;
    scope.resize(1920, 1080);
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    auto *column = new AnimatedRemovalColumn;
    area->setWidget(column);
    scope.setContent(area);
    scope.show();
    QList<AnimatedRemovalColumn::Child> children;
    for (int i = 0; i < 200; ++i) {
        children.append({QString::number(i), new PaintedRow(QStringLiteral("Row %1").arg(i))});
    }
    column->setChildren(children);
    QApplication::processEvents();
    const auto collapse = [&] {
        auto removed = children.takeAt(3);
        column->setChildren(children);
        children.insert(3, {removed.key, new PaintedRow(QStringLiteral("Row 3"))});
    };
    collapse();
    for (auto _ : state) {
        g_clock.advance(1ms);
        column->relayout();
        // As the screen does it: the dirty part of the window, through its backing store.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
        if (!column->collapseValue(QStringLiteral("3"))) {
            state.PauseTiming();
            // The row comes back and leaves again, so every frame measured is mid-collapse.
            column->setChildren(children);
            collapse();
            state.ResumeTiming();
        }
    }
    state.SetLabel("200 rows, one collapsing, 1920 x 1080");
}
BENCHMARK(RemovalColumnFrame)->Unit(benchmark::kMillisecond);

// The same window repainted whole with nothing moving: what any frame of it costs here.
void StillWindowRepaint(benchmark::State &state) {
    UiScope scope;
    scope.resize(1920, 1080);
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    auto *column = new AnimatedRemovalColumn;
    area->setWidget(column);
    scope.setContent(area);
    scope.show();
    QList<AnimatedRemovalColumn::Child> children;
    for (int i = 0; i < 200; ++i)
        children.append({QString::number(i), new PaintedRow(QStringLiteral("Row %1").arg(i))});
    column->setChildren(children);
    QApplication::processEvents();
    for (auto _ : state) {
        scope.repaint();
    }
    state.SetLabel("200 rows, 1920 x 1080");
}
BENCHMARK(StillWindowRepaint)->Unit(benchmark::kMillisecond);

// A destination page as the tests' window shows one: 200 painted rows in a scroll area.
QWidget *rowsPage(const QString &name) {
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    auto *column = new AnimatedRemovalColumn;
    area->setWidget(column);
    QList<AnimatedRemovalColumn::Child> children;
    for (int i = 0; i < 200; ++i)
        children.append({QString::number(i), new PaintedRow(QStringLiteral("%1 %2").arg(name).arg(i))});
    column->setChildren(children);
    return area;
}

// Showing another destination in a 1920 by 1080 window: the page is pictured once for its
// scale-in, and the window paints the first frame.
void PageSwitchStart(benchmark::State &state) {
    UiScope scope;
    scope.resize(1920, 1080);
    auto *switcher = new ScaledPageSwitcher;
    switcher->setPages({rowsPage(QStringLiteral("Activities")), rowsPage(QStringLiteral("Pages"))});
    scope.setContent(switcher);
    scope.show();
    QApplication::processEvents();
    int index = 0;
    for (auto _ : state) {
        index = 1 - index;
        switcher->setIndex(index);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    }
    state.SetLabel("200 rows a page, 1920 x 1080");
}
BENCHMARK(PageSwitchStart)->Unit(benchmark::kMillisecond);

// One frame of that scale-in: the clock moves and the window draws the page again, scaled.
void PageSwitchFrame(benchmark::State &state) {
    UiScope scope;
    scope.resize(1920, 1080);
    auto *switcher = new ScaledPageSwitcher;
    switcher->setPages({rowsPage(QStringLiteral("Activities")), rowsPage(QStringLiteral("Pages"))});
    scope.setContent(switcher);
    scope.show();
    QApplication::processEvents();
    switcher->setIndex(1);
    auto *layer = switcher->findChild<LiveScaleLayer *>();
    for (auto _ : state) {
        g_clock.advance(1ms);
        // The frame timer's tick, without waiting for it.
        layer->update();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
        if (!switcher->isAnimating()) {
            state.PauseTiming();
            // Back and forth, so every frame measured is mid-way.
            switcher->setIndex(1 - switcher->index());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            state.ResumeTiming();
        }
    }
    state.SetLabel("200 rows a page, 1920 x 1080");
}
BENCHMARK(PageSwitchFrame)->Unit(benchmark::kMillisecond);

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
