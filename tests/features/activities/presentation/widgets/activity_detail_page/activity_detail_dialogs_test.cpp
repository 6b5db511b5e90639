// The form's prompts: what they say, which buttons are drawn as destructive, and that a prompt
// nobody answers (Cancel, a click beside it, nowhere to show it) changes nothing.
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_dialogs.h"

#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_rig.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_row.h"
#include "features/activities/presentation/widgets/recurring_time_dialog.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_builder.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using test_support::ActivityDetailRig;
using test_support::awaitInto;
using test_support::processEventsUntil;

namespace {

// A Wednesday, weekday 3 in Qt's count from Monday as 1, so it matches weekly({3}) below.
const QDate kWednesday(2026, 3, 4);

// Pixels of the button's text drawn in `color`.
int pixelsIn(QWidget *button, QColor color) {
    // Renders the button and counts the pixels whose red, green and blue differ from `color` by
    // less than 40 in sum, which lets slightly blended text edges count. For a colour of (200, 40,
    // 40) a pixel of (210, 50, 55) differs by 35 and counts, while (215, 50, 55) differs by 40 and
    // does not.
    const QImage image = button->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green()) +
                    std::abs(pixel.blue() - color.blue()) <
                40)
                ++count;
        }
    return count;
}

// The delete prompt over the form's own dialog, while it is up.
FadeScaleDialog *openPrompt(QWidget &window) {
    // The form may itself sit in a FadeScaleDialog, so a prompt is told apart by the object name
    // of its inner dialog. Requiring takesInput() leaves out one that no longer accepts input, so
    // null means that no prompt is waiting for an answer.
    for (auto *dialog : window.findChildren<FadeScaleDialog *>())
        if (dialog->takesInput() && dialog->dialog() && dialog->dialog()->objectName().startsWith(u"Delete"))
            return dialog;
    return nullptr;
}

} // namespace

// With nowhere to be shown a prompt answers at once with no choice, so the save or the move that
// waits on it ends as if it were cancelled instead of waiting for ever.
TEST(ActivityDetailDialogsTest, APromptThatCannotBeShownAnswersNone) {
    // The outer optional is filled when the task ends, the inner one holds the choice. That keeps
    // "not answered yet" apart from "answered with none".
    std::optional<std::optional<ActivitySeriesEditChoice>> series;
    std::optional<std::optional<ActivityRecurringDeleteChoice>> recurring;
    std::optional<std::optional<bool>> simple;
    std::optional<std::optional<ActivitySeriesEditChoice>> time;
    auto askingSeries = awaitInto(ActivityDetailDialogs::showSeriesEditDialog(nullptr), series);
    auto askingRecurring =
        awaitInto(ActivityDetailDialogs::showDeleteRecurringActivityDialog(nullptr), recurring);
    auto askingSimple = awaitInto(ActivityDetailDialogs::showDeleteSimpleActivityDialog(nullptr), simple);
    auto askingTime = awaitInto(showRecurringTimeDialog(nullptr), time);
    // Waits for all four tasks together; a prompt that never answered would fail here, before the
    // dereferences below.
    ASSERT_TRUE(processEventsUntil([&] { return series && recurring && simple && time; }));
    EXPECT_EQ(*series, std::nullopt);
    EXPECT_EQ(*recurring, std::nullopt);
    EXPECT_EQ(*simple, std::nullopt);
    EXPECT_EQ(*time, std::nullopt);
}

