/*
 * Runs the activity form end to end in a window: how it opens as a dialog or a page, how each way
 * of leaving it saves or drops the input, and how its pickers, links and steppers change its
 * state. A test builds an ActivityDetailRig, shows it at a width, opens the form, acts through
 * real key and mouse events, and then reads the form's cubit or the store behind the rig. Two
 * kinds of waiting matter: rig.settle() lets the interface finish, while rig.activities.settle()
 * lets writes reach the store. Many widgets are replaced when the state changes, so they are
 * looked up again by object name after a change.
 */
#include "app/shell/tabs/app_tab.h"
#include "core/settings/date_format_helper.h"
#include "features/activities/presentation/bloc/activity_detail_form_cubit.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_color_picker.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_date_sheets.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_desktop_dialog.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_fields.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_content.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_icons.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_overlay.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_page.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_pickers.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_rig.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_row.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_link_picker.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_picker_sheet.h"
#include "features/activities/presentation/widgets/activity_detail_page/date_time_text.h"
#include "journeys/journey_text_recorder.h"
#include "shared/widgets/desktop_page_overlay.h"
#include "shared/widgets/overlays/anchored_menu.h"
#include "shared/widgets/pickers/link_picker_list.h"
#include "shared/widgets/pickers/link_picker_scaffold.h"
#include "shared/widgets/pickers/link_picker_search_field.h"
#include "shared/widgets/save_failure_plate.h"
#include "shared/widgets/toast_content.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_builder.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using test_support::ActivityDetailRig;
using test_support::processEventsUntil;

namespace {

// The ways a user can leave the form. `barrier` and `escape` are the dismissals, whose effect
// differs between the dialog and the page; `barrier` needs the dialog, since the page has nothing
// beside it to click.
enum class Ending { done, closeButton, barrier, escape };

// Leaves the form the way a user would and lets the interface settle. It does not wait for the
// store, so a test that checks stored activities calls rig.activities.settle() afterwards. `host`
// may be deleted when this returns. A failed assertion in here ends this helper, not the calling
// test.
void end(ActivityDetailRig &rig, ActivityDetailFormHost *host, Ending ending) {
    auto *dialog = rig.window.findChild<ActivityDetailDesktopDialog *>();
    switch (ending) {
    case Ending::done:
        host->doneButton()->click();
        break;
    case Ending::closeButton:
        QTest::mouseClick(host->closeButton(), Qt::LeftButton);
        break;
    case Ending::barrier:
        ASSERT_NE(dialog, nullptr);
        // The dialog's widget covers more than its card, so a point 3 px from its corner falls on
        // the barrier.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
        break;
    case Ending::escape:
        // Sent to the title's editor, where the caret would be, so Escape must find its way from a
        // text field up to the form.
        QTest::keyClick(host->titleField()->editor(), Qt::Key_Escape);
        break;
    }
    rig.settle();
}

// Finds a form row by object name. The result is null when the row is not there, and it can go
// stale after a state change, because sections are rebuilt.
ActivityDetailRow *row(QWidget &window, const char *name) {
    return window.findChild<ActivityDetailRow *>(QString::fromLatin1(name));
}

} // namespace

// Tries both sides of the limit: 1023 px is the widest page and 1024 px the narrowest dialog. The
// page is a route of its own, so the navigator's depth grows to 2, while the dialog leaves it at
// 1.
TEST(ActivityDetailFormHostTest, TheWindowWidthChoosesDialogOrPage) {
    for (const int width : {1023, 1024}) {
        SCOPED_TRACE(width);
        ActivityDetailRig rig;
        rig.show(width);
        ActivityDetailFormHost *host = rig.openForm();
        ASSERT_NE(host, nullptr);
        const bool dialog = rig.window.findChild<ActivityDetailDesktopDialog *>() != nullptr;
        EXPECT_EQ(dialog, width >= 1024);
        EXPECT_EQ(rig.navigator->depth(), width >= 1024 ? 1 : 2);
        EXPECT_EQ(host->content()->isDesktop(), width >= 1024);
    }
}

