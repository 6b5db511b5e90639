// The sideways bar through the views that scroll their own content sideways: a database board,
// a database table and a simple table, each wider than its block.
#include "shared/widgets/scroll/sideways_scroll_bar.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/database/db_block_fixture.h"
#include "features/knowledge_base/presentation/database/database_board_view.h"
#include "features/knowledge_base/presentation/database/database_table_view.h"
#include "features/knowledge_base/presentation/editor/blocks/simple_table_view.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/scroll/scroll_bar_fade.h"
#include "shared/widgets/ui_scope.h"
#include "support/paint_recorder.h"
#include "support/task_runner.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono_literals;

namespace {

// What a case hands to the test. The scroll offset is read from the view and not from its bar, so
// the two can be checked against each other.
struct ShownView {
    QWidget *view = nullptr;
    QScrollBar *bar = nullptr;
    std::function<double()> scrollX;
};

struct Case {
    const char *name;
    // Builds the view in `window` with content wider than itself.
    std::function<ShownView(QWidget *window, ManualClock &clock)> make;
};

// The title and the three plain columns already take 240 + 3 * 200 = 840 pixels, more than the 600
// the cases give the view. The select column "s" supplies the options the only row is filed under.
DatabaseBlockPtr wideDatabase(DbViewType type) {
    QList<DbColumn> columns{DbColumn("Name", {.id = "title", .width = 240})};
    for (const char *id : {"a", "b", "c"})
        columns.append(DbColumn(QString::fromLatin1(id), {.id = id, .width = 200}));
    columns.append(db_test::select("s", {"todo", "doing", "done", "later"}));
    return db_test::block({db_test::row("A", std::nullopt, db_test::values({{"s", "todo"}}))}, columns,
                          {DbView(type, QStringLiteral("v"))});
}

const Case kCases[] = {
    {"database board",
     [](QWidget *window, ManualClock &) {
         auto *board =
             new DatabaseBoardView(DatabaseTexts::english(), DatabaseBoardView::Callbacks{}, window);
         board->setBlock(wideDatabase(DbViewType::board));
         board->setGeometry(0, 0, 600, 300);
         // The content's origin moves to a negative x as the board scrolls right, so the sign is
         // turned to give a growing offset like the tables' scrollX.
         return ShownView{board, board->scrollBar(), [board] { return -board->scrolled(QPointF()).x(); }};
     }},
    {"database table",
     [](QWidget *window, ManualClock &clock) {
         auto *table =
             new DatabaseTableView(clock, DatabaseTexts::english(), DatabaseTableView::Callbacks{}, window);
         table->setBlock(wideDatabase(DbViewType::table));
         table->setGeometry(0, 0, 600, table->heightForWidth(600));
         return ShownView{table, table->scrollBar(), [table] { return table->scrollX(); }};
     }},
    {"simple table",
     [](QWidget *window, ManualClock &) {
         QStringList row{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs};
         // Five columns of 160 pixels make 800 in a view 600 wide, which leaves something to
         // scroll.
         auto *table =
             new SimpleTableView(TableBlock::create({row, row}, {160, 160, 160, 160, 160}, u"t"_qs), window);
         table->setGeometry(0, 0, 600, table->heightForWidth(600));
         return ShownView{table, table->scrollBar(), [table] { return table->scrollX(); }};
     }},
};

// How many pixels of `area` the two pictures disagree on.
int differingPixels(const QImage &a, const QImage &b, const QRect &area) {
    // Both edges are inclusive, as QRect's bottom and right name the last row and column inside
    // it. The area has to lie within both pictures.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            // The three channel differences are summed and small ones are ignored: a pixel off by
            // 4 in each channel sums to 12 and is not counted, while 5, 4 and 4 sum to 13 and is.
            if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                    std::abs(p.blue() - q.blue()) >
                12)
                ++count;
        }
    }
    return count;
}

} // namespace

