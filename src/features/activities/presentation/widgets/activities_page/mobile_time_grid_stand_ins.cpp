/*
 * Hosts the list of one day's activities and, while that list is hidden, paints a single centred
 * line of text in its place. New inputs decide which of the two appears; the list then gets its
 * data, its place and a repaint. Actions come back from the list through callbacks: opening a row
 * shows the detail overlay, while completing and reordering send events to the activities bloc.
 * These handlers do not touch the inputs held here, so a change appears once the owner sets new
 * ones.
 */
#include "features/activities/presentation/widgets/activities_page/mobile_time_grid_stand_ins.h"

#include "core/clock/clock.h"
#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/date_format_helper.h"
#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/activities/presentation/utils/activity_completion_undo.h"
#include "features/activities/presentation/utils/activity_mutations.h"
#include "features/activities/presentation/widgets/activities_page/mobile_list_mode.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_overlay.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/confetti_animation.h"
#include "shared/widgets/snackbar_utils.h"

#include <QPainter>
#include <QPointer>

MobileTimelineMode::MobileTimelineMode(CompactViewDependencies dependencies, Inputs inputs, QWidget *parent)
    : KitWidget(parent), m_deps(dependencies) {
    setObjectName(QStringLiteral("MobileTimelineMode"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_list = new MobileListMode(
        MobileListMode::Callbacks{
            .resolve = [this](const Activity &activity, QDate day) { return resolveActivity(activity, day); },
            .open =
                [this](const Activity &activity, QDate day) {
                    // The overlay may close after this view is destroyed, so its callback holds a
                    // guarded pointer and tests it first. Reading onRefresh at that moment also
                    // picks up the callback from the latest inputs.
                    QPointer self(this);
                    showActivityDetailOverlay(this, activity, day.startOfDay(), std::nullopt, std::nullopt,
                                              [self] {
                                                  if (self && self->m_inputs.onRefresh)
                                                      self->m_inputs.onRefresh();
                                              });
                },
            .complete = [this](const Activity &activity) { completeActivity(activity); },
            .reorder = [this](int from, int to,
                              const QList<Activity> &list) { reorderUntimed(from, to, list); },
        },
        this);
    if (m_deps.settings) {
        SettingsBloc *settings = m_deps.settings;
        m_list->setTimeFormatter([this, settings](const QDateTime &time) {
            return DateFormattingX::formatTime(*settings, locale().name(), time);
        });
    }
    setInputs(std::move(inputs));
}

void MobileTimelineMode::setInputs(Inputs inputs) {
    m_inputs = std::move(inputs);
    const bool showList =
        m_inputs.viewMode == ViewMode::list &&
        MobileListMode::hasVisibleActivities(m_inputs.activities, m_inputs.selectedDay, m_inputs.exceptions);
    m_list->setVisible(showList);
    // A hidden list keeps its earlier inputs; it gets fresh ones in the same call that shows it
    // again.
    if (showList) {
        m_list->setBottomPadding(m_inputs.embedded ? 0 : 120);
        m_list->setInputs(m_inputs.activities, m_inputs.exceptions, m_inputs.selectedDay, m_inputs.now);
    }
    // The list's height may have changed while this view's size did not, so the placement code is
    // run by hand. The null event tells it to skip the base handler.
    resizeEvent(nullptr);
    updateGeometry();
    update();
}

Activity MobileTimelineMode::resolveActivity(const Activity &activity, QDate day) {
    // Indexed once per exceptions list, so a crowded day does not scan them for every row.
    if (!m_indexedExceptions.isSharedWith(m_inputs.exceptions) ||
        m_indexedExceptions.size() != m_inputs.exceptions.size()) {
        // The copy comes first, because the index points into it and not into m_inputs, which the
        // next setInputs replaces. Holding it also keeps the shared storage alive, so a new list
        // cannot turn up at the same address and pass for the old one.
        m_indexedExceptions = m_inputs.exceptions;
        m_exceptionIndex = OccurrenceExceptionIndex(m_indexedExceptions);
    }
    return m_exceptionIndex.apply(activity, day);
}

std::optional<double> MobileTimelineMode::rowTop(const Activity &activity) const {
    if (!m_list->isVisible()) return std::nullopt;
    const std::optional<double> top = m_list->rowTop(activity.id());
    if (!top) return std::nullopt;
    // The list answers in its own coordinates: a row at 100 in a list placed at 20 is at 120 in
    // this view.
    return *top + m_list->y();
}

void MobileTimelineMode::completeActivity(const Activity &activity) {
    if (!m_deps.activities) return;
    ConfettiAnimation::play(window());
    const QDate day = m_inputs.selectedDay;
    const QDateTime now = AnimationClock::instance().now();
    const QList<Activity> &loaded = loadedActivities(m_deps.activities->state());
    const auto stored = std::ranges::find(loaded, activity.id(), &Activity::id);
    // The undo snapshot prefers the loaded activity with this id; the one passed in serves when
    // none is loaded. It must be taken before the event below is added, while the activity is
    // still as it was.
    const Activity base = stored != loaded.end() ? *stored : activity;
    const ActivityCompletionUndo::Before before = ActivityCompletionUndo::snapshot(base, day);
    m_deps.activities->add(
        UpdateActivityEvent{ActivityMutations::toggleActivityCompletion(loaded, true, day, activity, now)});
    ActivitiesBloc *bloc = m_deps.activities;
    const QString id = activity.id();
    SnackbarUtils::showUndoSnackbar(this, activity.title(),
                                    [bloc, id, before, day, activity] {
                                        // The holder is app-wide, so the undo still works after this view has
                                        // gone.
                                        const QList<Activity> &current = loadedActivities(bloc->state());
                                        // Looked up again when undo is pressed, so the revert
                                        // starts from the current activity and not from the one
                                        // captured at completion.
                                        const auto found = std::ranges::find(current, id, &Activity::id);
                                        const Activity latest = found != current.end() ? *found : activity;
                                        bloc->add(UpdateActivityEvent{ActivityCompletionUndo::revert(
                                            latest, before, day, AnimationClock::instance().now())});
                                    },
                                    colors().accentOrange, {});
}

// newIndex counts positions before the row is taken out, so a move down is one less afterwards. In
// A B C D, moving 0 to 3 takes out A and inserts it at 2, giving B C A D; moving 3 to 1 needs no
// shift and gives A D B C. An oldIndex outside the list is ignored, and the target is clamped to
// the ends.
void MobileTimelineMode::reorderUntimed(int oldIndex, int newIndex, const QList<Activity> &list) {
    if (!m_deps.activities || oldIndex < 0 || oldIndex >= list.size()) return;
    QList<Activity> reordered = list;
    const Activity moved = reordered.takeAt(oldIndex);
    reordered.insert(std::clamp(oldIndex < newIndex ? newIndex - 1 : newIndex, 0, int(reordered.size())),
                     moved);
    m_deps.activities->add(ReorderActivitiesEvent{reordered});
}

QSize MobileTimelineMode::sizeHint() const {
    // The 20 above the list is the offset resizeEvent places it at, so the two must change
    // together.
    if (m_list->isVisible()) return QSize(ipx(360), ipx(20) + m_list->sizeHint().height());
    return QSize(ipx(360), ipx(320));
}

void MobileTimelineMode::resizeEvent(QResizeEvent *event) {
    if (event) KitWidget::resizeEvent(event);
    m_list->setGeometry(0, ipx(20), width(), m_list->sizeHint().height());
}

void MobileTimelineMode::paintEvent(QPaintEvent *) {
    if (m_list->isVisible()) return;
    QPainter painter(this);
    painter.setPen(colors().textSecondary);
    painter.setFont(fontFor(theme().text.bodyMedium));
    const QString text =
        m_inputs.viewMode == ViewMode::list ? l10n()->nothingPlanned() : QStringLiteral("MobileTimelineMode");
    painter.drawText(rect(), Qt::AlignCenter, text);
}
