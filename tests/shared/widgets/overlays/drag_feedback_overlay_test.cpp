/*
 * Checks the image that follows the pointer during a drag: where it lies on the window's overlay
 * host, how its hot spot maps to the pointer, what a move repaints and how it ends. The fixture
 * fills an 800 by 600 window with a page, and its tests show a feedback and mostly move it by
 * global positions. One widget records repainted regions, another gives the host an ordinary entry
 * to mask to. Ending has two steps: finish(), or the loss of the context, takes the feedback off
 * the host at once, and the object itself goes with the deferred deletes that settle() sends.
 */
#include "shared/widgets/overlays/drag_feedback_overlay.h"
#include "shared/widgets/overlays/overlay_entry.h"
#include "shared/widgets/overlays/overlay_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

namespace {

// Remembers every region it was asked to repaint.
class RecordingPage final : public QWidget {
public:
    using QWidget::QWidget;
    // Grows by union until a test empties it, so it must be cleared right before the move under
    // examination.
    QRegion painted;

protected:
    void paintEvent(QPaintEvent *event) override {
        painted += event->region();
        QPainter(this).fillRect(event->rect(), Qt::white);
    }
};

// A small entry in the corner, the kind the host masks to.
class CornerEntry final : public OverlayEntry {
public:
    using OverlayEntry::OverlayEntry;
    // Ignores the host's size and covers 10 to 49 on both axes: the tests use (20, 20) as a point
    // inside and (300, 300) as one outside.
    QRect placement(QSize) const override { return QRect(10, 10, 40, 40); }
};

class DragFeedbackOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(800, 600);
        page = new RecordingPage(&window);
        page->setGeometry(window.rect());
        window.show();
        settle();
    }

    static void settle() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        // processEvents() called from a test leaves deleteLater() requests pending, so they are
        // sent explicitly; the checks that a QPointer has become null rely on it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Takes a logical size: {120, 40} at ratio 2.0 makes 240 by 80 pixels that still count as 120
    // by 40.
    static QPixmap solid(QSize size, QColor color, qreal ratio = 1.0) {
        QPixmap image(size * ratio);
        image.setDevicePixelRatio(ratio);
        image.fill(color);
        return image;
    }

    QPoint global(QPoint inWindow) const { return window.mapToGlobal(inWindow); }

    QWidget window;
    RecordingPage *page = nullptr;
};

TEST_F(DragFeedbackOverlayTest, LiesOnTheHostAboveEntriesAndItsHotSpotFollowsThePointer) {
    auto *host = OverlayHost::of(page);
    auto *entry = new CornerEntry;
    host->insert(entry);

    QPointer feedback = DragFeedbackOverlay::show(page, solid({120, 40}, Qt::red, 2.0), QPoint(30, 10));
    ASSERT_TRUE(feedback);
    EXPECT_EQ(feedback->parentWidget(), host);
    EXPECT_TRUE(feedback->isVisible());
    // Logical size at any device pixel ratio.
    EXPECT_EQ(feedback->size(), QSize(120, 40));

    // A step of one pixel and two points by the edges. At (5, 590) the corner lands at (-25, 580),
    // so the image may hang outside the window and is not pushed back in.
    for (QPoint at : {QPoint(200, 150), QPoint(201, 150), QPoint(5, 590), QPoint(790, 3)}) {
        feedback->moveTo(global(at));
        EXPECT_EQ(feedback->pos(), at - QPoint(30, 10));
        EXPECT_EQ(feedback->globalHotSpot(), global(at));
    }

    // Over the corner entry and over a newer one.
    feedback->moveTo(global({20, 20}));
    // Inserted while the feedback is up, so the host has to keep the feedback last among its
    // children, which is the top of the stacking order.
    auto *newer = new CornerEntry;
    host->insert(newer);
    const auto siblings = host->children();
    EXPECT_GT(siblings.indexOf(feedback), siblings.indexOf(entry));
    EXPECT_GT(siblings.indexOf(feedback), siblings.indexOf(newer));

    // A new image keeps its hot spot at the pointer.
    feedback->setImage(solid({60, 20}, Qt::blue), QPoint(5, 5));
    // The pointer is still at (20, 20), and less the new hot spot (5, 5) that gives (15, 15).
    EXPECT_EQ(feedback->geometry(), QRect(QPoint(15, 15), QSize(60, 20)));
}

