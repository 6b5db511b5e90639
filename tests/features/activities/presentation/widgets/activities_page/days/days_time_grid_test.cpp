#include "features/activities/presentation/widgets/activities_page/days/days_time_grid.h"

#include "app/theme/app_theme.h"
#include "core/clock/manual_clock.h"
#include "features/activities/presentation/controllers/drag_auto_scroller.h"
#include "features/activities/presentation/widgets/activities_page/days/days_grid_math.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_builder.h"
#include "support/paint_recorder.h"
#include "support/task_runner.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using test_support::processPendingEvents;

namespace {

const QDate kDay(2026, 3, 4);

struct Change {
    QString id;
    QDateTime start;
    std::optional<QDateTime> end;
    QDate day;
};

class DaysTimeGridTest : public ::testing::Test {
protected:
    void SetUp() override { AnimationClock::set(&clock); }
    void TearDown() override {
        delete scope;
        AnimationClock::set(nullptr);
    }

    DaysTimeGrid &make(QList<Activity> list, int days, bool desktop = true, bool scrolled = false) {
        activities = std::move(list);
        scope = new UiScope;
        grid = new DaysTimeGrid(clock, desktop);
        grid->setDays(kDay, days);
        grid->setData(activities, {});
        grid->setBottomSpacing(0);
        grid->setCallbacks({
            .onCreateAt = [this](QDate, QDateTime at) { created.append(at); },
            .onOpen =
                [this](const Activity &a, QDate day) {
                    opened.append({a.id(), day});
                },
            .onComplete =
                [this](const Activity &a, QDate day) {
                    completed.append({a.id(), day});
                },
            .onChangeTime =
                [this](const Activity &a, QDateTime start, std::optional<QDateTime> end, QDate day) {
                    changes.append({a.id(), start, end, day});
                },
        });
        if (scrolled) {
            area = new QScrollArea;
            area->setWidgetResizable(true);
            area->setWidget(grid);
            scope->setContent(area);
            scope->resize(40 + 40 + 3 * 200, 600);
        } else {
            scope->setContent(grid);
            scope->resize(40 + 40 + days * 200, 2100);
        }
        scope->show();
        processPendingEvents();
        return *grid;
    }

    QPoint at(QPointF gridPoint) const { return grid->widgetPointAt(gridPoint).toPoint(); }
    void move(QPointF gridPoint, Qt::MouseButtons buttons = Qt::LeftButton) {
        const QPoint local = at(gridPoint);
        QMouseEvent event(QEvent::MouseMove, local, grid->mapToGlobal(local), Qt::NoButton, buttons, {});
        QApplication::sendEvent(grid, &event);
    }

    ManualClock clock{QDateTime(kDay, QTime(9, 0))};
    QList<Activity> activities;
    UiScope *scope = nullptr;
    QScrollArea *area = nullptr;
    DaysTimeGrid *grid = nullptr;
    QList<QDateTime> created;
    QList<std::pair<QString, QDate>> opened;
    QList<std::pair<QString, QDate>> completed;
    QList<Change> changes;
};

} // namespace