// The delete row asks first, in the form's language: the plain prompt for a one-off, the
// recurring one for a series. Only the answers that delete are drawn in the error colour; Cancel,
// a click beside the prompt and Escape delete nothing and leave the form open.
TEST(ActivityDetailDialogsTest, TheDeletePromptsSayWhatTheyDoAndOnlyTheirDeletingAnswersAreRed) {
    enum class Dismissal { cancel, outside, escape };
    // `buttons` and `red` run in parallel, in the order in which findChildren returns the buttons.
    // For a series {false, false, true} means that "This and following" alone is red, while "Only
    // this" is not.
    struct Case {
        const char *name;
        bool series;
        QLocale::Language language;
        Dismissal dismissal;
        QStringList texts;
        QStringList buttons;
        QList<bool> red;
    };
    const QStringList simpleEn{"Delete activity?", "This action cannot be undone"};
    const QStringList simpleRu{QString::fromUtf8("Удалить активность?"),
                               QString::fromUtf8("Это действие нельзя отменить")};
    const QStringList recurringEn{"Delete recurring event?", "Choose which events you want to delete:"};
    const QStringList recurringRu{QString::fromUtf8("Удалить повторяющееся событие?"),
                                  QString::fromUtf8("Выберите, какие события вы хотите удалить:")};
    const QStringList simpleButtonsEn{"Cancel", "Delete"};
    const QStringList simpleButtonsRu{QString::fromUtf8("Отмена"), QString::fromUtf8("Удалить")};
    const QStringList recurringButtonsEn{"Cancel", "Only this", "This and following"};
    const QStringList recurringButtonsRu{QString::fromUtf8("Отмена"), QString::fromUtf8("Только это"),
                                         QString::fromUtf8("Это и последующие")};
    const Case cases[] = {
        {"one-off, cancel",
         false,
         QLocale::English,
         Dismissal::cancel,
         simpleEn,
         simpleButtonsEn,
         {false, true}},
        {"one-off, outside",
         false,
         QLocale::Russian,
         Dismissal::outside,
         simpleRu,
         simpleButtonsRu,
         {false, true}},
        {"one-off, escape",
         false,
         QLocale::English,
         Dismissal::escape,
         simpleEn,
         simpleButtonsEn,
         {false, true}},
        {"series, cancel",
         true,
         QLocale::Russian,
         Dismissal::cancel,
         recurringRu,
         recurringButtonsRu,
         {false, false, true}},
        {"series, outside",
         true,
         QLocale::English,
         Dismissal::outside,
         recurringEn,
         recurringButtonsEn,
         {false, false, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The series starts a week before the opened day, so the form shows its second occurrence,
        // not the one it starts on.
        ActivityDetailRig rig(
            {c.series ? anActivity().id("a").title("Gym").weekly({3}).startingOn(kWednesday.addDays(-7))
                      : anActivity().id("a").title("Gym").on(kWednesday)});
        // Read back from the store, so the comparison at the end sets one stored value against
        // another.
        const Activity activity = rig.activities.liveStored().first();
        // Set before the form opens, since the form and its prompt take their language from the
        // window.
        rig.window.setLocale(QLocale(c.language));
        rig.show(1200);
        auto *host = rig.openForm(activity, QDateTime(kWednesday, QTime(10, 0)));
        ASSERT_NE(host, nullptr);
        auto *remove = rig.window.findChild<ActivityDetailRow *>(QStringLiteral("deleteActivity"));
        ASSERT_NE(remove, nullptr);
        remove->setFocus();
        QTest::keyClick(remove, Qt::Key_Space);
        rig.settle();

        FadeScaleDialog *prompt = openPrompt(rig.window);
        ASSERT_NE(prompt, nullptr);
        QStringList texts;
        // Collects the labels in child order and compares the whole list, so an additional or
        // reordered label fails as well as a wrong wording.
        for (auto *label : prompt->findChildren<QLabel *>())
            texts.append(label->text());
        EXPECT_EQ(texts, c.texts);
        const auto buttons = prompt->findChildren<QPushButton *>();
        QStringList names;
        QList<bool> red;
        const QColor error = UiScope::themeFor(host).colors.error;
        for (QPushButton *button : buttons) {
            names.append(button->text());
            // A handful of pixels may come close to the error colour by chance, so a button counts
            // as red from five matching pixels on.
            red.append(pixelsIn(button, error) > 4);
        }
        EXPECT_EQ(names, c.buttons);
        EXPECT_EQ(red, c.red);

        switch (c.dismissal) {
        case Dismissal::cancel:
            // "Cancel" comes first in both prompts, as the comparison of `names` has just shown.
            buttons.first()->click();
            break;
        case Dismissal::outside:
            // The prompt's widget reaches beyond its box, so a point near its corner lies beside
            // the box and counts as a click outside.
            QTest::mouseClick(prompt, Qt::LeftButton, {}, QPoint(3, 3));
            break;
        case Dismissal::escape:
            QTest::keyClick(prompt, Qt::Key_Escape);
            break;
        }
        rig.settle();
        // Gives a deletion started by mistake the time to reach the store before the store is
        // checked.
        rig.activities.settle();
        EXPECT_EQ(openPrompt(rig.window), nullptr);
        EXPECT_EQ(rig.window.findChild<ActivityDetailFormHost *>(), host) << "the form stays open";
        ASSERT_EQ(rig.activities.liveStored().size(), 1) << "nothing is deleted";
        EXPECT_EQ(rig.activities.liveStored().first(), activity);
        // A change to one occurrence is stored as an exception beside the series, so an unchanged
        // series does not yet prove that nothing was written.
        EXPECT_TRUE(rig.activities.repository.storedExceptions().isEmpty());
        // A dialog that is dismissed saves its form, so it is closed explicitly without saving
        // before the rig goes.
        host->closeWithoutSaving();
        rig.settle();
    }
}
