// Search: open it, type, and the result opens.
#include "journey_app.h"
#include "journey_home.h"

#include "app/shell/components/nav_pills.h"
#include "app/shell/main_page.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_fields.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_host.h"
#include "features/search/presentation/widgets/search_content.h"
#include "features/search/presentation/widgets/search_input.h"
#include "features/search/presentation/widgets/search_results_view.h"
#include "shared/widgets/navigation/nav_bar_action_icon.h"

#include <QLineEdit>

namespace {

// Runs one search from the button to the opened activity, over a home filled with the large data
// set. The outer test only prepares that home and starts the scene by its name, so the string and
// the scene's test name must stay the same. The scene then waits for each step to show before
// acting on it.
TEST(Journeys, SearchAndOpenTheResult) {
    JourneyHome home(JourneyHome::Data::large);
    EXPECT_TRUE(home.start(QStringLiteral("FindAnActivityAmongTenThousandAndOpenIt")));
}

TEST_F(JourneyScene, FindAnActivityAmongTenThousandAndOpenIt) {
    MainPage *page = continueAsGuest();
    ASSERT_TRUE(page);
    auto *pill = findVisible<ActionsPill>(page);
    ASSERT_TRUE(pill);
    click(pill->searchButton());
    SearchContent *search = nullptr;
    ASSERT_TRUE(eventually([&] { return (search = findVisible<SearchContent>(&window())) != nullptr; }))
        << "the search button opened no search";
    // The typing below names no widget, so the field must hold the focus first.
    ASSERT_TRUE(eventually([&] { return search->input()->lineEdit()->hasFocus(); }))
        << "the search field does not take the keyboard";
    // Only the activity numbered 4242 has these figures in its title.
    type(QStringLiteral("4242"));
    SearchResultsView *results = search->results();
    // Waits for exactly one row, so a longer list left from fewer typed figures does not pass.
    ASSERT_TRUE(eventually([&] { return results->rows().size() == 1; }))
        << results->rows().size() << " hits for 4242";
    // Copied before the click, because the search should be gone when the title is compared.
    const QString found = results->rows().first().title;
    // The leading space rejects a longer number such as 14242.
    EXPECT_TRUE(found.endsWith(QStringLiteral(" 4242"))) << found.toStdString();
    click(results, QRectF(results->rowRect(0)).center());

    ActivityDetailFormHost *form = nullptr;
    ASSERT_TRUE(eventually([&] {
        return (form = findVisible<ActivityDetailFormHost>(&window())) != nullptr;
    })) << "the hit did not open";
    EXPECT_EQ(form->titleField()->text(), found);
    // Checked once, without waiting: the search must be hidden by the time the form shows.
    EXPECT_FALSE(findVisible<SearchContent>(&window())) << "the search stays over the opened activity";
}

} // namespace
