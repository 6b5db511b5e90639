/*
 * Shows a dialog over a page on a manual clock and checks its pictures, its keyboard focus and
 * where clicks land while it opens, stands and fades out. A test builds the page, shows the
 * dialog, advances the clock past the opening and then closes it or sends input. Closing has two
 * stages: the answer and the focus come back at once, while the widget stays until its fade is
 * over and the deferred deletions are sent. Several tests stop the clock 50 ms into that fade to
 * look between the two.
 */
#include "shared/animations/fade_scale_dialog.h"

#include "app/theme/app_theme.h"
#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"
#include "support/color_near.h"
#include "support/hang_guard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>

using namespace std::chrono_literals;

namespace {

class FadeScaleDialogLookTest : public ::testing::Test {
protected:
    void SetUp() override { AnimationClock::set(&clock); }
    // The clock belongs to the fixture, so the shared pointer is cleared before the fixture goes.
    void TearDown() override { AnimationClock::set(nullptr); }

    // A window of the look with an empty page, and a dialog of 300 by 200 shown over it.
    FadeScaleDialog *open(const AppTheme &look, QWidget *content = nullptr) {
        // May be called several times in a test; each call sets a new page and a new theme on the
        // same window.
        scope.setTheme(look);
        scope.resize(800, 600);
        page = new QWidget;
        scope.setContent(page);
        scope.show();
        if (!content) content = new QWidget;
        content->setFixedSize(300, 200);
        auto *dialog = NavigatorTransitions::showFadeScaleDialog(
            page, content, [this](std::optional<QVariant> value) { answer = value; });
        // Enough to bring the opening to its end, so the caller gets a dialog that stands still.
        clock.advance(250ms);
        return dialog;
    }

    ManualClock clock;
    UiScope scope;
    QWidget *page = nullptr;
    // The outer optional tells whether the dialog has answered at all, the inner one whether the
    // answer holds a value. A dismissal is therefore a set outer and an empty inner optional.
    std::optional<std::optional<QVariant>> answer;
};

// Content that fills itself red and counts how often it is drawn.
class RedContent final : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override {
        // The count tells one drawing for the picture from repeated drawing during the animation.
        ++paints;
        QPainter(this).fillRect(rect(), Qt::red);
    }
};

// The content is drawn into the opening picture on a later turn than the one that built it, and
// that picture is what shows while the dialog grows in.
TEST_F(FadeScaleDialogLookTest, TheContentShowsWhileItOpens) {
    scope.setTheme(AppThemeBuilder::lightTheme());
    scope.resize(800, 600);
    page = new QWidget;
    scope.setContent(page);
    scope.show();
    auto *content = new RedContent;
    content->setFixedSize(300, 200);
    FadeScaleDialog *dialog = NavigatorTransitions::showFadeScaleDialog(page, content);
    EXPECT_EQ(content->paints, 0) << "nothing drawn in the turn that built it";
    // Work in the thread pool is finished first, then the events it may have posted are handled.
    // The clock stands still meanwhile, so the dialog stays at the start of its opening, and the
    // limit of 50 turns keeps a failure from hanging.
    for (int turn = 0; turn < 50 && content->paints == 0; ++turn) {
        QThreadPool::globalInstance()->waitForDone();
        QApplication::processEvents();
    }
    EXPECT_EQ(content->paints, 1) << "drawn once, for the opening picture";
    EXPECT_FALSE(content->isVisible()) << "the live content waits for the end of the opening";
    clock.advance(150ms);
    const QImage image = scope.grab().toImage();
    // The dialog's rectangle is in its own coordinates and has to be moved to those of the grabbed
    // window.
    const QColor middle = image.pixelColor(dialog->dialogRect().center() + dialog->mapTo(&scope, QPoint()));
    // Grey, white and black have equal red and green, so a lead of more than 60 has to come from
    // the red content, even while it is half faded in.
    EXPECT_GT(middle.red(), middle.green() + 60) << "the picture shows halfway through";
    clock.advance(150ms);
    EXPECT_TRUE(content->isVisible());
}

