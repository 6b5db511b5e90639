/*
 * Shows the date and the time sheet in a real UiScope and checks their layout, their scrolling,
 * how they are dismissed and what their caller is told. The fixture installs its manual clock as
 * the animation clock, so animation time passes only when settle() advances it. A test calls
 * show() first, which builds a scope with an empty page, and then opens a sheet over that page and
 * looks it up inside the scope. open() collects the answers in a vector that lasts for the whole
 * test, across several show() calls.
 */
#include "features/activities/presentation/widgets/activity_detail_page/activity_date_sheets.h"

#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/bottom_sheet_handle.h"
#include "shared/widgets/month_calendar.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/ui_scope.h"
#include "support/task_runner.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Chooses the window width in show(): 1200 px for `dialog`, 500 px for `sheet`. The calls that
// open a sheet are the same for both, so the width alone decides the form.
enum class Frame { dialog, sheet };

class ActivityDateSheetsTest : public ::testing::Test {
protected:
    void SetUp() override { AnimationClock::set(&clock); }
    void TearDown() override {
        // The scope goes while the clock is still installed, so nothing it destroys finds the
        // animation clock missing. The pointer is cleared next because `clock` dies with the
        // fixture.
        delete scope;
        AnimationClock::set(nullptr);
    }
    void show(Frame frame, int height = 900) {
        // Tests call this once per pass. A new scope means findChild cannot meet a sheet of the
        // pass before; on the first call the pointer is null and the delete does nothing.
        delete scope;
        scope = new UiScope;
        scope->setLocale(QLocale(QStringLiteral("en")));
        scope->resize(frame == Frame::dialog ? 1200 : 500, height);
        page = new QWidget;
        scope->setContent(page);
        scope->show();
        settle();
    }
    // Time moves first, then the events that follow from it are handled. The tests count on 400 ms
    // being enough for a sheet to finish opening or closing.
    void settle() {
        clock.advance(400ms);
        test_support::processPendingEvents();
    }
    // Opens the date or the time sheet; its answers go to `answers`.
    KitWidget *open(bool date) {
        // Both callbacks keep just has_value(), so one vector can hold the answers of two
        // different result types. The result is null when no sheet came up, which callers have to
        // check.
        if (date) {
            ActivityDateSheets::showActivityDateSheet(
                page, {.title = "Start date", .today = QDate(2026, 3, 4)},
                [this](std::optional<PickerResult<QDate>> r) { answers.push_back(r.has_value()); });
        } else {
            ActivityDateSheets::showActivityTimeSheet(
                page, {.title = "Start time"},
                [this](std::optional<PickerResult<QTime>> r) { answers.push_back(r.has_value()); });
        }
        settle();
        if (date) return scope->findChild<DateSheetContent *>();
        return scope->findChild<TimeSheetContent *>();
    }
    // A left-button drag within `widget`, in its coordinates.
    static void drag(QWidget *widget, QPoint from, QPoint to) {
        QTest::mousePress(widget, Qt::LeftButton, {}, from);
        // Built by hand as Qt reports a move during a drag: no button changed, the left one held.
        // sendEvent delivers it before returning, so it falls between the press and the release.
        QMouseEvent move(QEvent::MouseMove, to, widget->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(widget, &move);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
    }

    ManualClock clock{QDateTime(QDate(2026, 3, 4), QTime(9, 0))};
    UiScope *scope = nullptr;
    // Handed to the scope by show() and replaced there each time, so a copy must not be kept
    // across calls.
    QWidget *page = nullptr;
    // Per answer: whether it held a result (false: dismissed).
    std::vector<bool> answers;
};

} // namespace

// Both sheets, in the dialog and on the sheet, start with the grip above the title; the date's
// error sits 24 px under the field's card, the time's 12 px.
TEST_F(ActivityDateSheetsTest, TheGripLeadsAndTheErrorKeepsItsDistance) {
    for (const Frame frame : {Frame::dialog, Frame::sheet}) {
        for (const bool date : {true, false}) {
            SCOPED_TRACE(std::string(frame == Frame::dialog ? "dialog " : "sheet ") +
                         (date ? "date" : "time"));
            show(frame);
            KitWidget *content = open(date);
            ASSERT_NE(content, nullptr);
            auto *handle = content->findChild<BottomSheetHandle *>("handle");
            ASSERT_NE(handle, nullptr);
            EXPECT_TRUE(handle->isVisible());
            auto *title = content->findChild<QLabel *>();
            ASSERT_NE(title, nullptr);
            EXPECT_LT(handle->geometry().bottom(), title->geometry().top());

            // Nothing was entered, so done() is refused and shows the error. The geometry is read
            // without settle(), so the error must be in place when done() returns.
            if (date)
                static_cast<DateSheetContent *>(content)->done();
            else
                static_cast<TimeSheetContent *>(content)->done();
            QLabel *error = date ? static_cast<DateSheetContent *>(content)->errorLabel()
                                 : static_cast<TimeSheetContent *>(content)->errorLabel();
            const QWidget *field = content->findChild<QWidget *>("fieldCard");
            const int textTop = error->geometry().top() + error->contentsMargins().top();
            // QRect::bottom() is the last row inside the rectangle, hence the extra 1. A card with
            // top 100 and height 56 has bottom 155; text starting at 180 gives 180 - 155 - 1 = 24.
            EXPECT_EQ(textTop - field->geometry().bottom() - 1, date ? 24 : 12);

            // "Clear" carries its small icon.
            auto *clear = content->findChild<QPushButton *>("clear");
            ASSERT_NE(clear, nullptr);
            EXPECT_FALSE(clear->icon().isNull());
            QTest::keyClick(content, Qt::Key_Escape);
            settle();
        }
    }
    // Two frames times two sheets give four answers, and a refused done() must not have added a
    // fifth.
    EXPECT_EQ(answers, std::vector<bool>(4, false)) << "Escape dismisses every one";
}

