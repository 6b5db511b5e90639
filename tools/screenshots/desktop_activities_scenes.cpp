// Gallery scenes of the desktop activities page: the day list, the year calendar and the date
// card, over the sample planner.
#include "gallery.h"
#include "statistics_sample.h"

#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/activities/presentation/widgets/activities_page/calendar_picker_pill.h"
#include "features/activities/presentation/widgets/activities_page/day_navigation.h"
#include "features/activities/presentation/widgets/activities_page/desktop_mode_bar.h"
#include "features/activities/presentation/widgets/activities_page/desktop_shell.h"
#include "shared/widgets/ui_scope.h"

#include <QApplication>
#include <QThreadPool>

#include <memory>

using namespace std::chrono_literals;

namespace {

// What the picture shows. `card` is the list with the date card opened over it.
enum class Moment { list, calendar, card };

Gallery::Scene desktopScene(const char *name, Moment moment) {
    return {QString::fromLatin1(name), {1440, 900}, [moment](UiScope &scope) {
                // Each scene keeps its sample until the next one is built.
                static std::unique_ptr<StatisticsSample> sample;
                // Built anew for each scene in the language of its scope. The shell holds a
                // pointer to the sample's bloc, so the sample has to remain after the build
                // returns.
                sample = std::make_unique<StatisticsSample>(true, Gallery::isRussian(&scope), false, true);
                auto *shell = new DesktopShell(DesktopShell::Options{.activitiesBloc = &sample->bloc()});
                scope.setContent(shell);
                // The shell is handed the activities and exceptions of the bloc's present state
                // before its mode is chosen.
                shell->setData(loadedActivities(sample->bloc().state()),
                               loadedExceptions(sample->bloc().state()));
                shell->changeMode(moment == Moment::calendar ? DesktopDisplayMode::calendar
                                                             : DesktopDisplayMode::list);
                QApplication::processEvents();
                // The year's days are counted on a worker.
                for (int i = 0; i < 10; ++i) {
                    // Waiting ends the work itself, but its results may reach the widgets as
                    // events, and handling those can start more work. Hence several rounds of
                    // both, not one.
                    QThreadPool::globalInstance()->waitForDone();
                    QApplication::processEvents();
                }
                Gallery::advance(&scope, 600ms);
                if (moment == Moment::card) {
                    // Opened only after the page has had 600 ms to settle; the card then gets 300
                    // ms of its own.
                    shell->modeBar()->dayNavigation()->pill()->open();
                    Gallery::advance(&scope, 300ms);
                }
            }};
}

const bool kRegistered = Gallery::addScenes({
    desktopScene("activities-desktop-list", Moment::list),
    desktopScene("activities-desktop-year", Moment::calendar),
    desktopScene("activities-desktop-date-card", Moment::card),
});

} // namespace
