// Scrolling the block editor as a shown window paints it, and the widget between the title and
// the blocks.
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/document/image_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/presentation/editor/editor_block_views.h"
#include "shared/animations/animation_clock.h"
#include "shared/utils/easing.h"
#include "shared/widgets/scroll/scroll_bar_fade.h"

#include <QApplication>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "support/task_runner.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

// Everything the view was asked to paint since the last take.
class RegionRecorder final : public QObject {
public:
    QRegion take() { return std::exchange(m_painted, QRegion()); }
    void add(const QRegion &region) { m_painted += region; }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) m_painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }

private:
    QRegion m_painted;
};

// A live widget over an image row, in a colour of its own.
class SwatchWidget final : public BlockRowWidget {
public:
    using BlockRowWidget::BlockRowWidget;
    void setBlock(const BlockPtr &) override {}

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(200, 40, 90)); }
};

// Image rows 90 px high with a live widget while they are near the screen.
class SwatchRowView final : public BlockRowView {
public:
    double heightForWidth(const BlockRowContext &context, double) const override {
        return context.view.px(90);
    }
    void paint(QPainter &painter, const QRectF &rect, const BlockRowContext &) const override {
        painter.fillRect(rect, QColor(30, 120, 200));
    }
    WidgetPolicy widgetPolicy(const BlockRowContext &) const override { return WidgetPolicy::whileVisible; }
    BlockRowWidget *createWidget(const BlockRowContext &, QWidget *parent) const override {
        return new SwatchWidget(parent);
    }
};

void wheel(QWidget *view, int angle, QPointF at) {
    QWheelEvent event(at, view->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &event);
}

// A shown window, painted through its backing store as on a screen, not rendered afresh.
class EditorScrollTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnimationClock::set(&clock);
        BlockRowViewFactory factory = BlockRowViewFactory::standard();
        factory.add(BlockKind::image, [] { return std::make_unique<SwatchRowView>(); });
        view.setBlockRowViews(std::move(factory));
        view.resize(1000, 600);
        view.installEventFilter(&painted);
    }
    void TearDown() override { AnimationClock::set(nullptr); }
    void open(BlockList blocks) {
        view.open(EditorDocument::create(std::move(blocks)), u"Title"_qs);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QApplication::setActiveWindow(&view);
        view.setFocus();
        frame();
        painted.take();
    }
    // The next frame of the window: what was asked to be repainted, painted into its backing store.
    void frame() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    QImage onScreen() {
        return view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Rendered afresh; its paint is not one of the window's.
    QImage fresh() {
        const QRegion before = painted.take();
        QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        painted.take();
        painted.add(before);
        return image;
    }
    QPointF margin() const { return QPointF(view.width() - 40, view.height() / 2.0); }
    QRect bar() const { return view.findChild<QScrollBar *>()->geometry(); }

    ManualClock clock;
    KnowledgeBlockEditorView view{clock};
    RegionRecorder painted;
};

BlockList mixedPage(int count) {
    BlockList blocks;
    for (int i = 0; i < count; ++i) {
        if (i % 7 == 3) {
            blocks << ImageBlock::create(u"img%1"_qs.arg(i), u"d"_qs);
        } else {
            // Lines of different lengths, so estimated and measured heights differ.
            blocks << TextBlock::create(u"Paragraph %1 "_qs.arg(i) + u"words "_qs.repeated(i % 5 * 40),
                                        {.id = u"b%1"_qs.arg(i)});
        }
    }
    return blocks;
}

TEST_F(EditorScrollTest, AWheelStepRepaintsOnlyTheStripThatComesIntoView) {
    open(mixedPage(400));
    view.state().activateBlock(u"b5"_qs, 3);
    frame();
    painted.take();
    const int step = 60; // one notch, three lines of 20 px

    struct Case {
        const char *name;
        int angle;
    };
    for (const Case &c : {Case{"down", -120}, Case{"down again", -120}, Case{"up", 120}}) {
        SCOPED_TRACE(c.name);
        const double before = view.scrollOffset();
        wheel(&view, c.angle, margin());
        frame();
        EXPECT_DOUBLE_EQ(view.scrollOffset(), before + (c.angle < 0 ? step : -step));
        const QRect strip = c.angle < 0 ? QRect(0, view.height() - step, view.width(), step)
                                        : QRect(0, 0, view.width(), step);
        EXPECT_EQ(painted.take().subtracted(bar()), QRegion(strip).subtracted(bar()));
        // The pixels moved and the strip painted are what a fresh paint of the view shows: no
        // trail of the caret, no seam where rows were measured as they came into view.
        EXPECT_EQ(onScreen(), fresh());
    }
}