TEST_F(DaysTimeGridTest, OverlappingBlocksShareTheirDayAndSpansSplitAtMidnight) {
    const QDate next = kDay.addDays(1);
    make({anActivity().id("a").on(kDay).at(QTime(9, 0)).until(QTime(10, 0)),
          anActivity().id("b").on(kDay).at(QTime(9, 30)).until(QTime(11, 0)),
          anActivity().id("night").on(kDay).endingOn(next).at(QTime(22, 0)).with([&](auto &f) {
              f.endTime = QDateTime(next, QTime(2, 0));
          }),
          anActivity().id("open").on(next).at(QTime(12, 0)), anActivity().id("untimed").on(next),
          anActivity().id("done").on(next).at(QTime(8, 0)).status(ActivityStatus::completed)},
         2);
    const double dayWidth = grid->dayWidth();
    EXPECT_DOUBLE_EQ(dayWidth, 200);
    const auto &first = grid->blocksOfDay(0);
    ASSERT_EQ(first.size(), 3u);
    const double column = (dayWidth - 2) / 2;
    EXPECT_EQ(first[0].rect, QRectF(40 + 1, 9 * 80, column - 6, 80));
    EXPECT_EQ(first[1].rect, QRectF(40 + column + 2, 9.5 * 80, column - 6, 120));
    EXPECT_EQ(first[2].rect, QRectF(40 + 1, 22 * 80, dayWidth - 7, 160));
    const auto &second = grid->blocksOfDay(1);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].rect, QRectF(240 + 1, 0, dayWidth - 7, 160));
    // No end: the minimum height.
    EXPECT_EQ(second[1].rect, QRectF(240 + 1, 12 * 80, dayWidth - 7, 56));
    EXPECT_EQ(second[1].key, "open_2026-03-05");

    // The same list objects keep the caches; a new list object empties them.
    grid->setData(activities, {});
    EXPECT_EQ(grid->cachedDayLists(), 2);
    QList<Activity> copy = activities;
    copy.append(anActivity().id("new").on(kDay).at(QTime(15, 0)));
    grid->setData(copy, {});
    EXPECT_EQ(grid->blocksOfDay(0).size(), 4u);
}

TEST_F(DaysTimeGridTest, AClickCreatesOnTheQuarterAndOpensBlocks) {
    make({anActivity().id("a").on(kDay).at(QTime(9, 0)).until(QTime(10, 0))}, 3);
    // Room under the day, as the desktop page leaves.
    grid->setBottomSpacing(120);
    scope->resize(scope->width(), 2200);
    processPendingEvents();
    struct Case {
        const char *name;
        QPointF point;
        std::optional<QDateTime> created;
    };
    const Case cases[] = {
        {"ten_fifty_three", {300, (10 + 53 / 60.0) * 80}, QDateTime(kDay.addDays(1), QTime(11, 0))},
        {"late_evening_stays", {50, (23 + 53 / 60.0) * 80}, QDateTime(kDay, QTime(23, 45))},
        {"right_of_the_last_column", {40 + 3 * 200 + 10, 80}, QDateTime(kDay.addDays(2), QTime(1, 0))},
        {"hour_labels", {20, 400}, std::nullopt},
        {"below_the_day", {300, 24 * 80 + 60}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        created.clear();
        QTest::mouseClick(grid, Qt::LeftButton, {}, at(c.point));
        EXPECT_EQ(created.value(0), c.created.value_or(QDateTime()));
        EXPECT_EQ(created.size(), c.created ? 1 : 0);
    }

    // A press shows on the card at once; the click opens once that was seen, and the highlight
    // stays at least 110 ms.
    const QPointF inCard(60, 9.5 * 80);
    const auto pixel = [&] { return grid->grab().toImage().pixelColor(at(inCard)); };
    const QColor resting = pixel();
    QTest::mousePress(grid, Qt::LeftButton, {}, at(inCard));
    EXPECT_NE(pixel(), resting);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, at(inCard));
    EXPECT_TRUE(opened.isEmpty());
    clock.advance(40ms);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], std::pair(QStringLiteral("a"), kDay));
    EXPECT_NE(pixel(), resting);
    clock.advance(70ms);
    processPendingEvents();
    EXPECT_EQ(pixel(), resting);
}

// The hover button completes the block's day on a click; a press let go off it completes nothing.
TEST_F(DaysTimeGridTest, TheHoverButtonCompletesOnAClickOnIt) {
    make({anActivity().id("a").on(kDay).at(QTime(9, 0)).until(QTime(10, 0))}, 3);
    move(QPointF(100, 9.5 * 80), Qt::NoButton);
    const std::optional<QRectF> button = grid->completionButton();
    ASSERT_TRUE(button);
    QTest::mousePress(grid, Qt::LeftButton, {}, at(button->center()));
    // Let go beside the 20 px button, with no move reported between.
    QTest::mouseRelease(grid, Qt::LeftButton, {}, at(button->center() + QPointF(-14, 0)));
    clock.advance(100ms);
    EXPECT_TRUE(completed.isEmpty());
    EXPECT_TRUE(opened.isEmpty());

    QTest::mouseClick(grid, Qt::LeftButton, {}, at(button->center()));
    ASSERT_EQ(completed.size(), 1);
    EXPECT_EQ(completed[0], std::pair(QStringLiteral("a"), kDay));
}

