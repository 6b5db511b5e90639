/*
 * Exercises sliders, switches, cards, desktop panels and bottom sheets as a user meets them,
 * through simulated mouse and key events. The fixture puts an empty page in a light-themed 1000 by
 * 800 scope and replaces animation time with a manual clock. Tests place widgets on that page or
 * open dialogs and sheets from it, advance the clock past the transitions, then compare geometry,
 * pixels or the values passed to callbacks. Those that loop over cases close or delete what they
 * opened, since the page is shared by the whole loop.
 */
#include "shared/widgets/app_slider.h"
#include "shared/widgets/app_switch.h"
#include "shared/widgets/content_card.h"
#include "shared/widgets/content_preview_card.h"
#include "shared/widgets/desktop_page_overlay.h"
#include "shared/widgets/mobile_sheet_shell.h"
#include "shared/widgets/overlays/modal_bottom_sheet.h"

#include "app/theme/app_theme.h"
#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/widgets/kit_widget.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/scroll/scroll_bar_fade.h"
#include "shared/widgets/scroll/smooth_scroll_behavior.h"
#include "shared/widgets/ui_scope.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>

using namespace std::chrono_literals;

namespace {

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The manual clock goes in before any widget is built, so that no animation starts on real
        // time.
        AnimationClock::set(&clock);
        scope.setTheme(AppThemeBuilder::lightTheme());
        // The panel and sheet tests derive their expected sizes from this 800 px height.
        scope.resize(1000, 800);
        page = new QWidget;
        scope.setContent(page);
        scope.show();
    }
    void TearDown() override { AnimationClock::set(nullptr); }

    ManualClock clock;
    UiScope scope;
    QWidget *page = nullptr;
};

TEST(AppSliderGeometry, CompactAndNormalSizes) {
    EXPECT_EQ(AppSlider::geometryFor(true).trackHeight, 3);
    EXPECT_EQ(AppSlider::geometryFor(true).thumbRadius, 8);
    EXPECT_EQ(AppSlider::geometryFor(false).trackHeight, 4);
    EXPECT_EQ(AppSlider::geometryFor(false).thumbRadius, 10);
}

TEST_F(ControlsTest, TheSliderReportsTheEndOnReleaseAndAfterEachKeyStep) {
    auto *slider = new AppSlider(page);
    slider->setGeometry(0, 0, 236, 40);
    slider->setRange(0, 10);
    slider->setDivisions(10);
    slider->show();
    std::vector<double> changes, ends;
    slider->setOnChanged([&](double v) { changes.push_back(v); });
    slider->setOnChangeEnd([&](double v) { ends.push_back(v); });
    // The track runs from 18 to 218 px.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(118, 20));
    QTest::mouseMove(slider, QPoint(158, 20));
    EXPECT_TRUE(ends.empty()) << "nothing ends while dragging";
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(158, 20));
    // The track spans 200 px for 10 units, so the press at 118 gives (118 - 18) / 200 * 10 = 5 and
    // the move to 158 gives 7. The release at the same spot adds no further change.
    EXPECT_EQ(changes, (std::vector<double>{5, 7}));
    EXPECT_EQ(ends, std::vector<double>{7});
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    QTest::keyClick(slider, Qt::Key_End);
    // Right adds one division, (10 - 0) / 10 = 1, taking 7 to 8, and End goes to the maximum. Each
    // key press counts as a finished change of its own, unlike a drag, which ends once on release.
    EXPECT_EQ(ends, (std::vector<double>{7, 8, 10}));
}

