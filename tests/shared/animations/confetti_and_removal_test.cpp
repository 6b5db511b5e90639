/*
 * Drives a confetti burst and a column with collapsing rows through a manual clock, so that their
 * timing is checked to the millisecond without real waiting. The fixture installs the clock and
 * shows a page in a 400 by 400 window; a test puts its widget on that page, advances the clock and
 * reads positions, callbacks and clicks. Widgets deleted later go away when a test sends the
 * deferred deletions itself. The particle arithmetic is checked on its own, without a window.
 */
#include "shared/animations/animated_removal_column.h"
#include "shared/animations/confetti_animation.h"

#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"
#include "support/hang_guard.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

class AnimatedPiecesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is installed before any widget is shown, so the animations of the tests run on
        // it from their start.
        AnimationClock::set(&clock);
        scope.resize(400, 400);
        page = new QWidget;
        scope.setContent(page);
        scope.show();
        // The clicks are sent to the native window, which has to be on screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&scope, test_support::kHangGuardMs));
    }
    // The installed pointer leads to a member of this fixture and must not outlive it.
    void TearDown() override { AnimationClock::set(nullptr); }

    // Declared before the scope, so it is destroyed after the widgets that may still use it.
    ManualClock clock;
    UiScope scope;
    QWidget *page = nullptr;
};

TEST(ConfettiParticle, StartsAtTheOriginAndIsThrownOffTheTopByTheEnd) {
    double next = 0;
    // A source of draws that gives 0 each time makes the burst the same on every run.
    const auto particles = ConfettiParticle::burst({0.5, 0.5}, [&] { return next; });
    ASSERT_EQ(particles.size(), 30u);
    for (const ConfettiParticle &p : particles)
        EXPECT_EQ(p.centreAt(0, {200, 100}), QPointF(100, 50));
    ConfettiParticle up = particles.front();
    up.vx = 0;
    up.vy = -3;
    // With a height of 100 this is 50 - 120 + 25 = -45, which lies above the top edge at 0.
    EXPECT_DOUBLE_EQ(up.centreAt(1, {200, 100}).y(), -45) << "0.5 H - 1.2 H + 0.25 H";
    // The position is worked out from the time alone; asking for it does not move the particle on.
    EXPECT_DOUBLE_EQ(up.vy, -3);
    EXPECT_DOUBLE_EQ(particles.front().vy, -1) << "a draw of 0 throws as gently as it can";
}