// Every mouse path has its keys: Tab walks the blocks in view day by day, Enter opens, Space
// completes, Escape lets go, and Enter with no block creates in the middle of the view, on today.
TEST_F(DaysTimeGridTest, TheKeyboardWalksTheBlocksAndOpensCompletesAndCreates) {
    make({anActivity().id("a").on(kDay).at(QTime(9, 0)).until(QTime(10, 0)),
          anActivity().id("b").on(kDay.addDays(1)).at(QTime(8, 0)).until(QTime(9, 0)),
          anActivity().id("c").on(kDay).at(QTime(11, 0)).until(QTime(12, 0))},
         3);
    QApplication::setActiveWindow(scope);
    grid->clearFocus();
    grid->setFocus(Qt::TabFocusReason);
    processPendingEvents();
    const auto key = [](const char *id, int day) {
        return QString::fromLatin1(id) + u'_' + kDay.addDays(day).toString(Qt::ISODate);
    };
    EXPECT_EQ(grid->focusedKey(), key("a", 0));
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(grid->focusedKey(), key("c", 0));
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(grid->focusedKey(), key("b", 1));
    QTest::keyClick(grid, Qt::Key_Backtab);
    EXPECT_EQ(grid->focusedKey(), key("c", 0));

    QTest::keyClick(grid, Qt::Key_Return);
    clock.advance(40ms);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], std::pair(QStringLiteral("c"), kDay));
    QTest::keyClick(grid, Qt::Key_Space);
    ASSERT_EQ(completed.size(), 1);
    EXPECT_EQ(completed[0], std::pair(QStringLiteral("c"), kDay));

    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_TRUE(grid->focusedKey().isEmpty());
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(created, QList<QDateTime>{QDateTime(kDay, QTime(12, 0))});
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(DaysTimeGridTest, ALongPressMovesAcrossDaysAndTheHoverButtonHidesMeanwhile) {
    make({anActivity().id("a").on(kDay).at(QTime(9, 0)).until(QTime(10, 0))}, 3);
    const QPointF middle(100, 9.5 * 80);
    move(middle, Qt::NoButton);
    ASSERT_TRUE(grid->completionButton());
    QTest::mousePress(grid, Qt::LeftButton, {}, at(middle));
    clock.advance(499ms);
    EXPECT_FALSE(grid->movingId());
    clock.advance(1ms);
    ASSERT_EQ(grid->movingId(), "a");
    EXPECT_FALSE(grid->completionButton());
    // One and a half columns right, an hour down.
    move(middle + QPointF(300, 80));
    EXPECT_DOUBLE_EQ(grid->dragDayOffset(), 1.5);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, at(middle + QPointF(300, 80)));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].start, QDateTime(kDay.addDays(2), QTime(10, 0)));
    EXPECT_EQ(changes[0].end, QDateTime(kDay.addDays(2), QTime(11, 0)));
    EXPECT_EQ(changes[0].day, kDay);
    EXPECT_TRUE(opened.isEmpty());

    // Escape drops a picked-up block where it was.
    QTest::mousePress(grid, Qt::LeftButton, {}, at(middle));
    clock.advance(500ms);
    move(middle + QPointF(0, 160));
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_FALSE(grid->movingId());
    QTest::mouseRelease(grid, Qt::LeftButton, {}, at(middle + QPointF(0, 160)));
    EXPECT_EQ(changes.size(), 1);
    EXPECT_TRUE(opened.isEmpty());

    // A press that moves before 500 ms is no long press and no click.
    QTest::mousePress(grid, Qt::LeftButton, {}, at(middle));
    move(middle + QPointF(0, 30));
    clock.advance(600ms);
    EXPECT_FALSE(grid->movingId());
    QTest::mouseRelease(grid, Qt::LeftButton, {}, at(middle + QPointF(0, 30)));
    EXPECT_TRUE(opened.isEmpty());
}