TEST_F(ControlsTest, ASwitchWithoutACallbackIsDisabledAndIgnoresInput) {
    auto *plain = new AppSwitch(page);
    plain->setGeometry(0, 0, 44, 26);
    plain->show();
    QTest::mouseClick(plain, Qt::LeftButton);
    EXPECT_FALSE(plain->value());
    // Until a callback is set the switch keeps its value and can't be focused either, so the
    // keyboard can't reach it.
    EXPECT_EQ(plain->focusPolicy(), Qt::NoFocus);

    std::vector<bool> told;
    plain->setOnChanged([&](bool on) { told.push_back(on); });
    QTest::mouseClick(plain, Qt::LeftButton);
    plain->setFocus();
    QTest::keyClick(plain, Qt::Key_Space);
    // The click turns it on and Space turns it off again, so the switch holds its new value
    // between the two inputs without being told it from outside.
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST_F(ControlsTest, ContentCardRadiusFollowsTheWindowWidth) {
    EXPECT_EQ(ContentCard::radiusFor(WindowSizeClass::compact), 20);
    EXPECT_EQ(ContentCard::radiusFor(WindowSizeClass::medium), 16);
    EXPECT_EQ(ContentCard::radiusFor(WindowSizeClass::expanded), 16);
}

// A page card is a content card: pressed, it shows the same highlight over the same white, and
// its preview shows whichever form the card takes.
TEST_F(ControlsTest, APreviewCardIsPressedAsAContentCardAndShowsItsPreview) {
    auto *card = new ContentCard(new QWidget, {.onTap = [] {}}, page);
    card->setGeometry(0, 0, 200, 200);
    auto *preview = new ContentPreviewCard(
        {.title = QStringLiteral("Trip"), .titleOnly = true, .onTap = [] {}}, nullptr, page);
    preview->setGeometry(300, 0, 200, 200);
    card->show();
    preview->show();
    // The picture is taken between the press and the release, while the highlight shows. The clock
    // then runs on so that the delayed work of one card is over before the next is pressed.
    const auto pressedCentre = [&](QWidget *surface) {
        QTest::mousePress(surface, Qt::LeftButton, {}, surface->rect().center());
        const QColor colour = surface->grab().toImage().pixelColor(surface->rect().center());
        QTest::mouseRelease(surface, Qt::LeftButton, {}, surface->rect().center());
        clock.advance(200ms);
        return colour;
    };
    const QColor cardPressed = pressedCentre(card);
    // This guards the comparison below: two cards that showed no highlight at all would both be
    // white and compare equal.
    EXPECT_NE(cardPressed, QColor(Qt::white));
    EXPECT_EQ(pressedCentre(preview), cardPressed);

    // A title-only card given a preview shows it over the bar.
    const auto inkAbove = [](ContentPreviewCard *shown) {
        const QImage image = shown->grab().toImage();
        // Ink is the number of dark pixels, with lightness under 160, in rows 4 to 71 and at least
        // 20 px in from either side, which leaves out the card's edges and the title.
        int ink = 0;
        for (int y = 4; y < 72; ++y)
            for (int x = 20; x < image.width() - 20; ++x)
                ink += image.pixelColor(x, y).lightness() < 160;
        return ink;
    };
    auto *withText = new ContentPreviewCard({.title = QStringLiteral("Trip"),
                                             .preview = QStringLiteral("Pack the tent and the stove"),
                                             .titleOnly = true},
                                            nullptr, page);
    withText->setGeometry(0, 300, 200, 200);
    withText->show();
    // The card without preview text must count zero, which proves that whatever is counted on the
    // other card is its preview.
    EXPECT_EQ(inkAbove(preview), 0);
    EXPECT_GT(inkAbove(withText), 0);
}

// A content that reports the scale it is drawn at.
class ScaleProbe final : public KitWidget {
public:
    // The height follows the interface scale, 300 at scale 1 and 375 at 1.25, which lets the test
    // see the scale in the panel's height.
    QSize sizeHint() const override { return QSize(ipx(100), ipx(300)); }
};

TEST_F(ControlsTest, AScaledPanelDrawsItsContentLargerButStaysWithinItsWidthOnScreen) {
    struct Case {
        bool scaleWithUi;
        int windowWidth;
        int panelWidth;
        double contentScale;
    };
    // The panel's width is the smaller of 760 and the window's width less 48: 1000 leaves 952, so
    // 760 holds, while 700 leaves 652. The scale enlarges the content but not this width.
    const Case cases[] = {
        {true, 1000, 760, 1.25},
        {false, 1000, 760, 1.0},
        {true, 700, 700 - 48, 1.25},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.windowWidth);
        scope.resize(c.windowWidth, 800);
        auto *probe = new ScaleProbe;
        auto *panel = new DesktopPageOverlay(
            probe,
            {.maxWidth = 760, .maxHeightFraction = 0.82, .scaleWithUi = c.scaleWithUi, .uiScale = 1.25});
        FadeScaleDialog *dialog = NavigatorTransitions::showFadeScaleDialog(page, panel, {}, {.panel = true});
        // The opening transition has to be over before the geometry is read.
        clock.advance(300ms);
        EXPECT_EQ(panel->panelRect().width(), c.panelWidth);
        EXPECT_DOUBLE_EQ(UiScope::scaleFor(probe), c.contentScale);
        EXPECT_EQ(panel->panelRect().height(), qRound(300 * c.contentScale)) << "as tall as its content";
        // The space left over, after 20 px at the top and bottom, is split with 46% above the
        // panel. A height of 300 leaves 460 and puts the top at 20 + 211.6, one of 375 leaves 385
        // and puts it at 20 + 177.1. The tolerance allows for whole pixels.
        EXPECT_NEAR(panel->panelRect().top() - 20, (800 - 40 - panel->panelRect().height()) * 0.46, 1);
        // Beside the panel is the barrier; inside it nothing closes.
        QTest::mouseClick(panel, Qt::LeftButton, {}, panel->panelRect().center());
        EXPECT_FALSE(panel->isHidden());
        // Each case closes its own dialog and lets the transition finish, so that the next one
        // opens over a bare page.
        dialog->close();
        clock.advance(300ms);
    }
}