// On a window too short for it the date sheet scrolls, so "Done" can still be brought into view.
TEST_F(ActivityDateSheetsTest, TheDateSheetScrollsOnAShortWindow) {
    for (const Frame frame : {Frame::dialog, Frame::sheet}) {
        SCOPED_TRACE(frame == Frame::dialog ? "dialog" : "sheet");
        show(frame, 420);
        KitWidget *content = open(true);
        ASSERT_NE(content, nullptr);
        auto *done = content->findChild<QPushButton *>("done");
        auto *scroll = content->findChild<QScrollArea *>();
        ASSERT_TRUE(done && scroll);
        scroll->ensureWidgetVisible(done);
        test_support::processPendingEvents();
        const QRect shown(done->mapTo(scope, QPoint(0, 0)), done->size());
        // Both rectangles are in the scope's coordinates. Being inside the sheet is not enough, as
        // the sheet could itself reach past the window, so the next line checks the window too.
        EXPECT_TRUE(QRect(content->mapTo(scope, QPoint(0, 0)), content->size()).contains(shown));
        EXPECT_TRUE(scope->rect().contains(shown));
        QTest::keyClick(content, Qt::Key_Escape);
        settle();
    }
}

// A pull on the grip dismisses the dialog as a swipe dismisses the sheet; a short one does not.
TEST_F(ActivityDateSheetsTest, PullingTheGripDownDismisses) {
    for (const Frame frame : {Frame::dialog, Frame::sheet}) {
        SCOPED_TRACE(frame == Frame::dialog ? "dialog" : "sheet");
        answers.clear();
        show(frame);
        KitWidget *content = open(false);
        ASSERT_NE(content, nullptr);
        const QPoint grip = content->findChild<BottomSheetHandle *>("handle")->geometry().center();
        drag(content, grip, grip + QPoint(0, 10));
        settle();
        EXPECT_TRUE(answers.empty());
        // The second drag uses the same `content` pointer, so the sheet must have survived the
        // short pull.
        ASSERT_NE(scope->findChild<TimeSheetContent *>(), nullptr);
        drag(content, grip, grip + QPoint(0, content->height() / 2));
        settle();
        EXPECT_EQ(answers, std::vector<bool>{false});
    }
}

// The sheet has one way to close with a date: "Done". A day picked in the calendar, or "Today",
// fills the field as typing would (reported at once) and leaves the sheet open under the pointer,
// so the click meant for "Done" finds it there.
TEST_F(ActivityDateSheetsTest, APickedDayFillsTheFieldAndDoneClosesWithIt) {
    for (const Frame frame : {Frame::dialog, Frame::sheet}) {
        SCOPED_TRACE(frame == Frame::dialog ? "dialog" : "sheet");
        show(frame);
        std::vector<QDate> live;
        // The outer optional tells whether the callback ran, the inner one whether it brought a
        // result or a dismissal.
        std::optional<std::optional<PickerResult<QDate>>> answer;
        ActivityDateSheets::showActivityDateSheet(page,
                                                  {.title = "Start date",
                                                   .showToday = true,
                                                   .onChanged = [&](QDate day) { live.push_back(day); },
                                                   .today = QDate(2026, 3, 4)},
                                                  [&](std::optional<PickerResult<QDate>> r) { answer = r; });
        settle();
        auto *sheet = scope->findChild<DateSheetContent *>();
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->field()->hasFocus()) << "typing goes to the field from the start";
        MonthCalendar *calendar = sheet->calendar();
        QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->dayRect({2026, 3, 17}).center().toPoint());
        settle();
        EXPECT_FALSE(answer) << "a picked day does not close the sheet";
        ASSERT_EQ(scope->findChild<DateSheetContent *>(), sheet);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->field()->text(), "17.03.2026");
        EXPECT_EQ(calendar->selectedDate(), QDate(2026, 3, 17));
        EXPECT_EQ(live, std::vector<QDate>{QDate(2026, 3, 17)});

        QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->todayLinkRect().center().toPoint());
        settle();
        EXPECT_FALSE(answer);
        EXPECT_EQ(sheet->field()->text(), "04.03.2026");

        QPushButton *done = sheet->doneButton();
        QTest::mouseClick(done, Qt::LeftButton, {}, done->rect().center());
        // Checked without settle(): the answer has to arrive during the click, not after the
        // closing animation.
        ASSERT_TRUE(answer);
        ASSERT_TRUE(answer->has_value());
        EXPECT_EQ((*answer)->value, QDate(2026, 3, 4));
        settle();
    }
}
