// Gallery scenes of the activities screens: the statistics page in its layouts and moments, and
// the time prompt of the time views.
#include "gallery.h"
#include "statistics_sample.h"

#include "core/clock/manual_clock.h"
#include "features/activities/presentation/widgets/recurring_time_dialog.h"
#include "features/activities/presentation/widgets/statistics_page/statistics_page.h"
#include "shared/widgets/ui_scope.h"

#include <QApplication>
#include <QThreadPool>

#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {

// Registers scenes that show the statistics page over a sample planner, and one that shows the
// recurring time dialog. A statistics scene builds the sample, puts the page on the sample's bloc
// and clock, lets worker threads and the event loop take turns until the figures have arrived,
// then advances the animation to the wanted moment. The sample and the dialog's pending task sit
// in static storage, because both are still needed after the build callback has returned.
Gallery::Scene statisticsScene(const char *name, QSize size, bool withStreaks, bool loaded, bool empty,
                               std::chrono::milliseconds after) {
    return {QString::fromLatin1(name), size, [withStreaks, loaded, empty, after](UiScope &scope) {
                // Each scene keeps its sample until the next one is built.
                static std::unique_ptr<StatisticsSample> sample;
                sample = std::make_unique<StatisticsSample>(withStreaks, Gallery::isRussian(&scope), empty,
                                                            loaded);
                auto *page = new StatisticsPage(sample->bloc(), sample->clock(), std::nullopt);
                scope.setContent(page);
                QApplication::processEvents();
                // The picture is thrown away: grabbing makes the page lay itself out and paint
                // once before the wait below.
                page->grab();
                // The statistics are worked out on a worker.
                for (int i = 0; i < 10; ++i) {
                    // Wait first, then deliver: the event loop hands over what the workers posted,
                    // and that may start more work, hence several rounds.
                    QThreadPool::globalInstance()->waitForDone();
                    QApplication::processEvents();
                }
                Gallery::advance(&scope, after);
            }};
}

Gallery::Scene timePromptScene() {
    return {QStringLiteral("time-prompt"), {560, 360}, [](UiScope &scope) {
                auto *page = new QWidget;
                scope.setContent(page);
                QApplication::processEvents();
                static std::optional<QCoro::Task<std::optional<ActivitySeriesEditChoice>>> asking;
                // The task is unfinished when this callback returns, as nobody answers the dialog,
                // so it is kept in a static.
                asking.emplace(showRecurringTimeDialog(page));
                Gallery::advance(&scope, 300ms);
            }};
}

const bool kActivitiesScenesRegistered = Gallery::addScenes({
    statisticsScene("statistics-compact", {400, 1500}, true, true, false, 600ms),
    statisticsScene("statistics-medium", {700, 1500}, true, true, false, 600ms),
    statisticsScene("statistics-expanded-one-column", {1000, 1250}, false, true, false, 600ms),
    statisticsScene("statistics-expanded-two-columns", {1100, 1250}, true, true, false, 600ms),
    statisticsScene("statistics-loading", {400, 500}, true, false, false, 0ms),
    statisticsScene("statistics-empty", {400, 1100}, false, true, true, 600ms),
    statisticsScene("statistics-growing", {400, 900}, true, true, false, 200ms),
    timePromptScene(),
});

} // namespace
