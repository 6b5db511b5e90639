/*
 * Builds the choice lists of the form's enum fields and its reminder and shows them in one of two
 * forms. Each public function turns its values into `PickerOption` rows, marks the current one and
 * passes the list to `showPicker`, which opens an anchored menu on wide windows and a bottom sheet
 * on others. The rows carry marks for both forms, because the form is chosen after they are built.
 * The answer travels back through `done`, from the menu as a value and from the sheet as a row
 * index that is mapped to its value.
 */
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_pickers.h"

#include "features/activities/presentation/utils/activity_visuals.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_breakpoints.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_icons.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_texts.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_enum_marks.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_picker_sheet.h"
#include "features/activities/presentation/widgets/activity_detail_page/reminder_labels.h"
#include "shared/utils/app_localizations_x.h"
#include "shared/widgets/overlays/anchored_menu.h"
#include "shared/widgets/overlays/modal_bottom_sheet.h"
#include "shared/widgets/ui_scope.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace {

// The catalogue of the view's language; English for a view whose language has none.
std::shared_ptr<const AppLocalizations> catalogueFor(const QWidget *context) {
    return AppLocalizationsX::l10n(context->locale());
}

// A null widget counts as no text field, since `qobject_cast` passes null through; callers may
// hand over the focus widget without checking it.
bool isTextField(const QWidget *widget) {
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget) ||
           qobject_cast<const QTextEdit *>(widget);
}

// The pickers' menus draw their marks larger than other menus do; of them only the priority dots
// and the status icons have colours of their own.
constexpr double kMenuIconSize = 18;
constexpr double kMenuDotSize = 10;

AnchoredMenuLeading menuIcon(AppIcon icon, AnchoredMenuLeading::Color color = {}) {
    return AnchoredMenuLeading::iconOf(icon, kMenuIconSize, std::move(color));
}

// One row for either form: the menu reads `menuLeading`, the sheet reads `sheetIcon`,
// `sheetIconColor` and `dot`, and both read the label and `selected`. Rows are filled by position,
// so a change in the field order must be followed in every `append` below.
template <typename T>
struct PickerOption {
    T value;
    QString label;
    std::optional<AnchoredMenuLeading> menuLeading;
    std::optional<AppIcon> sheetIcon;
    std::optional<QColor> sheetIconColor;
    std::optional<QColor> dot;
    bool selected = false;
};

// Opens the menu or the sheet and returns without waiting for the choice. With a null `context` it
// returns without calling `done`.
template <typename T>
void showPicker(QWidget *context, std::optional<QPointF> anchor, const QString &title,
                QList<PickerOption<T>> options, std::function<void(std::optional<T>)> done) {
    if (!context) return;
    // An open text field gives up the keyboard, as with any picker; the row that opened it keeps
    // it, so that the menu hands it back there.
    if (QWidget *focused = QApplication::focusWidget(); isTextField(focused)) focused->clearFocus();
    if (isActivityDetailDesktop(context)) {
        // A menu has no place without an anchor, so the caller gets its "no choice" here, before
        // this function returns.
        if (!anchor) {
            if (done) done(std::nullopt);
            return;
        }
        QList<AnchoredMenuEntry<T>> entries;
        for (const auto &option : options)
            entries.append(AnchoredMenuOption<T>{option.value, option.label, option.menuLeading,
                                                 option.selected, false});
        showAnchoredMenu<T>(context, anchor->toPoint(), std::move(entries), std::move(done));
        return;
    }
    QList<ActivityPickerSheet::Option> rows;
    // Runs parallel to `rows`: the sheet answers with a row number, and the same position here
    // gives the value. For the status picker, row 2 is `completed`. Both lists must be filled in
    // the same pass.
    QList<T> values;
    for (const auto &option : options) {
        rows.append({option.label, {}, option.sheetIcon, option.sheetIconColor, option.dot, option.selected});
        values.append(option.value);
    }
    // The sheet's tap handler has to exist before the modal that it closes. Both therefore share
    // this slot, which is empty now and filled by the assignment below. The `QPointer` inside
    // turns null when the modal is destroyed, so a later tap does nothing.
    auto modal = std::make_shared<QPointer<ModalBottomSheet>>();
    auto *sheet = new ActivityPickerSheet(title, std::move(rows), [modal](int index) {
        if (*modal) (*modal)->close(index);
    });
    // The sheet can outlast the view that opened it; the guard turns null with that view, and the
    // answer is then dropped.
    QPointer<QWidget> guard(context);
    *modal = NavigatorTransitions::showModalBottomSheet(
        context, sheet, [guard, values, done = std::move(done)](std::optional<QVariant> result) {
            if (!guard || !done) return;
            // A dismissed sheet has no result and becomes -1, which the range check turns into "no
            // choice". With the four priorities, index 2 gives `high`, while -1 or 4 would give
            // none.
            const int index = result ? result->toInt() : -1;
            if (index < 0 || index >= values.size()) return done(std::nullopt);
            done(values[index]);
        });
}

