/*
 * Shows the activities in one of two shells, mobile or desktop, chosen by the window's size class
 * and swapped when that class changes. A new activities state is first checked for failures to
 * report, then stored in `m_lastState` and passed to the mounted shell from there. Tag and
 * knowledge changes only feed the shell again. At most one of the two shell pointers is set at a
 * time, and the page sizes that shell itself.
 */
#include "features/activities/presentation/pages/activities_page.h"

#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/domain/entities/activity_mode_order.h"
#include "core/tags/bloc/tags_bloc.h"
#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "shared/widgets/snackbar_utils.h"

#include <QPainter>

namespace {

// Returns a reference into `state`, so the state must outlive the result. The static empty value
// gives the other states something lasting to refer to.
const std::optional<QString> &watchError(const ActivitiesState &state) {
    static const std::optional<QString> none;
    const auto *loaded = std::get_if<ActivitiesLoaded>(&state);
    return loaded ? loaded->errorMessage : none;
}

} // namespace

ActivitiesPage::ActivitiesPage(Dependencies dependencies, std::function<void()> onOpenSettings,
                               QWidget *parent)
    : KitWidget(parent), m_deps(dependencies), m_onOpenSettings(std::move(onOpenSettings)),
      m_lastState(dependencies.activities.state()) {
    setObjectName(QStringLiteral("ActivitiesPage"));
    const auto *settings = std::get_if<SettingsLoaded>(&m_deps.settings.state());
    // Until the settings are loaded, the canonical order decides the first view.
    const QStringList order = sanitizeActivityModeOrder(settings ? settings->settings.activityModeOrder()
                                                                 : canonicalActivityModeOrder());
    const QString first = order.value(0);
    m_initialViewIsList = first == u"list";
    // "list" also ends up with the timeline mode here, as does an empty order; the list itself is
    // selected by the flag above.
    m_initialDisplayMode = first == u"days"       ? TimelineDisplayMode::days
                           : first == u"calendar" ? TimelineDisplayMode::calendar
                                                  : TimelineDisplayMode::timeline;
    // A write failure that is already in the state when the page opens counts as shown, so only
    // later ones raise a message.
    if (const auto *loaded = std::get_if<ActivitiesLoaded>(&m_lastState))
        m_shownFailure = loaded->writeFailure ? loaded->writeFailure->sequence : 0;

    connect(&m_deps.activities, &StateHolder::stateChanged, this, &ActivitiesPage::onActivitiesState);
    connect(&m_deps.tags, &StateHolder::stateChanged, this, &ActivitiesPage::feedShell);
    connect(&m_deps.knowledge, &StateHolder::stateChanged, this, &ActivitiesPage::feedShell);
    mountShell();
}

// The order matters: reportFailures() compares the new state with `m_lastState`, so it must run
// before the assignment, while feedShell() reads `m_lastState` and must run after it.
void ActivitiesPage::onActivitiesState() {
    const ActivitiesState next = m_deps.activities.state();
    reportFailures(next);
    m_lastState = next;
    feedShell();
}

void ActivitiesPage::reportFailures(const ActivitiesState &next) {
    if (const auto *error = std::get_if<ActivitiesError>(&next)) {
        SnackbarUtils::showError(this, error->message);
        return;
    }
    const std::optional<QString> &message = watchError(next);
    // The state can be sent again with the same error still in it, so only a changed message is
    // shown.
    if (message && message != watchError(m_lastState)) SnackbarUtils::showError(this, *message);
    const auto *loaded = std::get_if<ActivitiesLoaded>(&next);
    // Write failures are told apart by their sequence, not their text. After 3 was shown, 4 is
    // reported even with the same message, and another state still carrying 4 is skipped.
    if (loaded && loaded->writeFailure && loaded->writeFailure->sequence > m_shownFailure) {
        m_shownFailure = loaded->writeFailure->sequence;
        SnackbarUtils::showError(this, loaded->writeFailure->message);
    }
}

