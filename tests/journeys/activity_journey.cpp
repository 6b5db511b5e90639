// Creating, completing and undoing activities, checked in the stored rows.
#include "journey_app.h"
#include "journey_backup.h"
#include "journey_home.h"

#include "app/shell/components/nav_pills.h"
#include "app/shell/main_page.h"
#include "features/activities/presentation/pages/activities_page.h"
#include "features/activities/presentation/widgets/activities_page/desktop_list_panel.h"
#include "features/activities/presentation/widgets/activities_page/desktop_shell.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_date_sheets.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_fields.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_host.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_texts.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/widgets/icon_menu_sheet.h"
#include "shared/widgets/month_calendar.h"
#include "shared/widgets/navigation/nav_bar_action_icon.h"
#include "shared/widgets/overlays/anchored_menu.h"
#include "shared/widgets/overlays/undo_overlay.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// What an undo must bring back: every stored field but the time of the last write, which moves
// on so that other devices take the undo as the newer change.
QVariantMap withoutWriteTime(QVariantMap row) {
    row.remove(QStringLiteral("updated_at"));
    return row;
}

// The fields in which two stored rows differ, for failure messages.
std::string differences(const QVariantMap &now, const QVariantMap &wanted) {
    std::string out;
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        if (now.value(it.key()) != it.value())
            out += "\n  " + it.key().toStdString() + ": " + now.value(it.key()).toString().toStdString() +
                   ", not " + it.value().toString().toStdString();
    return out;
}

class ActivityScene : public JourneyScene {
protected:
    QVariantMap storedActivity(const QString &title) {
        const auto rows = readRows(databasePath(),
                                   QStringLiteral("SELECT * FROM activities WHERE title = '%1'").arg(title));
        return rows.isEmpty() ? QVariantMap() : rows.first();
    }

    DesktopListPanel *list(MainPage *page) {
        DesktopListPanel *found = nullptr;
        EXPECT_TRUE(eventually([&] {
            auto *activities = findVisible<ActivitiesPage>(page);
            found =
                activities && activities->desktopShell() ? activities->desktopShell()->listPanel() : nullptr;
            return found && found->isVisible() && !found->isPreparing();
        }));
        return found;
    }

    std::optional<int> rowOf(DesktopListPanel *list, const QString &title) {
        for (int index = 0; index < list->rowCount(); ++index)
            if (list->row(index).title == title) return index;
        return std::nullopt;
    }

    // Points at the row, waits for its check box to show and clicks it.
    void completeFromTheList(DesktopListPanel *list, const QString &title) {
        std::optional<int> row;
        ASSERT_TRUE(eventually([&] { return (row = rowOf(list, title)).has_value(); }))
            << title.toStdString();
        list->revealActivity(list->row(*row).activity.id());
        // From outside the rows onto it, as a hand comes to it.
        moveTo(list, QPointF(2, 2));
        moveTo(list, list->rowRect(*row).center());
        ASSERT_TRUE(eventually([&] { return list->markShown(*row) >= 1.0; }))
            << "no check box on the hovered row";
        click(list, list->cellRect(*row, DesktopListRow::Cell::mark).center());
    }

    // Opens a new activity's form with the add button and types `title` into its title field.
    ActivityDetailFormHost *newFormTitled(MainPage *page, const QString &title) {
        auto *pill = findVisible<ActionsPill>(page);
        EXPECT_TRUE(pill);
        if (!pill) return nullptr;
        click(pill->addButton());
        ActivityDetailFormHost *form = nullptr;
        EXPECT_TRUE(eventually([&] {
            return (form = findVisible<ActivityDetailFormHost>(&window())) != nullptr;
        })) << "the add button opened no form";
        if (!form) return nullptr;
        QLineEdit *field = form->titleField()->editor();
        click(field);
        EXPECT_TRUE(eventually([&] { return field->hasFocus(); }));
        if (!field->hasFocus()) return nullptr;
        type(title);
        return form;
    }

    void undoFromThePlate() {
        UndoContent *undo = nullptr;
        ASSERT_TRUE(eventually([&] { return (undo = findVisible<UndoContent>(&window())) != nullptr; }))
            << "no undo plate after completing";
        click(undo, undo->undoButtonRect().center());
    }
};

TEST(Journeys, CreateCompleteAndUndoAnActivity) {
    JourneyHome home;
    ASSERT_TRUE(home.importBackup(journey_backup::smallBackup(QDate::currentDate())));
    ASSERT_TRUE(home.start(QStringLiteral("CompleteAHabitAndUndo")));
    EXPECT_TRUE(home.start(QStringLiteral("CreateATaskCompleteItAndUndo")));
}

