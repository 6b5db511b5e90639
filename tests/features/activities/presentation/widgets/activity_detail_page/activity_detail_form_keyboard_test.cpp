// The activity form from the keyboard: after a menu the keyboard is where the user left it.
#include "features/activities/presentation/bloc/activity_detail_form_cubit.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_date_sheets.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_content.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_rig.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_row.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_picker_sheet.h"
#include "shared/widgets/month_calendar.h"
#include "shared/widgets/overlays/anchored_menu.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_builder.h"
#include "support/task_runner.h"
#include <QLineEdit>
#include <QPushButton>

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using test_support::ActivityDetailRig;

namespace {

// How many columns of the row's top edge are tinted by the focus ring, the accent drawn with
// antialiasing over the grey of the form.
int ringColumns(QWidget *row) {
    const QImage image = row->grab().toImage();
    const QColor ring = UiScope::themeFor(row).primary;
    int count = 0;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < 4; ++y) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.blue() - pixel.red() > (ring.blue() - ring.red()) / 3) {
                ++count;
                break;
            }
        }
    }
    return count;
}

// The form in each of its frames: the dialog over a wide window, where the pickers are menus, and
// the page, where they are sheets.
struct FormFrame {
    const char *name;
    int width;
};
const FormFrame kFormFrames[] = {{"dialog", 1200}, {"page", 800}};

// Opens the form in the frame's window, with the window active so that focus is told.
ActivityDetailFormHost *openIn(ActivityDetailRig &rig, const FormFrame &frame,
                               std::optional<Activity> activity = std::nullopt) {
    rig.show(frame.width);
    // The keyboard focus is only told in the active window; a window not put on screen is made
    // active by hand.
    QApplication::setActiveWindow(&rig.window);
    return rig.openForm(std::move(activity));
}

void keys(const QList<Qt::Key> &pressed) {
    for (Qt::Key key : pressed)
        QTest::keyClick(QApplication::focusWidget(), key);
}

} // namespace

// A choice made by keys in a field's menu or sheet, or the picker dismissed, gives the keyboard
// back to that field's row, also when the choice rebuilds its section or shows new rows above it.
TEST(ActivityDetailFormKeyboardTest, AMenuOrSheetGivesTheKeyboardBackToTheRowItOpenedFrom) {
    struct Case {
        const char *name;
        const char *field;
        QList<Qt::Key> keys; // from the ticked option
        std::function<bool(const ActivityDetailFormState &)> chosen;
    };
    const Case cases[] = {
        {"type: habit",
         "typeField",
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
         [](const ActivityDetailFormState &s) { return s.selectedType == ActivityType::habit; }},
        {"recurrence: daily",
         "periodicityField",
         {Qt::Key_Down, Qt::Key_Return},
         [](const ActivityDetailFormState &s) {
             return s.selectedPeriodicity == ActivityPeriodicity::daily;
         }},
        {"priority: critical",
         "priorityField",
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
         [](const ActivityDetailFormState &s) { return s.selectedPriority == ActivityPriority::critical; }},
        {"status dismissed",
         "statusField",
         {Qt::Key_Escape},
         [](const ActivityDetailFormState &s) { return s.selectedStatus == ActivityStatus::notStarted; }},
    };
    for (const FormFrame &frame : kFormFrames) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(frame.name) + ", " + c.name);
            ActivityDetailRig rig;
            ActivityDetailFormHost *host = openIn(rig, frame);
            ASSERT_NE(host, nullptr);
            auto *field = rig.window.findChild<ActivityDetailRow *>(QString::fromLatin1(c.field));
            ASSERT_NE(field, nullptr);
            field->setFocus(Qt::TabFocusReason);
            QTest::keyClick(field, Qt::Key_Space);
            rig.settle();
            QWidget *picker = QApplication::focusWidget();
            ASSERT_NE(picker, nullptr);
            ASSERT_TRUE(qobject_cast<AnchoredMenu *>(picker) || qobject_cast<ActivityPickerSheet *>(picker))
                << "the picker has the keyboard: " << picker->metaObject()->className();
            keys(c.keys);
            rig.settle();
            EXPECT_TRUE(c.chosen(host->formCubit().state()));

            QWidget *focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            EXPECT_EQ(focused->objectName(), QString::fromLatin1(c.field));
            auto *now = rig.window.findChild<ActivityDetailRow *>(QString::fromLatin1(c.field));
            ASSERT_NE(now, nullptr);
            EXPECT_GT(ringColumns(now), now->width() * 9 / 10) << "the row shows the focus ring";
            host->closeWithoutSaving();
            rig.settle();
        }
    }
}