// Done saves, the close button never does; a dismissal saves in the dialog (only a non-empty
// title) and never on the page.
TEST(ActivityDetailFormHostTest, EachEndingStoresOnlyWhatItShould) {
    struct Case {
        const char *name;
        int width;
        Ending ending;
        QString title;
        bool stored;
    };
    // Three spaces stand for an empty title: the dismissal then closes the form without storing or
    // complaining. Escape appears twice with the same title, stored from the dialog and dropped
    // from the page.
    const Case cases[] = {
        {"dialog done", 1200, Ending::done, "Walk", true},
        {"dialog close", 1200, Ending::closeButton, "Walk", false},
        {"dialog barrier", 1200, Ending::barrier, "Walk", true},
        {"dialog barrier empty", 1200, Ending::barrier, "   ", false},
        {"dialog escape", 1200, Ending::escape, "Walk", true},
        {"page done", 500, Ending::done, "Walk", true},
        {"page close", 500, Ending::closeButton, "Walk", false},
        {"page escape", 500, Ending::escape, "Walk", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ActivityDetailRig rig;
        rig.show(c.width);
        ActivityDetailFormHost *host = rig.openForm();
        ASSERT_NE(host, nullptr);
        host->titleField()->setText(c.title);
        end(rig, host, c.ending);
        // Also needed where nothing should be stored: a write started by mistake would otherwise
        // still be under way when the activities are counted.
        rig.activities.settle();
        EXPECT_EQ(rig.window.findChild<ActivityDetailFormHost *>(), nullptr) << "the form stays open";
        // An assertion rather than an expectation, because first() below must not run on an empty
        // list.
        ASSERT_EQ(rig.activities.liveStored().size(), c.stored ? 1 : 0);
        if (c.stored) {
            EXPECT_EQ(rig.activities.liveStored().first().title(), "Walk");
        }
    }
}

// A template of a series used from the list, which gives no day, shows "Today" as its start: Done
// stores it starting today, where it was refused for lacking a start.
TEST(ActivityDetailFormHostTest, ASeriesTemplateFromTheListIsStoredFromTheDayItShows) {
    ActivityDetailRig rig;
    rig.show(1200);
    // The blueprint has an empty id, as it is not a stored activity, and a time of day but no
    // start date.
    const Activity blueprint = anActivity().id("").title("Run").daily().at(QTime(7, 0));
    // Opened directly instead of through openForm(), because the blueprint goes in as the last
    // argument, with the activity, day and type before it left out.
    showActivityDetailOverlay(rig.root, std::nullopt, std::nullopt, std::nullopt, blueprint);
    rig.settle();
    ActivityDetailFormHost *host = rig.window.findChild<ActivityDetailFormHost *>();
    ASSERT_NE(host, nullptr);
    auto *startDate = rig.window.findChild<QWidget *>("startDate");
    ASSERT_NE(startDate, nullptr);
    EXPECT_EQ(startDate->property("text").toString(), "Today");
    host->titleField()->setText("Run");
    end(rig, host, Ending::done);
    rig.activities.settle();
    EXPECT_EQ(rig.window.findChild<ActivityDetailFormHost *>(), nullptr) << "the form stays open";
    ASSERT_EQ(rig.activities.liveStored().size(), 1);
    const Activity stored = rig.activities.liveStored().first();
    // The stored start date is the beginning of today by the rig's clock, and the due time joins
    // that same day with the blueprint's 07:00.
    EXPECT_EQ(stored.dueDate(), rig.activities.clock.now().date().startOfDay());
    EXPECT_EQ(stored.dueTime(), QDateTime(rig.activities.clock.now().date(), QTime(7, 0)));
}

// Only a left click begun on the close button closes; anything else would throw the typing away.
TEST(ActivityDetailFormHostTest, TheCloseButtonClosesOnlyOnALeftClickOnIt) {
    struct Case {
        const char *name;
        std::function<void(QWidget *button)> act;
        bool closes;
    };
    // The last case releases the button over a widget that saw no press, as happens when a press
    // begins elsewhere and the pointer is dragged here.
    const Case cases[] = {
        {"left click", [](QWidget *b) { QTest::mouseClick(b, Qt::LeftButton); }, true},
        {"right click", [](QWidget *b) { QTest::mouseClick(b, Qt::RightButton); }, false},
        {"middle click", [](QWidget *b) { QTest::mouseClick(b, Qt::MiddleButton); }, false},
        {"release without its press", [](QWidget *b) { QTest::mouseRelease(b, Qt::LeftButton); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ActivityDetailRig rig;
        rig.show(1200);
        ActivityDetailFormHost *host = rig.openForm();
        ASSERT_NE(host, nullptr);
        host->titleField()->setText(QStringLiteral("Walk"));
        c.act(host->closeButton());
        rig.settle();
        // Looked up again rather than using `host`, which dangles after the left click has closed
        // the form.
        auto *open = rig.window.findChild<ActivityDetailFormHost *>();
        EXPECT_EQ(open == nullptr, c.closes);
        if (open) {
            EXPECT_EQ(open->titleField()->text(), QStringLiteral("Walk"));
        }
    }
}

// Three refusals follow one another on the same form: no title, a title that is too long, then a
// description that is too long. Each must leave the same host open with its own message, and none
// may reach the store.
TEST(ActivityDetailFormHostTest, RefusedTitlesKeepTheFormOpenWithTheirMessage) {
    ActivityDetailRig rig;
    rig.show(1200);
    ActivityDetailFormHost *host = rig.openForm();
    ASSERT_NE(host, nullptr);

    host->doneButton()->click();
    rig.settle();
    EXPECT_EQ(host->titleField()->error(), "Enter title");

    // 2001 characters is the shortest title over the limit of 2000. It is tried through the
    // barrier, so a dismissal with a title that is present but not valid keeps the form open,
    // unlike one with an empty title.
    host->titleField()->setText(QString(2001, u'x'));
    end(rig, host, Ending::barrier);
    ASSERT_EQ(rig.window.findChild<ActivityDetailFormHost *>(), host);
    EXPECT_EQ(host->titleField()->error(), "Title must contain at most 2000 characters");
    host->descriptionField()->setText(QString(5001, u'y'));
    // The title becomes valid here, so the description, one character over its limit of 5000, is
    // what stops Done.
    host->titleField()->setText("Fine");
    end(rig, host, Ending::done);
    ASSERT_EQ(rig.window.findChild<ActivityDetailFormHost *>(), host);
    EXPECT_EQ(host->descriptionField()->error(), "Description must contain at most 5000 characters");
    rig.activities.settle();
    EXPECT_TRUE(rig.activities.liveStored().isEmpty());

    // "Save as template" holds to the same checks.
    host->titleField()->setText("  ");
    // The title is blank again, so the template has to be refused by the same rule as the save.
    QTest::keyClick(row(rig.window, "saveTemplate"), Qt::Key_Space);
    rig.settle();
    EXPECT_TRUE(rig.templatesRepository.templates().isEmpty());
}

// Builds the host by hand, without a dialog or page around it, so that the test supplies the `pop`
// callback and the tab. The tab's title follows the editor as it changes, without settle() in
// between.
TEST(ActivityDetailFormHostTest, TheTabShowsTheTitleWhileTheFormIsOpen) {
    ActivityDetailRig rig;
    rig.show(1200);
    // Declared before the host and alive until after its deletion, because the host is given a
    // pointer to it.
    TabHandles tab;
    auto deps = rig.dependencies();
    bool popped = false;
    auto *host = new ActivityDetailFormHost(
        deps, {}, {.desktop = true, .pop = [&] { popped = true; }, .tab = &tab}, rig.root);
    EXPECT_EQ(tab.title(), "New activity");
    host->titleField()->editor()->setText("  Morning run ");
    // The tab gets the trimmed title; the spaces around "Morning run" are left out.
    EXPECT_EQ(tab.title(), "Morning run");
    host->titleField()->editor()->clear();
    // An empty title falls back to the text of a new form instead of leaving the tab blank.
    EXPECT_EQ(tab.title(), "New activity");
    host->closeWithoutSaving();
    EXPECT_TRUE(popped);
    // Closing takes the title back, so the tab returns to whatever it shows without a form.
    EXPECT_EQ(tab.title(), std::nullopt);
    // The `pop` given here only sets a flag, so nothing else removes the host; it is deleted while
    // `tab` and `popped` still exist.
    delete host;
}

// Tab to a field and press Space: the menu opens below the row, as a click would open it at the
// pointer, and its choice reaches the form.
TEST(ActivityDetailFormHostTest, PickersOpenFromTheKeyboardBelowTheirRow) {
    ActivityDetailRig rig;
    rig.show(1200);
    ActivityDetailFormHost *host = rig.openForm();
    ASSERT_NE(host, nullptr);
    ActivityDetailRow *type = row(rig.window, "typeField");
    ASSERT_NE(type, nullptr);
    // The row gets the focus without any pointer position, so the menu has to take its place from
    // the row itself.
    type->setFocus();
    QTest::keyClick(type, Qt::Key_Space);
    rig.settle();
    auto *menu = rig.window.findChild<AnchoredMenu *>();
    ASSERT_NE(menu, nullptr);
    // The row and the menu have different parents, so the row's lower left corner goes through
    // global coordinates into the menu's own. The 2 px of tolerance below absorb rounding.
    const QPoint corner = menu->mapFromGlobal(type->mapToGlobal(QPoint(0, type->height())));
    EXPECT_NEAR(menu->panelRect().left(), corner.x(), 2);
    EXPECT_NEAR(menu->panelRect().top(), corner.y(), 2);
    // The menu paints its rows instead of having a widget for each, so the click goes to the
    // middle of the second row's rectangle, which is the event type.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(1).center().toPoint());
    rig.settle();
    EXPECT_EQ(host->formCubit().state().selectedType, ActivityType::event);

    // Without a point the desktop picker shows nothing and answers at once.
    std::optional<std::optional<ActivityType>> answer;
    ActivityDetailPickers::showActivityTypePicker(
        rig.root, std::nullopt, ActivityType::task,
        [&](std::optional<ActivityType> chosen) { answer = chosen; });
    // Checked with no settle() before it: the callback must have run by the time the call returns,
    // or a caller waiting for the answer would be left hanging.
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, std::nullopt);
}

// Types a date piece by piece into the open sheet and watches the form behind it. The form's due
// date must stay empty until day, month and year are all there, and then change at once, without
// "Done".
TEST(ActivityDetailFormHostTest, TheDateSheetReportsCompleteDatesWhileTyping) {
    ActivityDetailRig rig;
    rig.show(1200);
    ActivityDetailFormHost *host = rig.openForm();
    ASSERT_NE(host, nullptr);
    auto *startDate = rig.window.findChild<QWidget *>("startDate");
    ASSERT_NE(startDate, nullptr);
    startDate->setFocus();
    QTest::keyClick(startDate, Qt::Key_Space);
    rig.settle();
    auto *sheet = rig.window.findChild<DateSheetContent *>();
    ASSERT_NE(sheet, nullptr);

    QTest::keyClicks(sheet->field(), "1505");
    // The field puts in the dot itself: "1505" becomes "15.05", which is still not a date, so the
    // form hears nothing.
    EXPECT_EQ(sheet->field()->text(), "15.05");
    EXPECT_EQ(host->formCubit().state().selectedDueDate, std::nullopt);
    sheet->done();
    EXPECT_EQ(sheet->errorText(), "Invalid date");
    // The four digits complete the year. The "x" is no digit and the "9" would be a ninth one, so
    // both are dropped and the text ends as "15.05.2026".
    QTest::keyClicks(sheet->field(), "2026x9");
    EXPECT_EQ(sheet->field()->text(), "15.05.2026");
    EXPECT_EQ(sheet->errorText(), std::nullopt) << "the next edit clears the error";
    EXPECT_EQ(host->formCubit().state().selectedDueDate, QDate(2026, 5, 15));

    // A dismissal keeps what was reported live.
    QTest::keyClick(sheet->field(), Qt::Key_Escape);
    rig.settle();
    EXPECT_EQ(rig.window.findChild<DateSheetContent *>(), nullptr);
    EXPECT_EQ(host->formCubit().state().selectedDueDate, QDate(2026, 5, 15));
}

// A picker answered after its form has gone changes nothing and touches nothing freed.
TEST(ActivityDetailFormHostTest, AnswersAfterTheFormHasGoneAreDropped) {
    ActivityDetailRig rig;
    rig.show(500);
    ActivityDetailFormHost *host = rig.openForm();
    ASSERT_NE(host, nullptr);
    ActivityDetailRow *status = row(rig.window, "statusField");
    ASSERT_NE(status, nullptr);
    // At 500 px the status is chosen on a sheet that is not part of the page, so it can outlive
    // the page.
    QTest::keyClick(status, Qt::Key_Space);
    rig.settle();
    auto *sheet = rig.window.findChild<ActivityPickerSheet *>();
    ASSERT_NE(sheet, nullptr);
    // Deletes the page, and the form with it, while the sheet is still open and its callback still
    // points to that form.
    delete rig.window.findChild<ActivityDetailPage *>();
    // Picks the second card, so the sheet really does answer; the callback has to notice that the
    // form no longer exists.
    QTest::mouseClick(sheet, Qt::LeftButton, {}, sheet->cardRect(1).center().toPoint());
    rig.settle();
    EXPECT_EQ(rig.window.findChild<ActivityDetailFormHost *>(), nullptr);
}

// Dismissing the dialog of an edited occurrence asks about the series; the save it started
// finishes with the answer, also when the dialog has gone meanwhile (with its window).
TEST(ActivityDetailFormHostTest, TheSeriesPromptOfADismissalOutlivesTheDialog) {
    const QDate wednesday(2026, 3, 4);
    // The series began on Wednesday 25 February, so the occurrence opened below is its second one.
    ActivityDetailRig rig({anActivity().id("s").title("Gym").weekly({3}).startingOn(wednesday.addDays(-7))});
    rig.show(1200);
    ActivityDetailFormHost *host =
        rig.openForm(rig.activities.liveStored().first(), QDateTime(wednesday, QTime(10, 0)));
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->titleField()->text(), "Gym");
    host->titleField()->setText("Gym with Ann");
    // The dismissal starts a save, which stops at the prompt about the series. The dialog is then
    // deleted in the middle of that save.
    end(rig, host, Ending::barrier);
    delete rig.window.findChild<ActivityDetailDesktopDialog *>();
    EXPECT_EQ(rig.window.findChild<ActivityDetailFormHost *>(), nullptr);
    QPushButton *onlyThis = nullptr;
    // The prompt's button is looked for in the whole window by its text, since the prompt must not
    // have gone with the dialog.
    for (auto *button : rig.window.findChildren<QPushButton *>())
        if (button->text() == "Only this") onlyThis = button;
    ASSERT_NE(onlyThis, nullptr) << "the series prompt is shown";
    onlyThis->click();
    rig.settle();
    rig.activities.settle();
    // "Only this" stores the new title as an exception for the one day and leaves the series
    // itself called "Gym".
    ASSERT_EQ(rig.activities.repository.storedExceptions().size(), 1);
    EXPECT_EQ(rig.activities.repository.storedExceptions().first().overrideTitle(), "Gym with Ann");
    EXPECT_EQ(rig.activities.liveStored().first().title(), "Gym");
}

// A write the store refuses keeps the form open with what was typed and says why; the next try
// stores it and closes.
TEST(ActivityDetailFormHostTest, ARefusedSaveKeepsTheFormAndItsInputAndSaysWhy) {
    struct Case {
        const char *name;
        int width;
        Ending ending;
    };
    // Lists the endings that save, as the others never ask the store and so cannot be refused.
    const Case cases[] = {
        {"dialog done", 1200, Ending::done},
        {"dialog barrier", 1200, Ending::barrier},
        {"dialog escape", 1200, Ending::escape},
        {"page done", 500, Ending::done},
    };
    // The plate's text comes from the reason, not from the message: `diskFull` becomes "the disk
    // is full" below, while "Failed to add activity" is not shown.
    const Failure diskFull = DatabaseFailure(u"Failed to add activity"_qs)
                                 .because(Failure::StoreReason::diskFull, u"database or disk is full"_qs);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ActivityDetailRig rig;
        rig.show(c.width);
        ActivityDetailFormHost *host = rig.openForm();
        ASSERT_NE(host, nullptr);
        host->titleField()->setText("Walk");
        // Arms a single failure of the next addActivity, so the second Done below goes through
        // without any reset.
        rig.activities.repository.failNext(diskFull, u"addActivity"_qs);
        end(rig, host, c.ending);
        rig.activities.settle();
        // Settled again after the store, because the refusal arrives with the store's answer and
        // the plate appears after that.
        rig.settle();
        // The pointer is compared too: a new form with the same text would not do, as the user's
        // own form has to stay.
        ASSERT_EQ(rig.window.findChild<ActivityDetailFormHost *>(), host) << "the form stays open";
        EXPECT_EQ(host->titleField()->text(), "Walk");
        ASSERT_NE(host->saveFailurePlate(), nullptr);
        EXPECT_TRUE(host->saveFailurePlate()->isVisible());
        EXPECT_EQ(host->saveFailurePlate()->message(), u"Couldn't save this activity: the disk is full"_qs);
        EXPECT_TRUE(rig.activities.liveStored().isEmpty());

        end(rig, host, Ending::done);
        rig.activities.settle();
        rig.settle();
        EXPECT_EQ(rig.window.findChild<ActivityDetailFormHost *>(), nullptr);
        ASSERT_EQ(rig.activities.liveStored().size(), 1);
        EXPECT_EQ(rig.activities.liveStored().first().title(), "Walk");
    }
}

