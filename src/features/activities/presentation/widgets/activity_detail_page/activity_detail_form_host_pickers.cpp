// The pickers and sheets the form's fields open, and the links they make.
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_host.h"

#include "core/clock/clock.h"
#include "core/tags/bloc/tags_bloc.h"
#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/activities/presentation/bloc/activity_detail_form_cubit.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_date_sheets.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_icons.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_pickers.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_texts.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_link_picker.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_links.h"
#include "features/activities/presentation/widgets/activity_detail_page/recurrence_rules_view.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/utils/icon_names.h"
#include "shared/widgets/icon_menu_sheet.h"
#include "shared/widgets/month_calendar.h"
#include "shared/widgets/pickers/link_picker.h"
#include "shared/widgets/pickers/link_picker_scaffold.h"
#include "shared/widgets/pickers/tag_picker.h"
#include "shared/widgets/snackbar_utils.h"

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The list comes back by reference, not as a copy, so use it at once and don't hold it across a
// call that may change the bloc's state. The list alone doesn't say whether loading has finished;
// makeParent, makeChild and removeChildActivity ask activitiesLoaded for that.
const QList<Activity> &activitiesOf(const ActivitiesBloc &bloc) {
    return loadedActivities(bloc.state());
}

bool activitiesLoaded(const ActivitiesBloc &bloc) {
    return std::holds_alternative<ActivitiesLoaded>(bloc.state());
}

// In any state but KnowledgeLoaded the result is an empty list, so the knowledge picker opens
// without entries and openKnowledgeItem finds no match. Callers need no check of their own.
QList<KnowledgeItem> pagesOf(const KnowledgeBloc &bloc) {
    if (const auto *loaded = std::get_if<KnowledgeLoaded>(&bloc.state())) return loaded->items;
    return {};
}

// Builds the closing callback shared by the date and time sheets. The order is fixed: host check,
// then apply, then closed. Because both run only after the check, the closed lambdas passed in may
// use self without testing it again.
template <typename T, typename Apply, typename Closed>
auto sheetResult(QPointer<ActivityDetailFormHost> self, Apply apply, Closed closed) {
    return [self, apply, closed](std::optional<PickerResult<T>> result) {
        if (!self) return;
        // There are three outcomes: no result skips apply and keeps the form's value, a cleared
        // result calls apply with nullopt, and any other result passes its value on. A cleared
        // date sheet thus ends in selectDueDate(nullopt), while a sheet closed without a result
        // changes nothing here.
        if (result) apply(result->cleared ? std::optional<T>() : result->value);
        closed();
    };
}

} // namespace

// A remembered press serves one picker only. It is emptied as it is read, so a picker opened later
// without a new press gets nullopt instead of an old position.
std::optional<QPointF> ActivityDetailFormHost::takePress() {
    auto press = m_press;
    m_press.reset();
    return press;
}

void ActivityDetailFormHost::rememberPress(QPointF globalPosition) {
    m_press = globalPosition;
}

// Must run before a picker takes the keyboard, so the openers call it first. There is room for one
// path: a second call before returnFocus replaces the first.
void ActivityDetailFormHost::noteReturnFocus() {
    m_returnFocus = m_content->focusPath();
}

void ActivityDetailFormHost::returnFocus() {
    // The exchange empties m_returnFocus before restoreFocus starts, so one noted path is restored
    // at most once and a repeated call does nothing.
    if (!m_returnFocus.isEmpty()) m_content->restoreFocus(std::exchange(m_returnFocus, {}));
}

void ActivityDetailFormHost::clearDateTime() {
    m_cubit->clearDateTime();
}

// The day reaches the cubit by two routes: onChanged for each day the sheet reports, and the
// closing result for the final day or a clear. No earliest day is set, unlike in selectEndDate.
void ActivityDetailFormHost::selectDate() {
    noteReturnFocus();
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(locale().name());
    QPointer<ActivityDetailFormHost> self(this);
    auto cubit = m_cubit;
    ActivityDateSheets::showActivityDateSheet(
        pickerContext(),
        {.title = texts.startDate,
         .initialDate = m_cubit->state().selectedDueDate,
         .firstDate = std::nullopt,
         .showToday = true,
         .onChanged =
             [self, cubit](QDate day) {
                 // Reported days are stored straight away, so a sheet that closes without a result
                 // does not take them back.
                 if (self) cubit->selectDueDate(day);
             },
         .today = m_deps.clock.now().date()},
        sheetResult<QDate>(
            self, [cubit](std::optional<QDate> day) { cubit->selectDueDate(day); },
            [self] { self->returnFocus(); }));
}