// Every sheet and picker the form opens gives the keyboard back to the control it came from when
// it closes, also when what it changed rebuilt that control's section while it was open (the
// date and time sheets report every complete value at once). The date and time fields take the
// keyboard as their sheet opens, so digits typed at once, even before the dialog has finished
// opening, are not lost.
TEST(ActivityDetailFormKeyboardTest, EverySheetAndPickerGivesTheKeyboardBackToItsControl) {
    struct Case {
        const char *name;
        const char *control;
        // Run with the picker open and the keyboard wherever it put it.
        std::function<void(ActivityDetailRig &)> use;
        std::function<bool(const ActivityDetailFormState &)> done;
        bool daily = false;
    };
    const auto typeThenEnter = [](const char *digits) {
        return [digits](ActivityDetailRig &) {
            // Key by key to where the keyboard is, as the window system delivers them.
            for (const char *digit = digits; *digit; ++digit)
                QTest::keyClick(QApplication::focusWidget(), *digit);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
    };
    const auto escape = [](ActivityDetailRig &) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    };
    const auto any = [](const ActivityDetailFormState &) { return true; };
    const Case cases[] = {
        {"start date", "startDate", typeThenEnter("15052026"),
         [](const ActivityDetailFormState &s) { return s.selectedDueDate == QDate(2026, 5, 15); }},
        {"end date", "endDate", typeThenEnter("16052026"),
         [](const ActivityDetailFormState &s) { return s.selectedEndDate == QDate(2026, 5, 16); }},
        {"start time", "startTime", typeThenEnter("0930"),
         [](const ActivityDetailFormState &s) { return s.selectedDueTime == QTime(9, 30); }},
        {"end time dismissed", "endTime", escape,
         [](const ActivityDetailFormState &s) { return !s.selectedEndTime; }},
        {"icon", "iconField",
         [](ActivityDetailRig &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); },
         [](const ActivityDetailFormState &s) { return s.selectedIcon.has_value(); }},
        {"tags", "tagsHeader", escape, any},
        {"pages", "pagesHeader", escape, any},
        {"linked activities", "activitiesHeader", escape, any},
        {"repeat end date", "endDate",
         [](ActivityDetailRig &) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         },
         [](const ActivityDetailFormState &s) { return s.repeatEndDate.has_value(); }, true},
    };
    for (const FormFrame &frame : kFormFrames) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(frame.name) + ", " + c.name);
            ActivityDetailRig rig;
            ActivityDetailFormHost *host = openIn(rig, frame);
            ASSERT_NE(host, nullptr);
            if (c.daily) {
                host->formCubit().selectPeriodicity(ActivityPeriodicity::daily);
                host->formCubit().setEndMode(ActivityDetailEndMode::byDate);
                rig.settle();
            }
            const auto find = [&] {
                QWidget *section = c.daily ? rig.window.findChild<QWidget *>("recurrenceSection")
                                           : static_cast<QWidget *>(host->content());
                return section ? section->findChild<QWidget *>(QString::fromLatin1(c.control)) : nullptr;
            };
            QWidget *control = find();
            ASSERT_NE(control, nullptr);
            control->setFocus(Qt::TabFocusReason);
            QTest::keyClick(control, Qt::Key_Space);
            // The press feedback's delay, and not a frame more: the sheet is still opening.
            rig.animations.advance(std::chrono::milliseconds(50));
            test_support::processPendingEvents();
            ASSERT_NE(QApplication::focusWidget(), control) << "the picker took the keyboard";
            c.use(rig);
            rig.settle();
            EXPECT_TRUE(c.done(host->formCubit().state()));

            QWidget *focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            EXPECT_EQ(focused, find())
                << focused->metaObject()->className() << " " << focused->objectName().toStdString();
            EXPECT_TRUE(focused->isVisible());
            host->closeWithoutSaving();
            rig.settle();
        }
    }
}

namespace {

// The controls Tab reaches from `start`, in order, until it comes back to `start` (at most `limit`).
QList<QWidget *> tabWalk(QWidget *start, bool forward, int limit = 200) {
    start->setFocus(Qt::TabFocusReason);
    QList<QWidget *> walk{start};
    for (int i = 0; i < limit; ++i) {
        QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab);
        QWidget *now = QApplication::focusWidget();
        if (!now || now == start) break;
        walk.append(now);
    }
    return walk;
}

QString describe(QWidget *widget) {
    return QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
}

} // namespace

