#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/scroll/axis_scroll_physics.h"
#include "shared/widgets/scroll/smooth_scroll_behavior.h"
#include "shared/widgets/ui_scope.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace std::chrono_literals;

namespace {

class SmoothScrollBehaviorTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnimationClock::set(&clock);
        area = std::make_unique<QScrollArea>();
        area->resize(200, 200);
        auto *content = new QWidget;
        content->resize(2000, 2000);
        area->setWidget(content);
    }
    void TearDown() override {
        area.reset();
        AnimationClock::set(nullptr);
    }

    ManualClock clock;
    std::unique_ptr<QScrollArea> area;
};

// Counts the paints a widget gets.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

} // namespace

TEST_F(SmoothScrollBehaviorTest, ThinBarsAndMouseDragsDoNotScroll) {
    auto *behavior = SmoothScrollBehavior::install(area.get());
    area->show();
    EXPECT_EQ(area->verticalScrollBar()->sizeHint().width(), SmoothScrollBehavior::kThickness);
    EXPECT_FALSE(behavior->isThumbShown());

    QTest::mousePress(area->viewport(), Qt::LeftButton, {}, QPoint(100, 150));
    QTest::mouseMove(area->viewport(), QPoint(100, 20));
    QTest::mouseRelease(area->viewport(), Qt::LeftButton, {}, QPoint(100, 20));
    EXPECT_EQ(area->verticalScrollBar()->value(), 0);
}

// A thumb fades in over 300 ms as its own axis scrolls, stays 600 ms after the last step and
// fades out over 300 ms; the other axis's thumb stays away.
TEST_F(SmoothScrollBehaviorTest, EachAxisThumbFadesInAndOutWithItsOwnScrolling) {
    auto *behavior = SmoothScrollBehavior::install(area.get());
    area->show();
    struct Step {
        std::chrono::milliseconds after;
        double vertical;
    };
    area->verticalScrollBar()->setValue(300);
    EXPECT_EQ(behavior->thumbOpacity(Qt::Vertical), 0) << "it fades in, it does not jump";
    const Step steps[] = {{150ms, 0.5}, {150ms, 1.0}, {299ms, 1.0}, {1ms, 1.0}, {150ms, 0.5}, {150ms, 0.0}};
    for (const Step &step : steps) {
        clock.advance(step.after);
        EXPECT_NEAR(behavior->thumbOpacity(Qt::Vertical), step.vertical, 0.01);
        EXPECT_EQ(behavior->thumbOpacity(Qt::Horizontal), 0);
    }

    // Scrolling again while it fades out turns it round from where it stands.
    area->horizontalScrollBar()->setValue(100);
    clock.advance(600ms);
    clock.advance(150ms);
    ASSERT_NEAR(behavior->thumbOpacity(Qt::Horizontal), 0.5, 0.01);
    area->horizontalScrollBar()->setValue(200);
    clock.advance(75ms);
    EXPECT_NEAR(behavior->thumbOpacity(Qt::Horizontal), 0.75, 0.01);
    EXPECT_EQ(behavior->thumbOpacity(Qt::Vertical), 0);
}

// While a thumb fades only its bar repaints; once faded nothing repaints at rest.
TEST_F(SmoothScrollBehaviorTest, AFadedThumbCostsNoPaints) {
    SmoothScrollBehavior::install(area.get());
    area->show();
    QScrollBar *bar = area->verticalScrollBar();
    PaintCounter barPaints, viewportPaints;
    bar->installEventFilter(&barPaints);
    bar->setValue(300);
    QCoreApplication::processEvents();
    area->viewport()->installEventFilter(&viewportPaints);
    clock.advance(150ms);
    QCoreApplication::processEvents();
    EXPECT_GE(barPaints.paints, 1);
    EXPECT_EQ(viewportPaints.paints, 0);
    clock.advance(2s);
    QCoreApplication::processEvents();
    const int settled = barPaints.paints;
    clock.advance(5s);
    QCoreApplication::processEvents();
    EXPECT_EQ(barPaints.paints, settled);
    // What shows through the bar is painted with it: a longer list beneath a faded bar costs
    // neither, and the bar's next move shows its thumb again.
    area->widget()->resize(2000, 4000);
    QCoreApplication::processEvents();
    EXPECT_EQ(barPaints.paints, settled) << "a new range";
    bar->setValue(600);
    clock.advance(150ms);
    QCoreApplication::processEvents();
    EXPECT_GT(barPaints.paints, settled) << "a move";
}

// Each axis physics clamps its own axis only; a view that clamps both asks for both.
TEST_F(SmoothScrollBehaviorTest, AxisPhysicsClampOnlyTheirOwnAxis) {
    SmoothScrollBehavior *behavior = AxisScrollPhysics::horizontalOnly(area.get());
    EXPECT_FALSE(behavior->bouncesAlong(Qt::Horizontal));
    EXPECT_TRUE(behavior->bouncesAlong(Qt::Vertical));
    EXPECT_EQ(AxisScrollPhysics::verticalOnly(area.get()), behavior) << "one behaviour per view";
    EXPECT_FALSE(behavior->bouncesAlong(Qt::Vertical));
    EXPECT_FALSE(behavior->bouncesAlong(Qt::Horizontal));

    QScrollArea list;
    EXPECT_TRUE(SmoothScrollBehavior::install(&list)->bouncesAlong(Qt::Vertical)) << "ordinary lists bounce";
}

// The bars are as thick as the interface's scale makes 8 pixels, and follow it when it changes.
TEST_F(SmoothScrollBehaviorTest, TheBarsThicknessFollowsTheInterfaceScale) {
    UiScope scope;
    scope.resize(300, 300);
    scope.setScale(1.25);
    QScrollArea *inScope = area.release();
    scope.setContent(inScope);
    SmoothScrollBehavior::install(inScope);
    scope.show();
    EXPECT_EQ(inScope->verticalScrollBar()->sizeHint().width(), 10);
    EXPECT_EQ(inScope->horizontalScrollBar()->sizeHint().height(), 10);
    scope.setScale(1.0);
    EXPECT_EQ(inScope->verticalScrollBar()->sizeHint().width(), 8);
}