// Works like selectDate, but the chosen start date is handed over as the first date allowed.
// Without a start date that limit is nullopt, as it is for the start itself.
void ActivityDetailFormHost::selectEndDate() {
    noteReturnFocus();
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(locale().name());
    QPointer<ActivityDetailFormHost> self(this);
    auto cubit = m_cubit;
    ActivityDateSheets::showActivityDateSheet(
        pickerContext(),
        {.title = texts.endDate,
         .initialDate = m_cubit->state().selectedEndDate,
         .firstDate = m_cubit->state().selectedDueDate,
         .showToday = false,
         .onChanged =
             [self, cubit](QDate day) {
                 if (self) cubit->selectEndDate(day);
             },
         .today = m_deps.clock.now().date()},
        sheetResult<QDate>(
            self, [cubit](std::optional<QDate> day) { cubit->selectEndDate(day); },
            [self] { self->returnFocus(); }));
}

// Start and end time share this path; `select` names the cubit setter to call. It has to accept an
// optional, because a plain QTime from onChanged and the nullopt of a cleared sheet both go
// through it.
void ActivityDetailFormHost::showTimeSheet(const QString &title, std::optional<QTime> initial,
                                           void (ActivityDetailFormCubit::*select)(std::optional<QTime>)) {
    noteReturnFocus();
    QPointer<ActivityDetailFormHost> self(this);
    auto cubit = m_cubit;
    ActivityDateSheets::showActivityTimeSheet(
        pickerContext(),
        {.title = title,
         .initialTime = initial,
         .onChanged =
             [self, cubit, select](QTime time) {
                 if (self) ((*cubit).*select)(time);
             }},
        sheetResult<QTime>(
            self, [cubit, select](std::optional<QTime> time) { ((*cubit).*select)(time); },
            [self] { self->returnFocus(); }));
}

void ActivityDetailFormHost::selectTime() {
    showTimeSheet(ActivityDetailTexts::forLocale(locale().name()).startTime, m_cubit->state().selectedDueTime,
                  &ActivityDetailFormCubit::selectDueTime);
}

void ActivityDetailFormHost::selectEndTime() {
    showTimeSheet(ActivityDetailTexts::forLocale(locale().name()).endTime, m_cubit->state().selectedEndTime,
                  &ActivityDetailFormCubit::selectEndTime);
}

// Pattern for the pickers that report a plain optional: nullopt means nothing was chosen and
// leaves the cubit alone, but focus goes back either way. The host check comes first because the
// picker's callback may arrive after the form has been destroyed.
void ActivityDetailFormHost::openTypePicker() {
    noteReturnFocus();
    QPointer<ActivityDetailFormHost> self(this);
    ActivityDetailPickers::showActivityTypePicker(pickerContext(), takePress(), m_cubit->state().selectedType,
                                                  [self](std::optional<ActivityType> type) {
                                                      if (!self) return;
                                                      if (type) self->m_cubit->selectType(*type);
                                                      self->returnFocus();
                                                  });
}

void ActivityDetailFormHost::openStatusPicker() {
    noteReturnFocus();
    QPointer<ActivityDetailFormHost> self(this);
    ActivityDetailPickers::showActivityStatusPicker(pickerContext(), takePress(),
                                                    m_cubit->state().selectedStatus,
                                                    [self](std::optional<ActivityStatus> status) {
                                                        if (!self) return;
                                                        if (status) self->m_cubit->selectStatus(*status);
                                                        self->returnFocus();
                                                    });
}

void ActivityDetailFormHost::openPriorityPicker() {
    noteReturnFocus();
    QPointer<ActivityDetailFormHost> self(this);
    ActivityDetailPickers::showActivityPriorityPicker(pickerContext(), takePress(),
                                                      m_cubit->state().selectedPriority,
                                                      [self](std::optional<ActivityPriority> priority) {
                                                          if (!self) return;
                                                          if (priority)
                                                              self->m_cubit->selectPriority(*priority);
                                                          self->returnFocus();
                                                      });
}

