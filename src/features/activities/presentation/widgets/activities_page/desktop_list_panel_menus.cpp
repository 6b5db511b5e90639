// The row's menus: its time, its linked pages and its tags.
#include "features/activities/presentation/widgets/activities_page/desktop_list_panel.h"

#include "core/utils/calendar_day.h"
#include "features/activities/domain/entities/activity_exception_list.h"
#include "features/activities/domain/series/this_and_following_plan.h"
#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_date_time_pickers.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_dialogs.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_texts.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/overlays/anchored_menu.h"

#include <qcoro/qcorotask.h>

namespace {

// A menu with nothing to tick says so in a row that cannot be chosen, rather than opening empty.
void addEmptyState(QList<AnchoredMenuEntry<QString>> &entries, const QString &text) {
    if (entries.isEmpty())
        entries.append(AnchoredMenuOption<QString>{.value = QString(), .label = text, .enabled = false});
}

} // namespace

// The menu answers after this function has returned, so the callback holds the activity's id and
// not a row index or a reference into m_rows. The rows may be rebuilt while the menu is open, and
// the id is looked up again when the answer comes.
void DesktopListPanel::openTimeMenu(const QString &id, QPoint globalPosition) {
    const auto texts = l10n();
    QList<AnchoredMenuEntry<QString>> entries{
        AnchoredMenuOption<QString>{QStringLiteral("set_start"), texts->setStartTime()},
        AnchoredMenuOption<QString>{QStringLiteral("set_end"), texts->setEndTime()},
        AnchoredMenuOption<QString>{
            .value = QStringLiteral("clear_time"), .label = texts->removeTime(), .destructive = true},
    };
    m_menu =
        showAnchoredMenu<QString>(this, globalPosition, entries, [this, id](std::optional<QString> value) {
            // No value means nothing was chosen. isShown must come before the lookup below,
            // because indexOf gives an optional that is dereferenced without a further test.
            if (!value || !isShown(id)) return;
            const Activity shown = m_rows[*indexOf(id)].activity;
            if (*value == u"clear_time") {
                // Whether it recurs is read from the stored activity, while the mutation is handed
                // the occurrence as the row shows it. Without m_mutations a recurring activity
                // takes the direct write below.
                if (stored(shown).isRecurring() && m_mutations) {
                    // As a new time does: only this occurrence, or the series.
                    QCoro::Task<> task = m_mutations->removeOccurrenceTime(shown, m_day);
                    // Nothing here waits for the result, hence the empty callback; the panel is
                    // passed as the context of the connection.
                    QCoro::connect(std::move(task), this, [] {});
                    return;
                }
                // The dates stay; only the times go.
                Activity::Changes changes{.updatedAt = AnimationClock::instance().now()};
                // Removing a time takes a flag of its own; pickTime fills dueTime and endTime of
                // the same struct to set one.
                changes.resetDueTime = true;
                changes.resetEndTime = true;
                update(stored(shown), stored(shown).copyWith(changes));
                return;
            }
            // Only "set_start" and "set_end" get this far, and pickTime tells them apart by that
            // string.
            pickTime(id, *value);
        });
}

// The id must be listed when this is called, as the row is dereferenced at once; openTimeMenu has
// just checked that.
void DesktopListPanel::pickTime(const QString &id, QString which) {
    const bool setEnd = which == u"set_end";
    const QDateTime initial = DesktopListTimes::pickerStart(m_rows[*indexOf(id)].activity, m_day, setEnd);
    ActivityDateTimePickers::selectTime(
        this, localTimeOfDay(initial), [this, id, setEnd](std::optional<QTime> picked) {
            if (!picked || !isShown(id)) return;
            // The row is read afresh because it may have changed while the picker was open. It is
            // copied, so a rebuild of m_rows during the calls below cannot pull it away.
            const Activity shown = m_rows[*indexOf(id)].activity;
            const DesktopListTimeChange change = DesktopListTimes::afterPick(shown, m_day, setEnd, *picked);
            // Two versions are in play: `shown` is what the row displays and gives the new times,
            // `base` is what is stored and decides between the series path and the plain write.
            const Activity base = stored(shown);
            if (base.isRecurring() && m_mutations) {
                // The occurrence as listed goes through the time mutations, which ask "only this"
                // or "this and following", as a drag of its block in the time views does.
                QCoro::Task<> task = m_mutations->changeActivityTime(shown, change.due, change.end, m_day);
                QCoro::connect(std::move(task), this, [] {});
                return;
            }
            Activity::Changes changes{.updatedAt = AnimationClock::instance().now()};
            // Picking an end leaves the due time out of the changes. Picking a start writes it,
            // and writes an end as well when afterPick returns one, so a single pick can change
            // both times.
            if (!setEnd) changes.dueTime = change.due;
            if (change.end) changes.endTime = *change.end;
            update(base, base.copyWith(changes));
        });
}