TEST_F(AnimatedPiecesTest, ConfettiLetsClicksThroughAndCompletesOnceAfter800Ms) {
    auto *button = new QPushButton(QStringLiteral("Done"), page);
    button->setGeometry(100, 100, 200, 200);
    button->show();
    QSignalSpy clicked(button, &QPushButton::clicked);
    int completed = 0;
    // Sent to the window and not to the button, so that Qt picks the receiver and an overlay
    // taking the mouse would be noticed. This first click proves that the point hits the button.
    QTest::mouseClick(scope.windowHandle(), Qt::LeftButton, {}, QPoint(200, 200));
    ASSERT_EQ(clicked.count(), 1) << "without confetti";
    QPointer<ConfettiAnimation> burst = ConfettiAnimation::play(page, {0.5, 0.5}, [&] { ++completed; });
    clock.advance(200ms);
    QTest::mouseClick(scope.windowHandle(), Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(clicked.count(), 2) << "the click reached the page beneath";
    // 200 + 599 = 799 ms, the last moment before the end; one more millisecond completes it.
    clock.advance(599ms);
    EXPECT_EQ(completed, 0);
    clock.advance(1ms);
    EXPECT_EQ(completed, 1);
    // Another full run's time must not call the callback again.
    clock.advance(800ms);
    EXPECT_EQ(completed, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(burst);
}

// Makes a row the first time its key is asked for and hands out the same widget afterwards, as the
// column is expected to keep it. The map holds plain pointers, so the key of a row the column has
// deleted must not be asked for again.
QList<AnimatedRemovalColumn::Child> rows(QHash<QString, QWidget *> &made,
                                         const std::vector<const char *> &keys) {
    QList<AnimatedRemovalColumn::Child> children;
    for (const char *key : keys) {
        const QString k = QString::fromLatin1(key);
        if (!made.contains(k)) {
            auto *row = new QLineEdit(k);
            // The fixed height gives the expected numbers: three rows are 120 high, two are 80.
            row->setFixedHeight(40);
            made.insert(k, row);
        }
        children.append({k, made[k]});
    }
    return children;
}

TEST_F(AnimatedPiecesTest, ARemovedRowCollapsesWhileTheOthersKeepTheirWidgets) {
    auto *column = new AnimatedRemovalColumn(page);
    column->setGeometry(0, 0, 400, 120);
    column->show();
    QHash<QString, QWidget *> made;
    column->setChildren(rows(made, {"a", "b", "c"}));
    auto *b = static_cast<QLineEdit *>(column->widgetFor(QStringLiteral("b")));
    b->setText(QStringLiteral("typed"));
    column->setChildren(rows(made, {"b", "c"}));
    EXPECT_EQ(column->widgetFor(QStringLiteral("b")), b) << "the same widget, state and all";
    EXPECT_EQ(b->text(), QStringLiteral("typed"));
    EXPECT_EQ(column->height(), 120) << "nothing moved yet";
    // Halfway through a collapse that is over by 280 ms. The wide range below leaves the curve of
    // the animation open.
    clock.advance(140ms);
    // Laying out by hand brings the rows to the clock's new time without waiting for a frame.
    column->relayout();
    const double v = *column->collapseValue(QStringLiteral("a"));
    EXPECT_GT(v, 0.3);
    EXPECT_LT(v, 0.7);
    // At a value of 0.5 the shrinking row is still 20 high, and the row after it starts there.
    EXPECT_EQ(b->y(), qRound(40 * v)) << "the rows below move up as it shrinks";
    clock.advance(140ms);
    column->relayout();
    // An empty value means that the column no longer holds the row.
    EXPECT_FALSE(column->collapseValue(QStringLiteral("a")));
    EXPECT_EQ(b->y(), 0);
    EXPECT_EQ(column->height(), 80);
}

TEST_F(AnimatedPiecesTest, AnUpdateThatAddsARowShowsEverythingAtOnce) {
    auto *column = new AnimatedRemovalColumn(page);
    column->setGeometry(0, 0, 400, 120);
    column->show();
    QHash<QString, QWidget *> made;
    column->setChildren(rows(made, {"a", "b", "c"}));
    // This starts a collapse that is still running when the next update adds a row.
    column->setChildren(rows(made, {"b", "c"}));
    made.remove(QStringLiteral("a"));
    column->setChildren(rows(made, {"b", "c", "d"}));
    QStringList keys;
    for (const auto &entry : column->entries()) {
        EXPECT_FALSE(entry.collapsing);
        keys << entry.key;
    }
    EXPECT_EQ(keys, QStringList({"b", "c", "d"}));
    EXPECT_EQ(column->height(), 120);
}

// However rows leave, one gone from the column is neither seen nor clicked: a row removed while the
// row it follows still collapses behind an earlier one is dropped with it, widget and all.
TEST_F(AnimatedPiecesTest, ARowThatLeftIsNeverLeftBehindOnTheColumn) {
    // The time counts from the step before, not from the start: 0, 100 and 200 ms put the third
    // removal at 300 ms.
    struct Step {
        std::chrono::milliseconds after;
        // A vector, not an initializer list: the list's array would end with the case table's line.
        std::vector<const char *> keys;
    };
    struct Case {
        const char *name;
        std::vector<Step> steps;
        QStringList shown;
    };
    const Case cases[] = {
        {"one row", {{0ms, {"a", "c", "d", "e", "f", "g", "h"}}}, {"a", "c", "d", "e", "f", "g", "h"}},
        {"two neighbours 100 ms apart",
         {{0ms, {"a", "c", "d", "e", "f", "g", "h"}}, {100ms, {"a", "d", "e", "f", "g", "h"}}},
         {"a", "d", "e", "f", "g", "h"}},
        {"three neighbours at 0, 100 and 300 ms",
         {{0ms, {"a", "c", "d", "e", "f", "g", "h"}},
          {100ms, {"a", "d", "e", "f", "g", "h"}},
          {200ms, {"a", "e", "f", "g", "h"}}},
         {"a", "e", "f", "g", "h"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *column = new AnimatedRemovalColumn(page);
        column->setGeometry(0, 0, 400, 320);
        column->show();
        QHash<QString, QWidget *> made;
        column->setChildren(rows(made, {"a", "b", "c", "d", "e", "f", "g", "h"}));
        // Taken before any row leaves, because the plain pointers in the map cannot tell whether a
        // widget was deleted.
        QHash<QString, QPointer<QWidget>> widgets;
        for (auto it = made.begin(); it != made.end(); ++it)
            widgets.insert(it.key(), it.value());
        for (const Step &step : c.steps) {
            clock.advance(step.after);
            column->setChildren(rows(made, step.keys));
        }
        for (auto it = widgets.begin(); it != widgets.end(); ++it) {
            // A row that left may be deleted already or still exist, but it has to be hidden at
            // once, even while its place collapses.
            if (c.shown.contains(it.key()) || !it.value()) continue;
            EXPECT_FALSE(it.value()->isVisible()) << it.key().toStdString() << " is gone yet seen";
        }
        // Longer than a whole collapse, so the last row to leave is finished too.
        clock.advance(400ms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList keys;
        for (const auto &entry : column->entries())
            keys << entry.key;
        EXPECT_EQ(keys, c.shown);
        for (auto it = widgets.begin(); it != widgets.end(); ++it)
            EXPECT_EQ(!it.value().isNull(), c.shown.contains(it.key())) << it.key().toStdString();

        // The first row moved to the second place, where the last row to leave stood when it left:
        // a click there reaches the row shown there.
        QStringList moved = c.shown;
        // From a, c, d the order becomes c, a, d; row a then spans 40 to 80, and the point at 60
        // is its middle.
        moved.move(0, 1);
        QList<AnimatedRemovalColumn::Child> children;
        for (const QString &key : moved)
            children.append({key, made[key]});
        column->setChildren(children);
        EXPECT_EQ(column->childAt(QPoint(200, 40 + 20)), made[QStringLiteral("a")]);
        EXPECT_EQ(column->height(), 40 * c.shown.size());
        // The page is shared by the cases, so the column goes before the next one is made.
        delete column;
    }
}

} // namespace
