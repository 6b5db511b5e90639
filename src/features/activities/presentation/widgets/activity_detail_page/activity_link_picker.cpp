/*
 * Lets the user pick an activity from a list, then the kind of link to make with it, and runs the
 * matching caller action. A row tap opens the chooser on top of the picker, as a prompt on desktop
 * or a sheet on compact, and both forms report through the same optional choice, where no value
 * means dismissed. The callbacks run later than the code that sets them up, so widgets are held in
 * QPointer and checked again on arrival. A flag shared by the tap and answer handlers limits one
 * opening to one link.
 */
#include "features/activities/presentation/widgets/activity_detail_page/activity_link_picker.h"

#include "features/activities/presentation/utils/activity_visuals.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_breakpoints.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_icons.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_texts.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_picker_sheet.h"
#include "features/activities/presentation/widgets/activity_prompt.h"
#include "shared/utils/app_localizations_x.h"
#include "shared/widgets/overlays/modal_bottom_sheet.h"
#include "shared/widgets/pickers/link_picker.h"
#include "shared/widgets/pickers/link_picker_scaffold.h"
#include "shared/widgets/ui_scope.h"

#include <QPointer>

#include <memory>

namespace {

// The catalogue of the view's language; English for a view whose language has none.
std::shared_ptr<const AppLocalizations> catalogueFor(const QWidget *context) {
    return AppLocalizationsX::l10n(context->locale());
}

AppIcon linkTypeIcon(ActivityType type) {
    switch (type) {
    case ActivityType::habit:
        return ActivityDetailIcons::kLoop;
    case ActivityType::task:
        return ActivityDetailIcons::kTaskCheck;
    case ActivityType::event:
        return ActivityDetailIcons::kEvent;
    }
    // Reached only by a value outside the three cases, which gets the task mark.
    return ActivityDetailIcons::kTaskCheck;
}

// The link kind travels through the prompt as an int inside a QVariant and is cast back in
// `answer`. Cancel carries no value, so it reaches `done` as nullopt, the same as a dismissal.
void chooseOnDesktop(QWidget *context, const Activity &activity, bool allowParent, bool allowRelated,
                     std::function<void(std::optional<ActivityLinkChoice>)> done) {
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(context->locale().name());
    const auto choice = [](ActivityLinkChoice kind) { return std::optional(QVariant(int(kind))); };
    QList<ActivityPrompt::Action> actions{{texts.cancel, std::nullopt, false, QStringLiteral("cancel")}};
    if (allowRelated)
        actions.append(
            {texts.simpleAction, choice(ActivityLinkChoice::related), false, QStringLiteral("related")});
    actions.append({texts.childAction, choice(ActivityLinkChoice::child), false, QStringLiteral("child")});
    if (allowParent)
        actions.append(
            {texts.parentAction, choice(ActivityLinkChoice::parent), false, QStringLiteral("parent")});
    // The prompt may be answered after `context` is destroyed; the guard then drops the answer and
    // `done` is not called at all.
    QPointer<QWidget> guard(context);
    auto answer = [guard, done](std::optional<QVariant> value) {
        if (!guard || !done) return;
        done(value ? std::optional(static_cast<ActivityLinkChoice>(value->toInt())) : std::nullopt);
    };
    // Nowhere to show it: answered as dismissed.
    if (!ActivityPrompt::show(context, texts.linkType, texts.linkTypePrompt(activity.title()),
                              std::move(actions), QStringLiteral("LinkTypeDialog"), answer))
        answer(std::nullopt);
}

// `options` and `choices` are filled in step, because the sheet reports only the position of a
// card. With related disallowed and parent allowed, `choices` is {child, parent}, so card 1 means
// parent. An option added to one list has to be added to the other at the same place.
void chooseOnCompact(QWidget *context, const Activity &activity, bool allowParent, bool allowRelated,
                     std::function<void(std::optional<ActivityLinkChoice>)> done) {
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(context->locale().name());
    const AppColors &colors = UiScope::themeFor(context).colors;
    QList<ActivityPickerSheet::Option> options;
    QList<ActivityLinkChoice> choices;
    if (allowRelated) {
        options.append(
            {texts.simpleLink, texts.simpleSubtitle, ActivityDetailIcons::kLink, colors.accentOrange});
        choices.append(ActivityLinkChoice::related);
    }
    options.append(
        {texts.childLink, texts.childSubtitle, ActivityDetailIcons::kArrowDown, colors.accentBlue});
    choices.append(ActivityLinkChoice::child);
    if (allowParent) {
        options.append(
            {texts.parentLink, texts.parentSubtitle, ActivityDetailIcons::kArrowUp, colors.accentBlue});
        choices.append(ActivityLinkChoice::parent);
    }
    // The sheet's callback needs the modal, but the modal is created from the sheet. The shared
    // holder starts null, is filled by the show call below, and turns null again once the modal is
    // destroyed, so a late tap closes nothing.
    auto modal = std::make_shared<QPointer<ModalBottomSheet>>();
    auto *sheet = new ActivityPickerSheet(texts.linkType, options, [modal](int index) {
        if (*modal) (*modal)->close(index);
    });
    sheet->setSubtitle(texts.linkTypeWith(activity.title()));
    sheet->setObjectName(QStringLiteral("LinkTypeSheet"));
    sheet->setCancelText(texts.cancel);
    QPointer<QWidget> guard(context);
    *modal = NavigatorTransitions::showModalBottomSheet(
        context, sheet, [guard, choices, done = std::move(done)](std::optional<QVariant> value) {
            if (!guard || !done) return;
            // A modal closed without a value and the sheet's cancel button both give -1, which the
            // range check turns into nullopt.
            const int index = value ? value->toInt() : -1;
            if (index < 0 || index >= choices.size()) return done(std::nullopt);
            done(choices[index]);
        });
}

} // namespace