void DesktopListPanel::openKnowledgeMenu(const QString &id, QPoint globalPosition) {
    const auto texts = l10n();
    // This reference into m_rows is used only while the entries are built; the callback does not
    // capture it.
    const Activity &a = m_rows[*indexOf(id)].activity;
    QList<AnchoredMenuEntry<QString>> entries{
        AnchoredMenuOption<QString>{QStringLiteral("__add__"), texts->knowledgeAddRemove()}};
    QList<KnowledgeItem> linked;
    // Linked ids without a loaded item are skipped, and the rest keep the activity's own order:
    // with ids a, b, c and no item for b, the menu lists a and c.
    for (const QString &itemId : a.knowledgeItemIds())
        if (const auto it = m_knowledgeById.constFind(itemId); it != m_knowledgeById.cend())
            linked.append(*it);
    if (!linked.isEmpty()) entries.append(AnchoredMenuDivider<QString>{});
    for (const KnowledgeItem &item : linked)
        entries.append(AnchoredMenuOption<QString>{item.id(), item.title()});
    m_menu = showAnchoredMenu<QString>(this, globalPosition, entries,
                                       [this, id, globalPosition](std::optional<QString> value) {
                                           if (!value || !isShown(id)) return;
                                           // The first entry is told from the linked items by this
                                           // value alone, since the others carry the item's id.
                                           // The picker then opens at the same point as this menu
                                           // did.
                                           if (*value == u"__add__") {
                                               openKnowledgePicker(id, globalPosition);
                                               return;
                                           }
                                           // The item is looked up again, not captured, because
                                           // the knowledge list may have been replaced while the
                                           // menu was open.
                                           const auto item = m_knowledgeById.constFind(*value);
                                           if (item != m_knowledgeById.cend() && m_params.onOpenKnowledgeItem)
                                               m_params.onOpenKnowledgeItem(*item);
                                       });
}

// Lists the knowledge items given in the params, ticking those the row links. One choice switches
// one item through toggleLinked. The id must be listed on entry, as in pickTime.
void DesktopListPanel::openKnowledgePicker(const QString &id, QPoint globalPosition) {
    const Activity &a = m_rows[*indexOf(id)].activity;
    QList<AnchoredMenuEntry<QString>> entries;
    for (const KnowledgeItem &item : std::as_const(m_params.knowledgeItems))
        entries.append(AnchoredMenuOption<QString>{
            .value = item.id(), .label = item.title(), .selected = a.knowledgeItemIds().contains(item.id())});
    addEmptyState(entries, ActivityDetailTexts::forLocale(locale().name()).knowledgeEmpty);
    m_menu =
        showAnchoredMenu<QString>(this, globalPosition, entries, [this, id](std::optional<QString> value) {
            if (value && isShown(id))
                toggleLinked(id, ActivityMutations::LinkedItems::knowledgeItems, *value);
        });
}