TEST_F(ActivityScene, CompleteAHabitAndUndo) {
    MainPage *page = continueAsGuest();
    ASSERT_TRUE(page);
    DesktopListPanel *panel = list(page);
    ASSERT_TRUE(panel);
    const QVariantMap before = storedActivity(QStringLiteral("Morning run"));
    ASSERT_FALSE(before.isEmpty());
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    ASSERT_FALSE(before.value(QStringLiteral("completed_dates")).toString().contains(today));

    completeFromTheList(panel, QStringLiteral("Morning run"));
    ASSERT_TRUE(eventually([&] {
        return storedActivity(QStringLiteral("Morning run"))
            .value(QStringLiteral("completed_dates"))
            .toString()
            .contains(today);
    })) << "today's run is not stored as done";

    undoFromThePlate();
    EXPECT_TRUE(eventually([&] {
        return withoutWriteTime(storedActivity(QStringLiteral("Morning run"))) == withoutWriteTime(before);
    })) << "undo did not restore the habit:"
        << differences(withoutWriteTime(storedActivity(QStringLiteral("Morning run"))),
                       withoutWriteTime(before));
}

TEST_F(ActivityScene, CreateATaskCompleteItAndUndo) {
    MainPage *page = mainPage();
    ASSERT_TRUE(page);
    ActivityDetailFormHost *form = newFormTitled(page, QStringLiteral("Buy paint"));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->titleField()->editor()->text(), QStringLiteral("Buy paint"));
    click(form->doneButton());

    QVariantMap created;
    ASSERT_TRUE(eventually([&] {
        return !(created = storedActivity(QStringLiteral("Buy paint"))).isEmpty();
    })) << "Done stored no activity";
    EXPECT_EQ(created.value(QStringLiteral("is_deleted")).toInt(), 0);
    EXPECT_EQ(created.value(QStringLiteral("status")).toInt(), 0);
    // The dialog takes the pointer until it has faded out.
    EXPECT_TRUE(eventually([&] { return findVisible<FadeScaleDialog>(&window()) == nullptr; }));

    DesktopListPanel *panel = list(page);
    ASSERT_TRUE(panel);
    completeFromTheList(panel, QStringLiteral("Buy paint"));
    ASSERT_TRUE(eventually([&] {
        return storedActivity(QStringLiteral("Buy paint")).value(QStringLiteral("status")).toInt() == 2;
    })) << "the task is not stored as completed";
    undoFromThePlate();
    EXPECT_TRUE(eventually([&] {
        return withoutWriteTime(storedActivity(QStringLiteral("Buy paint"))) == withoutWriteTime(created);
    })) << "undo did not restore the task:"
        << differences(withoutWriteTime(storedActivity(QStringLiteral("Buy paint"))),
                       withoutWriteTime(created));
}

// A daily habit whose occurrence today has tags of its own: the row's tag menu ticks those, and a
// click on a tag only the series has adds it to today's list once "Only this" is chosen.
TEST(Journeys, TickATagOnASeriesRow) {
    JourneyHome home;
    ASSERT_TRUE(home.importBackup(journey_backup::seriesTagsBackup(QDate::currentDate())));
    ASSERT_TRUE(home.start(QStringLiteral("TickATagOnlyForToday")));
}