// The editor draws its own bar; it looks and fades like every list's.
TEST_F(EditorScrollTest, ItsBarIsThinAndItsThumbShowsOnlyWhileThePageScrolls) {
    open(mixedPage(400));
    auto *bar = view.findChild<QScrollBar *>();
    const ScrollBarFade *fade = ScrollBarFade::of(bar);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(bar->width(), ScrollBarFade::kThickness);
    EXPECT_EQ(fade->opacity(), 0);
    wheel(&view, -120, margin());
    clock.advance(300ms);
    EXPECT_NEAR(fade->opacity(), 1, 0.01);
    clock.advance(900ms);
    EXPECT_EQ(fade->opacity(), 0);
}

// The bar takes its width from the page's column, which steps aside by half of it: when a
// deleted block and its undo make the bar go and come back, nothing painted for the other column
// stays on screen.
TEST_F(EditorScrollTest, TheBarGoingAndComingBackRepaintsTheColumnItMoved) {
    open({TextBlock::create(u"Above"_qs, {.id = u"above"_qs}),
          TextBlock::create(u"words "_qs.repeated(2000), {.id = u"long"_qs}),
          TextBlock::create(u"Below"_qs, {.id = u"below"_qs})});
    const QScrollBar *bar = view.findChild<QScrollBar *>();
    ASSERT_FALSE(bar->isHidden()) << "the long paragraph fits the window";
    struct Step {
        const char *name;
        std::function<void()> act;
        bool barShown;
    };
    const Step steps[] = {
        {"the long block deleted", [&] { view.state().deleteBlockById(u"long"_qs); }, false},
        {"its deletion undone", [&] { view.state().undo(); }, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        frame();
        ASSERT_EQ(!bar->isHidden(), step.barShown);
        EXPECT_EQ(onScreen(), fresh());
    }
}

TEST_F(EditorScrollTest, RowsMeasuredAboveTheScreenDoNotShiftWhatItShows) {
    open(mixedPage(30000));
    // Far down the page, where the rows above have only estimated heights (idle slices measure
    // from the top and get nowhere near while the test runs).
    view.scrollTo(view.documentLayout().totalHeight() * 0.9);
    frame();
    ASSERT_LT(view.documentLayout().measuredCount(), 20000);
    const int measured = view.documentLayout().measuredCount();
    painted.take();
    for (int i = 0; i < 4; ++i) {
        wheel(&view, 120, margin());
        frame();
    }
    EXPECT_GT(view.documentLayout().measuredCount(), measured) << "rows came into view from above";
    EXPECT_LT(painted.take().subtracted(bar()).boundingRect().height(), view.height())
        << "each step painted a strip (and the clear scroll bar's track)";
    EXPECT_EQ(onScreen(), fresh());
}

TEST_F(EditorScrollTest, LiveWidgetsMoveWithTheirRowsAndAJumpPaintsTheWholeView) {
    open(mixedPage(60));
    view.state().activateBlock(u"b0"_qs, 0);
    for (int i = 0; i < 3; ++i) {
        wheel(&view, -120, margin());
        frame();
    }
    const auto widgets = view.findChildren<SwatchWidget *>();
    ASSERT_FALSE(widgets.isEmpty());
    for (auto *widget : widgets) {
        const BlockRowWidget *live = widget;
        bool found = false;
        for (const auto &block : view.state().document()->blocks()) {
            if (view.blockViews().widgetFor(block->id()) != live) continue;
            found = true;
            EXPECT_EQ(widget->geometry(), view.blockViews().blockRect(block->id())->toAlignedRect());
        }
        EXPECT_TRUE(found);
    }
    EXPECT_EQ(onScreen(), fresh());
    EXPECT_EQ(bar().top(), 0) << "the scroll bar stays where it is";

    painted.take();
    view.scrollTo(1e9);
    frame();
    EXPECT_EQ(painted.take().boundingRect().height(), view.height());
    EXPECT_EQ(onScreen(), fresh());
}

// A panel of a fixed height with one field, standing in for a database row's properties.
struct Panel {
    explicit Panel(int height) : widget(new QWidget) {
        auto *column = new QVBoxLayout(widget);
        column->setContentsMargins(0, 0, 0, 0);
        field = new QLineEdit;
        column->addWidget(field);
        column->addStretch();
        widget->setFixedHeight(height);
    }
    QWidget *widget;
    QLineEdit *field;
};

TEST_F(EditorScrollTest, TheWidgetBelowTheTitleSitsAboveTheBlocksAndScrollsWithThem) {
    Panel panel(120);
    view.setBelowTitleWidget(panel.widget);
    open(mixedPage(80));
    ASSERT_EQ(panel.widget->parentWidget(), &view);
    const QRect slot = panel.widget->geometry();
    EXPECT_EQ(slot.height(), 120);

    // Below the title: a click just above the panel is on the title.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(slot.left() + 5, slot.top() - 20));
    EXPECT_TRUE(view.isTitleLive());
    // Above the first block, whose hits are still right.
    view.state().activateBlock(u"b0"_qs, 4);
    const QRectF caret = *view.caretRect();
    EXPECT_GE(caret.top(), slot.bottom());
    view.state().activateBlock(u"b1"_qs, 0);
    QTest::mouseClick(&view, Qt::LeftButton, {}, caret.center().toPoint());
    EXPECT_EQ(view.state().liveBlockId(), u"b0"_qs);
    EXPECT_EQ(view.state().liveController()->logicalCaret(), 4);
    // A band selection below it starts from the rows under it.
    EXPECT_EQ(view.rowAtPoint(QPointF(slot.center().x(), slot.bottom() + 8)), 0);

    // A click between its fields is its own: the caret stays where it was.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(slot.center().x(), slot.bottom() - 10));
    EXPECT_EQ(view.state().liveBlockId(), u"b0"_qs);
    EXPECT_FALSE(view.isTitleLive());

    // Typing into its field keeps the field and leaves the blocks alone, also the keys the field
    // does not take.
    panel.field->setFocus();
    QTest::keyClicks(panel.field, u"Due Friday"_qs);
    QTest::keyClick(panel.field, Qt::Key_Down);
    QTest::keyClick(panel.field, Qt::Key_Return);
    EXPECT_TRUE(panel.field->hasFocus());
    EXPECT_EQ(view.state().liveBlockId(), u"b0"_qs);
    EXPECT_EQ(view.state().document()->blocks().size(), 80);

    // It scrolls with the content, its pixels moved like the rows'.
    frame();
    painted.take();
    wheel(&view, -120, margin());
    frame();
    EXPECT_EQ(panel.widget->geometry(), slot.translated(0, -60));
    EXPECT_EQ(onScreen(), fresh());
    EXPECT_TRUE(panel.field->hasFocus());
    EXPECT_EQ(panel.field->text(), u"Due Friday"_qs);

    // Growing, it moves the rows down; hidden, it takes no room.
    const double rowsBefore = view.blockViews().blockRect(u"img3"_qs)->top();
    panel.widget->setFixedHeight(170);
    test_support::processPendingEvents();
    EXPECT_DOUBLE_EQ(view.blockViews().blockRect(u"img3"_qs)->top(), rowsBefore + 50);
    panel.widget->hide();
    test_support::processPendingEvents();
    EXPECT_DOUBLE_EQ(view.blockViews().blockRect(u"img3"_qs)->top(), rowsBefore - 120);
}

} // namespace