// Wider than its block, the view shows a thin bar along its foot that nothing paints at rest; a
// sideways turn of the wheel scrolls and brings the thumb in, which fades away once the view rests
// (300 ms in, 600 ms held, 300 ms out), and dragging the thumb scrolls the view.
TEST(SidewaysScrollBarTest, WideViewsShowAFadingDraggableBarAtTheirFoot) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        AnimationClock::set(&clock);
        {
            // The window lives in this inner block so that it and the view are gone before the
            // animation clock is reset below and the manual clock goes out of scope.
            UiScope window;
            // The window counts as shown, so visibility, layout and grabs work, yet it does not
            // appear on the screen.
            window.setAttribute(Qt::WA_DontShowOnScreen);
            window.resize(1000, 500);
            const ShownView shown = c.make(&window, clock);
            window.show();
            test_support::processPendingEvents();
            QWidget *view = shown.view;
            QScrollBar *bar = shown.bar;
            ASSERT_TRUE(bar && bar->isVisible()) << "nothing tells that the view runs on";
            EXPECT_EQ(bar->parentWidget(), view);
            // QRect's bottom is top + height - 1, so a bar flush with the foot ends at height - 1.
            EXPECT_EQ(bar->geometry().bottom(), view->height() - 1);
            EXPECT_EQ(bar->width(), view->width());

            // What the window shows where the thumb is, with the bar and without it.
            const auto thumbInWindow = [&] {
                // The thumb is drawn in by 2 pixels on each side, which keeps its soft or rounded
                // edges out of the count. It is then mapped to the window, because the pictures
                // compared are of the whole window.
                const QRectF thumb = ScrollBarFade::thumbRect(bar).adjusted(2, 2, -2, -2);
                return QRectF(bar->mapTo(&window, thumb.topLeft()), thumb.size()).toAlignedRect();
            };
            // Takes the window with the bar and again with it hidden, so whatever lies behind
            // cancels out and only the bar's own painting is left. The bar is shown again before
            // the count, so the helper can be called repeatedly.
            const auto thumbPixels = [&] {
                const QImage with = window.grab().toImage();
                bar->hide();
                const QImage without = window.grab().toImage();
                bar->show();
                return differingPixels(with, without, thumbInWindow());
            };
            EXPECT_EQ(thumbPixels(), 0) << "a thumb painted at rest";

            const QPointF at(100, 20);
            // One notch of an ordinary wheel is 120 units of angle. The pixel delta is left empty,
            // so the view has only the angle to go by, and the negative x has to move it to the
            // right.
            QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(-120, 0), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view, &wheel);
            ASSERT_GT(shown.scrollX(), 0);
            // The view scrolls in fractions while a scroll bar holds whole numbers, hence the
            // rounding.
            EXPECT_EQ(bar->value(), qRound(shown.scrollX()));
            // This is the whole fade in, so the thumb is measured at its full strength.
            runDisplayFrames(clock, 300ms);
            const QRect thumb = thumbInWindow();
            // Over half of the thumb's pixels must differ, so a few stray ones do not pass for a
            // thumb. The rectangle is read after the wheel because scrolling has moved the thumb.
            EXPECT_GT(thumbPixels(), thumb.width() * thumb.height() / 2) << "no thumb while the view moves";

            // The hold and the fade out take 600 + 300 = 900 ms, which leaves 100 ms to spare.
            runDisplayFrames(clock, 1000ms);
            EXPECT_EQ(thumbPixels(), 0) << "the thumb stays at rest";

            // The pointer takes the thumb to the far end.
            const QPoint grip = ScrollBarFade::thumbRect(bar).center().toPoint();
            // The thumb is gripped at its centre, so taking the pointer to the bar's last pixel
            // asks for more travel than the thumb has. The value must then stop at the maximum.
            const QPoint end(bar->width() - 1, grip.y());
            QMouseEvent press(QEvent::MouseButtonPress, grip, bar->mapToGlobal(grip), Qt::LeftButton,
                              Qt::LeftButton, {});
            QApplication::sendEvent(bar, &press);
            // A move names no button of its own and reports the held one in the button state; the
            // release below names the button and reports none held. This is how Qt describes a
            // real drag.
            QMouseEvent move(QEvent::MouseMove, end, bar->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(bar, &move);
            QMouseEvent release(QEvent::MouseButtonRelease, end, bar->mapToGlobal(end), Qt::LeftButton,
                                Qt::NoButton, {});
            QApplication::sendEvent(bar, &release);
            EXPECT_EQ(bar->value(), bar->maximum());
            // The bar reaching its end is not enough: the view's own offset must have followed it.
            EXPECT_EQ(qRound(shown.scrollX()), bar->maximum()) << "the thumb moved without the view";
        }
        AnimationClock::set(nullptr);
    }
}