// Inside a desktop panel a scroll bar keeps 16 px clear at both ends, so its thumb stays off the
// rounded corners; the thumb drawn is where the bar takes a press. Elsewhere bars run end to end.
TEST_F(ControlsTest, APanelsScrollBarsStopShortOfItsCorners) {
    const auto tallArea = [] {
        auto *area = new QScrollArea;
        auto *content = new QWidget;
        // 3000 px of content in an area 400 px high or less gives the bar a real range, so its
        // minimum and maximum are different places.
        content->setFixedSize(200, 3000);
        area->setWidget(content);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        SmoothScrollBehavior::install(area);
        return area;
    };
    struct Case {
        const char *name;
        bool inPanel;
        bool scaleWithUi;
        double margin;
    };
    // The margin grows with the interface scale: 16 * 1.25 = 20.
    const Case cases[] = {
        {"page", false, false, 0},
        {"panel", true, false, 16},
        {"scaled_panel", true, true, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QScrollArea *area = tallArea();
        area->setFixedHeight(400);
        FadeScaleDialog *dialog = nullptr;
        if (c.inPanel) {
            auto *panel = new DesktopPageOverlay(
                area,
                {.maxWidth = 600, .maxHeightFraction = 0.82, .scaleWithUi = c.scaleWithUi, .uiScale = 1.25});
            dialog = NavigatorTransitions::showFadeScaleDialog(page, panel, {}, {.panel = true});
            clock.advance(300ms);
        } else {
            area->setParent(page);
            area->setGeometry(0, 0, 300, 400);
            area->show();
        }
        QScrollBar *bar = area->verticalScrollBar();
        ASSERT_TRUE(bar->isVisible());
        const auto slider = [bar] {
            // The option is filled in by hand because QScrollBar::initStyleOption is protected.
            // The style needs the range, page step and position to work out where the slider lies.
            QStyleOptionSlider option;
            option.initFrom(bar);
            option.orientation = Qt::Vertical;
            option.minimum = bar->minimum();
            option.maximum = bar->maximum();
            option.sliderPosition = bar->sliderPosition();
            option.sliderValue = bar->value();
            option.pageStep = bar->pageStep();
            option.singleStep = bar->singleStep();
            return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                                bar);
        };
        bar->setValue(bar->minimum());
        EXPECT_NEAR(ScrollBarFade::thumbRect(bar).top(), c.margin, 0.5);
        // The style's slider rectangle decides where a press grabs the thumb, so it has to agree
        // with the thumb that is painted, at both ends of the range.
        EXPECT_NEAR(slider().top(), ScrollBarFade::thumbRect(bar).top(), 1);
        bar->setValue(bar->maximum());
        EXPECT_NEAR(ScrollBarFade::thumbRect(bar).bottom(), bar->height() - c.margin, 0.5);
        // QRect::bottom() names the last row inside the rectangle, hence the 1 added to get its
        // lower edge.
        EXPECT_NEAR(slider().bottom() + 1, ScrollBarFade::thumbRect(bar).bottom(), 1);
        if (dialog) {
            dialog->close();
            clock.advance(300ms);
        } else {
            // With no dialog to close, the area sits directly on the shared page and would still
            // be there in the next case.
            delete area;
        }
    }
}

