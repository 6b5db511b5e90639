/*
 * Drives a TimelineCanvas inside a UiScope and checks what comes out of it: the moment asked for
 * by a double click or Enter, the day headers, and how much the idle marker repaints. Positions
 * are content coordinates at 50 px an hour and 1200 px a day, so with seven days before the base
 * day, that day starts at 7 * 1200 = 8400. A viewport point is the content point less the scroll
 * offset, times the interface scale.
 */
#include "shared/widgets/timeline/timeline_canvas.h"

#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/timeline/header/timeline_day_header.h"
#include "shared/widgets/timeline/timeline_metrics.h"
#include "shared/widgets/ui_scope.h"
#include "support/paint_recorder.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace {

const QDate kBase(2026, 6, 10);

class TimelineCanvasTest : public testing::Test {
protected:
    // Hands a fresh canvas to the fixture's scope on each call, so a loop can start every case
    // from the same state. Now is fixed at 10:30 on the base day, which makes that day count as
    // today whatever the real date is.
    TimelineCanvas *make(double scale = 1) {
        auto *canvas = new TimelineCanvas;
        canvas->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        canvas->setDays(kBase, 7, 7);
        canvas->setContentHeight(600);
        canvas->setNow(QDateTime(kBase, QTime(10, 30)));
        scope.setScale(scale);
        scope.setContent(canvas);
        scope.resize(1200, 500);
        scope.show();
        return canvas;
    }

    UiScope scope;
};

TEST_F(TimelineCanvasTest, DoubleClickBelowTheBandAsksToCreateAtThatQuarter) {
    struct Case {
        const char *name;
        double scale;
        QPointF content;
        std::optional<QDateTime> expected;
    };
    // At 50 px an hour, 20 px are 24 minutes, so 9:24 snaps to 9:30, while 48 px are 57.6 minutes
    // and carry from 13 to 14:00.
    const Case cases[] = {
        {"base_day_morning", 1, {8400 + 9 * 50 + 20, 200}, QDateTime(kBase, QTime(9, 30))},
        {"late_in_the_hour_carries", 1, {8400 + 13 * 50 + 48, 120}, QDateTime(kBase, QTime(14, 0))},
        {"scaled_view_maps_back_to_content",
         1.25,
         {8400 + 12 * 50 + 20, 300},
         QDateTime(kBase, QTime(12, 30))},
        {"in_the_band_nothing", 1, {8400 + 100, 40}, std::nullopt},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        TimelineCanvas *canvas = make(k.scale);
        QSignalSpy created(canvas, &TimelineCanvas::createRequested);
        canvas->setScroll(8200, 50);
        // Points above 70 are in the band only while the content is not scrolled down.
        if (!k.expected) {
            // With the scroll at 50, content y 40 would land at -10, outside the viewport, so this
            // case needs the unscrolled view.
            canvas->setScroll(8200, 0);
        }
        // In the scaled case (9020, 300) less the scroll (8200, 50) is (820, 250), and times 1.25
        // that is (1025, 312.5) in the viewport.
        const QPointF local = (k.content - QPointF(canvas->scrollX(), canvas->scrollY())) * k.scale;
        QTest::mouseDClick(canvas->viewport(), Qt::LeftButton, {}, local.toPoint());
        // This has to stop the test on a mismatch, because at(0) below needs a recorded signal.
        ASSERT_EQ(created.count(), k.expected ? 1 : 0);
        if (k.expected) {
            EXPECT_EQ(created.at(0).at(0).toDateTime(), *k.expected);
        }
    }
}

TEST_F(TimelineCanvasTest, EnterCreatesAtTheMiddleOfTheView) {
    TimelineCanvas *canvas = make();
    QSignalSpy created(canvas, &TimelineCanvas::createRequested);
    // The view is 1200 wide: its middle lies 600 px right of the scroll position, at 12:00.
    canvas->setScroll(8400, 0);
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Return);
    ASSERT_EQ(created.count(), 1);
    const QDateTime at = created.at(0).at(0).toDateTime();
    EXPECT_EQ(at.date(), kBase);
    EXPECT_NEAR(at.time().hour() * 60 + at.time().minute(), 12 * 60, 15);
}