namespace ActivityLinkPicker {

void chooseActivityLinkType(QWidget *context, const Activity &activity, bool desktop, bool allowParent,
                            bool allowRelated, std::function<void(std::optional<ActivityLinkChoice>)> done) {
    // Without a context nothing is shown and `done` is not called, so a caller can't count on an
    // answer in this case.
    if (!context) return;
    if (desktop)
        chooseOnDesktop(context, activity, allowParent, allowRelated, std::move(done));
    else
        chooseOnCompact(context, activity, allowParent, allowRelated, std::move(done));
}

// Builds the scaffold from the open activities, attaches the tap handler, then shows it. With a
// null `context` it returns null and `closed` does not run.
LinkPickerScaffold *showActivityLinkPickerSheet(QWidget *context, QList<Activity> candidates,
                                                std::optional<QString> parentActivityId,
                                                QStringList relatedIds, Actions actions,
                                                std::function<void()> closed) {
    if (!context) return nullptr;
    QList<Activity> open;
    for (const Activity &activity : candidates)
        if (activity.status() != ActivityStatus::completed && activity.status() != ActivityStatus::cancelled)
            open.append(activity);
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(context->locale().name());
    const auto l10n = catalogueFor(context);
    const AppColors colors = UiScope::themeFor(context).colors;
    // `parentActivityId` is optional: when it holds no value the comparison is false, so an
    // activity without a parent marks no row through it.
    const auto isLinked = [parentActivityId, relatedIds](const Activity &activity) {
        return relatedIds.contains(activity.id()) || parentActivityId == activity.id();
    };
    // The tiles look labels up by int(activity.type()), so the order here must match the numeric
    // values of ActivityType. A type beyond the list would get an empty label from value().
    QStringList typeLabels;
    for (ActivityType type : {ActivityType::habit, ActivityType::task, ActivityType::event})
        typeLabels.append(ActivityVisuals::getDetailTypeLabel(type, *l10n));
    auto *scaffold = makeLinkPickerScaffold<Activity>(
        {texts.linkedActivities, texts.activitySearchHint, texts.activityNoMatch, texts.activityEmpty,
         ActivityDetailIcons::kStatusCompleted},
        open, [](const Activity &activity) { return activity.title(); },
        [colors, typeLabels, isLinked](const Activity &activity) {
            return LinkPickerTile{linkTypeIcon(activity.type()),
                                  ActivityVisuals::getTypeColor(activity.type(), colors), activity.title(),
                                  typeLabels.value(int(activity.type())), isLinked(activity)};
        },
        {});
    QPointer<LinkPickerScaffold> picker(scaffold);
    // Shared by the tap handler and the chooser's answer, which are separate closures; a plain
    // captured bool would give them separate copies.
    auto used = std::make_shared<bool>(false);
    // Holds the same activities in the same order as the list given to the scaffold. The tap index
    // is used on it unchecked, so it must be a position in that list.
    auto items = std::make_shared<QList<Activity>>(open);
    QPointer<QWidget> guard(context);
    scaffold->setRowTap([picker, items, used, guard, parentActivityId, relatedIds, actions](int index) {
        if (*used || !guard || !picker) return;
        const Activity activity = (*items)[index];
        // A kind of link that already exists is not offered again: tapping the current parent
        // leaves related and child, tapping an activity already related leaves child and parent.
        const bool allowParent = parentActivityId != activity.id();
        const bool allowRelated = !relatedIds.contains(activity.id());
        // The picker, not `context`, hosts the chooser, so an answer that arrives after the picker
        // has gone is dropped by the chooser's own guard.
        chooseActivityLinkType(picker, activity, isActivityDetailDesktop(picker), allowParent, allowRelated,
                               [picker, used, activity, actions](std::optional<ActivityLinkChoice> choice) {
                                   // A dismissed chooser returns before `used` is set, so another
                                   // row can still be tapped. `used` is tested again here because
                                   // a second chooser may have been opened before the first was
                                   // answered. It is set ahead of the action, so a further answer
                                   // arriving while the action runs is ignored.
                                   if (!choice || !picker || *used) return;
                                   *used = true;
                                   switch (*choice) {
                                   case ActivityLinkChoice::parent:
                                       if (actions.makeParent) actions.makeParent(activity);
                                       break;
                                   case ActivityLinkChoice::child:
                                       if (actions.makeChild) actions.makeChild(activity);
                                       break;
                                   case ActivityLinkChoice::related:
                                       if (actions.addRelated) actions.addRelated(activity);
                                       break;
                                   }
                                   // The action is caller code and may have destroyed the picker,
                                   // hence the second check before asking it to close.
                                   if (picker) emit picker->closeRequested();
                               });
    });
    LinkPicker::showLinkPicker(context, scaffold, std::move(closed));
    // Returned through the QPointer, so the caller gets null rather than a dangling pointer if the
    // scaffold was destroyed while being shown.
    return picker;
}

} // namespace ActivityLinkPicker
