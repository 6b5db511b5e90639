/*
 * Checks the rules that shape the form's layout: which sections appear and in what order, when
 * clearing the date and time is offered, and where the desktop layout begins. The rules are called
 * directly on form states, so no widget is created.
 */
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_breakpoints.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_sections.h"

#include <gtest/gtest.h>

using S = ActivityDetailSection;

TEST(ActivityDetailSectionsTest, ReminderNeedsAStartTimeAndDangerZoneAnEditedActivity) {
    ActivityDetailFormState plain;
    ActivityDetailFormState timed = plain;
    // A due time alone, without a date, is enough to bring in the reminder section.
    timed.selectedDueTime = QTime(9, 30);
    const QList<S> base{S::primary,    S::when,  S::recurrence, S::details,
                        S::appearance, S::links, S::display,    S::templates};
    struct Case {
        const char *name;
        const ActivityDetailFormState &state;
        bool editing;
        QList<S> expected;
    };
    QList<S> withReminder = base;
    // Index 2 puts the reminder between when and recurrence; the list comparison checks order as
    // well as membership.
    withReminder.insert(2, S::reminder);
    QList<S> editedWithReminder = withReminder;
    editedWithReminder.append(S::dangerZone);
    const Case cases[] = {
        {"new_untimed", plain, false, base},
        {"new_timed", timed, false, withReminder},
        {"edited_timed", timed, true, editedWithReminder},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ActivityDetailSections::visible(c.state, c.editing), c.expected);
    }
}

TEST(ActivityDetailSectionsTest, ClearIsOfferedWhileAnyDateOrTimeIsSet) {
    ActivityDetailFormState state;
    EXPECT_FALSE(ActivityDetailSections::offersClearDateTime(state));
    // Sets one field per round and leaves the other three empty, so each has to be sufficient by
    // itself.
    for (int field = 0; field < 4; ++field) {
        ActivityDetailFormState one;
        if (field == 0) one.selectedDueDate = QDate(2026, 3, 4);
        if (field == 1) one.selectedDueTime = QTime(8, 0);
        if (field == 2) one.selectedEndDate = QDate(2026, 3, 5);
        if (field == 3) one.selectedEndTime = QTime(9, 0);
        EXPECT_TRUE(ActivityDetailSections::offersClearDateTime(one)) << field;
    }
}

TEST(ActivityDetailSectionsTest, DesktopStartsAt1024) {
    // 1023 and 1024 pin both sides of the boundary: 1024 itself already counts as desktop.
    EXPECT_FALSE(isActivityDetailDesktopWidth(1023));
    EXPECT_TRUE(isActivityDetailDesktopWidth(1024));
    EXPECT_EQ(getActivityDetailSectionSpacing(true), 18);
    EXPECT_EQ(getActivityDetailSectionSpacing(false), 20);
}