// The dialog saves when it goes some way other than its own buttons, and going with its window
// (the program quitting) is such a way; the page drops its edits, as on Escape.
TEST(ActivityDetailFormHostTest, AFormGoneWithItsWindowSavesOnlyInTheDialog) {
    for (const int width : {1200, 500}) {
        SCOPED_TRACE(width);
        ActivityDetailRig rig;
        rig.show(width);
        ActivityDetailFormHost *host = rig.openForm();
        ASSERT_NE(host, nullptr);
        host->titleField()->setText("Typed just before quitting");
        // Takes the page with it in the 500 px pass. The rig's pointer is cleared so that it does
        // not refer to a deleted navigator.
        delete rig.navigator;
        rig.navigator = nullptr;
        // Removes the dialog in the 1200 px pass. On the page there is none, and deleting the null
        // result does nothing.
        delete rig.window.findChild<ActivityDetailDesktopDialog *>();
        ASSERT_EQ(rig.window.findChild<ActivityDetailFormHost *>(), nullptr);
        // The save outlives the form that started it, so the test waits for the bloc's pending
        // writes to run out before it looks at the store.
        EXPECT_TRUE(processEventsUntil([&] { return rig.activities.bloc.pendingWrites().count() == 0; }));
        rig.activities.settle();
        if (width >= 1024) {
            ASSERT_EQ(rig.activities.liveStored().size(), 1);
            EXPECT_EQ(rig.activities.liveStored().first().title(), "Typed just before quitting");
        } else {
            EXPECT_TRUE(rig.activities.liveStored().isEmpty());
        }
    }
}

