/*
 * Checks a timeline pill in three ways: the look computed from its state, the pixels it paints,
 * and the animation between two looks. The look tests compare colours and opacities directly,
 * without painting. The paint tests draw on a white image and treat every pixel that is not white
 * as ink, so they measure how far the row, the progress fill and the strike-through reach. The
 * animation is asked for its look at explicit times, so no clock has to run.
 */
#include "shared/widgets/timeline/block/timeline_pill_card.h"

#include "app/theme/fade_level.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

const QColor kItem(40, 120, 220);

// Builds a default pill and lets the caller alter it through a callback, so a case spells out just
// the fields it depends on. Calling an empty std::function throws, hence the check before the
// call.
TimelinePillCard pill(const std::function<void(TimelinePillCard &)> &change = {}) {
    TimelinePillCard card{
        .title = QStringLiteral("Standup"), .icon = AppIcons::kDefaultActivity, .color = kItem};
    if (change) {
        change(card);
    }
    return card;
}

TEST(TimelinePillCardTest, StatesChooseBorderFillAndCheckbox) {
    const AppColors &c = AppColors::light();
    struct Case {
        const char *name;
        TimelinePillCard card;
        QColor border;
        // Tells only whether the fill differs from the raised surface; the exact blend is checked
        // further down for the dark looks.
        bool tinted;
        double checkbox;
    };
    const Case cases[] = {
        {"plain_open", pill(), faded(c.border, FadeLevel::half), false, 0},
        {"hovered_shows_empty_checkbox", pill([](auto &p) { p.isHovered = true; }),
         faded(c.border, FadeLevel::half), false, 1},
        {"completed_shows_checkbox_unhovered", pill([](auto &p) { p.isCompleted = true; }),
         faded(c.border, FadeLevel::half), false, 1},
        {"related_light_highlight", pill([](auto &p) { p.isRelated = true; }), faded(kItem, FadeLevel::soft),
         true, 0},
        {"selected_and_related_strong_wins", pill([](auto &p) { p.isSelected = p.isRelated = true; }),
         faded(kItem, FadeLevel::strong), true, 0},
        {"database_pill_ignores_highlight_and_checkbox", pill([](auto &p) {
             // Three states that would each change the look are set at once, to show that plain
             // overrides them all.
             p.plain = true;
             p.isSelected = p.isHovered = p.isCompleted = true;
         }),
         faded(c.border, FadeLevel::half), false, 0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        const auto look = k.card.look(c);
        EXPECT_EQ(look.border, k.border);
        EXPECT_EQ(look.background != c.raisedSurface, k.tinted);
        EXPECT_DOUBLE_EQ(look.checkboxOpacity, k.checkbox);
    }
    // Pills stand on the raised surface of each look, not on the cards' surface.
    for (const AppColors *colors : {&AppColors::dark(), &AppColors::black()}) {
        EXPECT_EQ(pill().look(*colors).background, colors->raisedSurface);
        // The tint is the item's colour blended over the surface with the alpha of the faint
        // level, so it follows each look's own surface.
        EXPECT_EQ(pill([](auto &p) { p.isSelected = true; }).look(*colors).background,
                  blendColors(colors->raisedSurface, kItem, faded(kItem, FadeLevel::faint).alphaF()));
    }
}

// The x range of pixels whose colour differs from the white page, on row `y`.
std::pair<int, int> inkRange(const QImage &image, int y) {
    // Both ends stay -1 on a row without ink. The lower bounds on the first column in the test
    // below then fail, so a pill that paints nothing cannot pass.
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) != qRgb(255, 255, 255)) {
            if (first < 0) {
                first = x;
            }
            last = x;
        }
    }
    return {first, last};
}

