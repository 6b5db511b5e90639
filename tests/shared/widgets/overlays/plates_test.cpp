/*
 * Steps the message and undo plates through their lives with a manual clock: entrance, stay, exit
 * and removal from the window's overlay host. A call to SnackbarUtils puts a plate on the host,
 * the tests find it there or by the returned pointer, and they check the state a millisecond
 * before and at each deadline. An undo plate also carries a callback for the undo and one that
 * tells later whether the action stands. After an exit settle() must run before a plate can be
 * expected gone, because its deletion is deferred.
 */
#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/notification_plate.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/overlays/undo_overlay.h"
#include "shared/widgets/snackbar_utils.h"
#include "shared/widgets/toast_content.h"
#include "shared/widgets/ui_scope.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace std::chrono_literals;

namespace {

class PlatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnimationClock::set(&clock);
        // The texts follow the widget's locale, so it is fixed here and the tests do not depend on
        // the machine's language.
        window.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        window.resize(1200, 800);
        window.show();
    }
    void TearDown() override { AnimationClock::set(nullptr); }

    OverlayHost *host() { return OverlayHost::of(&window); }
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Declared before the window and therefore destroyed after it.
    ManualClock clock;
    QWidget window;
};

// A view that counts the undo keys that reach it.
class UndoKeyCounter final : public QWidget {
public:
    using QWidget::QWidget;
    int undoKeys = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override {
        // Counts keys that arrive as ordinary key presses; an undo key taken by a plate's shortcut
        // does not get this far.
        if (event->matches(QKeySequence::Undo)) ++undoKeys;
    }
};

} // namespace

TEST_F(PlatesTest, MessagesStayTheirTimeThenSlideOutAndLeave) {
    struct Case {
        const char *name;
        // The three calls share one signature, so a plain function pointer is enough to run them
        // through the same steps.
        NotificationPlate *(*show)(QWidget *, const QString &);
        std::chrono::milliseconds stay;
    };
    const Case kCases[] = {
        {"error", SnackbarUtils::showError, 3000ms},
        {"success", SnackbarUtils::showSuccess, 2000ms},
        {"info", SnackbarUtils::showInfo, 2000ms},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        QPointer<NotificationPlate> plate = c.show(&window, "Saved");
        ASSERT_TRUE(plate);
        // The plate is on the host at once but still invisible; the entrance takes the next 400
        // ms.
        EXPECT_DOUBLE_EQ(plate->visibility(), 0.0);
        clock.advance(400ms);
        EXPECT_DOUBLE_EQ(plate->visibility(), 1.0);
        // The stay is counted from showing and includes the entrance. For an error that is 400 +
        // 2599 = 2999 ms here, and the next millisecond reaches 3000.
        clock.advance(c.stay - 400ms - 1ms);
        EXPECT_FALSE(plate->isDismissing());
        clock.advance(1ms);
        EXPECT_TRUE(plate->isDismissing());
        // Halfway through the 400 ms exit the plate must still be partly visible; the second half
        // ends it.
        clock.advance(200ms);
        EXPECT_GT(plate->visibility(), 0.0);
        clock.advance(200ms);
        settle();
        EXPECT_FALSE(plate) << "the plate removed its own entry";
        EXPECT_TRUE(host()->entries().isEmpty());
    }
}

TEST_F(PlatesTest, PlateIsCentredAtMostFourHundredTwentyWideOrSpansACompactWindow) {
    auto *plate = SnackbarUtils::showInfo(&window, "Hello");
    clock.advance(400ms);
    // In a window 1200 wide a box of 420 starts at 390. The box is given in the plate's
    // coordinates, so it is mapped to the window before comparing.
    EXPECT_EQ(plate->mapTo(&window, plate->boxRect().topLeft()).x(), (1200 - 420) / 2);
    EXPECT_EQ(plate->boxRect().width(), 420);
    // A QRect's bottom is the last row inside it, hence the added one: the box ends at 690, which
    // is 110 above the window's edge.
    EXPECT_EQ(plate->mapTo(&window, plate->boxRect().bottomLeft()).y() + 1, 800 - 110);

    // The plate already showing has to lay itself out again: 400 less two margins of 20 leaves
    // 360, and the distance from the bottom becomes 100.
    window.resize(400, 700);
    EXPECT_EQ(plate->boxRect().width(), 400 - 2 * 20);
    EXPECT_EQ(plate->mapTo(&window, plate->boxRect().topLeft()).x(), 20);
    EXPECT_EQ(plate->mapTo(&window, plate->boxRect().bottomLeft()).y() + 1, 700 - 100);
}