// On the spring clock change in Berlin 02:30 does not exist; the field still shows the time the
// user chose, whatever today is.
TEST(ActivityDetailFormHostTest, TimesOfDayReadAsChosenOnTheDayOfAClockChange) {
    ActivityDetailRig rig;
    // One hour before the change: on 29 March 2026 Berlin's clocks go from 02:00 straight to
    // 03:00. A time formatted by way of a date-time of this day would come out shifted, so the
    // time of day has to be formatted on its own.
    rig.activities.clock.setNow(QDateTime(QDate(2026, 3, 29), QTime(1, 0)));
    rig.show(1200);
    ActivityDetailFormHost *host = rig.openForm();
    ASSERT_NE(host, nullptr);
    host->formCubit().selectDueTime(QTime(2, 30));
    rig.settle();
    auto *startTime = rig.window.findChild<QWidget *>("startTime");
    ASSERT_NE(startTime, nullptr);
    EXPECT_EQ(startTime->property("text").toString(), "02:30");
    // The same helper is asked directly, in two languages, with a time inside the gap and one at
    // the end of the day. With the rig's settings both come out in the 24-hour form, also for
    // en_US.
    EXPECT_EQ(DateTimeText::formatTimeOfDay(rig.settings, u"en_US", QTime(2, 30)), "02:30");
    EXPECT_EQ(DateTimeText::formatTimeOfDay(rig.settings, u"ru_RU", QTime(23, 59)), "23:59");
}

// Sets the language on the window before the form opens and checks it in three places: a button's
// text, the locale of the title's editor, and a message that is worded later, when Done is refused
// for an empty title.
TEST(ActivityDetailFormHostTest, TheFormSpeaksTheLanguageOfTheViewItOpensFrom) {
    for (const int width : {500, 1200}) {
        SCOPED_TRACE(width);
        ActivityDetailRig rig;
        rig.window.setLocale(QLocale(QLocale::Russian, QLocale::Russia));
        rig.show(width);
        ActivityDetailFormHost *host = rig.openForm();
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->doneButton()->text(), QString::fromUtf8("Готово"));
        EXPECT_EQ(host->titleField()->editor()->locale().language(), QLocale::Russian);
        host->doneButton()->click();
        rig.settle();
        EXPECT_EQ(host->titleField()->error(), QString::fromUtf8("Введите название"));
    }
}

// The form words what it shows from the catalogue of its language: the sections, the recurrence
// editor and the reminder of a weekly activity read each language's entries.
TEST(ActivityDetailFormHostTest, TheFormShowsTheCataloguesWordingInEachLanguage) {
    const QDate wednesday(2026, 3, 11);
    // Chosen so that each expected text has a cause: the weekly rule brings up the recurrence
    // editor with its weekday, and 90 minutes ask for a reminder text with both hours and minutes.
    const Activity gym = anActivity()
                             .id("g")
                             .title("Gym")
                             .weekly({3})
                             .startingOn(wednesday)
                             .at(QTime(9, 0))
                             .with([](Activity::Fields &f) { f.notificationMinutesBefore = 90; });
    for (const QLocale &locale :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Russian, QLocale::Russia)}) {
        SCOPED_TRACE(locale.name().toStdString());
        const auto l10n = lookupAppLocalizations(locale.name());
        ActivityDetailRig rig({gym});
        rig.window.setLocale(locale);
        // 2400 px of height let the whole form be painted at once; on a shorter window the lower
        // sections would be scrolled out of sight and not recorded.
        rig.show(1200, 2400);
        ActivityDetailFormHost *host = rig.openForm(gym, QDateTime(wednesday, QTime(9, 0)));
        ASSERT_NE(host, nullptr);
        // Records the texts as they are painted rather than reading labels, since many controls
        // draw their text themselves. Both sides are trimmed before they are compared.
        QStringList painted;
        for (const TextRecorder::Text &text : TextRecorder::record(&rig.window, host))
            painted << text.text.trimmed();
        // The reminder's 90 minutes split into 1 hour and 30 minutes. The day names are counted
        // from 0, so weekday 3, the Wednesday, is entry 2.
        for (const QString &expected :
             {l10n->activityFormDone(), l10n->activityFormSectionWhen(),
              l10n->activityFormSectionRecurrence(), l10n->activityFormEvery(),
              l10n->activityFormIntervalWeeks(), l10n->activityFormIndefinitely(),
              l10n->activityFormHoursMinutesBefore(1, 30), l10n->weekdayShortNames().at(2)})
            EXPECT_TRUE(painted.contains(expected.trimmed()))
                << "\"" << expected.toStdString() << "\" is not shown";
    }
}

// The page picker lists every page at once, each with the preview line the list read.
namespace {

// A thousand pages whose previews read "Note <n>", loaded into the rig.
QList<KnowledgeItem> loadThousandPages(ActivityDetailRig &rig) {
    // The note's number is wrapped in bold marks inside the block's text, so the expected "Note 0"
    // also shows that a preview is plain text. The repository is filled before the bloc starts to
    // watch it, and the function returns when the bloc has the pages.
    QList<KnowledgeItem> pages;
    for (int i = 0; i < 1000; ++i)
        pages << KnowledgeItem(
            {.id = QString("picker%1").arg(i),
             .title = QString("Page %1").arg(i),
             .content = QString(R"({"blocks":[{"type":"text","text":"Note **%1**"}]})").arg(i),
             .createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0))});
    rig.knowledgeRepository.replaceAll(pages);
    rig.knowledge.add(WatchKnowledgeItemsEvent{});
    // An EXPECT, because the function returns a value and gtest's ASSERT macros can be used in
    // void functions alone.
    EXPECT_TRUE(
        processEventsUntil([&] { return std::holds_alternative<KnowledgeLoaded>(rig.knowledge.state()); }));
    return pages;
}

} // namespace