void ActivityDetailFormHost::openPeriodicityPicker() {
    noteReturnFocus();
    QPointer<ActivityDetailFormHost> self(this);
    ActivityDetailPickers::showActivityPeriodicityPicker(
        pickerContext(), takePress(), m_cubit->state().selectedPeriodicity,
        [self](std::optional<ActivityPeriodicity> periodicity) {
            if (!self) return;
            if (periodicity) {
                // The interval's text is kept apart from the cubit's number. Without this reset, a
                // text such as \"3\" would still be there after the repetition had been switched
                // off.
                if (*periodicity == ActivityPeriodicity::none) self->m_intervalText = QStringLiteral("1");
                self->m_cubit->selectPeriodicity(*periodicity);
                // Comes after both the text and the cubit have changed, so the form is refreshed
                // from a matching pair.
                self->refresh();
            }
            self->returnFocus();
        });
}

void ActivityDetailFormHost::openNotificationPicker() {
    noteReturnFocus();
    QPointer<ActivityDetailFormHost> self(this);
    ActivityDetailPickers::showActivityNotificationPicker(
        pickerContext(), takePress(), m_cubit->state().notificationMinutesBefore,
        [self](std::optional<PickerResult<int>> result) {
            if (!self) return;
            // Cleared removes the reminder, and a value sets it, so 15 stores 15 minutes. No
            // result, or one that is neither cleared nor filled, changes nothing; sheetResult
            // would pass that last case on as nullopt.
            if (result && result->cleared)
                self->m_cubit->setNotificationMinutes(std::nullopt);
            else if (result && result->value)
                self->m_cubit->setNotificationMinutes(*result->value);
            self->returnFocus();
        });
}

void ActivityDetailFormHost::stepInterval(int delta) {
    // Steps from the number in the cubit, not from m_intervalText, so typed text the cubit has not
    // taken over is replaced by the stepped number.
    const int next = RecurrenceRulesView::stepInterval(m_cubit->state().repeatInterval, delta);
    m_intervalText = QString::number(next);
    m_cubit->setRepeatInterval(next);
    refresh();
}

void ActivityDetailFormHost::stepCount(int delta) {
    // The count may still be unset. It is passed on as it is, which leaves the choice of a
    // starting number to RecurrenceRulesView.
    const int next = RecurrenceRulesView::stepCount(m_cubit->state().repeatCount, delta);
    m_countText = QString::number(next);
    m_cubit->setRepeatCount(next);
    refresh();
}

// The cast is unchecked, so callers must pass the integer value of an ActivityDetailEndMode.
void ActivityDetailFormHost::changeEndMode(int mode) {
    const auto endMode = static_cast<ActivityDetailEndMode>(mode);
    m_cubit->setEndMode(endMode);
    // Read after setEndMode, so a count set by that call is seen as well. A count of 10 gives the
    // text \"10\"; with no count the earlier text stays.
    if (endMode == ActivityDetailEndMode::afterCount && m_cubit->state().repeatCount)
        m_countText = QString::number(*m_cubit->state().repeatCount);
    refresh();
}

// Keeps the raw text only. Neither the cubit nor the view is touched, so half-finished input, such
// as an emptied field, is not turned into a number here. editCountText does the same for the
// count.
void ActivityDetailFormHost::editIntervalText(const QString &text) {
    m_intervalText = text;
}

void ActivityDetailFormHost::editCountText(const QString &text) {
    m_countText = text;
}