// Works as openKnowledgePicker does, with the tags of the params and the row's tag ids.
void DesktopListPanel::openTagsPicker(const QString &id, QPoint globalPosition) {
    const Activity &a = m_rows[*indexOf(id)].activity;
    QList<AnchoredMenuEntry<QString>> entries;
    for (const Tag &tag : std::as_const(m_params.tags))
        entries.append(AnchoredMenuOption<QString>{
            .value = tag.id(), .label = tag.name(), .selected = a.tagIds().contains(tag.id())});
    addEmptyState(entries, l10n()->tagPickerEmpty());
    m_menu =
        showAnchoredMenu<QString>(this, globalPosition, entries, [this, id](std::optional<QString> value) {
            // toggleLinked dereferences the row without a test, so this check has to stay in front
            // of it.
            if (value && isShown(id)) toggleLinked(id, ActivityMutations::LinkedItems::tags, *value);
        });
}

void DesktopListPanel::toggleLinked(const QString &id, ActivityMutations::LinkedItems items,
                                    const QString &entry) {
    const Activity shown = m_rows[*indexOf(id)].activity;
    QStringList ids = ActivityMutations::linkedIds(shown, items);
    // removeOne returns false when the entry is absent, which makes this a toggle: from a, b the
    // entry b leaves a, and the entry c gives a, b, c.
    if (!ids.removeOne(entry)) ids.append(entry);
    if (!shown.isRecurring() || !m_bloc) {
        const Activity &before = stored(shown);
        update(before,
               ActivityMutations::withLinkedIds(before, items, ids, AnimationClock::instance().now()));
        return;
    }
    // An occurrence shows its own list when its exception has one, so the change asks whose it is.
    QCoro::Task<> task = changeOccurrenceLinks(shown, m_day, items, std::move(ids));
    QCoro::connect(std::move(task), this, [] {});
}

// Runs across a dialog, so its parameters are values: references would point into a caller that
// has already returned. m_bloc is used without a test because toggleLinked comes here only when it
// is set.
QCoro::Task<> DesktopListPanel::changeOccurrenceLinks(Activity shown, QDate day,
                                                      ActivityMutations::LinkedItems items, QStringList ids) {
    QPointer self(this);
    auto asking = ActivityDetailDialogs::showSeriesEditDialog(this);
    const std::optional<ActivitySeriesEditChoice> choice = co_await asking;
    // The panel may have been destroyed while the dialog was open, so `self` is tested before
    // isShown touches a member. A dialog left without a choice writes nothing.
    if (!self || !choice || !isShown(shown.id())) co_return;
    const QDateTime at = AnimationClock::instance().now();
    // Read after the dialog, so that changes made while it was open are counted in. The local list
    // also keeps `existing` below valid, if that points into it.
    const QList<ActivityException> exceptions = loadedExceptions(m_bloc->state());
    if (*choice == ActivitySeriesEditChoice::thisOnly) {
        const ActivityException *existing = ActivityExceptionList::findForActivity(exceptions, shown, day);
        m_bloc->add(SaveActivityExceptionEvent{ActivityExceptionEdit::of(
            existing,
            ActivityMutations::occurrenceLinksException(shown, day, existing, items, ids, at, randomUuid))});
        co_return;
    }
    // This occurrence and the following take the list in place of their own; those before keep theirs.
    const Activity &before = stored(shown);
    // The plan starts from the stored activity and not from the occurrence, with the toggled list
    // as the new value. Exactly one of the two flags is true for these two kinds of link, telling
    // the plan which list changes.
    const ThisAndFollowingPlan plan = planChangeThisAndFollowing(
        before, {.before = before, .after = ActivityMutations::withLinkedIds(before, items, ids, at)},
        loadedActivities(m_bloc->state()), exceptions, day,
        {.tags = items == ActivityMutations::LinkedItems::tags,
         .knowledgeItems = items == ActivityMutations::LinkedItems::knowledgeItems},
        std::nullopt, randomUuid, at);
    // The whole plan is worked out before the first event is added, so none of these writes can
    // affect its input. The added member is optional and goes last.
    for (const ActivityExceptionEdit &edit : plan.exceptionEdits)
        m_bloc->add(SaveActivityExceptionEvent{edit});
    for (const ActivityEdit &edit : plan.activityEdits)
        m_bloc->add(UpdateActivityEvent{edit});
    if (plan.addedMember) m_bloc->add(AddActivityEvent{*plan.addedMember});
}