// Runs on every resize, so it returns early while the shell for the current size class is already
// mounted.
void ActivitiesPage::mountShell() {
    const bool compact = sizeClass() == WindowSizeClass::compact;
    if (compact && m_mobile) return;
    if (!compact && m_desktop) return;
    // Later, not now: a scope may be walking the old shell's widgets while this runs.
    for (QWidget *old : {static_cast<QWidget *>(m_mobile), static_cast<QWidget *>(m_desktop)}) {
        if (!old) continue;
        // The deletion waits for the event loop; hiding keeps the old shell from showing until
        // then.
        old->hide();
        old->deleteLater();
    }
    // Cleared at once, so that feedShell() and the geometry updates no longer reach the shell
    // awaiting deletion.
    m_mobile = nullptr;
    m_desktop = nullptr;
    if (compact) {
        m_mobile = new MobileShell(MobileShell::Options{
                                       .onRefresh = [this] { feedShell(); },
                                       .onOpenSettings =
                                           [this] {
                                               // Calling an empty std::function would throw, and
                                               // the callback is optional.
                                               if (m_onOpenSettings) m_onOpenSettings();
                                           },
                                       .embedded = false,
                                       .initialViewIsList = m_initialViewIsList,
                                       .initialDisplayMode = m_initialDisplayMode,
                                       .dependencies = {&m_deps.activities, &m_deps.settings},
                                       .templates = m_deps.templates,
                                       .onOpenStatistics = m_deps.openStatisticsRoute,
                                   },
                                   this);
    } else {
        m_desktop = new DesktopShell(
            DesktopShell::Options{
                .onKnowledgeUpdate =
                    [this](const QString &id, const KnowledgeItemPatch &patch) {
                        // The shell isn't updated here. The change comes back through the
                        // knowledge bloc's stateChanged, which feeds the shell.
                        m_deps.knowledge.add(UpdateKnowledgeItemEvent{id, patch});
                    },
                .onKnowledgeDelete =
                    [this](const QString &id) { m_deps.knowledge.add(DeleteKnowledgeItemEvent{id}); },
                .activitiesBloc = &m_deps.activities,
                .settings = &m_deps.settings,
                .templatesBloc = m_deps.templates,
                .knowledgeBloc = &m_deps.knowledge,
            },
            this);
    }
    // Filled and sized before it is shown, so that its first paint already has data. The explicit
    // show() is needed because a child added to a visible parent stays hidden.
    feedShell();
    QWidget *shell = compact ? static_cast<QWidget *>(m_mobile) : static_cast<QWidget *>(m_desktop);
    shell->setGeometry(rect());
    shell->show();
}

// Works from the stored activities state but reads tags and knowledge live. Only the desktop shell
// takes those two, and it gets an empty knowledge list until that state is loaded.
void ActivitiesPage::feedShell() {
    const QList<Activity> &activities = loadedActivities(m_lastState);
    const QList<ActivityException> &exceptions = loadedExceptions(m_lastState);
    if (m_mobile) m_mobile->setData(activities, exceptions);
    if (m_desktop) {
        m_desktop->setData(activities, exceptions);
        const auto *knowledge = std::get_if<KnowledgeLoaded>(&m_deps.knowledge.state());
        m_desktop->setSideData(m_deps.tags.state().tags(),
                               knowledge ? knowledge->visibleItems : QList<KnowledgeItem>{});
    }
}

// Asking for the shell that isn't mounted gives no date; it doesn't fall back to the other one.
std::optional<QDateTime> ActivitiesPage::getInitialDueDateForNewActivity(bool isDesktop) const {
    if (isDesktop) return m_desktop ? m_desktop->getInitialDueDateForNewActivity() : std::nullopt;
    return m_mobile ? m_mobile->getInitialDueDateForNewActivity() : std::nullopt;
}

void ActivitiesPage::scrollToActivity(const Activity &activity) {
    if (m_mobile) m_mobile->scrollToActivity(activity);
    if (m_desktop) m_desktop->scrollToActivity(activity);
}

void ActivitiesPage::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    // The swap comes first, so the geometry below goes to the shell that remains. It has to be set
    // here as well, because mountShell() returns early when the size class is unchanged.
    mountShell();
    if (m_mobile) m_mobile->setGeometry(rect());
    if (m_desktop) m_desktop->setGeometry(rect());
}

void ActivitiesPage::environmentChanged() {
    KitWidget::environmentChanged();
    // The size class is checked again here, as this can be called without a resize. The update()
    // repaints the background with the current colours.
    mountShell();
    update();
}

void ActivitiesPage::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), colors().background);
}
