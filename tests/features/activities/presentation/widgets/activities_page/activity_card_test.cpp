/*
 * Checks what an activity card says and paints, and how a sideways drag or wheel gesture completes
 * the activity. The card tests build a card from an activity and an environment of theme, texts
 * and locale, then read its answers or its pixels. The swipe tests run on a clock moved by hand:
 * movement adds up to an offset, which is weighed against a threshold taken from the width, and
 * once the gesture ends the offset runs back to zero. The tests that swipe therefore set the width
 * first and advance the clock to see the card return.
 */
#include "core/clock/manual_clock.h"
#include "core/l10n/app_localizations.h"
#include "features/activities/presentation/widgets/activities_page/activity_card.h"
#include "features/activities/presentation/widgets/activities_page/swipe_to_complete_card.h"
#include "shared/animations/animation_clock.h"
#include "support/activity_builder.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// An environment holds pointers to the rig's theme and to the texts passed in, so the rig has to
// outlive each environment in use.
struct CardRig {
    AppTheme theme = AppThemeBuilder::lightTheme();
    std::unique_ptr<AppLocalizations> en = lookupAppLocalizations(u"en");
    std::unique_ptr<AppLocalizations> ru = lookupAppLocalizations(u"ru");
    ActivityCardEnvironment environment(const AppLocalizations &texts) const {
        // The locale follows the texts passed in, so one rig serves both languages; whatever is
        // not "ru" gets en_US.
        return {.theme = &theme, .texts = &texts, .locale = texts.localeName() == u"ru" ? "ru_RU" : "en_US"};
    }
};

// The due date is the start of its day, while both times are full moments, so an end can lie on
// another date than its start.
Activity timed(QDateTime start, std::optional<QDateTime> end) {
    return anActivity().with([&](Activity::Fields &f) {
        f.dueDate = start.date().startOfDay();
        f.dueTime = start;
        f.endTime = end;
    });
}

