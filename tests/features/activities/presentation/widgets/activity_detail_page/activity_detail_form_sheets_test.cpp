// The activity form's sheets and pickers as a user finishes them, up to the stored activity.
#include "features/activities/presentation/bloc/activity_detail_form_cubit.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_date_sheets.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_content.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_rig.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_row.h"
#include "shared/widgets/month_calendar.h"
#include "shared/widgets/pickers/link_picker_scaffold.h"
#include "shared/widgets/pickers/link_picker_search_field.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_builder.h"
#include "support/strongest_ink.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using test_support::ActivityDetailRig;
using test_support::colorDistance;
using test_support::processEventsUntil;
using test_support::strongestInk;

// The end of a series can be set up to 1 January 2100: the days after it are drawn as days that
// cannot be picked, and neither a click nor the keys pick them.
TEST(ActivityDetailFormSheetsTest, TheRepeatEndCalendarShowsDaysAfterItsLastAsNotPickable) {
    ActivityDetailRig rig;
    rig.show(1200);
    QApplication::setActiveWindow(&rig.window);
    ActivityDetailFormHost *host = rig.openForm();
    ASSERT_NE(host, nullptr);
    host->formCubit().selectPeriodicity(ActivityPeriodicity::daily);
    // The calendar opens on the month of this date, so a start on 20 December 2099 puts the last
    // pickable day, 1 January 2100, just one month step away.
    host->formCubit().selectDueDate(QDate(2099, 12, 20));
    host->formCubit().setEndMode(ActivityDetailEndMode::byDate);
    rig.settle();
    // Looked up inside the recurrence section because the schedule has a control named "endDate"
    // too, and a search of the whole window could return that one.
    auto *endDate =
        rig.window.findChild<QWidget *>("recurrenceSection")->findChild<ActivityDetailRow *>("endDate");
    ASSERT_NE(endDate, nullptr);
    endDate->setFocus();
    QTest::keyClick(endDate, Qt::Key_Space);
    rig.settle();
    auto *calendar = rig.window.findChild<MonthCalendar *>("repeatEndCalendar");
    ASSERT_NE(calendar, nullptr);
    ASSERT_EQ(calendar->visibleMonth(), QDate(2099, 12, 1));
    calendar->stepMonth(1);

    // Grabbed after the step to January 2100, so that the rectangles dayRect gives for January
    // days fit what the image shows.
    const QImage image = calendar->grab().toImage();
    const AppColors &colors = UiScope::themeFor(calendar).colors;
    // The corner pixel stands for the empty ground of the calendar, against which the ink of each
    // day is measured.
    const QColor background = image.pixelColor(1, 1);
    const auto inkOf = [&](QDate day) { return strongestInk(image, calendar->dayRect(day), background); };
    // The limits leave a gap: a muted day must lie within 40 of the tertiary text colour, a
    // pickable one more than 60 away. The 2nd is a Saturday and the 4th a Monday, so both a
    // weekend day and a weekday are checked.
    EXPECT_LT(colorDistance(inkOf({2100, 1, 2}), colors.textTertiary), 40) << "2 January 2100 is muted";
    EXPECT_LT(colorDistance(inkOf({2100, 1, 4}), colors.textTertiary), 40);
    EXPECT_GT(colorDistance(inkOf({2100, 1, 1}), colors.textTertiary), 60) << "1 January 2100 can be picked";

    // The 5th lies past the limit, so the click must change nothing; finding the same calendar
    // object afterwards shows that the picker was not closed or rebuilt by it.
    QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->dayRect({2100, 1, 5}).center().toPoint());
    rig.settle();
    ASSERT_EQ(rig.window.findChild<MonthCalendar *>("repeatEndCalendar"), calendar) << "still open";
    calendar->setFocus();
    // More steps than the limit allows: from 1 January, five free steps would end on the 6th.
    // Return then yields 1 January only if the keys cannot carry the choice past the last day.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(calendar, Qt::Key_Right);
    QTest::keyClick(calendar, Qt::Key_Return);
    rig.settle();
    EXPECT_EQ(host->formCubit().state().repeatEndDate, QDate(2100, 1, 1));
}