TEST_F(PlatesTest, LongMessageIsCutAfterThreeLines) {
    // A thousand characters, far more than three lines of 380 px can hold, so the cut is certain
    // to happen.
    const QString text = QString("word ").repeated(200);
    ToastContent content(Qt::red, AppIcons::kInfo, text);
    const QStringList lines = content.messageLines(380);
    ASSERT_EQ(lines.size(), 3);
    // U+2026 is the ellipsis, which marks that text was left out.
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
    ToastContent shortOne(Qt::red, AppIcons::kInfo, "Short");
    EXPECT_EQ(shortOne.messageLines(380), QStringList{"Short"});
    EXPECT_LT(shortOne.heightForWidth(380), content.heightForWidth(380));
}

TEST_F(PlatesTest, PlatesStackAndEachLeavesOnItsOwnSchedule) {
    QPointer<NotificationPlate> first = SnackbarUtils::showError(&window, "one");
    clock.advance(500ms);
    QPointer<NotificationPlate> second = SnackbarUtils::showSuccess(&window, "two");
    QPointer<NotificationPlate> third = SnackbarUtils::showInfo(&window, "three");
    // Later plates are appended and do not replace the ones already up.
    EXPECT_EQ(host()->entries(), (QList<OverlayEntry *>{first, second, third}));
    clock.advance(2400ms); // second and third are gone at 2.9 s; the first still shows
    settle();
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_FALSE(third);
    // Now at 3.4 s, which is the first plate's 3000 ms stay and 400 ms exit.
    clock.advance(500ms);
    settle();
    EXPECT_FALSE(first);
}

TEST_F(PlatesTest, ClicksBesideAPlateReachThePageAndClicksOnItDoNothing) {
    auto *button = new QPushButton("page", &window);
    button->setGeometry(0, 0, 100, 40);
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, button, [&] { ++clicks; });
    auto *plate = SnackbarUtils::showError(&window, "Oops");
    clock.advance(400ms);
    // The host's layer lies over the page, so childAt() finds the button only if the layer is
    // masked to the plate.
    QWidget *hit = window.childAt(50, 20);
    EXPECT_EQ(hit, button);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(plate, Qt::LeftButton, {}, plate->boxRect().center());
    EXPECT_FALSE(plate->isDismissing());
}

TEST_F(PlatesTest, UndoPressedAfterTwoSecondsAnswersFalseOnlyAtFiveAndAHalf) {
    int undos = 0;
    std::optional<bool> stands;
    SnackbarUtils::showUndoSnackbar(
        &window, "Morning run", [&] { ++undos; }, Qt::darkYellow, [&](bool value) { stands = value; });
    auto *plate = qobject_cast<NotificationPlate *>(host()->entries().last());
    ASSERT_TRUE(plate);
    // The plate deletes itself after its exit, so the raw pointer must not be used past that
    // point; this one turns null instead.
    QPointer<NotificationPlate> guard(plate);
    auto *content = qobject_cast<UndoContent *>(plate->content());
    ASSERT_TRUE(content);
    clock.advance(2000ms);
    QTest::mouseClick(content, Qt::LeftButton, {}, content->undoButtonRect().center().toPoint());
    EXPECT_EQ(undos, 1);
    EXPECT_TRUE(plate->isDismissing());
    // A second tap during the exit starts nothing new.
    QTest::mouseClick(content, Qt::LeftButton, {}, content->undoButtonRect().center().toPoint());
    // The callback runs for the second tap as well, so whoever passes it has to cope with being
    // called twice.
    EXPECT_EQ(undos, 2);
    clock.advance(400ms);
    settle();
    EXPECT_FALSE(guard);
    EXPECT_FALSE(stands);
    // The clock has run 2000 + 400 + 2999 = 5399 ms. Pressing undo early closes the plate but does
    // not bring the answer forward: it comes at 5400, the 5000 ms countdown and the 400 ms exit.
    clock.advance(2999ms);
    EXPECT_FALSE(stands);
    clock.advance(1ms);
    EXPECT_EQ(stands, false);
}

