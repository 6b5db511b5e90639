#include "shared/widgets/app_slider.h"
#include "shared/widgets/app_switch.h"
#include "shared/widgets/content_card.h"
#include "shared/widgets/desktop_page_overlay.h"
#include "shared/widgets/mobile_sheet_shell.h"
#include "shared/widgets/overlays/modal_bottom_sheet.h"

#include "app/theme/app_theme.h"
#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/widgets/kit_widget.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/ui_scope.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace std::chrono_literals;

namespace {

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnimationClock::set(&clock);
        scope.setTheme(AppThemeBuilder::lightTheme());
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
    EXPECT_EQ(changes, (std::vector<double>{5, 7}));
    EXPECT_EQ(ends, std::vector<double>{7});
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(ends, (std::vector<double>{7, 8, 10}));
}

TEST_F(ControlsTest, ASwitchWithoutACallbackIsDisabledAndIgnoresInput) {
    auto *plain = new AppSwitch(page);
    plain->setGeometry(0, 0, 44, 26);
    plain->show();
    QTest::mouseClick(plain, Qt::LeftButton);
    EXPECT_FALSE(plain->value());
    EXPECT_EQ(plain->focusPolicy(), Qt::NoFocus);

    std::vector<bool> told;
    plain->setOnChanged([&](bool on) { told.push_back(on); });
    QTest::mouseClick(plain, Qt::LeftButton);
    plain->setFocus();
    QTest::keyClick(plain, Qt::Key_Space);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST_F(ControlsTest, ContentCardRadiusFollowsTheWindowWidth) {
    EXPECT_EQ(ContentCard::radiusFor(WindowSizeClass::compact), 20);
    EXPECT_EQ(ContentCard::radiusFor(WindowSizeClass::medium), 16);
    EXPECT_EQ(ContentCard::radiusFor(WindowSizeClass::expanded), 16);
}

// A content that reports the scale it is drawn at.
class ScaleProbe final : public KitWidget {
public:
    QSize sizeHint() const override { return QSize(ipx(100), ipx(300)); }
};

TEST_F(ControlsTest, AScaledPanelDrawsItsContentLargerButStaysWithinItsWidthOnScreen) {
    struct Case {
        bool scaleWithUi;
        int windowWidth;
        int panelWidth;
        double contentScale;
    };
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
        clock.advance(300ms);
        EXPECT_EQ(panel->panelRect().width(), c.panelWidth);
        EXPECT_DOUBLE_EQ(UiScope::scaleFor(probe), c.contentScale);
        EXPECT_EQ(panel->panelRect().height(), qRound(300 * c.contentScale)) << "as tall as its content";
        EXPECT_NEAR(panel->panelRect().top() - 20, (800 - 40 - panel->panelRect().height()) * 0.46, 1);
        // Beside the panel is the barrier; inside it nothing closes.
        QTest::mouseClick(panel, Qt::LeftButton, {}, panel->panelRect().center());
        EXPECT_FALSE(panel->isHidden());
        dialog->close();
        clock.advance(300ms);
    }
}

TEST_F(ControlsTest, ASheetClosesOnItsBarrierOnEscapeAndWhenDraggedDown) {
    struct Case {
        const char *name;
        std::function<void(ModalBottomSheet *)> dismiss;
        bool closes;
    };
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
        content->setMinimumHeight(2000);
        auto *shell = new MobileSheetShell(content);
        int closed = 0;
        ModalBottomSheet *sheet = NavigatorTransitions::showModalBottomSheet(
            page, shell, [&](std::optional<QVariant>) { ++closed; });
        clock.advance(300ms);
        EXPECT_EQ(sheet->sheetRect().height(), qRound(800 * 0.92)) << "a tall content is cut";
        EXPECT_EQ(sheet->sheetRect().bottom(), 799);
        c.dismiss(sheet);
        EXPECT_EQ(closed, c.closes ? 1 : 0);
        if (!c.closes) {
            EXPECT_EQ(shell->geometry(), sheet->sheetRect()) << "springs back";
            sheet->close();
        }
        clock.advance(300ms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