TEST_F(TimelineCanvasTest, HeadersAreNamedByOffsetAndOnlyTodaySaysSo) {
    TimelineCanvas *canvas = make();
    // A scroll of 8000 puts the start of the base day 400 px into the view. The next day's line at
    // 9600 falls at 1600, past the 1200 px viewport, yet its header must already carry its label.
    canvas->setScroll(8400 - 400, 0);
    auto *today = canvas->findChild<TimelineDayHeader *>(QStringLiteral("day_header_0"));
    auto *before = canvas->findChild<TimelineDayHeader *>(QStringLiteral("day_header_-7"));
    auto *tomorrow = canvas->findChild<TimelineDayHeader *>(QStringLiteral("day_header_1"));
    ASSERT_TRUE(today && before && tomorrow);
    EXPECT_TRUE(today->isVisible());
    EXPECT_EQ(today->label(), QStringLiteral("Today"));
    EXPECT_TRUE(today->isToday());
    // Centred on the line where the day starts.
    EXPECT_EQ(today->geometry(), QRect(400 - 60, 0, 120, 20));
    EXPECT_EQ(tomorrow->label(), QStringLiteral("11 Jun"));
    EXPECT_FALSE(before->isVisible()); // far outside the viewport

    // A base day a month away shows no "Today" at all.
    canvas->setDays(kBase.addMonths(1), 2, 2);
    // The five days run from 8 to 12 July while now stays on 10 June, so none of them is today.
    for (TimelineDayHeader *header : canvas->dayHeaders()) {
        canvas->setScroll(0, 0);
        EXPECT_NE(header->label(), QStringLiteral("Today")) << header->objectName().toStdString();
    }
    EXPECT_EQ(canvas->dayHeaders().size(), 5);

    canvas->setDays(kBase, 1, 1);
    canvas->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    canvas->setScroll(1200 - 400, 0);
    // With one day before it, the base day starts at 1200 and again sits 400 px into the view. The
    // header is looked up afresh after setDays; its name holds the offset from the base day, not a
    // date.
    auto *russianToday = canvas->findChild<TimelineDayHeader *>(QStringLiteral("day_header_0"));
    ASSERT_NE(russianToday, nullptr);
    EXPECT_EQ(russianToday->label(), QStringLiteral("Сегодня"));
}

// At rest the only change is the current-time marker's pulse: it repaints the marker's glow, a
// few dozen pixels square, a dozen times a second, never the viewport at display rate.
TEST(TimelineCanvasPulseTest, APulseFrameRepaintsOnlyTheGlowOfTheMarker) {
    for (const double scale : {1.0, 1.25}) {
        SCOPED_TRACE(scale);
        ManualClock clock(QDateTime(kBase, QTime(10, 30)));
        // The clock is local to this loop pass but registered globally, so it must be unregistered
        // before the pass ends. The inner block destroys the scope first, while the clock is still
        // in place.
        AnimationClock::set(&clock);
        {
            UiScope scope;
            auto *canvas = new TimelineCanvas;
            canvas->setDays(kBase, 7, 7);
            canvas->setContentHeight(600);
            scope.setScale(scale);
            scope.setContent(canvas);
            scope.resize(1200, 500);
            scope.show();
            // 10:30 on the base day stands in the middle of the view.
            canvas->setScroll(7 * 1200 + 10.5 * 50 - 600 / scale, 0);
            // At scale 1.25 half the view is 480 content px, so the scroll is 8925 - 480 = 8445.
            canvas->setNow(clock.now());
            runDisplayFrames(clock, std::chrono::milliseconds(100));

            // Attached only after the first 100 ms of frames, so that paints from showing and
            // scrolling are not counted.
            PaintRecorder recorder(canvas->viewport());
            runDisplayFrames(clock, std::chrono::seconds(1));
            EXPECT_GE(recorder.paints.size(), 8) << "the marker still breathes";
            EXPECT_LE(recorder.paints.size(), 13)
                << "at the steps the eye can tell, not at the display's rate";
            // The dot's centre sits on the band's lower edge at the current time.
            const QPointF dot((*canvas->nowX() - canvas->scrollX() + 1) * scale,
                              TimelineMetrics::kBandBottom * scale);
            // The bounding rectangle joins the paints of the whole second, so a single stray
            // repaint elsewhere would stretch it past the limit, which is 57 px at scale 1.25.
            const QRect painted = recorder.painted().boundingRect();
            EXPECT_TRUE(painted.contains(dot.toPoint()));
            EXPECT_LE(painted.width(), qCeil(44 * scale) + 2)
                << "painted " << painted.width() << " x " << painted.height();
            EXPECT_LE(painted.height(), qCeil(44 * scale) + 2);
        }
        AnimationClock::set(nullptr);
    }
}

} // namespace