TEST(ActivityCardTest, TimeTextReadsStartEndAndDuration) {
    CardRig rig;
    const QDate day(2026, 3, 4);
    struct Case {
        const char *name;
        QDateTime start;
        std::optional<QDateTime> end;
        QString en, ru;
    };
    // The end's date is printed only where the end falls on another day, as for 00:15 on 5 March.
    // A zero part is left out of the duration, yet a length of nothing still reads 0min.
    const Case cases[] = {
        {"start alone", QDateTime(day, QTime(9, 0)), std::nullopt, "09:00", "09:00"},
        {"hours and minutes", QDateTime(day, QTime(9, 0)), QDateTime(day, QTime(10, 30)),
         "09:00–10:30 (1h 30min)", "09:00–10:30 (1ч 30мин)"},
        {"whole hours", QDateTime(day, QTime(9, 0)), QDateTime(day, QTime(11, 0)), "09:00–11:00 (2h)",
         "09:00–11:00 (2ч)"},
        {"exactly 59 minutes", QDateTime(day, QTime(9, 0)), QDateTime(day, QTime(9, 59)),
         "09:00–09:59 (59min)", "09:00–09:59 (59мин)"},
        {"end equals start", QDateTime(day, QTime(9, 0)), QDateTime(day, QTime(9, 0)), "09:00–09:00 (0min)",
         "09:00–09:00 (0мин)"},
        {"past midnight", QDateTime(day, QTime(23, 30)), QDateTime(day.addDays(1), QTime(0, 15)),
         "23:30–5 Mar 00:15 (45min)", "23:30–5 мар. 00:15 (45мин)"},
        // Stored before such ends went on the next day: still past midnight.
        {"past midnight, the end on the start's day", QDateTime(day, QTime(23, 50)),
         QDateTime(day, QTime(0, 20)), "23:50–5 Mar 00:20 (30min)", "23:50–5 мар. 00:20 (30мин)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ActivityCard::timeText(timed(c.start, c.end), rig.environment(*rig.en)), c.en);
        EXPECT_EQ(ActivityCard::timeText(timed(c.start, c.end), rig.environment(*rig.ru)), c.ru);
    }
    // A date without a time gives empty text, which lets the subtitle drop the time together with
    // its separator.
    EXPECT_EQ(ActivityCard::timeText(anActivity().on(day), rig.environment(*rig.en)), QString());

    // With an end date of its own the end time is where the activity ends that day: an end before
    // the start counts down.
    const Activity spanning = timed(QDateTime(day, QTime(9, 0)), QDateTime(day, QTime(8, 30)))
                                  .copyWith({.endDate = day.addDays(2).startOfDay()});
    // Unlike the 23:50–00:20 row, the end is not carried to the next day: 08:30 less 09:00 is -30
    // minutes, and no date is printed.
    EXPECT_EQ(ActivityCard::timeText(spanning, rig.environment(*rig.en)), "09:00–08:30 (-30min)");

    // A series keeps its first occurrence's times; a later occurrence ends on the day after its own.
    const Activity nightly = anActivity().daily().startingOn(day).with([&](Activity::Fields &f) {
        f.dueTime = QDateTime(day, QTime(23, 50));
        f.endTime = QDateTime(day.addDays(1), QTime(0, 20));
    });
    // The card's day, 20 March, takes the place of the stored 4 March; the end keeps its distance
    // of one day and so reads 21 Mar.
    EXPECT_EQ(
        ActivityCard({.activity = nightly, .day = QDate(2026, 3, 20)}, rig.environment(*rig.en)).subtitle(),
        "23:50–21 Mar 00:20 (30min)");
}

TEST(ActivityCardTest, SubtitleJoinsTimeAndParentAndFollowsTheUsersTimeFormat) {
    CardRig rig;
    ActivityCardEnvironment environment = rig.environment(*rig.en);
    // A formatter in the environment replaces the default 24-hour text, so 14:00 reads 2:00 PM.
    environment.formatTime = [](const QDateTime &time) { return time.toString("h:mm AP"); };
    const Activity activity = timed(QDateTime(QDate(2026, 3, 4), QTime(14, 0)), std::nullopt);
    EXPECT_EQ(
        ActivityCard({.activity = activity, .day = QDate(2026, 3, 4), .parentTitle = "Trip"}, environment)
            .subtitle(),
        "2:00 PM  ·  ↳ Trip");
    // The dot stands only between two parts: a parent alone keeps just its arrow, and with neither
    // part the subtitle is empty.
    EXPECT_EQ(ActivityCard({.activity = anActivity(), .parentTitle = "Trip"}, environment).subtitle(),
              "↳ Trip");
    EXPECT_EQ(ActivityCard({.activity = anActivity()}, environment).subtitle(), QString());
}

TEST(ActivityCardTest, MinimumHeightRisesAtThirtyTitleCharactersOrADescription) {
    CardRig rig;
    struct Case {
        const char *name;
        Activity activity;
        double height;
    };
    const Case cases[] = {
        {"29 characters", anActivity().title(QString(29, 'x')), 54},
        {"30 characters", anActivity().title(QString(30, 'x')), 58},
        {"description", anActivity().with([](auto &f) { f.description = "notes"; }), 58},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ActivityCard::minimumHeight(c.activity), c.height);
        ActivityCard card({.activity = c.activity}, rig.environment(*rig.en));
        // The minimum is a floor for the layout: at 360 px the card may come out taller, but not
        // lower.
        EXPECT_GE(card.heightFor(360), c.height);
    }
}

TEST(ActivityCardTest, AccentPrefersTheCallerThenTheStoredColourThenTheType) {
    const AppColors &colors = AppColors::light();
    EXPECT_EQ(ActivityCard::accentFor(anActivity().habit(), colors), QColor::fromRgba(0xFF34C759));
    EXPECT_EQ(ActivityCard::accentFor(anActivity().type(ActivityType::task), colors),
              QColor::fromRgba(0xFFFF9500));
    EXPECT_EQ(ActivityCard::accentFor(anActivity().type(ActivityType::event), colors),
              QColor::fromRgba(0xFF007AFF));
    // Type colours come from the palette passed in, so the same event has another blue in the dark
    // one.
    EXPECT_EQ(ActivityCard::accentFor(anActivity().type(ActivityType::event), AppColors::dark()),
              QColor::fromRgba(0xFF0A84FF));
    // A peer may send more than 32 bits; only the ARGB word counts.
    const Activity coloured = anActivity().with([](auto &f) { f.colorValue = 0x7FFF112233LL; });
    // The low 32 bits of 0x7FFF112233 are 0xFF112233: the 7F above them is dropped and the alpha
    // stays FF.
    EXPECT_EQ(ActivityCard::accentFor(coloured, colors), QColor::fromRgba(0xFF112233));
    EXPECT_EQ(ActivityCard::accentFor(coloured, colors, QColor(Qt::red)), QColor(Qt::red));
}