const ActivityDetailTexts &textsFor(const QWidget *context) {
    return ActivityDetailTexts::forLocale(context->locale().name());
}

// Colours taken from here are fixed when the rows are built; the menu's colour functions receive
// their palette as an argument instead.
const AppColors &colorsFor(const QWidget *context) {
    return UiScope::themeFor(context).colors;
}

} // namespace

namespace ActivityDetailPickers {

// Offers the three types. Their rows have no icon or dot for the sheet, so only the menu shows a
// mark.
void showActivityTypePicker(QWidget *context, std::optional<QPointF> anchor, ActivityType current,
                            std::function<void(std::optional<ActivityType>)> done) {
    // Tested here as well as in `showPicker`, because the next line already reads the widget's
    // locale. The other pickers do the same.
    if (!context) return;
    const auto l10n = catalogueFor(context);
    QList<PickerOption<ActivityType>> options;
    for (ActivityType type : {ActivityType::task, ActivityType::event, ActivityType::habit})
        options.append({type, ActivityVisuals::getDetailTypeLabel(type, *l10n),
                        menuIcon(ActivityEnumMarks::typeMenuIcon(type)), std::nullopt, std::nullopt,
                        std::nullopt, type == current});
    showPicker<ActivityType>(context, anchor, textsFor(context).type, std::move(options), std::move(done));
}

void showActivityStatusPicker(QWidget *context, std::optional<QPointF> anchor, ActivityStatus current,
                              std::function<void(std::optional<ActivityStatus>)> done) {
    if (!context) return;
    const auto l10n = catalogueFor(context);
    QList<PickerOption<ActivityStatus>> options;
    for (ActivityStatus status :
         {ActivityStatus::notStarted, ActivityStatus::inProgress, ActivityStatus::completed}) {
        // One icon serves both forms, but its colour is passed in two ways: to the menu as a
        // function of a palette, to the sheet as a finished colour from the theme of `context`.
        // The function captures `status` by value because it is kept in the row after this loop
        // pass has ended.
        const AppIcon icon = ActivityEnumMarks::statusIcon(status);
        options.append(
            {status, ActivityVisuals::getStatusLabel(status, *l10n),
             menuIcon(icon,
                      [status](const AppColors &c) { return ActivityEnumMarks::statusColor(status, c); }),
             icon, ActivityEnumMarks::statusColor(status, colorsFor(context)), std::nullopt,
             status == current});
    }
    showPicker<ActivityStatus>(context, anchor, textsFor(context).status, std::move(options),
                               std::move(done));
}

void showActivityPriorityPicker(QWidget *context, std::optional<QPointF> anchor, ActivityPriority current,
                                std::function<void(std::optional<ActivityPriority>)> done) {
    if (!context) return;
    const auto l10n = catalogueFor(context);
    QList<PickerOption<ActivityPriority>> options;
    // The list order is the row order, from low to critical. Each priority is marked by a coloured
    // dot in both forms: `menuLeading` holds the menu's, `dot` the sheet's.
    for (ActivityPriority priority : {ActivityPriority::low, ActivityPriority::medium, ActivityPriority::high,
                                      ActivityPriority::critical})
        options.append({priority, ActivityVisuals::getPriorityLabel(priority, *l10n),
                        AnchoredMenuLeading::dot(kMenuDotSize,
                                                 [priority](const AppColors &c) {
                                                     // Uses the same colour rule as the sheet's dot
                                                     // below, so the two forms agree for the same
                                                     // palette.
                                                     return ActivityEnumMarks::priorityColor(priority, c);
                                                 }),
                        std::nullopt, std::nullopt,
                        ActivityEnumMarks::priorityColor(priority, colorsFor(context)), priority == current});
    showPicker<ActivityPriority>(context, anchor, textsFor(context).priority, std::move(options),
                                 std::move(done));
}

void showActivityPeriodicityPicker(QWidget *context, std::optional<QPointF> anchor,
                                   ActivityPeriodicity current,
                                   std::function<void(std::optional<ActivityPeriodicity>)> done) {
    if (!context) return;
    const auto l10n = catalogueFor(context);
    QList<PickerOption<ActivityPeriodicity>> options;
    // Walks the enum by number, so the rows follow its declaration order. This needs values
    // without gaps from 0 and `custom` as the last one; a periodicity declared after `custom`
    // would not be offered.
    for (int i = 0; i <= int(ActivityPeriodicity::custom); ++i) {
        const auto periodicity = static_cast<ActivityPeriodicity>(i);
        const AppIcon icon = ActivityEnumMarks::periodicityIcon(periodicity);
        options.append({periodicity, ActivityVisuals::getPeriodicityLabel(periodicity, *l10n), menuIcon(icon),
                        icon, std::nullopt, std::nullopt, periodicity == current});
    }
    showPicker<ActivityPeriodicity>(context, anchor, textsFor(context).recurrencePicker, std::move(options),
                                    std::move(done));
}

// Translates between optional minutes and the plain `int` that `showPicker` works with, in both
// directions: an absent reminder goes in as -1 and comes out as a clear request. This keeps "No
// notification" apart from a dismissed picker, which answers none.
void showActivityNotificationPicker(QWidget *context, std::optional<QPointF> anchor,
                                    std::optional<int> currentMinutes,
                                    std::function<void(std::optional<PickerResult<int>>)> done) {
    if (!context) return;
    const ActivityDetailTexts &texts = textsFor(context);
    const AppColors &colors = colorsFor(context);
    // The menu carries plain values; -1 stands for "No notification".
    QList<PickerOption<int>> options;
    // The row without minutes is marked when `currentMinutes` is empty too, as two empty optionals
    // compare equal. Current minutes that are not among the options mark no row.
    for (const std::optional<int> &minutes : ReminderLabels::pickerOptions()) {
        const AppIcon icon = minutes ? ActivityDetailIcons::kBellRinging : ActivityDetailIcons::kBellOff;
        options.append({minutes.value_or(-1), ReminderLabels::pickerLabel(minutes, texts), menuIcon(icon),
                        icon, minutes ? colors.accentBlue : colors.textTertiary, std::nullopt,
                        minutes == currentMinutes});
    }
    showPicker<int>(context, anchor, texts.notification, std::move(options),
                    [done = std::move(done)](std::optional<int> chosen) {
                        // `showPicker` sees this wrapper rather than the caller's function, so an
                        // empty `done` has to be caught here.
                        if (!done) return;
                        if (!chosen) return done(std::nullopt);
                        // Any negative value means clear, and 0 still counts as minutes: -1 gives
                        // `clear()`, 15 gives `of(15)`.
                        done(*chosen < 0 ? PickerResult<int>::clear() : PickerResult<int>::of(*chosen));
                    });
}

} // namespace ActivityDetailPickers