// Opens the picker and reads the first and the last of the thousand rows without scrolling, so a
// row far outside the view must have its preview ready as well.
TEST(ActivityDetailFormHostTest, ThePagePickerShowsEachPagesPreview) {
    ActivityDetailRig rig;
    loadThousandPages(rig);
    rig.show(1200);
    ASSERT_NE(rig.openForm(), nullptr);
    QTest::keyClick(row(rig.window, "pagesHeader"), Qt::Key_Space);
    rig.settle();
    auto *picker = rig.window.findChild<LinkPickerScaffold *>();
    ASSERT_NE(picker, nullptr);
    LinkPickerList *list = picker->list();
    ASSERT_EQ(list->rows().size(), 1000);
    EXPECT_EQ(list->tile(0).subtitle, "Note 0");
    EXPECT_EQ(list->tile(999).subtitle, "Note 999");
}

// The picker over a thousand pages as a user meets it once open: a row scrolled into view shows
// its title and its preview, typing narrows the rows, and Enter marks the highlighted page.
TEST(ActivityDetailFormHostTest, ThePagePickerScrollsFiltersAndPicksFromTheKeyboard) {
    ActivityDetailRig rig;
    loadThousandPages(rig);
    rig.show(1200);
    ActivityDetailFormHost *host = rig.openForm();
    ASSERT_NE(host, nullptr);
    QTest::keyClick(row(rig.window, "pagesHeader"), Qt::Key_Space);
    rig.settle();
    auto *picker = rig.window.findChild<LinkPickerScaffold *>();
    ASSERT_NE(picker, nullptr);
    // Asserted first, because the keys below are sent straight to the widgets and could seem to
    // work on a picker that is not shown.
    ASSERT_TRUE(picker->isVisible()) << "the picker shows once it has opened";
    LinkPickerList *list = picker->list();
    QLineEdit *search = picker->searchField()->lineEdit();

    // Down to the rows, End to the last page: it scrolls into view and shows its preview.
    QTest::keyClick(search, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_End);
    ASSERT_EQ(list->current(), 999);
    // The part of the list that is not clipped by the widgets around it, in the list's own
    // coordinates, the same ones that rowRect() uses.
    const QRect viewport = list->visibleRegion().boundingRect();
    EXPECT_TRUE(viewport.intersects(list->rowRect(999).toAlignedRect())) << "the last row is in view";
    (void)rig.window.grab();
    EXPECT_EQ(list->tile(999).title, "Page 999");
    EXPECT_EQ(list->tile(999).subtitle, "Note 999");

    // Typing keeps the pages whose title holds the query, in their order.
    search->setFocus();
    // Lower case on purpose: the titles read "Page", so the match must ignore case.
    QTest::keyClicks(search, "page 12");
    // The rows are indices into the loaded pages. "Page 12" and "Page 120" to "Page 129" hold the
    // query, eleven in all; "Page 312" does not, because its number has to begin with 12.
    QList<int> expected{12};
    for (int i = 120; i < 130; ++i)
        expected << i;
    EXPECT_EQ(list->rows(), expected);

    // Down to the rows, Home, Down, Enter: page 120 is marked, and Done takes it to the form.
    QTest::keyClick(search, Qt::Key_Down);
    // The positions now count in the narrowed list: Home goes to position 0, page 12, and Down to
    // position 1, page 120. tile(1) below is therefore page 120, not page 1.
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(list->tile(1).selected);
    EXPECT_FALSE(list->tile(0).selected);
    picker->doneButton()->click();
    rig.settle();
    // Marking a row does not touch the form; the id is there after the picker's Done.
    EXPECT_EQ(host->formCubit().state().selectedKnowledgeItemIds, QStringList{"picker120"});
}

namespace {

// Opens the activity link picker from its header, taps the entry titled `title` and answers the
// chooser with the button named `choice` ("related", "child", "parent" or "cancel").
void linkThrough(ActivityDetailRig &rig, const QString &title, const char *choice) {
    // The entries are not looked up by title but tried in turn: each one is clicked, the chooser's
    // prompt is read, and a wrong one is cancelled before the next. An assertion that fails in
    // here leaves the helper, not the test.
    ActivityDetailRow *header = row(rig.window, "activitiesHeader");
    ASSERT_NE(header, nullptr);
    QTest::keyClick(header, Qt::Key_Space);
    rig.settle();
    auto *picker = rig.window.findChild<LinkPickerScaffold *>();
    ASSERT_NE(picker, nullptr);
    LinkPickerList *list = picker->list();
    int position = -1;
    // Rows with a negative value in shownRows(), or without a valid rectangle, are passed over as
    // they cannot be clicked as an entry.
    for (int i = 0; i < list->rows().size(); ++i)
        if (picker->shownRows().value(i) >= 0 && list->rowRect(i).isValid()) {
            QTest::mouseClick(list, Qt::LeftButton, {}, list->rowRect(i).center().toPoint());
            rig.settle();
            auto *prompt = rig.window.findChild<QLabel *>("prompt");
            // The title may appear anywhere in the prompt, so the activities of one test need
            // titles that do not contain one another.
            if (prompt && prompt->text().contains(title)) {
                position = i;
                break;
            }
            // Closes the chooser and leaves the picker open, so the loop can go on to the next
            // row.
            if (auto *cancel = rig.window.findChild<QPushButton *>("cancel")) cancel->click();
            rig.settle();
        }
    ASSERT_GE(position, 0) << "no entry titled " << title.toStdString();
    // The right chooser is still open when the loop breaks, and its buttons carry the choices as
    // their object names.
    auto *button = rig.window.findChild<QPushButton *>(QString::fromLatin1(choice));
    ASSERT_NE(button, nullptr) << choice;
    button->click();
    rig.settle();
}

// Looks through the toasts in the window for the word "loop". The message may be broken into
// lines, so they are joined first and a break cannot hide the word.
bool loopMessageShown(ActivityDetailRig &rig) {
    for (auto *toast : rig.window.findChildren<ToastContent *>())
        if (toast->messageLines(2000).join(' ').contains("loop")) return true;
    return false;
}

// A copy with just the parent replaced; the activity passed in stays as it is.
Activity withParent(const Activity &activity, const QString &parent) {
    return activity.copyWith({.parentActivityId = parent});
}

} // namespace