// "UNDO" is a button: a press slid off it undoes nothing, a press and release on it undoes.
TEST_F(PlatesTest, UndoActsOnAPressAndReleaseOnItsButton) {
    int undos = 0;
    SnackbarUtils::showUndoSnackbar(&window, "Morning run", [&] { ++undos; }, Qt::darkYellow, {});
    auto *plate = qobject_cast<NotificationPlate *>(host()->entries().last());
    auto *content = qobject_cast<UndoContent *>(plate->content());
    clock.advance(400ms);
    const QPoint button = content->undoButtonRect().center().toPoint();
    QTest::mousePress(content, Qt::LeftButton, {}, button);
    EXPECT_TRUE(content->isUndoPressed());
    // The point (4, 4) lies on the content but off the button. The pressed look has to go with the
    // release even though nothing is undone.
    QTest::mouseRelease(content, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_FALSE(content->isUndoPressed());
    // The reverse slide: a press that began elsewhere does not arm the button, so releasing on it
    // does nothing.
    QTest::mousePress(content, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseRelease(content, Qt::LeftButton, {}, button);
    EXPECT_EQ(undos, 0);
    EXPECT_FALSE(plate->isDismissing());
    QTest::mouseClick(content, Qt::LeftButton, {}, button);
    EXPECT_EQ(undos, 1);
    EXPECT_TRUE(plate->isDismissing());
}

// The keyboard's "UNDO" is the undo key while the keyboard is in the view that offered it: the
// newest plate still up answers it, and a text field there keeps the key for its own text.
TEST_F(PlatesTest, TheUndoKeyInTheOfferingViewUndoesTheNewestPlate) {
    auto *view = new UndoKeyCounter(&window);
    view->setGeometry(0, 0, 600, 400);
    view->setFocusPolicy(Qt::StrongFocus);
    auto *field = new QLineEdit(view);
    field->setGeometry(10, 10, 200, 30);
    auto *elsewhere = new QWidget(&window);
    elsewhere->setGeometry(600, 0, 600, 400);
    elsewhere->setFocusPolicy(Qt::StrongFocus);
    view->show();
    elsewhere->show();
    // Keyboard focus and shortcuts work only in the active window.
    QApplication::setActiveWindow(&window);
    QStringList undone;
    std::optional<bool> firstStands, secondStands;
    SnackbarUtils::showUndoSnackbar(
        view, "Run", [&] { undone.append("Run"); }, Qt::darkYellow, [&](bool value) { firstStands = value; });
    clock.advance(1000ms);
    SnackbarUtils::showUndoSnackbar(
        view, "Read", [&] { undone.append("Read"); }, Qt::darkYellow,
        [&](bool value) { secondStands = value; });
    auto *newest = qobject_cast<NotificationPlate *>(host()->entries().last());

    // The key is first tried where it must not reach a plate: in a sibling of the offering view,
    // then in a text field inside it.
    elsewhere->setFocus();
    QTest::keyClick(elsewhere, Qt::Key_Z, Qt::ControlModifier);
    field->setFocus();
    QTest::keyClicks(field, "ab");
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(undone.isEmpty());
    EXPECT_NE(field->text(), QStringLiteral("ab")) << "the field undid its own typing";

    view->setFocus();
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undone, QStringList{"Read"});
    EXPECT_TRUE(newest->isDismissing());
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undone, (QStringList{"Read", "Run"})) << "then the one beneath";
    // The second plate was shown at 1000 ms, so 5400 more brings it exactly to its answer, while
    // the first one's is long due.
    clock.advance(5400ms);
    EXPECT_EQ(firstStands, false);
    EXPECT_EQ(secondStands, false);
    // Both presses in the view were taken by the plates, so none came through as a key press.
    EXPECT_EQ(view->undoKeys, 0);
    // With no plate up the key is the view's again.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undone.size(), 2);
    EXPECT_EQ(view->undoKeys, 1);
}