TEST_F(ControlsTest, ASheetClosesOnItsBarrierOnEscapeAndWhenDraggedDown) {
    struct Case {
        const char *name;
        std::function<void(ModalBottomSheet *)> dismiss;
        bool closes;
    };
    // The sheet's top is at 800 - 736 = 64, so a click at (10, 10) falls on the barrier above it.
    // The grip is taken 10 px below the top edge, in the middle; a drag of 200 px from there
    // closes the sheet and one of 20 px doesn't.
    const Case cases[] = {
        {"barrier", [](ModalBottomSheet *s) { QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(10, 10)); },
         true},
        {"escape", [](ModalBottomSheet *s) { QTest::keyClick(s, Qt::Key_Escape); }, true},
        {"handle dragged down",
         [](ModalBottomSheet *s) {
             const QPoint grip = s->sheetRect().topLeft() + QPoint(s->sheetRect().width() / 2, 10);
             QTest::mousePress(s, Qt::LeftButton, {}, grip);
             QTest::mouseMove(s, grip + QPoint(0, 200));
             QTest::mouseRelease(s, Qt::LeftButton, {}, grip + QPoint(0, 200));
         },
         true},
        {"handle nudged",
         [](ModalBottomSheet *s) {
             const QPoint grip = s->sheetRect().topLeft() + QPoint(s->sheetRect().width() / 2, 10);
             QTest::mousePress(s, Qt::LeftButton, {}, grip);
             QTest::mouseMove(s, grip + QPoint(0, 20));
             QTest::mouseRelease(s, Qt::LeftButton, {}, grip + QPoint(0, 20));
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *content = new QWidget;
        // Far taller than the window, so the sheet's height is set by its limit, 92% of 800 = 736,
        // and not by the content.
        content->setMinimumHeight(2000);
        auto *shell = new MobileSheetShell(content);
        int closed = 0;
        ModalBottomSheet *sheet = NavigatorTransitions::showModalBottomSheet(
            page, shell, [&](std::optional<QVariant>) { ++closed; });
        clock.advance(300ms);
        EXPECT_EQ(sheet->sheetRect().height(), qRound(800 * 0.92)) << "a tall content is cut";
        // 799 is the last row of a window 800 high: the sheet stands on the bottom edge.
        EXPECT_EQ(sheet->sheetRect().bottom(), 799);
        c.dismiss(sheet);
        // The clock hasn't moved since the gesture, so the callback runs at the dismissal itself,
        // not after the closing animation, and exactly once.
        EXPECT_EQ(closed, c.closes ? 1 : 0);
        if (!c.closes) {
            EXPECT_EQ(shell->geometry(), sheet->sheetRect()) << "springs back";
            // The nudged sheet is still open and has to be closed by hand before the next case.
            sheet->close();
        }
        clock.advance(300ms);
        // Objects given to deleteLater() go only when deferred deletes are processed, and no event
        // loop runs here to do that. Flushing them now destroys what was closed while closed,
        // which the callback refers to, still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