// Offers the days from the start date, or from today if there is none, and closes on the first day
// picked. The path runs from daySelected through the dialog's close value to setRepeatEndDate.
void ActivityDetailFormHost::pickRepeatEndDate() {
    noteReturnFocus();
    const QDate today = m_deps.clock.now().date();
    const QDate first = m_cubit->state().selectedDueDate.value_or(today);
    // A start later in 2100 moves the last day with it rather than leaving an empty range.
    const QDate last = std::max(QDate(2100, 1, 1), first);
    // Without a stored end date the proposal is 30 days from today, pulled into the range: a start
    // 45 days ahead moves it to day 45. An end date before the start is raised in the same way.
    // std::clamp needs first <= last, which the maximum above guarantees.
    const QDate initial = std::clamp(m_cubit->state().repeatEndDate.value_or(today.addDays(30)), first, last);
    MonthCalendar::Options options;
    options.firstDate = first;
    options.lastDate = last;
    options.now = m_deps.clock.now();
    auto *calendar = new MonthCalendar(initial, options);
    calendar->setObjectName(QStringLiteral("repeatEndCalendar"));
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("RepeatEndDateDialog"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    // The calendar was made without a parent; adding it to this layout makes it a child of
    // `content`, which then deletes it.
    column->addWidget(calendar);
    QPointer<ActivityDetailFormHost> self(this);
    // A dialog closed without a value leaves the stored end date as it was; only the focus is
    // returned.
    FadeScaleDialog *dialog = NavigatorTransitions::showFadeScaleDialog(
        pickerContext(), content, [self](std::optional<QVariant> value) {
            if (!self) return;
            if (value) self->m_cubit->setRepeatEndDate(value->toDate());
            self->returnFocus();
        });
    // Can only be connected now, since the dialog exists only once it is shown. With the dialog as
    // context object, the connection ends when the dialog is destroyed.
    connect(calendar, &MonthCalendar::daySelected, dialog, [dialog](QDate day) { dialog->close(day); });
    // The keys pick the day from the start; the dialog hands the calendar the keyboard as it shows.
    calendar->setFocus(Qt::OtherFocusReason);
}

void ActivityDetailFormHost::pickIcon() {
    noteReturnFocus();
    QPointer<ActivityDetailFormHost> self(this);
    IconPicker::showIconMenuSheet(pickerContext(), m_cubit->state().selectedIcon,
                                  [self](std::optional<AppIcon> icon) {
                                      if (!self) return;
                                      if (icon) self->m_cubit->selectIcon(*icon);
                                      self->returnFocus();
                                  });
}

void ActivityDetailFormHost::openTagPicker() {
    noteReturnFocus();
    QPointer<ActivityDetailFormHost> self(this);
    // A copy of the order at opening time, needed later because the picker answers with a set,
    // which has no order.
    const QStringList ids = m_cubit->state().selectedTagIds;
    TagPicker::showTagPicker(pickerContext(), m_deps.tags, QSet<QString>(ids.cbegin(), ids.cend()),
                             [self, ids](QSet<QString> chosen) {
                                 if (!self) return;
                                 // The form's order first, new ones after it.
                                 QStringList next;
                                 // With a, b, c in the form and c, a, d chosen, this loop keeps a,
                                 // c and the next one appends d. Iterating over the set directly
                                 // could reshuffle the tags each time.
                                 for (const QString &id : ids)
                                     if (chosen.contains(id)) next.append(id);
                                 for (const QString &id : std::as_const(chosen))
                                     if (!next.contains(id)) next.append(id);
                                 // The chosen set replaces the whole selection, so an empty set
                                 // removes all tags.
                                 self->m_cubit->setSelectedTagIds(next);
                                 self->returnFocus();
                             });
}

void ActivityDetailFormHost::openKnowledgePicker() {
    noteReturnFocus();
    // Has to stay behind noteReturnFocus, which records the very focus that is dropped here.
    if (QWidget *focused = QApplication::focusWidget()) focused->clearFocus();
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(locale().name());
    LinkPicker::MultiSelect picker;
    picker.title = texts.knowledgeEntries;
    picker.searchHint = texts.knowledgeSearchHint;
    picker.noResultsText = texts.knowledgeNoMatch;
    picker.emptyText = texts.knowledgeEmpty;
    picker.emptyIcon = ActivityDetailIcons::kBook;
    // The entries are built once, at opening; pages that arrive in the bloc later do not join this
    // list.
    for (const KnowledgeItem &page : pagesOf(m_deps.knowledge)) {
        // An icon name that can't be resolved falls back to kSchool, so each entry has an icon.
        picker.entries.append({IconNames::iconFromName(page.iconName()).value_or(AppIcons::kSchool),
                               colors().accentBlue, page.id(), page.title(), page.preview()});
    }
    const QStringList ids = m_cubit->state().selectedKnowledgeItemIds;
    picker.selectedIds = QSet<QString>(ids.cbegin(), ids.cend());
    QPointer<ActivityDetailFormHost> self(this);
    LinkPicker::showLinkMultiSelectPicker(pickerContext(), std::move(picker),
                                          [self, ids](QSet<QString> chosen) {
                                              if (!self) return;
                                              QStringList next;
                                              // The same merge as for tags: kept pages hold their
                                              // place, and new ones follow in the set's
                                              // unspecified order.
                                              for (const QString &id : ids)
                                                  if (chosen.contains(id)) next.append(id);
                                              for (const QString &id : std::as_const(chosen))
                                                  if (!next.contains(id)) next.append(id);
                                              self->m_cubit->setSelectedKnowledgeItemIds(next);
                                              self->returnFocus();
                                          });
}

// An id that is not among the loaded pages is ignored, and so is any id before loading has
// finished. The callback in m_deps is optional, hence the test before the call.
void ActivityDetailFormHost::openKnowledgeItem(const QString &id) {
    for (const KnowledgeItem &page : pagesOf(m_deps.knowledge)) {
        if (page.id() != id) continue;
        if (m_deps.openKnowledgeItem) m_deps.openKnowledgeItem(pickerContext(), page);
        return;
    }
}

void ActivityDetailFormHost::openActivityLinkPicker() {
    noteReturnFocus();
    if (QWidget *focused = QApplication::focusWidget()) focused->clearFocus();
    // Empty for an activity that is still being created, which has no id to link to.
    const QString editedId = m_inputs.activity ? m_inputs.activity->id() : QString();
    const QList<Activity> offered =
        ActivityLinks::candidates(activitiesOf(m_deps.activities), editedId, m_inputs.initialDueDate);
    QPointer<ActivityDetailFormHost> self(this);
    // The links end in different places: makeParent and addRelated change the form's cubit, while
    // makeChild updates the other activity through the activities bloc. None of the three returns
    // the focus; that waits for the closing callback.
    ActivityLinkPicker::showActivityLinkPickerSheet(
        pickerContext(), offered, m_cubit->state().parentActivityId, m_cubit->state().relatedActivityIds,
        {.makeChild =
             [self](const Activity &chosen) {
                 if (self) self->makeChild(chosen);
             },
         .makeParent =
             [self](const Activity &chosen) {
                 if (self) self->makeParent(chosen);
             },
         .addRelated =
             [self](const Activity &chosen) {
                 if (self) self->m_cubit->addRelatedActivity(chosen.id());
             }},
        [self] {
            if (self) self->returnFocus();
        });
}

void ActivityDetailFormHost::showLoopError() {
    SnackbarUtils::showError(pickerContext(), ActivityDetailTexts::forLocale(locale().name()).loopRefused);
}

// The loop check runs for an existing activity once the list is loaded. If B already has the
// edited A as parent, choosing B as A's parent would close the ring A, B, A, so the error is shown
// and the cubit keeps its parent. An activity still being created has no id that others could
// point to.
void ActivityDetailFormHost::makeParent(const Activity &chosen) {
    if (m_inputs.activity && activitiesLoaded(m_deps.activities) &&
        ActivityLinks::wouldCreateCycle(
            activitiesOf(m_deps.activities), m_inputs.activity->id(), chosen.id(),
            ActivityLinks::PendingParent{m_inputs.activity->id(), m_cubit->state().parentActivityId})) {
        showLoopError();
        return;
    }
    m_cubit->setParentActivity(chosen.id());
}

// A child stores its parent's id, so this does nothing until the edited activity exists and the
// list is loaded.
void ActivityDetailFormHost::makeChild(const Activity &chosen) {
    if (!m_inputs.activity || !activitiesLoaded(m_deps.activities)) return;
    const QList<Activity> &all = activitiesOf(m_deps.activities);
    // `chosen` dates from when the picker was opened. Looking it up again bases the update on the
    // bloc's current data, and an activity that has since gone is skipped.
    const auto found =
        std::find_if(all.cbegin(), all.cend(), [&](const Activity &a) { return a.id() == chosen.id(); });
    if (found == all.cend()) return;
    const QString editedId = m_inputs.activity->id();
    // The form's pending parent counts: its chain may not become our child either.
    if (ActivityLinks::wouldCreateCycle(
            all, found->id(), editedId,
            ActivityLinks::PendingParent{editedId, m_cubit->state().parentActivityId})) {
        showLoopError();
        return;
    }
    // Sent to the bloc at once, so this link does not wait for the form to be saved. The child
    // also takes on the tags currently selected in the form, in addition to its own.
    m_deps.activities.add(UpdateActivityEvent{
        {.before = *found,
         .after = found->copyWith(
             {.tagIds = ActivityLinks::tagUnion(found->tagIds(), m_cubit->state().selectedTagIds),
              .updatedAt = m_deps.clock.now(),
              .parentActivityId = editedId})}});
}

// Takes the parent away from whichever activity has this id; it does not check that the parent was
// the edited one, so callers must pass the id of a child.
void ActivityDetailFormHost::removeChildActivity(const QString &id) {
    if (!activitiesLoaded(m_deps.activities)) return;
    for (const Activity &activity : activitiesOf(m_deps.activities)) {
        if (activity.id() != id) continue;
        m_deps.activities.add(UpdateActivityEvent{
            {.before = activity,
             .after = activity.copyWith({.updatedAt = m_deps.clock.now(), .resetParentActivityId = true})}});
        // Leaves the loop right after add, because the list is walked by reference and the update
        // may replace it.
        return;
    }
}