// The countdown ring empties as the other rings of the program fill: from the top, clockwise, so
// halfway through only the right half is left.
TEST_F(PlatesTest, TheCountdownRingRunsClockwiseFromTheTop) {
    SnackbarUtils::showUndoSnackbar(&window, "Run", {}, QColor(200, 40, 40), {});
    auto *plate = qobject_cast<NotificationPlate *>(host()->entries().last());
    auto *content = qobject_cast<UndoContent *>(plate->content());
    // Half of the 5000 ms countdown, so half of the ring is left.
    clock.advance(2500ms);
    // On the plate's white, where the ring crosses the badge's middle line on each side.
    const QImage image = plate->grab().toImage();
    const int middle = content->height() / 2;
    const QColor right = image.pixelColor(content->mapTo(plate, QPoint(38, middle)));
    const QColor left = image.pixelColor(content->mapTo(plate, QPoint(2, middle)));
    // The green channel tells arc from track: the accent's green is 40, while a pale tint of it on
    // white lies much nearer to 255.
    EXPECT_LT(right.green(), 80) << "the arc's half on the right";
    EXPECT_GT(left.green(), 150) << "only the pale track on the left";
}

TEST_F(PlatesTest, UndoLeftAloneCountsDownAndAnswersTrue) {
    std::optional<bool> stands;
    SnackbarUtils::showUndoSnackbar(&window, "Run", {}, Qt::darkYellow, [&](bool value) { stands = value; });
    struct Tick {
        qint64 ms;
        int shown;
        double ring;
    };
    // The number is the remaining time rounded to whole seconds, halves up: at 499 ms 4.501 s are
    // left and show 5, at 501 ms 4.499 s show 4, and at 2500 ms 2.5 s show 3. The ring is not
    // rounded: 1 - 499 / 5000 = 0.9002.
    for (const Tick tick : {Tick{0, 5, 1.0}, Tick{499, 5, 0.9002}, Tick{501, 4, 0.8998}, Tick{2500, 3, 0.5},
                            Tick{4499, 1, 0.1002}, Tick{4501, 0, 0.0998}, Tick{5000, 0, 0.0}}) {
        EXPECT_EQ(UndoContent::secondsShown(tick.ms), tick.shown) << tick.ms;
        EXPECT_NEAR(UndoContent::ringValue(tick.ms), tick.ring, 1e-9) << tick.ms;
    }
    clock.advance(5399ms);
    EXPECT_FALSE(stands);
    clock.advance(1ms);
    EXPECT_EQ(stands, true);
}

TEST_F(PlatesTest, UndoAnswersEvenWhenTheWindowIsGone) {
    std::optional<bool> stands;
    {
        // Destroyed with its plate at the end of the block, before the clock has moved. The answer
        // still comes on time, so it does not hang on the plate, and the callback must not rely on
        // the window's widgets.
        QWidget doomed;
        SnackbarUtils::showUndoSnackbar(&doomed, "Run", {}, Qt::darkYellow,
                                        [&](bool value) { stands = value; });
    }
    clock.advance(5400ms);
    EXPECT_EQ(stands, true);
}

TEST_F(PlatesTest, UndoTextsFollowTheLanguage) {
    // Built without SnackbarUtils and before it has a window, so it can learn its language only
    // once it is inserted.
    auto *plate = UndoOverlay::create("Run", {}, {}, Qt::darkYellow);
    host()->insert(plate);
    auto *content = qobject_cast<UndoContent *>(plate->content());
    EXPECT_EQ(content->undoLabel(), "UNDO");
    // A locale set on the window passes to children without one of their own, and the label has to
    // change on a plate already up.
    window.setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(content->undoLabel(), QString::fromUtf8("ОТМЕНИТЬ"));
}

TEST_F(PlatesTest, PlatesTakeTheWindowsLookButNotAScaledSubtreesScale) {
    auto *root = new UiScope(&window);
    root->setGeometry(window.rect());
    root->setTheme(AppThemeBuilder::darkTheme());
    auto *scaled = new UiScope;
    root->setContent(scaled);
    scaled->setScale(1.5);
    auto *page = new QWidget;
    scaled->setContent(page);
    auto *plate = SnackbarUtils::showInfo(page, "Hi");
    // The plate's parent is the host and the host's parent is the outermost scope. That is why the
    // dark theme set there reaches the plate, while the 1.5 set on the inner scope does not.
    EXPECT_EQ(plate->parentWidget()->parentWidget(), root);
    EXPECT_TRUE(plate->theme().isDark);
    EXPECT_EQ(plate->accentColor(), AppColors::dark().accentBlue);
    EXPECT_DOUBLE_EQ(plate->scale(), 1.0);
}