TEST_F(ActivityScene, TickATagOnlyForToday) {
    MainPage *page = continueAsGuest();
    ASSERT_TRUE(page);
    DesktopListPanel *panel = list(page);
    ASSERT_TRUE(panel);
    std::optional<int> row;
    ASSERT_TRUE(eventually([&] { return (row = rowOf(panel, QStringLiteral("Stretch"))).has_value(); }));
    EXPECT_EQ(panel->row(*row).tagsPreview, QStringLiteral("Work"));
    const QString home = QString::fromLatin1(journey_backup::kHomeTagId);
    const QString work = QString::fromLatin1(journey_backup::kWorkTagId);
    const auto storedTags = [&](const QString &sql) {
        const QString value = readValue(databasePath(), sql).toString();
        QStringList ids;
        for (const auto &match : QRegularExpression(QStringLiteral("[0-9a-f-]{36}")).globalMatch(value))
            ids.append(match.captured());
        return ids;
    };
    const QString seriesTags = QStringLiteral("SELECT tag_ids FROM activities WHERE title = 'Stretch'");
    const QString todaysTags = QStringLiteral("SELECT override_tag_ids FROM activity_exceptions "
                                              "WHERE original_date LIKE '%1%' AND is_deleted = 0")
                                   .arg(QDate::currentDate().toString(Qt::ISODate));
    ASSERT_EQ(storedTags(seriesTags), QStringList{home});

    panel->revealActivity(panel->row(*row).activity.id());
    // The tags column lies beyond the window's width: the table scrolls sideways to it.
    panel->setHorizontalOffset(panel->horizontalRange());
    click(panel, panel->cellRect(*row, DesktopListRow::Cell::tags).center());
    AnchoredMenu *menu = nullptr;
    ASSERT_TRUE(eventually([&] {
        menu = findVisible<AnchoredMenu>(&window(), [](AnchoredMenu *m) { return !m->isClosing(); });
        return menu && menu->opacity() >= 1.0;
    })) << "the tag cell opened no menu";
    // "Home" is the series' tag, not today's: unticked, and the click adds it.
    click(menu, menu->rowRect(0).center());

    QPushButton *onlyThis = nullptr;
    const QString onlyThisText = ActivityDetailTexts::forLocale(panel->locale().name()).onlyThis;
    ASSERT_TRUE(eventually([&] {
        onlyThis =
            findVisible<QPushButton>(&window(), [&](QPushButton *b) { return b->text() == onlyThisText; });
        return onlyThis != nullptr;
    })) << "a series row asks before it changes a list";
    click(onlyThis);

    EXPECT_TRUE(eventually([&] {
        return storedTags(todaysTags) == QStringList({work, home});
    })) << "today's list is stored as "
        << storedTags(todaysTags).join(u',').toStdString();
    EXPECT_EQ(storedTags(seriesTags), QStringList{home}) << "the series keeps its own list";
    EXPECT_TRUE(eventually([&] {
        const auto now = rowOf(panel, QStringLiteral("Stretch"));
        return now && panel->row(*now).tagsPreview == QStringLiteral("Work, Home");
    })) << "the row does not show the tag";
}

// A day picked in the date sheet waits for "Done": the click meant for "Done" closes the sheet
// and nothing else, and a second click on it (a double click) reaches nothing the closing sheet
// uncovers, neither a field of the form nor the barrier that would close and store the form.
TEST(Journeys, PickADayThenDoneInTheDateSheet) {
    JourneyHome home;
    ASSERT_TRUE(home.importBackup(journey_backup::fullDayBackup(QDate::currentDate())));
    ASSERT_TRUE(home.start(QStringLiteral("PickADayThenDone")));
    EXPECT_TRUE(home.start(QStringLiteral("SetATimeFromTheListThenClickDoneTwice")));
}

TEST_F(ActivityScene, PickADayThenDone) {
    MainPage *page = continueAsGuest();
    ASSERT_TRUE(page);
    ActivityDetailFormHost *form = newFormTitled(page, QStringLiteral("Dentist"));
    ASSERT_TRUE(form);

    // Nothing but the form and, while it is open, the sheet: no picker, no other dialog.
    const auto onlyTheForm = [&] {
        return findVisible<IconMenuSheet>(&window()) == nullptr &&
               findVisible<AnchoredMenu>(&window()) == nullptr &&
               findVisible<ActivityDetailFormHost>(&window()) == form;
    };
    QDate picked;
    for (const bool twice : {false, true}) {
        SCOPED_TRACE(twice ? "a double click on Done" : "a click on Done");
        // Found again each time: a date picked rebuilds the form's "When".
        QWidget *startDate = findVisible<QWidget>(
            form, [](QWidget *w) { return w->objectName() == QStringLiteral("startDate"); });
        ASSERT_TRUE(startDate);
        click(startDate);
        DateSheetContent *sheet = nullptr;
        ASSERT_TRUE(eventually([&] {
            sheet = findVisible<DateSheetContent>(&window());
            return sheet && reachable(sheet->calendar(), sheet->calendar()->rect().center());
        })) << "the start date opened no sheet";
        MonthCalendar *calendar = sheet->calendar();
        picked = calendar->visibleMonth().addDays(twice ? 21 : 20);
        click(calendar, calendar->dayRect(picked).center());
        idle(std::chrono::milliseconds(400));
        ASSERT_EQ(findVisible<DateSheetContent>(&window()), sheet) << "a picked day closed the sheet";
        EXPECT_EQ(sheet->field()->text(), picked.toString(QStringLiteral("dd.MM.yyyy")));

        QPushButton *done = sheet->doneButton();
        if (twice)
            doubleClick(done, QRectF(done->rect()).center());
        else
            click(done);
        EXPECT_TRUE(eventually([&] { return findVisible<DateSheetContent>(&window()) == nullptr; }));
        idle(std::chrono::milliseconds(500));
        EXPECT_TRUE(onlyTheForm()) << "a click meant for Done reached what the sheet uncovered";
        EXPECT_TRUE(
            readRows(databasePath(), QStringLiteral("SELECT id FROM activities WHERE title = 'Dentist'"))
                .isEmpty())
            << "the form was stored before its own Done";
    }
    click(form->doneButton());
    QVariantMap stored;
    ASSERT_TRUE(eventually([&] { return !(stored = storedActivity(QStringLiteral("Dentist"))).isEmpty(); }));
    EXPECT_TRUE(stored.value(QStringLiteral("due_date")).toString().startsWith(picked.toString(Qt::ISODate)))
        << stored.value(QStringLiteral("due_date")).toString().toStdString();
}