// Tab walks the form from top to bottom (left to right along a row), through every control once,
// and Shift+Tab walks it back; sections built anew after a change take their place in the walk.
TEST(ActivityDetailFormKeyboardTest, TabFollowsTheFormFromTopToBottom) {
    for (const FormFrame &frame : kFormFrames) {
        SCOPED_TRACE(frame.name);
        ActivityDetailRig rig({anActivity().id("other").title("Other").on(QDate(2026, 3, 4))});
        rig.tagsRepository.replaceAll({Tag({.id = "t1", .name = "Home"})});
        rig.tags.add(LoadTagsEvent{});
        ASSERT_TRUE(test_support::processEventsUntil([&] { return !rig.tags.state().tags().isEmpty(); }));
        ActivityDetailFormHost *host =
            openIn(rig, frame, anActivity().id("a").title("Walk").on(QDate(2026, 3, 4)));
        ASSERT_NE(host, nullptr);
        // Changes that build sections anew, some of them with new controls.
        ActivityDetailFormCubit &form = host->formCubit();
        form.selectDueTime(QTime(9, 0));
        form.selectPeriodicity(ActivityPeriodicity::weekly);
        form.setSelectedTagIds({"t1"});
        form.selectType(ActivityType::habit);
        form.setShowInList(false);
        rig.settle();

        const QList<QWidget *> walk = tabWalk(host->doneButton(), true);
        ASSERT_GT(walk.size(), 20);
        EXPECT_EQ(walk.value(1), host->closeButton());
        QSet<QWidget *> seen;
        for (QWidget *w : walk) {
            EXPECT_TRUE(host->isAncestorOf(w)) << describe(w).toStdString() << " is outside the form";
            EXPECT_FALSE(seen.contains(w)) << describe(w).toStdString() << " twice";
            seen.insert(w);
        }
        // Every control of the form is on the walk.
        for (QWidget *w : host->content()->findChildren<QWidget *>()) {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy()) {
                EXPECT_TRUE(seen.contains(w)) << describe(w).toStdString() << " is never reached";
            }
        }
        // From the title on, each control lies below the one before, or beside it on its right.
        for (int i = 3; i < walk.size(); ++i) {
            const QRect before(walk[i - 1]->mapTo(host, QPoint()), walk[i - 1]->size());
            const QRect after(walk[i]->mapTo(host, QPoint()), walk[i]->size());
            const bool sameLine = after.center().y() >= before.top() && after.center().y() <= before.bottom();
            const bool onward = sameLine ? after.left() > before.left() : after.top() > before.top();
            EXPECT_TRUE(onward) << describe(walk[i - 1]).toStdString() << " then "
                                << describe(walk[i]).toStdString();
        }
        QList<QWidget *> back = tabWalk(host->doneButton(), false);
        std::reverse(back.begin() + 1, back.end());
        EXPECT_EQ(back, walk) << "Shift+Tab walks it back";
        host->closeWithoutSaving();
        rig.settle();
    }
}

// The date sheet used with the mouse: a typed date, a day picked, "Done", and a second click where
// "Done" was while the sheet fades out. That click reaches nothing and takes the keyboard from
// nothing: it stays on the start date, which shows the day.
TEST(ActivityDetailFormKeyboardTest, ASecondClickOnAClosingSheetLeavesTheKeyboardOnItsControl) {
    ActivityDetailRig rig;
    ActivityDetailFormHost *host = openIn(rig, kFormFrames[0]);
    ASSERT_NE(host, nullptr);
    host->titleField()->setText("Dentist");
    const auto startDate = [&] { return host->content()->findChild<QWidget *>("startDate"); };
    QTest::mouseClick(startDate(), Qt::LeftButton, {}, startDate()->rect().center());
    rig.settle();
    auto *sheet = rig.window.findChild<DateSheetContent *>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), sheet->field());
    keys({Qt::Key_2, Qt::Key_4, Qt::Key_1, Qt::Key_2, Qt::Key_2, Qt::Key_0, Qt::Key_2, Qt::Key_6});
    MonthCalendar *calendar = sheet->calendar();
    QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->dayRect({2026, 12, 29}).center().toPoint());
    rig.settle();
    QPushButton *done = sheet->doneButton();
    const QPoint onDone = done->mapTo(&rig.window, done->rect().center());
    QTest::mouseClick(done, Qt::LeftButton, {}, done->rect().center());
    rig.animations.advance(std::chrono::milliseconds(50));
    QWidget *under = rig.window.childAt(onDone);
    ASSERT_NE(under, nullptr);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&rig.window, onDone));
    rig.settle();
    EXPECT_EQ(host->formCubit().state().selectedDueDate, QDate(2026, 12, 29));
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused, startDate()) << focused->metaObject()->className() << " "
                                    << focused->objectName().toStdString();
}