// A block picked up and put down where it lay, or pulled by its strip and let go at its own
// height, reports no change, though its start lies between quarter hours.
TEST_F(DaysTimeGridTest, ABlockPutBackWhereItLayReportsNoChange) {
    make({anActivity().id("a").on(kDay).at(QTime(9, 5)).until(QTime(10, 10))}, 3);
    const QPointF middle(100, 9.5 * 80);
    QTest::mousePress(grid, Qt::LeftButton, {}, at(middle));
    clock.advance(500ms);
    ASSERT_EQ(grid->movingId(), "a");
    move(middle + QPointF(90, 100));
    move(middle + QPointF(40, 0));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, at(middle + QPointF(40, 0)));
    EXPECT_TRUE(changes.isEmpty());

    const QPointF strip(100, (10 + 10 / 60.0) * 80 - 5);
    QTest::mousePress(grid, Qt::LeftButton, {}, at(strip));
    ASSERT_EQ(grid->resizingId(), "a");
    move(strip + QPointF(0, 60));
    move(strip);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, at(strip));
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

namespace {

// Each channel of `mid` lies between `from` and `to`, and it is neither end.
bool isBetween(QColor from, QColor mid, QColor to) {
    const auto within = [](int a, int m, int b) { return std::min(a, b) <= m && m <= std::max(a, b); };
    return mid != from && mid != to && within(from.red(), mid.red(), to.red()) &&
           within(from.green(), mid.green(), to.green()) && within(from.blue(), mid.blue(), to.blue());
}

} // namespace

TEST_F(DaysTimeGridTest, BlockFadesRunFromWhatIsShown) {
    make({anActivity().id("past").on(kDay).at(QTime(7, 0)).until(QTime(8, 0)),
          anActivity().id("a").on(kDay).at(QTime(11, 0)).until(QTime(12, 0))},
         3);
    const auto pixelAt = [this](QPointF point) { return grid->grab().toImage().pixelColor(at(point)); };
    const auto advance = [this](std::chrono::milliseconds by) {
        clock.advance(by);
        processPendingEvents();
    };

    // A past block is dimmed from its first paint, not faded into it.
    const QPointF inPast(120, 7 * 80 + 60);
    const QColor past = pixelAt(inPast);
    advance(300ms);
    EXPECT_EQ(pixelAt(inPast), past);

    // The completion button fades in over 150 ms and out again.
    const QPointF middle(100, 11.5 * 80);
    move(middle, Qt::NoButton);
    const std::optional<QRectF> button = grid->completionButton();
    ASSERT_TRUE(button);
    // Inside the circle, clear of the check mark.
    const QPointF ring(button->left() + 3, button->center().y());
    const QColor without = pixelAt(ring);
    advance(75ms);
    const QColor appearing = pixelAt(ring);
    advance(100ms);
    const QColor shown = pixelAt(ring);
    EXPECT_NE(shown, without);
    EXPECT_TRUE(isBetween(without, appearing, shown)) << appearing.name().toStdString();

    // Picking the block up dims it to 0.88 over 200 ms, hides the button and lifts it on a glow of
    // its colour, seen in the gap under its card.
    const QPointF inCard(120, 11 * 80 + 60);
    const QPointF underCard(120, 12 * 80 - 3);
    const QColor solid = pixelAt(inCard);
    const QColor flat = pixelAt(underCard);
    QTest::mousePress(grid, Qt::LeftButton, {}, at(middle));
    advance(500ms);
    ASSERT_EQ(grid->movingId(), "a");
    EXPECT_EQ(pixelAt(inCard), solid);
    EXPECT_NE(pixelAt(underCard), flat);
    advance(100ms);
    const QColor dimming = pixelAt(inCard);
    advance(150ms);
    const QColor dimmed = pixelAt(inCard);
    EXPECT_TRUE(isBetween(solid, dimming, dimmed)) << dimming.name().toStdString();
    QTest::keyClick(grid, Qt::Key_Escape);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, at(middle));
    processPendingEvents();
    // Dropped where it was, it runs back from the dimmed look.
    advance(100ms);
    EXPECT_TRUE(isBetween(dimmed, pixelAt(inCard), solid));
    advance(150ms);
    EXPECT_EQ(pixelAt(inCard), solid);
}