// A day picked in the start date's sheet waits for "Done": the click meant for "Done" closes the
// sheet only, the form shows the day and stores it with its own "Done".
TEST(ActivityDetailFormSheetsTest, ADayPickedInTheDateSheetIsTakenByItsDoneAndStoredByTheForm) {
    for (const int width : {1200, 800}) {
        SCOPED_TRACE(width);
        // A new rig for each width starts with an empty store, which the checks for nothing stored
        // and then exactly one activity rely on.
        ActivityDetailRig rig;
        rig.show(width);
        QApplication::setActiveWindow(&rig.window);
        ActivityDetailFormHost *host = rig.openForm();
        ASSERT_NE(host, nullptr);
        host->titleField()->setText("Dentist");
        auto *startDate = host->content()->findChild<QWidget *>("startDate");
        ASSERT_NE(startDate, nullptr);
        QTest::mouseClick(startDate, Qt::LeftButton, {}, startDate->rect().center());
        rig.settle();
        auto *sheet = rig.window.findChild<DateSheetContent *>();
        ASSERT_NE(sheet, nullptr);
        MonthCalendar *calendar = sheet->calendar();
        // visibleMonth is the first of the month, so this is the 21st, a day that every month has;
        // the test works whatever month the calendar opens on.
        const QDate day = calendar->visibleMonth().addDays(20);
        QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->dayRect(day).center().toPoint());
        rig.settle();
        ASSERT_EQ(rig.window.findChild<DateSheetContent *>(), sheet) << "the sheet waits for Done";
        QPushButton *done = sheet->doneButton();
        QTest::mouseClick(done, Qt::LeftButton, {}, done->rect().center());
        rig.settle();
        EXPECT_EQ(rig.window.findChild<DateSheetContent *>(), nullptr);
        // The same host must still be there: had the click on the sheet's button also reached the
        // form, the form would have closed and stored the activity.
        ASSERT_EQ(rig.window.findChild<ActivityDetailFormHost *>(), host) << "the form stays open";
        EXPECT_TRUE(rig.activities.liveStored().isEmpty()) << "nothing stored before the form's Done";
        host->doneButton()->click();
        rig.settle();
        // The interface settles first, then the store, so that the write started by the form's
        // button is finished before the stored list is read.
        rig.activities.settle();
        ASSERT_EQ(rig.activities.liveStored().size(), 1);
        EXPECT_EQ(rig.activities.liveStored().first().dueDate()->date(), day);
    }
}

// Filter, then Enter in the search field: the form's "Knowledge base entries" picker links the
// first match, and the stored activity holds it.
TEST(ActivityDetailFormSheetsTest, EnterInThePagePickersSearchLinksItsFirstMatch) {
    ActivityDetailRig rig;
    QList<KnowledgeItem> pages;
    // Two titles contain "garden", and "Groceries" stands before both, so a picker that ignored
    // the filter and took the first page would link the wrong one. The ids come from the titles:
    // "Garden plan" becomes "garden-plan".
    for (const char *title : {"Groceries", "Garden plan", "Reading list", "Gardening tools"})
        pages << KnowledgeItem({.id = QString::fromLatin1(title).toLower().replace(' ', '-'),
                                .title = QString::fromLatin1(title),
                                .createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0))});
    rig.knowledgeRepository.replaceAll(pages);
    rig.knowledge.add(WatchKnowledgeItemsEvent{});
    // The pages arrive through the event loop; waiting for the loaded state makes sure there is
    // something to filter once the picker opens.
    ASSERT_TRUE(
        processEventsUntil([&] { return std::holds_alternative<KnowledgeLoaded>(rig.knowledge.state()); }));
    rig.show(1200);
    QApplication::setActiveWindow(&rig.window);
    ActivityDetailFormHost *host = rig.openForm();
    ASSERT_NE(host, nullptr);
    host->titleField()->setText("Weekend");
    auto *header = host->content()->findChild<ActivityDetailRow *>("pagesHeader");
    header->setFocus();
    QTest::keyClick(header, Qt::Key_Space);
    rig.settle();
    auto *picker = rig.window.findChild<LinkPickerScaffold *>();
    ASSERT_NE(picker, nullptr);
    QLineEdit *search = picker->searchField()->lineEdit();
    // The picker has to give its search field the keyboard by itself; the test never focuses it.
    ASSERT_TRUE(search->hasFocus());
    QTest::keyClicks(search, "garden");
    // Nothing settles between the typing and Enter, so Enter has to act on the list as already
    // filtered. Escape then leaves the picker, and the link made by Enter must outlast it.
    QTest::keyClick(search, Qt::Key_Return);
    QTest::keyClick(search, Qt::Key_Escape);
    rig.settle();
    // The whole list is compared, so linking "Gardening tools" as well would fail here.
    EXPECT_EQ(host->formCubit().state().selectedKnowledgeItemIds, QStringList{"garden-plan"});
    host->doneButton()->click();
    rig.settle();
    rig.activities.settle();
    ASSERT_EQ(rig.activities.liveStored().size(), 1);
    EXPECT_EQ(rig.activities.liveStored().first().knowledgeItemIds(), QStringList{"garden-plan"});
}