// The time sheet over the list, opened from a row's time: its field has the keyboard, so the time
// is typed at once. "Done" closes it, and a second click on it while it fades out opens nothing of
// the row the closing sheet uncovers, neither the row nor its menus (a time left as it was changes
// nothing, so the list beneath stays as it was, ready to take a click).
TEST_F(ActivityScene, SetATimeFromTheListThenClickDoneTwice) {
    MainPage *page = mainPage();
    ASSERT_TRUE(page);
    DesktopListPanel *panel = list(page);
    ASSERT_TRUE(panel);
    const auto storedTime = [&] {
        return storedActivity(QStringLiteral("Task 1")).value(QStringLiteral("due_time")).toString();
    };
    for (const bool twice : {false, true}) {
        SCOPED_TRACE(twice ? "Done clicked twice" : "Done clicked once");
        std::optional<int> row;
        ASSERT_TRUE(eventually([&] { return (row = rowOf(panel, QStringLiteral("Task 1"))).has_value(); }));
        panel->revealActivity(panel->row(*row).activity.id());
        click(panel, panel->cellRect(*row, DesktopListRow::Cell::time).center());
        AnchoredMenu *menu = nullptr;
        ASSERT_TRUE(eventually([&] {
            menu = findVisible<AnchoredMenu>(&window(), [](AnchoredMenu *m) { return !m->isClosing(); });
            return menu && menu->opacity() >= 1.0;
        })) << "the time cell opened no menu";
        click(menu, menu->rowRect(0).center());

        TimeSheetContent *sheet = nullptr;
        ASSERT_TRUE(eventually([&] {
            sheet = findVisible<TimeSheetContent>(&window());
            return sheet && sheet->field()->hasFocus();
        })) << "no time sheet, or its field has not the keyboard";
        type(QStringLiteral("0715"));
        EXPECT_EQ(sheet->field()->text(), QStringLiteral("07:15"));
        QPushButton *done = sheet->doneButton();
        const QPointF onDone = QRectF(done->rect()).center();
        if (!twice) {
            click(done, onDone);
            EXPECT_TRUE(eventually([&] { return storedTime().contains(QStringLiteral("07:15")); }))
                << "the typed time is not stored: " << storedTime().toStdString();
            EXPECT_TRUE(eventually([&] { return findVisible<TimeSheetContent>(&window()) == nullptr; }));
            idle(std::chrono::milliseconds(500));
            continue;
        }
        ASSERT_TRUE(panel->rowAt(panel->mapFromGlobal(done->mapToGlobal(onDone))).has_value())
            << "no row of the list lies under Done";
        // Done, and a moment later a second click on it, as a hurried hand gives it.
        const QPoint onDoneInWindow = window().mapFromGlobal(done->mapToGlobal(onDone).toPoint());
        QTest::mouseClick(windowHandle(), Qt::LeftButton, {}, onDoneInWindow);
        QTest::mouseClick(windowHandle(), Qt::LeftButton, {}, onDoneInWindow, 80);
        idle(std::chrono::milliseconds(700));
        EXPECT_EQ(findVisible<TimeSheetContent>(&window()), nullptr);
        EXPECT_EQ(findVisible<ActivityDetailFormHost>(&window()), nullptr)
            << "the second click opened the row the closing sheet uncovered";
        EXPECT_EQ(findVisible<AnchoredMenu>(&window()), nullptr)
            << "the second click opened a menu of the row the closing sheet uncovered";
    }
}

} // namespace