TEST(ActivityCardTest, CheckBoxOnlyOnWiderWindowsAndProgressOnlyWhileOpen) {
    CardRig rig;
    ActivityCardEnvironment environment = rig.environment(*rig.en);
    const QRectF rect(0, 0, 360, 60);
    // An empty rectangle means no check box, which is what the environment's default size class
    // gives.
    EXPECT_TRUE(ActivityCard({.activity = anActivity()}, environment).checkBoxRect(rect).isEmpty());
    environment.sizeClass = WindowSizeClass::medium;
    const QRectF box = ActivityCard({.activity = anActivity()}, environment).checkBoxRect(rect);
    EXPECT_EQ(box.size(), QSizeF(22, 22));
    EXPECT_NEAR(box.right(), 360 - 16, 0.01);

    // A half fill paints the left half in the accent; a completed card shows none.
    const auto pixelAt = [&](bool completed, double progress, int x) {
        // With a blank title on a white background, a sampled pixel that is not white comes from
        // the fill. Half of 360 px ends at 180, so x 100 lies inside it and x 250 outside.
        QImage image(360, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        ActivityCard({.activity = anActivity().title(""),
                      .backgroundColor = QColor(Qt::white),
                      .completed = completed,
                      .progress = progress},
                     environment)
            .paint(painter, rect);
        return image.pixelColor(x, 5);
    };
    EXPECT_NE(pixelAt(false, 0.5, 100), QColor(Qt::white));
    EXPECT_EQ(pixelAt(false, 0.5, 250), QColor(Qt::white));
    EXPECT_EQ(pixelAt(true, 0.5, 100), QColor(Qt::white));
    EXPECT_NE(pixelAt(false, 1.0, 340), QColor(Qt::white));
}

class SwipeToCompleteCardTest : public ::testing::Test {
protected:
    void SetUp() override { AnimationClock::set(&clock); }
    // The animation clock is set through a static call and points into this fixture, so it has to
    // be cleared before the fixture's clock is destroyed.
    void TearDown() override { AnimationClock::set(nullptr); }

    // A drag made of small steps, as a mouse sends it.
    void drag(SwipeToCompleteCard &swipe, QPointF total, int steps = 10) {
        // Each move is the distance from the one before, not a position.
        swipe.pointerDown();
        for (int i = 0; i < steps; ++i)
            swipe.pointerMove(total / steps, 4);
        swipe.pointerUp();
    }

    ManualClock clock;
    int completions = 0;
};

TEST_F(SwipeToCompleteCardTest, ThresholdIsAThirdOfTheWidthWithinLimits) {
    // The third is 33 per cent: 400 px gives 132. A width of 150 would give 49.5 and is raised to
    // 80, and 1000 would give 330 and is cut to 200.
    EXPECT_EQ(SwipeToCompleteCard::thresholdFor(150), 80);
    EXPECT_EQ(SwipeToCompleteCard::thresholdFor(1000), 200);
    EXPECT_NEAR(SwipeToCompleteCard::thresholdFor(400), 132, 1e-9);
}

TEST_F(SwipeToCompleteCardTest, CompletesAtTheThresholdEitherWayButNotOnePixelShort) {
    struct Case {
        const char *name;
        double dx;
        int completions;
    };
    const Case cases[] = {{"right at T", 80, 1},
                          {"left at T", -80, 1},
                          {"right at T-1", 79, 0},
                          {"left at T-1", -79, 0},
                          {"far past T", 300, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The counter and the card start afresh in each row while the clock runs on, since the
        // spring back is timed from the release.
        completions = 0;
        SwipeToCompleteCard swipe(Qt::green, [this] { ++completions; });
        swipe.setWidth(150);
        // Eight steps keep the sums exact in binary, 80 / 8 being 10 and 79 / 8 being 9.875, so
        // rounding cannot decide a case that lies one pixel from the threshold.
        drag(swipe, {c.dx, 0}, 8);
        EXPECT_EQ(completions, c.completions);
        // The card always springs back, in 220 ms.
        EXPECT_TRUE(swipe.isSpringingBack());
        // 219 ms is still on the way and 221 ms is past the end, which brackets the 220 ms without
        // relying on the exact last moment.
        clock.advance(219ms);
        EXPECT_NE(swipe.offset(), 0);
        clock.advance(2ms);
        EXPECT_EQ(swipe.offset(), 0);
    }
}

TEST_F(SwipeToCompleteCardTest, ADiagonalDragStaysWithTheList) {
    SwipeToCompleteCard swipe(Qt::green, [this] { ++completions; });
    swipe.setWidth(150);
    swipe.pointerDown();
    EXPECT_FALSE(swipe.pointerMove({30, 15}, 4)); // 30 ≤ 2.5 × 15
    EXPECT_EQ(swipe.offset(), 0);
    EXPECT_TRUE(swipe.pointerMove({20, 0}, 4)); // 50 > 37.5 now: clearly sideways
    // The offset includes the 30 px moved before the card claimed the drag, so the card catches up
    // with the pointer.
    EXPECT_EQ(swipe.offset(), 50);
}

TEST_F(SwipeToCompleteCardTest, GrabbingDuringTheSpringBackContinuesFromThere) {
    SwipeToCompleteCard swipe(Qt::green, [this] { ++completions; });
    swipe.setWidth(150);
    drag(swipe, {60, 0});
    clock.advance(50ms);
    // The offset in mid-flight depends on the easing curve, so it is read here rather than written
    // down; the asserts make sure the card really was on its way.
    const double caught = swipe.offset();
    ASSERT_GT(caught, 0);
    ASSERT_LT(caught, 60);
    swipe.pointerDown();
    swipe.pointerMove({10, 0}, 4);
    EXPECT_FALSE(swipe.isSpringingBack());
    EXPECT_NEAR(swipe.offset(), caught + 10, 1e-9);
    // Half a second is well past the 220 ms, so a spring back that was still running would have
    // moved the card by now.
    clock.advance(500ms);
    EXPECT_NEAR(swipe.offset(), caught + 10, 1e-9);
    // This takes the offset to caught + 90, over the threshold of 80. The first drag stopped at
    // 60, so the one completion belongs to this release.
    swipe.pointerMove({80, 0}, 4);
    swipe.pointerUp();
    EXPECT_EQ(completions, 1);
}

TEST_F(SwipeToCompleteCardTest, WheelSwipeEndsOnItsEndPhaseOrAfterSilence) {
    SwipeToCompleteCard swipe(Qt::green, [this] { ++completions; });
    swipe.setWidth(150);
    // Vertical wheel steps belong to the list.
    EXPECT_FALSE(swipe.wheel({}, {0, -120}, false));
    // Two notches: 80 px, ended by 150 ms of silence.
    EXPECT_TRUE(swipe.wheel({}, {120, 0}, false));
    // The second notch starts the 150 ms of silence anew, so completion comes 250 ms after the
    // first notch.
    clock.advance(100ms);
    EXPECT_TRUE(swipe.wheel({}, {120, 0}, false));
    clock.advance(149ms);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(swipe.offset(), 80);
    clock.advance(1ms);
    EXPECT_EQ(completions, 1);
    // Long enough for the 220 ms spring back, so the next gesture starts from zero.
    clock.advance(300ms);
    EXPECT_EQ(swipe.offset(), 0);
    // A touchpad gesture short of T ends on its phase and only springs back.
    EXPECT_TRUE(swipe.wheel({-40, 2}, {}, false));
    // -40 and -39 add up to -79, one pixel short; the true marks the end of the gesture, so no
    // silence is waited for.
    EXPECT_TRUE(swipe.wheel({-39, 0}, {}, true));
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(swipe.isSpringingBack());
}

} // namespace