TEST(TimelinePillCardTest, ARowRunsPastANarrowPillButNeverBeyond338) {
    const AppColors &c = AppColors::light();
    struct Case {
        const char *name;
        bool flipped;
        QString title;
        double pillLeft;
    };
    const QString longTitle =
        QStringLiteral("A title that is much longer than three hundred pixels of thirteen "
                       "pixel text could ever hold on one line");
    const Case cases[] = {
        {"short_title_runs_right", false, QStringLiteral("Standup"), 100},
        {"long_title_is_cut", false, longTitle, 100},
        {"flipped_runs_left", true, longTitle, 600},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        QImage image(800, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // The pill is far narrower than its row, so ink well beyond the box can come only from the
        // row running out of it.
        const QRectF box(k.pillLeft, 0, 12.5, 40);
        pill([&](auto &p) {
            p.title = k.title;
            p.flipped = k.flipped;
        }).paint(painter, box, c);
        painter.end();
        const auto [first, last] = inkRange(image, 20);
        if (k.flipped) {
            // A flipped row is anchored at the pill's right edge, 612.5, and may reach left to
            // 612.5 - 338 = 274.5. The last check makes sure that it does run out, starting left
            // of 400.
            EXPECT_LE(last, box.right() + 1);
            EXPECT_GE(first, box.right() - 338 - 1);
            EXPECT_LT(first, box.left() - 200);
        } else {
            EXPECT_GE(first, box.left() - 1);
            EXPECT_LE(last, box.left() + 338 + 1);
            // This holds for the short title too: with the box ending at 112.5, its ink must go
            // past 132.5.
            EXPECT_GT(last, box.right() + 20);
        }
    }
}

TEST(TimelinePillCardTest, ProgressFillsItsShareFromTheLeft) {
    const AppColors &c = AppColors::light();
    struct Case {
        const char *name;
        std::optional<double> progress;
        bool quarterIn;
        bool halfIn;
    };
    // The samples lie at 80 and 200 of 400 px, that is at 20 and 50 percent. A quarter fills up to
    // 100, so it covers the first and not the second. Without progress both must be white, so the
    // pill's own light fill has to match the page.
    const Case cases[] = {
        {"none", std::nullopt, false, false}, {"quarter", 0.25, true, false}, {"full", 1.0, true, true}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        QImage image(400, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // An empty title keeps the row out of the sampled points.
        pill([&](auto &p) {
            p.title.clear();
            p.progress = k.progress;
        }).paint(painter, QRectF(0, 0, 400, 40), c);
        painter.end();
        EXPECT_EQ(image.pixel(80, 20) != qRgb(255, 255, 255), k.quarterIn);
        EXPECT_EQ(image.pixel(200, 20) != qRgb(255, 255, 255), k.halfIn);
    }
}

TEST(TimelinePillAnimationTest, RunsFromTheShownLookAndSettles) {
    const AppColors &c = AppColors::light();
    const QDateTime start(QDate(2026, 6, 10), QTime(9, 0));
    TimelinePillAnimation animation;
    const auto open = pill().look(c);
    const auto done = pill([](auto &p) { p.isCompleted = true; }).look(c);

    animation.setTarget(open, start);
    EXPECT_EQ(animation.lookAt(start), open); // first show is instant

    // Checkbox and check run side by side from the same start but over different times, so 75 ms
    // is 75 / 150 = 0.5 for one and 75 / 200 = 0.375 for the other.
    animation.setTarget(done, start);
    const auto midway = animation.lookAt(start.addMSecs(75));
    EXPECT_DOUBLE_EQ(midway.checkboxOpacity, 0.5); // 150 ms
    EXPECT_DOUBLE_EQ(midway.checkOpacity, 0.375);  // 200 ms
    // The checkbox is finished at 150 ms, but the animation counts as running until its slowest
    // part ends at 200.
    EXPECT_TRUE(animation.isRunning(start.addMSecs(150)));
    EXPECT_EQ(animation.lookAt(start.addMSecs(200)), done);
    EXPECT_FALSE(animation.isRunning(start.addMSecs(200)));

    // Turned back half way, it starts from what is shown.
    animation.setTarget(open, start.addMSecs(275));
    // By 275 ms the completed look had settled, so at the moment of the new target the checkbox
    // still shows fully and does not jump to the open look's 0.
    EXPECT_DOUBLE_EQ(animation.lookAt(start.addMSecs(275)).checkboxOpacity, 1);
}

} // namespace

namespace {

// Whether some row of the title's area is inked all the way along, as a struck-through line is.
bool hasLineAcrossTitle(const QImage &image, int left, int right) {
    // The inner loop leaves a row at its first white pixel. Plain letters have gaps between them,
    // so only a continuous stroke keeps a row full from left to right.
    for (int y = 0; y < image.height(); ++y) {
        bool full = true;
        for (int x = left; x <= right && full; ++x) {
            full = image.pixel(x, y) != qRgb(255, 255, 255);
        }
        if (full) {
            return true;
        }
    }
    return false;
}

TEST(TimelinePillCardTest, ACompletedTitleIsStruckThrough) {
    const AppColors &c = AppColors::light();
    for (const bool completed : {false, true}) {
        SCOPED_TRACE(completed ? "completed" : "open");
        QImage image(600, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // A pill narrower than its icon, so only the title's own ink lies right of it.
        pill([&](auto &p) {
            p.title = QStringLiteral("Standup meeting");
            p.isCompleted = completed;
        }).paint(painter, QRectF(100, 0, 12.5, 40), c);
        // With the title starting at 132, the span from 134 to 190 stays 2 px inside it at the
        // start and ends before its first 60 px are over. It also begins right of the pill, which
        // ends at 112.5, so the border cannot pass for a stroke.
        painter.end();
        // The title starts 32 px into the row and is longer than 60 px.
        EXPECT_EQ(hasLineAcrossTitle(image, 100 + 34, 100 + 90), completed);
    }
}

} // namespace