// A block inserted at the focused one glides over 220 ms, eased out, until its row stands a fifth of
// the way down the view, whether it was out of sight or only low on the screen.
TEST_F(EditorScrollTest, ANewBlockGlidesTo0Point2OfTheViewOver220ms) {
    BlockList blocks;
    for (int i = 0; i < 60; ++i)
        blocks << TextBlock::create(u"Line %1"_qs.arg(i), {.id = u"b%1"_qs.arg(i)});
    open(std::move(blocks));
    const auto rowTopInView = [&](int index) {
        for (int y = 0; y < view.height(); ++y)
            if (view.rowAtPoint(QPointF(view.width() / 2.0, y)) == index) return y;
        return -1;
    };
    struct Case {
        const char *name;
        QString at;
        double scroll;
    };
    const Case cases[] = {
        {"below the screen", u"b40"_qs, 0},
        {"low on the screen", u"b12"_qs, 0},
        {"above the screen", u"b5"_qs, 1e6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view.state().activateBlock(c.at, 0);
        view.scrollTo(c.scroll);
        const double from = view.scrollOffset();
        QSignalSpy inserted(&view.state(), &KnowledgeBlockEditorState::blockInserted);
        view.state().insertBlockAtEnd(InsertBlockType::divider);
        ASSERT_EQ(inserted.count(), 1);
        const int index = view.state().indexOfBlock(inserted.at(0).at(0).toString());
        EXPECT_TRUE(view.isInsertScrolling());
        EXPECT_DOUBLE_EQ(view.scrollOffset(), from) << "no jump";
        clock.advance(112ms);
        const double middle = view.scrollOffset();
        clock.advance(108ms);
        EXPECT_FALSE(view.isInsertScrolling());
        const double to = view.scrollOffset();
        ASSERT_GT(std::abs(to - from), 50);
        EXPECT_GT((middle - from) / (to - from), 112.0 / 220) << "ahead of an even pace: eased out";
        EXPECT_LT((middle - from) / (to - from), 1);
        const auto &layout = view.documentLayout();
        const double rowHeight = layout.rowTop(index + 1) - layout.rowTop(index);
        EXPECT_NEAR(rowTopInView(index), (view.height() - rowHeight) * 0.2, 1.5);
    }

    // A turn of the wheel takes over from the glide.
    view.state().activateBlock(u"b50"_qs, 0);
    view.scrollTo(0);
    view.state().insertBlockAtEnd(InsertBlockType::divider);
    clock.advance(48ms);
    wheel(&view, -120, margin());
    EXPECT_FALSE(view.isInsertScrolling());
    const double stopped = view.scrollOffset();
    clock.advance(300ms);
    EXPECT_DOUBLE_EQ(view.scrollOffset(), stopped);
}

namespace {

// A window whose floating bar lies over the editor's foot, as the app's bottom bar does.
TEST(EditorScrollUnderABarTest, TheBandAboveTheBarMovesAndTheFootIsPaintedAgain) {
    ManualClock clock;
    AnimationClock::set(&clock);
    const auto restore = qScopeGuard([] { AnimationClock::set(nullptr); });
    QWidget window;
    window.resize(1000, 600);
    auto *view = new KnowledgeBlockEditorView(clock, &window);
    view->setGeometry(0, 40, 1000, 560);
    auto *bar = new QWidget(&window);
    bar->setAutoFillBackground(true);
    bar->setGeometry(350, 520, 300, 60);
    bar->raise();
    Panel panel(90);
    view->setBelowTitleWidget(panel.widget);
    view->open(EditorDocument::create(mixedPage(200)), u"Title"_qs);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    RegionRecorder painted;
    view->installEventFilter(&painted);
    const auto frame = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    };
    const auto onScreen = [&] {
        return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto fresh = [&] { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    frame();
    painted.take();

    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        wheel(view, -120, QPointF(view->width() - 40, 100));
        frame();
        // The strip coming into view above the bar, the foot from the bar's top down, and the
        // panel near the top, which moves by itself.
        const QRegion region = painted.take();
        const QRect panelArea = panel.widget->geometry().united(panel.widget->geometry().translated(0, 60));
        const QRect track = view->findChild<QScrollBar *>()->geometry();
        EXPECT_EQ((region - panelArea - track - QRect(0, 480 - 60, 1000, 140)).boundingRect(), QRect());
        EXPECT_EQ(onScreen(), fresh());
        painted.take();
    }

    // Typing new lines at the foot: each key repaints its rows and the caret pulls the page up
    // by a step, moving those repaints with the pixels.
    QApplication::setActiveWindow(&window);
    view->setFocus();
    const auto lowest = view->rowAtPoint(QPointF(500, 470));
    ASSERT_TRUE(lowest);
    view->state().activateBlock(view->state().document()->blocks().at(*lowest)->id(), 0);
    frame();
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(view, Qt::Key_Return);
        frame();
    }
    EXPECT_EQ(onScreen(), fresh());
}

} // namespace
