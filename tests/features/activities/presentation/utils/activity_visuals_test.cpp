/*
 * Checks that the label functions answer in the language of the localizations they are given, and
 * that the type colours come from the theme passed in. Both are plain lookups from an enum value,
 * so each expectation is one call and one comparison.
 */
#include "app/theme/app_colors.h"
#include "core/l10n/app_localizations.h"
#include "features/activities/presentation/utils/activity_visuals.h"

#include <gtest/gtest.h>

using namespace ActivityVisuals;

TEST(ActivityVisualsTest, LabelsFollowTheLanguage) {
    const auto en = lookupAppLocalizations(u"en");
    const auto ru = lookupAppLocalizations(u"ru");
    // The label is stored as a function and not as text, so one case can be asked twice, once with
    // each language.
    struct Case {
        QString english;
        QString russian;
        std::function<QString(const AppLocalizations &)> label;
    };
    const Case cases[] = {
        {"Basic", "Базовые", [](const auto &t) { return getPriorityLabel(ActivityPriority::low, t); }},
        {"Critical", "Критический",
         [](const auto &t) { return getPriorityLabel(ActivityPriority::critical, t); }},
        {"In progress", "В процессе",
         [](const auto &t) { return getStatusLabel(ActivityStatus::inProgress, t); }},
        {"Cancelled", "Отменено", [](const auto &t) { return getStatusLabel(ActivityStatus::cancelled, t); }},
        {"Event", "Событие", [](const auto &t) { return getDetailTypeLabel(ActivityType::event, t); }},
        {"No recurrence", "Без повторения",
         [](const auto &t) { return getPeriodicityLabel(ActivityPeriodicity::none, t); }},
        {"Weekends", "Выходные",
         [](const auto &t) { return getPeriodicityLabel(ActivityPeriodicity::weekends, t); }},
        {"Custom", "Особое",
         [](const auto &t) { return getPeriodicityLabel(ActivityPeriodicity::custom, t); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.english.toStdString());
        EXPECT_EQ(c.label(*en), c.english);
        EXPECT_EQ(c.label(*ru), c.russian);
    }
}

// The link picker's type colours are not the views': a task is blue and an event purple here.
TEST(ActivityVisualsTest, TypeColoursAreTheLinkPickersOwn) {
    // Both themes are compared with their own named colours, so a colour fixed for one theme would
    // fail in the other.
    for (const AppColors *colors : {&AppColors::light(), &AppColors::dark()}) {
        EXPECT_EQ(getTypeColor(ActivityType::habit, *colors), colors->success);
        EXPECT_EQ(getTypeColor(ActivityType::task, *colors), colors->accentBlue);
        EXPECT_EQ(getTypeColor(ActivityType::event, *colors), colors->accentPurple);
    }
    // The loop above would still pass if the theme's colours themselves changed. These two literal
    // values, written as alpha, red, green and blue, pin one colour in each theme.
    EXPECT_EQ(getTypeColor(ActivityType::event, AppColors::light()), QColor::fromRgba(0xFFAF52DE));
    EXPECT_EQ(getTypeColor(ActivityType::task, AppColors::dark()), QColor::fromRgba(0xFF0A84FF));
}