TEST_F(DaysTimeGridTest, TheBottomStripResizesWithoutLeavingTheDay) {
    make({anActivity().id("e").on(kDay).at(QTime(20, 0)).until(QTime(21, 0))}, 1);
    const QPointF strip(100, 21 * 80 - 5);
    QTest::mousePress(grid, Qt::LeftButton, {}, at(strip));
    ASSERT_EQ(grid->resizingId(), "e");
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    processPendingEvents();
    grid->installEventFilter(&counter);
    move(strip + QPointF(0, 30));
    processPendingEvents();
    // The moving bottom repaints.
    EXPECT_GE(counter.paints, 1);
    // The bar fades in over 150 ms.
    const QRectF block = grid->blocksOfDay(0).front().rect;
    const QPointF bar(block.center().x(), 21 * 80 + 30 - 8);
    const auto pixelAt = [this](QPointF point) { return grid->grab().toImage().pixelColor(at(point)); };
    const QColor before = pixelAt(bar);
    clock.advance(75ms);
    const QColor fading = pixelAt(bar);
    clock.advance(100ms);
    EXPECT_TRUE(isBetween(before, fading, pixelAt(bar))) << fading.name().toStdString();
    grid->removeEventFilter(&counter);
    move(strip + QPointF(0, 1000));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, at(strip + QPointF(0, 1000)));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].start, QDateTime(kDay, QTime(20, 0)));
    EXPECT_EQ(changes[0].end, QDateTime(kDay, QTime(23, 59)));
}

TEST_F(DaysTimeGridTest, AMoveNearTheEdgeScrollsTheEnclosingView) {
    make({anActivity().id("a").on(kDay).at(QTime(9, 0)).until(QTime(10, 0))}, 3, true, true);
    area->verticalScrollBar()->setValue(int(grid->widgetPointAt(QPointF(0, 8 * 80)).y()));
    processPendingEvents();
    const QPointF middle(100, 9.5 * 80);
    QTest::mousePress(grid, Qt::LeftButton, {}, at(middle));
    clock.advance(500ms);
    ASSERT_EQ(grid->movingId(), "a");
    // Into the bottom 80 px of the viewport.
    const QPoint nearBottom = grid->mapFrom(area->viewport(), QPoint(100, area->viewport()->height() - 10));
    move(grid->gridPointAt(nearBottom));
    ASSERT_TRUE(grid->autoScroller());
    EXPECT_EQ(grid->autoScroller()->direction(), 1);
    const int before = area->verticalScrollBar()->value();
    const double topBefore = grid->dragTop();
    grid->autoScroller()->tick();
    grid->autoScroller()->tick();
    EXPECT_EQ(area->verticalScrollBar()->value(), before + 28);
    // The block follows the view.
    EXPECT_DOUBLE_EQ(grid->dragTop(), topBefore + 28);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, nearBottom);
    EXPECT_FALSE(grid->autoScroller()->isRunning());
    ASSERT_EQ(changes.size(), 1);
}

