// Gallery scenes of the activity templates: the desktop card under the mode bar's button and the
// compact sheet from the header, over saved templates and the sample planner's series.
#include "gallery.h"
#include "statistics_sample.h"

#include "features/activities/domain/usecases/add_activity_template.h"
#include "features/activities/domain/usecases/delete_activity_template.h"
#include "features/activities/domain/usecases/reorder_activity_templates.h"
#include "features/activities/domain/usecases/update_activity_template.h"
#include "features/activities/domain/usecases/watch_activity_templates.h"
#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/activities/presentation/bloc/activity_templates_bloc.h"
#include "features/activities/presentation/widgets/activities_page/desktop_shell.h"
#include "features/activities/presentation/widgets/activities_page/mobile_shell.h"
#include "features/activities/presentation/widgets/activities_page/templates_button_desktop.h"
#include "features/activities/presentation/widgets/activities_page/templates_button_mobile.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_builder.h"
#include "support/fake_activity_templates_repository.h"

#include <QApplication>

#include <memory>

using namespace std::chrono_literals;

namespace {

// The templates holder over an in-memory store, with the planner the scenes show.
struct TemplatesSample {
    // Fills the sample in one step: the constructor returns with the bloc normally already loaded,
    // so a scene can open its templates without waiting. The base date and language come in
    // through the planner and the `russian` flag.
    explicit TemplatesSample(bool russian)
        : planner(true, russian, false, true), repository(templates(russian)), watch(repository),
          add(repository), update(repository), remove(repository), reorder(repository),
          bloc(ActivityTemplatesBloc::UseCases{add, remove, reorder, update, watch}) {
        // The bloc has to be told to watch the store before the loop below can see `loaded`.
        bloc.add(WatchActivityTemplatesEvent{});
        // Delivery goes through the event loop, so it is turned by hand, at most 20 times. If the
        // state never becomes `loaded`, the constructor still returns and the scene is drawn with
        // whatever state there is.
        for (int i = 0; i < 20 && bloc.state().status != ActivityTemplatesStatus::loaded; ++i)
            QApplication::processEvents();
    }

    // Static because it runs in the initialiser list, before the repository it fills exists.
    static QList<ActivityTemplate> templates(bool russian) {
        // `order` serves twice, as the sort order and as the minute of creation, giving 08:00,
        // 08:01 and 08:02. It must stay within 0 to 59 for the time to be valid.
        const auto make = [&](const char *id, const char *en, const char *ru, int order, ActivityType type) {
            const QString name = QString::fromUtf8(russian ? ru : en);
            const QDateTime created(QDate(2026, 1, 1), QTime(8, order));
            return ActivityTemplate({.id = QString::fromLatin1(id),
                                     .name = name,
                                     .sortOrder = order,
                                     .activity = anActivity().id("").title(name).type(type),
                                     .createdAt = created,
                                     .updatedAt = created});
        };
        return {make("t1", "Weekly review", "Обзор недели", 0, ActivityType::task),
                make("t2", "Morning run", "Утренняя пробежка", 1, ActivityType::habit),
                make("t3", "Call with the team", "Созвон с командой", 2, ActivityType::event)};
    }

    // Members are built in this order and destroyed in reverse. The repository must come before
    // the use cases that take it, and the bloc last, since it is built from them.
    StatisticsSample planner;
    FakeActivityTemplatesRepository repository;
    WatchActivityTemplates watch;
    AddActivityTemplate add;
    UpdateActivityTemplate update;
    DeleteActivityTemplate remove;
    ReorderActivityTemplates reorder;
    ActivityTemplatesBloc bloc;
};

Gallery::Scene desktopCard() {
    return {QStringLiteral("activities-desktop-templates-card"), {1440, 900}, [](UiScope &scope) {
                // Each scene keeps its sample until the next one is built.
                static std::unique_ptr<TemplatesSample> sample;
                // The shell gets pointers into the sample, so the sample has to outlive this
                // callback. The static belongs to this lambda, and a second run builds the new
                // sample before the old one is destroyed.
                sample = std::make_unique<TemplatesSample>(Gallery::isRussian(&scope));
                ActivitiesBloc &activities = sample->planner.bloc();
                auto *shell = new DesktopShell(
                    DesktopShell::Options{.activitiesBloc = &activities, .templatesBloc = &sample->bloc});
                scope.setContent(shell);
                // The shell is given the bloc's current lists by hand, after it has become the
                // scope's content.
                shell->setData(loadedActivities(activities.state()), loadedExceptions(activities.state()));
                QApplication::processEvents();
                // The button is looked up by type once pending events have run. Without one the
                // scene still renders, just with no card.
                if (auto *button = shell->findChild<TemplatesButtonDesktop *>()) button->open();
                Gallery::advance(&scope, 300ms);
            }};
}

Gallery::Scene compactSheet() {
    return {QStringLiteral("activities-compact-templates-sheet"), {400, 900}, [](UiScope &scope) {
                // A separate static from the desktop scene's, so building one scene leaves the
                // other's sample alone.
                static std::unique_ptr<TemplatesSample> sample;
                sample = std::make_unique<TemplatesSample>(Gallery::isRussian(&scope));
                ActivitiesBloc &activities = sample->planner.bloc();
                auto *shell = new MobileShell({.onOpenSettings = [] {},
                                               .initialViewIsList = true,
                                               .dependencies = {&activities, nullptr},
                                               .templates = &sample->bloc,
                                               .clock = &Gallery::clock()});
                scope.setContent(shell);
                shell->setData(loadedActivities(activities.state()), loadedExceptions(activities.state()));
                QApplication::processEvents();
                // The signal is emitted directly, so no press position is needed and whatever is
                // connected to a tap runs before the line returns.
                if (TemplatesButtonMobile *button = shell->templatesButton()) emit button->tapped();
                Gallery::advance(&scope, 600ms);
            }};
}

// The constant exists for its initialiser, which runs at program start, before there is a
// QApplication. The two functions therefore return just a name, a size and a callback, and widgets
// are created inside the callback.
const bool kTemplatesScenesRegistered = Gallery::addScenes({desktopCard(), compactSheet()});

} // namespace