TEST_F(FadeScaleDialogLookTest, TheSurfaceItsBorderAndRoundCornersShowInEveryLook) {
    const std::pair<const char *, AppTheme> looks[] = {{"light", AppThemeBuilder::lightTheme()},
                                                       {"dark", AppThemeBuilder::darkTheme()},
                                                       {"black", AppThemeBuilder::blackTheme()}};
    for (const auto &[name, look] : looks) {
        SCOPED_TRACE(name);
        FadeScaleDialog *dialog = open(look);
        const QImage image = scope.grab().toImage();
        const QRect box = dialog->dialogRect().translated(dialog->mapTo(&scope, QPoint()));
        // Black at 138 of 255, about 54 %, over the page's background is the colour expected
        // wherever the barrier alone shows.
        const QColor barrier = blendColors(look.colors.background, Qt::black, 0x8A / 255.0);
        EXPECT_TRUE(near(image.pixelColor(box.center()), look.colors.surface, 2)) << "the surface";
        // Half way down the left edge the border is straight, so the rounding of the corners does
        // not disturb the sample.
        EXPECT_TRUE(near(image.pixelColor(box.left(), box.center().y()), look.colors.border, 3))
            << "its border";
        // Two pixels in from the corner lies within the rectangle but outside the curve, so the
        // barrier shows there. A square corner would give the surface or the border instead.
        EXPECT_TRUE(near(image.pixelColor(box.topLeft() + QPoint(2, 2)), barrier, 10)) << "a round corner";
        EXPECT_TRUE(near(image.pixelColor(box.center().x(), box.top() - 30), barrier, 2));
        // The shadow is measured six pixels under the box and has to be darker than the plain
        // barrier by more than 2 steps of lightness.
        if (!look.isDark) {
            const QColor below = image.pixelColor(box.center().x(), box.bottom() + 6);
            EXPECT_LT(below.lightness(), barrier.lightness() - 2) << "lifted by a shadow in the light look";
        }
        // The fade and the deletion are run to their end, or the old dialog would be in the next
        // look's picture.
        dialog->close();
        clock.advance(250ms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A field the content asks the keyboard for while the dialog still opens gets it once it shows.
TEST_F(FadeScaleDialogLookTest, AFieldFocusedWhileOpeningTakesTheKeyboardWhenShown) {
    scope.setTheme(AppThemeBuilder::lightTheme());
    scope.resize(800, 600);
    page = new QWidget;
    scope.setContent(page);
    scope.show();
    scope.activateWindow();
    // Qt reports a focus widget for the active window, so without this wait the focus check could
    // fail for a reason outside the dialog.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scope, test_support::kHangGuardMs));
    auto *content = new QWidget;
    content->setFixedSize(300, 200);
    auto *field = new QLineEdit(content);
    NavigatorTransitions::showFadeScaleDialog(page, content, {});
    // The clock has not moved yet, so the request comes while the live content is still hidden.
    field->setFocus(Qt::OtherFocusReason);
    clock.advance(250ms);
    EXPECT_EQ(QApplication::focusWidget(), field);
}

TEST_F(FadeScaleDialogLookTest, EscapeClosesWithoutAValueAndGivesTheKeyboardBack) {
    scope.setTheme(AppThemeBuilder::lightTheme());
    auto *field = new QLineEdit;
    scope.setContent(field);
    scope.resize(800, 600);
    scope.show();
    scope.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scope, test_support::kHangGuardMs));
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);

    auto *content = new QWidget;
    auto *button = new QPushButton("OK", content);
    content->setFixedSize(300, 200);
    QPointer<FadeScaleDialog> dialog = NavigatorTransitions::showFadeScaleDialog(
        field, content, [this](std::optional<QVariant> value) { answer = value; });
    clock.advance(250ms);
    // The focus may go to a widget inside the dialog or to the dialog itself; both keep keys away
    // from the page.
    EXPECT_TRUE(dialog->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == dialog)
        << "the dialog takes the keyboard";

    // With the focus on a child, Escape has to travel up from the button to the dialog.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Escape);
    // Checked before the clock moves on: the answer and the return of the focus belong to the
    // dismissal and do not wait for the fade.
    ASSERT_TRUE(answer);
    EXPECT_FALSE(*answer);
    EXPECT_EQ(QApplication::focusWidget(), field);
    clock.advance(250ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The pointer turns null once the widget is deleted, so this shows that a closed dialog does
    // not pile up over the page.
    EXPECT_FALSE(dialog);
}

// Once dismissed, the dialog only shows itself going: a click during its fade reaches the page.
TEST_F(FadeScaleDialogLookTest, AClickWhileItFadesOutReachesThePageUnderIt) {
    scope.setTheme(AppThemeBuilder::lightTheme());
    scope.resize(800, 600);
    page = new QWidget;
    auto *button = new QPushButton("Under", page);
    // In the window's corner, away from the dialog's box, so at this point just the barrier lies
    // over the button.
    button->setGeometry(20, 20, 120, 40);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    scope.setContent(page);
    scope.show();
    auto *content = new QWidget;
    content->setFixedSize(300, 200);
    QPointer<FadeScaleDialog> dialog = NavigatorTransitions::showFadeScaleDialog(page, content, {});
    clock.advance(250ms);
    const QPoint onButton = button->mapTo(&scope, button->rect().center());
    ASSERT_EQ(scope.childAt(onButton), dialog.data()) << "while open, the barrier covers the page";

    dialog->close();
    // The fade has begun but is not over, which the next assert makes sure of.
    clock.advance(50ms);
    ASSERT_TRUE(dialog) << "still fading";
    // Asks for the same point as before the close: first it gave the dialog, now it has to give
    // the button under it.
    QWidget *hit = scope.childAt(onButton);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit, button) << hit->metaObject()->className();
    // The click is given in the receiver's own coordinates, so the window's point is mapped back.
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&scope, onButton));
    EXPECT_EQ(clicks, 1);
    clock.advance(250ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A second click on a button that closed the dialog (a double click, a click a moment late) was
// meant for the dialog: where its surface still shows, it reaches nothing it uncovers. Once the
// dialog has gone, a click there is the page's again.
TEST_F(FadeScaleDialogLookTest, AClickWhereItsSurfaceStillShowsReachesNothingBeneath) {
    scope.setTheme(AppThemeBuilder::lightTheme());
    scope.resize(800, 600);
    page = new QWidget;
    auto *under = new QPushButton("Under", page);
    // Spans 300 to 500 by 260 to 340, around the window's centre at 400, 300, so the dialog's
    // surface covers it.
    under->setGeometry(300, 260, 200, 80);
    int clicks = 0;
    QObject::connect(under, &QPushButton::clicked, [&clicks] { ++clicks; });
    scope.setContent(page);
    scope.show();
    scope.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scope, test_support::kHangGuardMs));
    auto *field = new QLineEdit(page);
    field->setGeometry(20, 20, 120, 30);
    field->show();
    field->setFocus();
    auto *content = new QWidget;
    content->setFixedSize(300, 200);
    auto *close = new QPushButton("Done", content);
    // The button fills the content, so the click that closes the dialog lands on the very point
    // tried again later.
    close->setGeometry(0, 0, 300, 200);
    QPointer<FadeScaleDialog> dialog = NavigatorTransitions::showFadeScaleDialog(page, content, {});
    // With the dialog as context, the connection ends together with it.
    QObject::connect(close, &QPushButton::clicked, dialog, [&dialog] { dialog->close(); });
    clock.advance(250ms);
    const QPoint centre = under->mapTo(&scope, under->rect().center());
    ASSERT_TRUE(dialog->dialogRect().contains(dialog->mapFrom(&scope, centre)));

    QTest::mouseClick(close, Qt::LeftButton, {}, close->mapFrom(&scope, centre));
    ASSERT_FALSE(dialog->takesInput()) << "closing";
    clock.advance(50ms);
    // The lookup already gives the page's button, so the clicks below have to be held back when
    // they are delivered, not by the dialog lying on top. That is why they go through the window
    // and not straight to the button.
    QWidget *hit = scope.childAt(centre);
    ASSERT_EQ(hit, under) << "the page takes the pointer";
    // As the window system delivers them: to the window, at the point.
    QTest::mouseClick(scope.windowHandle(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(scope.windowHandle(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(clicks, 0) << "the clicks meant for the dialog reach nothing";
    // A press without its release would leave the button down without a click, which the count
    // alone would miss.
    EXPECT_FALSE(under->isDown());
    // A press that got through could take the focus to the button, so the field keeping it shows
    // that the press was stopped too.
    EXPECT_TRUE(field->hasFocus()) << "nor do they move the keyboard from where the dialog left it";

    clock.advance(250ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(dialog);
    // The count was still 0, so exactly one click has arrived, and nothing held back earlier is
    // delivered late.
    QTest::mouseClick(under, Qt::LeftButton, {}, under->rect().center());
    EXPECT_EQ(clicks, 1) << "with the dialog gone, the page takes its clicks";
}

} // namespace