// A block that starts above the part of the grid in view shows its title at the top of that
// part, as a block cut at the bottom keeps its own; scrolled back, the title returns to the
// block's top. Step by step the screen shows what a fresh paint shows: no title is left behind
// where it was held.
TEST_F(DaysTimeGridTest, ABlockStartingAboveTheViewKeepsItsTitleInItsVisiblePart) {
    make({anActivity().id("long").title("Quarterly planning").on(kDay).at(QTime(8, 0)).until(QTime(12, 0))},
         3, true, true);
    const QRectF block = grid->blocksOfDay(0).front().rect;
    const auto onScreen = [&] {
        return scope->screen()->grabWindow(scope->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto fresh = [&] { return scope->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    // Pixels of a band of the card, from its left edge to its middle, that stand out from the
    // card's plain fill: the title's ink.
    const auto inkIn = [&](const QImage &shot, double top, double bottom) {
        const QColor fill = shot.pixelColor(grid->mapTo(scope, at(QPointF(block.center().x(), 11.5 * 80))));
        int ink = 0;
        for (double y = top; y < bottom; ++y) {
            for (double x = block.left() + 2; x < block.center().x(); ++x) {
                const QColor p = shot.pixelColor(grid->mapTo(scope, at(QPointF(x, y))));
                if (std::abs(p.red() - fill.red()) + std::abs(p.green() - fill.green()) +
                        std::abs(p.blue() - fill.blue()) >
                    120)
                    ++ink;
            }
        }
        return ink;
    };
    QScrollBar *bar = area->verticalScrollBar();
    for (const double hour : {7.5, 8.25, 9.0, 10.5, 11.0, 9.75, 7.5}) {
        SCOPED_TRACE(hour);
        bar->setValue(int(grid->widgetPointAt(QPointF(0, hour * 80)).y()));
        processPendingEvents();
        const double top = grid->gridPointAt(grid->mapFrom(area->viewport(), QPointF(0, 0))).y();
        const QImage shot = onScreen();
        const double titleTop = std::max(top, block.top());
        EXPECT_GT(inkIn(shot, titleTop, titleTop + 22), 20) << "no title where the card comes into view";
        if (top > block.top() + 30) {
            EXPECT_EQ(inkIn(shot, top + 40, block.bottom() - 10), 0) << "a title left behind";
        }
        EXPECT_TRUE(shot == fresh()) << "the screen differs from a fresh paint";
    }
}

// At rest the now line's pulse repaints its dot's halo a dozen times a second, not the whole
// width of the grid at the display's rate.
TEST_F(DaysTimeGridTest, ThePulseRepaintsOnlyTheHaloOfTheNowLine) {
    make({anActivity().id("a").on(kDay).at(QTime(8, 0)).until(QTime(10, 0))}, 3);
    grid->setNow(clock.now());
    runDisplayFrames(clock, 100ms);
    PaintRecorder recorder(grid);
    runDisplayFrames(clock, 1s);
    EXPECT_GE(recorder.paints.size(), 8) << "the dot still breathes";
    EXPECT_LE(recorder.paints.size(), 13);
    // The dot sits at the start of today's column, on 09:00.
    const QPoint dot = at(QPointF(DaysGridMath::kTimeColumn, 9 * DaysGridMath::kHourHeight));
    const QRect painted = recorder.painted().boundingRect();
    EXPECT_TRUE(painted.contains(dot));
    // The 12 px dot and the 16 px reach of its glow on each side.
    EXPECT_LE(painted.width(), 50) << "painted " << painted.width() << " x " << painted.height();
    EXPECT_LE(painted.height(), 50);
}

// A block's colour is worked out with the layout; a change of look must reach it.
TEST_F(DaysTimeGridTest, BlocksTakeTheColoursOfANewLook) {
    make({anActivity().id("event").on(kDay).at(QTime(10, 0)).until(QTime(11, 0)).type(ActivityType::event)},
         1);
    const QPoint inside = at(grid->blocksOfDay(0).front().rect.center() + QPointF(-40, 20));
    const auto pixel = [&](QWidget &widget) { return widget.grab().toImage().pixelColor(inside); };
    const QColor light = pixel(*grid);

    scope->setTheme(AppThemeBuilder::darkTheme());
    processPendingEvents();
    const QColor switched = pixel(*grid);

    UiScope fresh;
    fresh.setTheme(AppThemeBuilder::darkTheme());
    auto *dark = new DaysTimeGrid(clock, true);
    dark->setDays(kDay, 1);
    dark->setData(activities, {});
    dark->setBottomSpacing(0);
    fresh.setContent(dark);
    fresh.resize(scope->size());
    fresh.show();
    processPendingEvents();
    EXPECT_NE(switched, light);
    EXPECT_EQ(switched, pixel(*dark));
}