TEST_F(DragFeedbackOverlayTest, TakesNoInputWhileUpAndTheLayerGetsItsMaskBackAfter) {
    auto *host = OverlayHost::of(page);
    auto *entry = new CornerEntry;
    host->insert(entry);
    EXPECT_EQ(window.childAt(20, 20), entry);
    EXPECT_EQ(window.childAt(300, 300), page);

    QPointer feedback = DragFeedbackOverlay::show(page, solid({200, 200}, Qt::red), QPoint(0, 0));
    feedback->moveTo(global({250, 250}));
    // Clicks and wheel turns under the feedback reach the page beneath.
    EXPECT_EQ(window.childAt(300, 300), page);
    // The entry lies here, yet the page is hit: during a drag the whole layer lets input through,
    // not just the feedback.
    EXPECT_EQ(window.childAt(20, 20), page);
    EXPECT_TRUE(host->showsFeedback());

    feedback->finish();
    EXPECT_FALSE(host->showsFeedback());
    // Asked before settle(), so the mask has to return within finish() and not with the later
    // deletion.
    EXPECT_EQ(window.childAt(20, 20), entry);
    EXPECT_EQ(window.childAt(300, 300), page);
    settle();
    EXPECT_FALSE(feedback);
}

TEST_F(DragFeedbackOverlayTest, AMoveRepaintsOnlyWhereItWasAndWhereItIs) {
    QPointer feedback = DragFeedbackOverlay::show(page, solid({100, 30}, Qt::red), QPoint(10, 10));
    feedback->moveTo(global({100, 100}));
    settle();

    const QRect before = feedback->geometry();
    // Emptied after the first move has settled, so only the second one is recorded. It goes from
    // (90, 90) to (130, 100), with the hot spot at (10, 10).
    page->painted = {};
    feedback->moveTo(global({140, 110}));
    settle();
    const QRect after = feedback->geometry();
    EXPECT_FALSE(page->painted.isEmpty());
    // Whatever is left after taking away both places was repainted needlessly.
    EXPECT_TRUE((page->painted - QRegion(before) - QRegion(after)).isEmpty())
        << page->painted.boundingRect().width();
    feedback->finish();
}

TEST_F(DragFeedbackOverlayTest, PaintsItsImageOverThePageAtItsOpacity) {
    QPointer feedback = DragFeedbackOverlay::show(page, solid({40, 40}, Qt::red, 2.0), QPoint(0, 0));
    feedback->moveTo(global({100, 100}));
    settle();

    const QImage full = window.grab().toImage();
    const qreal ratio = full.devicePixelRatio();
    // pixelColor() counts device pixels, so the logical point is multiplied by the ratio of the
    // grabbed image.
    const auto at = [&](const QImage &image, QPoint p) { return image.pixelColor(p * ratio); };
    EXPECT_EQ(at(full, {120, 120}), QColor(Qt::red));
    EXPECT_EQ(at(full, {150, 150}), QColor(Qt::white));

    feedback->setOpacity(0.5);
    const QColor half = at(window.grab().toImage(), {120, 120});
    EXPECT_NEAR(half.red(), 255, 2);
    // Red has no green and the white page has 255, so half of each gives about 128, while the red
    // channel stays full.
    EXPECT_NEAR(half.green(), 128, 3);

    // A value that is not a number falls back to full opacity.
    feedback->setOpacity(std::nan(""));
    EXPECT_EQ(feedback->opacity(), 1.0);
    feedback->finish();
}

TEST_F(DragFeedbackOverlayTest, GoesWithItsContext) {
    auto *view = new QWidget(page);
    view->setGeometry(50, 50, 200, 200);
    view->show();
    QPointer feedback = DragFeedbackOverlay::show(view, solid({40, 40}, Qt::red), QPoint(0, 0));
    auto *host = OverlayHost::of(page);
    // The host belongs to the window and outlives the view, so it can still be asked after the
    // context is gone.
    delete view;
    EXPECT_FALSE(host->showsFeedback());
    settle();
    EXPECT_FALSE(feedback);
}

TEST(DragFeedbackImageTest, BlankImageMatchesTheWindowsPixelRatio) {
    QWidget context;
    const QPixmap image = DragFeedbackOverlay::blankImage(&context, QSizeF(10.5, 4));
    EXPECT_EQ(image.devicePixelRatio(), context.devicePixelRatioF());
    // The size may be rounded up to whole pixels but not down: at ratio 1, a width of 10.5 needs
    // 11 pixels.
    EXPECT_GE(image.deviceIndependentSize().width(), 10.5);
    EXPECT_EQ(image.toImage().pixelColor(0, 0).alpha(), 0);
}

} // namespace
