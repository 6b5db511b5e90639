/*
 * Table-driven checks of the wording and small arithmetic behind the activity detail page, run on
 * plain values without a window or event loop. Reminder minutes become picker and field labels, a
 * recurrence rule becomes a unit label and an ordered list of editors, and stepper or typed input
 * becomes a bounded number. Labels are looked up in one shared English and one shared Russian
 * catalogue, and a scoped trace tells which row of a table failed.
 */
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_texts.h"
#include "features/activities/presentation/widgets/activity_detail_page/recurrence_rules_view.h"
#include "features/activities/presentation/widgets/activity_detail_page/reminder_labels.h"

#include <gtest/gtest.h>

#include <climits>

using RecurrenceRulesView::intervalUnitLabel;
using RecurrenceRulesView::itemsFor;
using RecurrenceRulesView::parseTypedNumber;
using RecurrenceRulesView::stepCount;
using RecurrenceRulesView::stepInterval;

namespace {
// Bound as references, so the objects behind both accessors must outlive the tests.
const ActivityDetailTexts &en = ActivityDetailTexts::english();
const ActivityDetailTexts &ru = ActivityDetailTexts::russianTexts();
} // namespace

TEST(ReminderLabelsTest, PickerAndFieldWordTheSameMinutesDifferently) {
    struct Case {
        std::optional<int> minutes;
        const char *pickerEn;
        const char *pickerRu;
        const char *fieldEn;
        const char *fieldRu;
    };
    // The field keeps the exact time where the picker shortens it: 90 minutes reads "1 h 30 min"
    // in the field but "1 h" in the picker. At 1440 the picker changes to a day while the field
    // still counts 24 hours. Zero means at the start; only an empty value means no notification.
    const Case cases[] = {
        {std::nullopt, "No notification", "Без уведомления", "No notification", "Без уведомления"},
        {0, "At start time", "В момент начала", "At start time", "В момент начала"},
        {5, "5 min before", "За 5 мин", "5 min before", "За 5 мин"},
        {45, "45 min before", "За 45 мин", "45 min before", "За 45 мин"},
        {60, "1 hour before", "За 1 час", "1 h before", "За 1 ч"},
        {90, "1 h before", "За 1 ч", "1 h 30 min before", "За 1 ч 30 мин"},
        {120, "2 h before", "За 2 ч", "2 h before", "За 2 ч"},
        {1440, "1 day before", "За 1 день", "24 h before", "За 24 ч"},
        {2880, "1 day before", "За 1 день", "48 h before", "За 48 ч"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fieldEn);
        EXPECT_EQ(ReminderLabels::pickerLabel(c.minutes, en), QString::fromUtf8(c.pickerEn));
        EXPECT_EQ(ReminderLabels::pickerLabel(c.minutes, ru), QString::fromUtf8(c.pickerRu));
        EXPECT_EQ(ReminderLabels::fieldLabel(c.minutes, en), QString::fromUtf8(c.fieldEn));
        EXPECT_EQ(ReminderLabels::fieldLabel(c.minutes, ru), QString::fromUtf8(c.fieldRu));
    }
    QStringList offered;
    for (const auto &minutes : ReminderLabels::pickerOptions())
        offered.append(ReminderLabels::pickerLabel(minutes, en));
    EXPECT_EQ(offered,
              (QStringList{"No notification", "At start time", "5 min before", "10 min before",
                           "15 min before", "30 min before", "1 hour before", "2 h before", "1 day before"}));
}