// A child is written at once, with the form's tags after its own; a parent that would close a
// loop (the form's pending one included) is refused with the message.
TEST(ActivityDetailFormHostTest, LinksToOtherActivitiesFollowTheLoopRule) {
    // The store begins with one chain, "g" under "k", while "e" and "o" stand alone. Each link
    // below is refused or accepted by what it would add to that chain.
    const Activity edited =
        anActivity().id("e").title("Edited").with([](Activity::Fields &f) { f.tagIds = {"t1"}; });
    const Activity kid =
        anActivity().id("k").title("Kid").with([](Activity::Fields &f) { f.tagIds = {"t2"}; });
    const Activity grand = withParent(anActivity().id("g").title("Grand"), "k");
    ActivityDetailRig rig({edited, kid, grand, anActivity().id("o").title("Other")});
    rig.show(1200);
    ActivityDetailFormHost *host = rig.openForm(edited);
    ASSERT_NE(host, nullptr);
    // Changes the tags in the form without saving them. The stored activity still has "t1" alone,
    // so the child's tags below show which of the two was used.
    host->formCubit().setSelectedTagIds({"t1", "t2", "t3"});

    linkThrough(rig, "Kid", "child");
    rig.activities.settle();
    ASSERT_TRUE(rig.activities.stored("k").has_value());
    EXPECT_EQ(rig.activities.stored("k")->parentActivityId(), "e");
    // The child's own "t2" stays first, then come the form's "t1" and "t3"; the form's "t2" is not
    // added a second time.
    EXPECT_EQ(rig.activities.stored("k")->tagIds(), (QStringList{"t2", "t1", "t3"}));

    // The grandchild as parent would loop through the child just written.
    linkThrough(rig, "Grand", "parent");
    // "k" now has the parent "e" and "g" has the parent "k", so "g" as parent of "e" would run e,
    // g, k and back to e.
    EXPECT_EQ(host->formCubit().state().parentActivityId, std::nullopt);
    EXPECT_TRUE(loopMessageShown(rig));

    // A parent chosen but not saved counts: it may not become a child.
    linkThrough(rig, "Other", "parent");
    EXPECT_EQ(host->formCubit().state().parentActivityId, "o");
    linkThrough(rig, "Other", "child");
    rig.activities.settle();
    // The form holds "o" as the parent of "e", although the store knows nothing of it yet. Writing
    // "e" as the parent of "o" would close the loop as soon as the form is saved, so "o" keeps no
    // parent.
    EXPECT_EQ(rig.activities.stored("o")->parentActivityId(), std::nullopt);
    EXPECT_TRUE(loopMessageShown(rig));
}

// A link whose tag, page or activity was deleted keeps its id on the activity, but the form neither
// lists it nor counts it: the count is of the rows shown, also when one goes while the form is open.
TEST(ActivityDetailFormHostTest, LinksCountOnlyWhatTheyList) {
    // Each of the three lists names one thing that exists and one that does not, in differing
    // order, so a count taken from the ids would read 2 and not 1.
    const Activity walk = anActivity().id("w").title("Walk").with([](Activity::Fields &f) {
        f.tagIds = {"gone-tag", "t1"};
        f.knowledgeItemIds = {"p1", "gone-page"};
        f.relatedActivityIds = {"gone-activity", "r"};
    });
    ActivityDetailRig rig({walk, anActivity().id("r").title("Read")});
    rig.tagsRepository.replaceAll({Tag({.id = "t1", .name = "Home"})});
    rig.tags.add(LoadTagsEvent{});
    // The tags and the pages must have arrived in their blocs before the form opens, or the first
    // counts would be taken from empty lists.
    ASSERT_TRUE(processEventsUntil([&] { return !rig.tags.state().tags().isEmpty(); }));
    rig.knowledgeRepository.replaceAll({KnowledgeItem(
        {.id = "p1", .title = "Notes", .createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0))})});
    rig.knowledge.add(WatchKnowledgeItemsEvent{});
    ASSERT_TRUE(
        processEventsUntil([&] { return std::holds_alternative<KnowledgeLoaded>(rig.knowledge.state()); }));
    rig.show(1200);
    ActivityDetailFormHost *host = rig.openForm(walk);
    ASSERT_NE(host, nullptr);
    // Collects the labels of the rows that are visible at the moment of the call. It is called
    // afresh after each change, because rows come and go.
    const auto listed = [&] {
        QStringList labels;
        for (const auto *entry : rig.window.findChildren<ActivityDetailRow *>())
            if (entry->isVisible()) labels << entry->content().label;
        return labels;
    };
    for (const char *header : {"tagsHeader", "pagesHeader", "activitiesHeader"})
        EXPECT_EQ(row(rig.window, header)->content().value, "1 selected") << header;
    EXPECT_TRUE(listed().contains("Home"));
    EXPECT_TRUE(listed().contains("Notes"));
    EXPECT_TRUE(listed().contains("Read"));

    rig.tags.add(TagDeleted{"t1"});
    ASSERT_TRUE(processEventsUntil([&] { return rig.tags.state().tags().isEmpty(); }));
    rig.settle();
    // With its last listed tag gone the header returns to "Add", as for an activity without tags,
    // not to a count of 0.
    EXPECT_EQ(row(rig.window, "tagsHeader")->content().value, "Add");
    EXPECT_FALSE(listed().contains("Home"));
    // The cubit still holds both ids, so saving the form now would not strip the links from the
    // activity.
    EXPECT_EQ(host->formCubit().state().selectedTagIds, (QStringList{"gone-tag", "t1"}));
}

// The stored parent still counts after the form cleared it: the form may be closed without
// saving, and a child is written at once.
TEST(ActivityDetailFormHostTest, AParentClearedInTheFormCannotBecomeAChild) {
    const Activity parent = anActivity().id("p").title("Parent");
    const Activity edited = withParent(anActivity().id("e").title("Edited"), "p");
    ActivityDetailRig rig({parent, edited});
    rig.show(1200);
    ActivityDetailFormHost *host = rig.openForm(edited);
    ASSERT_NE(host, nullptr);
    ActivityDetailRow *parentRow = row(rig.window, "parentRow");
    ASSERT_NE(parentRow, nullptr);
    // Clears the parent in the form's state; the store still has "p" above "e".
    QTest::mouseClick(parentRow->removeButton(), Qt::LeftButton);
    rig.settle();
    EXPECT_EQ(host->formCubit().state().parentActivityId, std::nullopt);

    // A child is written at once, so accepting this would store "e" above "p" while "p" is still
    // stored above "e".
    linkThrough(rig, "Parent", "child");
    EXPECT_TRUE(loopMessageShown(rig));
    // Leaves without saving, which is the case the rule guards: the cleared parent is thrown away
    // and the stored one stays in force.
    end(rig, host, Ending::closeButton);
    rig.activities.settle();
    EXPECT_EQ(rig.activities.stored("e")->parentActivityId(), "p");
    EXPECT_EQ(rig.activities.stored("p")->parentActivityId(), std::nullopt);
}

// The compact chooser offers "Simple" and "Parent" only when allowed, and its "Cancel" answers none.
TEST(ActivityDetailFormHostTest, TheCompactLinkChooserOffersOnlyAllowedKindsAndCancels) {
    ActivityDetailRig rig;
    rig.show(500);
    // `cards` follows from the two flags: the child entry is there in each case, and each allowed
    // kind adds one, so the counts are 3, 2 and 1.
    struct Case {
        bool allowParent;
        bool allowRelated;
        int cards;
    };
    for (const Case c : {Case{true, true, 3}, Case{false, true, 2}, Case{false, false, 1}}) {
        std::optional<std::optional<ActivityLinkChoice>> answer;
        ActivityLinkPicker::chooseActivityLinkType(
            rig.root, anActivity().id("x").title("Swim"), false, c.allowParent, c.allowRelated,
            [&](std::optional<ActivityLinkChoice> choice) { answer = choice; });
        rig.settle();
        auto *sheet = rig.window.findChild<ActivityPickerSheet *>("LinkTypeSheet");
        ASSERT_NE(sheet, nullptr);
        // The title, and under it the activity; each entry's title over its line.
        EXPECT_EQ(sheet->title(), "Link type");
        EXPECT_EQ(sheet->subtitle(), "With \"Swim\"");
        EXPECT_EQ(sheet->options().size(), c.cards);
        // The parent entry comes last when it is allowed. Without it the list ends with the child
        // entry, whether or not "Simple" stands before it.
        EXPECT_EQ(sheet->options().last().label, c.allowParent ? "Parent" : "Child");
        EXPECT_EQ(sheet->options().last().subtitle, c.allowParent
                                                        ? "Selected activity will become the parent ↑"
                                                        : "Selected activity will become a child ↓");
        // "Cancel" is painted by the sheet rather than being a button of its own, so the click
        // goes to its rectangle.
        QTest::mouseClick(sheet, Qt::LeftButton, {}, sheet->cancelRect().center().toPoint());
        rig.settle();
        // The outer optional shows that the callback ran, the inner one that it brought no choice;
        // a chooser that closed without a word would fail on the first.
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, std::nullopt);
    }
}

// The buttons hold the interval to 1..99 and the count to 1..999 and write their text; choosing no
// recurrence puts "1" back in the interval.
TEST(ActivityDetailFormHostTest, SteppersClampAndNoRecurrenceResetsTheInterval) {
    ActivityDetailRig rig;
    rig.show(500);
    ActivityDetailFormHost *host = rig.openForm();
    ASSERT_NE(host, nullptr);
    host->formCubit().selectPeriodicity(ActivityPeriodicity::weekly);
    // Starts at the upper limit, so a single press of plus shows whether it holds.
    host->formCubit().setRepeatInterval(99);
    rig.settle();
    // Looks up the stepper and then its button on every call, as a change of state may have
    // replaced them, and presses with Space. The two assertions leave the lambda alone, not the
    // test.
    const auto press = [&](const char *stepper, const char *button) {
        auto *pill = rig.window.findChild<QWidget *>(QString::fromLatin1(stepper));
        ASSERT_NE(pill, nullptr) << stepper;
        auto *target = pill->findChild<QWidget *>(QString::fromLatin1(button));
        ASSERT_NE(target, nullptr) << button;
        QTest::keyClick(target, Qt::Key_Space);
        rig.settle();
    };
    press("interval", "plus");
    EXPECT_EQ(host->formCubit().state().repeatInterval, 99);
    EXPECT_EQ(host->intervalText(), "99");
    press("interval", "minus");
    EXPECT_EQ(host->intervalText(), "98");

    auto *endMode = rig.window.findChild<QWidget *>("endMode");
    ASSERT_NE(endMode, nullptr);
    QTest::keyClick(endMode, Qt::Key_Right);
    rig.settle();
    // Found again because the first step changes the state and the section may have been rebuilt,
    // which would leave the old pointer dangling. Two steps to the right lead to the end after a
    // count.
    endMode = rig.window.findChild<QWidget *>("endMode");
    QTest::keyClick(endMode, Qt::Key_Right);
    rig.settle();
    EXPECT_EQ(host->formCubit().state().endMode, ActivityDetailEndMode::afterCount);
    // The count starts at 10 when this end is chosen, so one press of minus gives 9, in the state
    // as well as in the text.
    EXPECT_EQ(host->countText(), "10");
    press("count", "minus");
    EXPECT_EQ(host->formCubit().state().repeatCount, 9);
    EXPECT_EQ(host->countText(), "9");

    ActivityDetailRow *periodicity = row(rig.window, "periodicityField");
    ASSERT_NE(periodicity, nullptr);
    QTest::keyClick(periodicity, Qt::Key_Space);
    rig.settle();
    auto *sheet = rig.window.findChild<ActivityPickerSheet *>();
    ASSERT_NE(sheet, nullptr);
    // The first card is "no recurrence". The interval stood at 98 before, so the "1" below comes
    // from the reset and not from an untouched default.
    QTest::mouseClick(sheet, Qt::LeftButton, {}, sheet->cardRect(0).center().toPoint());
    rig.settle();
    EXPECT_EQ(host->formCubit().state().selectedPeriodicity, ActivityPeriodicity::none);
    EXPECT_EQ(host->intervalText(), "1");
}

// Digits typed into a stepper stay where they are typed: each key reaches the field that shows
// the next one, the caret stays after the last digit and the form holds the number, in the dialog
// and on the page.
TEST(ActivityDetailFormHostTest, NumbersTypedIntoTheSteppersStayInTheirFields) {
    for (const int width : {1200, 500}) {
        SCOPED_TRACE(width);
        ActivityDetailRig rig;
        rig.show(width);
        // Qt gives the keyboard focus to widgets of the active window, so without this the checks
        // of focusWidget() and hasFocus() could not hold.
        QApplication::setActiveWindow(&rig.window);
        ActivityDetailFormHost *host = rig.openForm();
        ASSERT_NE(host, nullptr);
        host->formCubit().selectPeriodicity(ActivityPeriodicity::weekly);
        // The count field belongs to this way of ending, so both fields are present only after it
        // is chosen.
        host->formCubit().setEndMode(ActivityDetailEndMode::afterCount);
        rig.settle();
        for (const char *name : {"intervalField", "countField"}) {
            SCOPED_TRACE(name);
            auto *field = rig.window.findChild<QLineEdit *>(QString::fromLatin1(name));
            ASSERT_NE(field, nullptr);
            field->setFocus();
            // Selects the old number, so the first digit replaces it; otherwise "12" would be
            // added to what is there.
            field->selectAll();
            ASSERT_EQ(QApplication::focusWidget(), field);
            QTest::keyClicks(QApplication::focusWidget(), "12");
            rig.settle();
            auto *shown = rig.window.findChild<QLineEdit *>(QString::fromLatin1(name));
            // A field rebuilt on the first digit would lose the caret and the focus. Comparing the
            // pointers catches that, even if the new field showed the right text.
            ASSERT_EQ(shown, field) << "the field was replaced while typing";
            EXPECT_EQ(shown->text(), "12");
            EXPECT_EQ(shown->cursorPosition(), 2);
            EXPECT_TRUE(shown->hasFocus());
        }
        // Read after both fields were filled, so typing the count must not have disturbed the
        // interval.
        EXPECT_EQ(host->formCubit().state().repeatInterval, 12);
        EXPECT_EQ(host->formCubit().state().repeatCount, 12);
        EXPECT_EQ(host->intervalText(), "12");
        EXPECT_EQ(host->countText(), "12");
    }
}