TEST(RecurrenceRulesViewTest, IntervalUnitLabels) {
    using P = ActivityPeriodicity;
    using U = ActivityDetailCustomUnit;
    struct Case {
        P periodicity;
        U unit;
        const char *english;
        const char *russian;
    };
    // Only the custom periodicity reads the unit: weekly paired with days still gives "wk.", while
    // custom with days gives "d.". Rules without a unit text give an empty string.
    const Case cases[] = {
        {P::daily, U::weeks, "d.", "дн."},     {P::weekly, U::days, "wk.", "нед."},
        {P::monthly, U::weeks, "mo.", "мес."}, {P::yearly, U::weeks, "years", "лет"},
        {P::weekdays, U::weeks, "", ""},       {P::weekends, U::days, "", ""},
        {P::none, U::weeks, "", ""},           {P::custom, U::days, "d.", "дн."},
        {P::custom, U::weeks, "wk.", "нед."},  {P::custom, U::months, "mo.", "мес."},
    };
    for (const Case &c : cases) {
        // Packs both enums into one number, the unit being the last digit as long as its value
        // stays below ten.
        SCOPED_TRACE(int(c.periodicity) * 10 + int(c.unit));
        EXPECT_EQ(intervalUnitLabel(c.periodicity, c.unit, en), QString::fromUtf8(c.english));
        EXPECT_EQ(intervalUnitLabel(c.periodicity, c.unit, ru), QString::fromUtf8(c.russian));
    }
    EXPECT_EQ(en.weekOfMonthLabel(1), "1st");
    EXPECT_EQ(en.weekOfMonthLabel(-1), "Last");
    EXPECT_EQ(ru.weekOfMonthLabel(4), QString::fromUtf8("4-я"));
    EXPECT_EQ(ru.weekOfMonthLabel(-1), QString::fromUtf8("Последняя"));
}

TEST(RecurrenceRulesViewTest, EditorsShownForEachRule) {
    using I = RecurrenceRulesView::Item;
    using P = ActivityPeriodicity;
    using U = ActivityDetailCustomUnit;
    struct Case {
        const char *name;
        P periodicity;
        U unit;
        std::optional<MonthlyPattern> pattern;
        QList<RecurrenceRulesView::Item> expected;
    };
    // The order of the editors counts, since whole lists are compared. A monthly rule without a
    // pattern gets the day-of-month editor, and the last-day pattern needs no further editor. A
    // custom rule in weeks shows the weekly editors with the unit choice put in front.
    const Case cases[] = {
        {"none", P::none, U::weeks, {}, {}},
        {"daily", P::daily, U::days, {}, {I::interval, I::endBlock}},
        {"weekdays", P::weekdays, U::weeks, {}, {I::interval, I::endBlock}},
        {"weekly", P::weekly, U::weeks, {}, {I::interval, I::weekdays, I::endBlock}},
        {"monthly_default",
         P::monthly,
         U::months,
         {},
         {I::interval, I::monthlyPattern, I::dayOfMonth, I::endBlock}},
        {"monthly_by_week",
         P::monthly,
         U::months,
         MonthlyPattern::weekOfMonth,
         {I::interval, I::monthlyPattern, I::weekOfMonth, I::endBlock}},
        {"monthly_last_day",
         P::monthly,
         U::months,
         MonthlyPattern::lastDayOfMonth,
         {I::interval, I::monthlyPattern, I::endBlock}},
        {"custom_weeks", P::custom, U::weeks, {}, {I::customUnit, I::interval, I::weekdays, I::endBlock}},
        {"custom_days", P::custom, U::days, {}, {I::customUnit, I::interval, I::endBlock}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(itemsFor(c.periodicity, c.unit, c.pattern), c.expected);
    }
}

TEST(RecurrenceRulesViewTest, SteppersClampAndTypedNumbersMustFitAnInt) {
    // The result is held within 1 to 99 even when the old value lies outside: 150 stepped up gives
    // 99, not 151. INT_MAX plus one must not overflow on the way to the limit.
    EXPECT_EQ(stepInterval(1, -1), 1);
    EXPECT_EQ(stepInterval(99, +1), 99);
    EXPECT_EQ(stepInterval(150, +1), 99);
    EXPECT_EQ(stepInterval(INT_MAX, +1), 99);
    EXPECT_EQ(stepInterval(4, +1), 5);
    // An unset count steps as if it stood at ten, so one down gives 9.
    EXPECT_EQ(stepCount(std::nullopt, -1), 9);
    EXPECT_EQ(stepCount(999, +1), 999);
    EXPECT_EQ(stepCount(1, -1), 1);
    EXPECT_EQ(stepCount(INT_MAX, +1), 999);

    struct Case {
        const char *text;
        std::optional<int> expected;
    };
    // Typed numbers are not held to the stepper limits, so 250 passes as it is. Zero, negatives
    // and anything above INT_MAX give no value instead of a clamped one; 2147483648 is the first
    // number too large.
    const Case typed[] = {
        {"", std::nullopt},
        {"0", std::nullopt},
        {"250", 250},
        {"2147483647", INT_MAX},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"007", 7},
        {"-3", std::nullopt},
    };
    for (const Case &c : typed) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseTypedNumber(QString::fromLatin1(c.text)), c.expected);
    }
}