// A control whose click changes its own section (a switch, a colour, a close button) is never
// deleted while that click is delivered to it; the section it was in goes afterwards.
TEST(ActivityDetailFormHostTest, AControlThatChangesItsSectionOutlivesItsOwnClick) {
    // `control` is called twice, before the click and again for the rebuilt section, so it
    // searches afresh and may return null. `at` gives the point to click in the control's
    // coordinates, and `changed` tells whether the click had its effect.
    struct Case {
        const char *name;
        std::function<QWidget *(QWidget &window)> control;
        std::function<QPoint(QWidget *control)> at;
        std::function<bool(const ActivityDetailFormState &state)> changed;
    };
    const auto centre = [](QWidget *control) { return control->rect().center(); };
    const Case cases[] = {
        {"display switch",
         [](QWidget &window) {
             ActivityDetailRow *toggle = row(window, "timelineToggle");
             return toggle ? toggle->trailing() : nullptr;
         },
         centre, [](const ActivityDetailFormState &state) { return !state.showOnTimeline; }},
        {"colour circle", [](QWidget &window) { return window.findChild<QWidget *>("colorPicker"); },
         [](QWidget *control) {
             // The circles are painted inside one picker widget, so the click must aim at a
             // circle; the widget's centre might fall between two of them.
             return static_cast<ActivityColorPicker *>(control)->circleRect(3).center().toPoint();
         },
         [](const ActivityDetailFormState &state) { return state.selectedColorValue.has_value(); }},
        {"icon close button",
         [](QWidget &window) {
             ActivityDetailRow *icon = row(window, "iconField");
             return icon ? icon->removeButton() : nullptr;
         },
         centre, [](const ActivityDetailFormState &state) { return !state.selectedIcon.has_value(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ActivityDetailRig rig;
        rig.show(1200);
        QApplication::setActiveWindow(&rig.window);
        ActivityDetailFormHost *host = rig.openForm();
        ASSERT_NE(host, nullptr);
        // Gives the icon row something to remove; without an icon the close button of the third
        // case would not be there. The other cases are not affected by it.
        host->formCubit().selectIcon(ActivityDetailIcons::kSmiley);
        rig.settle();
        // A QPointer turns null when its widget is deleted, which lets the test ask about the
        // control after it has gone.
        QPointer<QWidget> control = c.control(rig.window);
        ASSERT_FALSE(control.isNull());
        // Read before the click, since the control no longer exists when the answer is needed.
        const bool takesFocus = control->focusPolicy() & Qt::ClickFocus;
        QTest::mouseClick(control, Qt::LeftButton, {}, c.at(control));
        EXPECT_TRUE(c.changed(host->formCubit().state()));
        // Checked right after the click, before any further events run: the change is already in
        // the state, but the old control must still be alive. After settle() the opposite must
        // hold, or the old section would pile up behind the new one.
        EXPECT_FALSE(control.isNull()) << "deleted while its click was delivered";
        rig.settle();
        EXPECT_TRUE(control.isNull()) << "its old section stays";
        // The keyboard stays on the same control of the new section, or on its row when it has gone.
        if (takesFocus) {
            QWidget *focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            EXPECT_TRUE(focused->isVisible());
            // When the control exists again, the focus must be on that new one. The icon's close
            // button does not come back once the icon is gone, and then it is enough that
            // something visible has the focus.
            if (QWidget *again = c.control(rig.window)) {
                EXPECT_EQ(focused, again);
            }
        }
    }
}

// The route takes whatever extras it is given; none gives a new form.
TEST(ActivityDetailFormHostTest, TheRouteReadsWhateverExtrasItIsGiven) {
    const QDateTime day(QDate(2026, 3, 5), QTime(14, 30));
    const Activity walk = anActivity().id("w").title("Walk");
    QVariantMap all;
    all.insert("activity", QVariant::fromValue(walk));
    // The type travels as a plain number and has to be turned back into the enum.
    all.insert("initialType", int(ActivityType::event));
    all.insert("initialDueDate", day);
    QVariantMap nullDay;
    // The key is present but its value is an invalid QVariant; it must read as no day at all, not
    // as an invalid date.
    nullDay.insert("initialDueDate", QVariant());

    const auto none = ActivityDetailPage::inputsFromRouteExtra(QVariant());
    EXPECT_FALSE(none.activity || none.initialDueDate || none.initialType || none.seed);
    const auto empty = ActivityDetailPage::inputsFromRouteExtra(nullDay);
    EXPECT_FALSE(empty.activity || empty.initialDueDate || empty.initialType);
    const auto full = ActivityDetailPage::inputsFromRouteExtra(all);
    ASSERT_TRUE(full.activity.has_value());
    EXPECT_EQ(full.activity->id(), "w");
    EXPECT_EQ(full.initialType, ActivityType::event);
    EXPECT_EQ(full.initialDueDate, day);
    // These extras hold no blueprint, so an activity given for editing must not turn up as the
    // seed as well.
    EXPECT_FALSE(full.seed.has_value());
}

// Puts a second, dark UiScope inside the rig's window and opens the form from a widget in it. The
// form must end up in that scope and take its theme from there, not from the window around it.
TEST(ActivityDetailFormHostTest, TheDialogTakesTheLookOfTheViewItOpensFrom) {
    ActivityDetailRig rig;
    auto *scope = new UiScope(&rig.window);
    scope->setTheme(AppThemeBuilder::darkTheme());
    auto *caller = new QWidget;
    scope->setContent(caller);
    rig.show(1200);
    // Done after show(), when the window has its final size, so that the inner scope covers it
    // fully and is wide enough for the dialog.
    scope->setGeometry(rig.window.rect());
    showActivityDetailOverlay(caller);
    rig.settle();
    // The search starts at the inner scope, so a form that was placed elsewhere in the window
    // would not be found.
    auto *host = scope->findChild<ActivityDetailFormHost *>();
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(UiScope::themeFor(host).isDark);
    // The dialog shrinks its content, so the scale inside it is 0.94, read from the host as its
    // own widgets would read it.
    EXPECT_EQ(UiScope::scaleFor(host), 0.94);
}

// Taking a child off the edited activity clears only the child's parent, on the child as stored
// when the write runs: what was saved of the child since the form listed it stays.
TEST(ActivityDetailFormHostTest, TakingAChildOffKeepsWhatWasStoredOfItSinceTheFormListedIt) {
    const QDate day(2026, 3, 4);
    const Activity parent = anActivity().id("p").title("Move").on(day);
    const Activity child =
        anActivity().id("c").title("Pack").on(day).with([](auto &f) { f.parentActivityId = "p"; });
    ActivityDetailRig rig({parent, child});
    rig.show(1200);
    ActivityDetailFormHost *host = rig.openForm(parent);
    ASSERT_NE(host, nullptr);
    // The rows of the children are named "child:" plus the child's id. This local `row` hides the
    // helper of the same name for the rest of the test.
    auto *row = host->findChild<ActivityDetailRow *>(QStringLiteral("child:c"));
    ASSERT_NE(row, nullptr);
    auto *remove = row->findChild<QWidget *>(QStringLiteral("remove"));
    ASSERT_NE(remove, nullptr);
    // Renames the child behind the form's back, straight in the repository and after the form has
    // listed it. The copy still carries the parent "p", so the removal below has something to
    // clear.
    ASSERT_TRUE(test_support::runTask(rig.activities.repository.updateActivity(
        child.copyWith({.title = QStringLiteral("Pack the boxes")}))));

    QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
    rig.activities.settle();
    // Writing back the child as the form listed it would restore the title "Pack", so the new
    // title and the missing parent have to hold together.
    const Activity stored = *rig.activities.stored("c");
    EXPECT_FALSE(stored.parentActivityId());
    EXPECT_EQ(stored.title(), "Pack the boxes");
}
