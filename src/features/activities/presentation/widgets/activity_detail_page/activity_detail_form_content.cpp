/*
 * Shows the activity form as a column of sections and keeps it in step with the values it is
 * given. setValues leads to present, which works out the visible sections, retires those that go,
 * keeps those whose data is unchanged and rebuilds the rest through build, carrying keyboard focus
 * across. A control does not touch the stored values: it calls the cubit or the actions, and the
 * form changes when setValues brings a new state. The title and description come from outside and
 * move between sections rather than being recreated. The actions object must outlive the form.
 */
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_content.h"

#include "features/activities/presentation/bloc/activity_detail_form_cubit.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_color_picker.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_breakpoints.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_fields.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_actions.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_group.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_icons.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_recurrence_section.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_row.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_texts.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_links.h"
#include "shared/widgets/app_switch.h"
#include "shared/widgets/focus_path.h"
#include "shared/widgets/icon_fonts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using S = ActivityDetailSection;

// The large mark beside the desktop title: the chosen icon, or a document, in the chosen colour.
class BigIcon final : public KitWidget {
public:
    // The fixed size matches the glyph size used in paintEvent, so a change to one needs the
    // other.
    explicit BigIcon(QWidget *parent) : KitWidget(parent) { setFixedSize(ipx(46), ipx(46)); }
    void set(std::optional<AppIcon> icon, std::optional<qint64> color) {
        m_icon = icon;
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        // The colour is a 32-bit ARGB number kept in 64 bits: 0xFF336699 is 4281558681, too large
        // for a signed 32-bit int. The top byte is the opacity, so 0x00336699 would paint nothing
        // visible.
        const QColor color = m_color ? QColor::fromRgba(quint32(*m_color)) : colors().textSecondary;
        IconFonts::paint(painter, rect(), m_icon.value_or(ActivityDetailIcons::kDocument), color, px(46));
    }

private:
    std::optional<AppIcon> m_icon;
    std::optional<qint64> m_color;
};

// None reads as an invitation to add; 3 reads as the number followed by the suffix.
QString countText(qsizetype count, const ActivityDetailTexts &texts) {
    return count == 0 ? texts.add : QString::number(count) + texts.selectedSuffix;
}

// A section that goes may hold the control whose event changed the state (a switch, a colour, a
// remove button): it leaves the screen now and is deleted once that event is over. Its keyboard
// focus goes with it, as a deleted section's would, rather than to the next control in the chain.
void retire(QWidget *section) {
    // Has to happen before hide, because Qt passes the focus of a hidden widget on to the next one
    // in the chain.
    if (QWidget *focused = QApplication::focusWidget(); focused && section->isAncestorOf(focused))
        focused->clearFocus();
    // Nameless, so a search by name finds its successor and not it.
    section->setObjectName(QString());
    section->hide();
    section->deleteLater();
}

} // namespace

ActivityDetailFormContent::ActivityDetailFormContent(ActivityDetailFormActions &actions,
                                                     ActivityTitleField *title,
                                                     ActivityDescriptionField *description, bool desktop,
                                                     QWidget *parent)
    : KitWidget(parent), m_actions(actions), m_title(title), m_description(description), m_desktop(desktop) {
    setObjectName(QStringLiteral("ActivityDetailFormContent"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(ipx(getActivityDetailSectionSpacing(desktop)));
    // The stretch stays last and takes the spare height, which keeps the sections at the top;
    // sections are inserted in front of it.
    m_column->addStretch(1);
}

// The first call finds no section to keep and builds them all; later calls rebuild where the data
// differs.
void ActivityDetailFormContent::setValues(Values values) {
    present(std::move(values), !m_built);
}

// Switches the look. Before the first setValues it just records the choice, and the sections are
// then built in that look. Afterwards all are rebuilt from the same values, and the title and
// description restyle themselves instead, so their content survives.
void ActivityDetailFormContent::setDesktop(bool desktop) {
    if (desktop == m_desktop) return;
    m_desktop = desktop;
    m_column->setSpacing(ipx(getActivityDetailSectionSpacing(desktop)));
    if (m_title) m_title->setDesktop(desktop);
    if (m_description) m_description->setDesktop(desktop);
    if (!m_built) return;
    // The primary section is normally left alone, but its frame differs between the looks: a
    // labelled group on compact, a holder with the big icon on desktop. The flag lets present
    // rebuild it for this one call.
    m_rebuildPrimary = true;
    // Old and new values are equal here, so no section counts as changed; the second argument is
    // what forces the rebuild. present takes its values by copy, which is why m_values may be
    // passed to it.
    present(m_values, true);
    m_rebuildPrimary = false;
    // Shown now rather than when the layout gets round to it, so the new look can be measured at once.
    for (QWidget *section : std::as_const(m_sections))
        section->show();
}

// Texts are read while a section is built, so a new language means building again. The primary
// section is kept, so its label is changed by hand; the desktop holder is not a form group, the
// cast gives null and there is no label to change.
void ActivityDetailFormContent::retranslate() {
    if (!m_built) return;
    if (auto *primary = qobject_cast<ActivityDetailFormGroup *>(m_sections.value(int(S::primary)));
        primary && primary->label())
        primary->label()->setText(ActivityDetailTexts::forLocale(locale().name()).sectionMain);
    present(m_values, true);
}

// Brings the column in line with the values. First it drops sections no longer visible, then it
// walks the visible ones in order and either keeps or rebuilds each. With everything set, the
// primary section is the one that can be kept, and that unless m_rebuildPrimary is set.
void ActivityDetailFormContent::present(Values values, bool everything) {
    // Copied before m_values is overwritten: the comparison below and the recurrence editor both
    // need the earlier state.
    const Values before = m_values;
    m_built = true;
    m_values = std::move(values);
    const QList<S> order = ActivityDetailSections::visible(m_values.state, m_values.editing);
    // Counts the sections built by this call alone.
    m_lastRebuilds = 0;
    // Sections that go away.
    for (auto it = m_sections.begin(); it != m_sections.end();) {
        if (!order.contains(static_cast<S>(it.key()))) {
            retire(it.value());
            // erase returns the next entry, so the loop advances here without a step of its own.
            it = m_sections.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = 0; i < order.size(); ++i) {
        const S section = order[i];
        QWidget *current = m_sections.value(int(section));
        // The title and description live on in their section, which is never built twice.
        const bool inPlace = current && ((section == S::primary && !m_rebuildPrimary) || !everything) &&
                             (!changed(section, before, m_values) ||
                              (section == S::recurrence && m_recurrenceEditor &&
                               before.state.selectedPeriodicity == m_values.state.selectedPeriodicity));
        if (inPlace) {
            if (section == S::recurrence && m_recurrenceEditor)
                m_recurrenceEditor->setValues(
                    {m_values.state, before.state, m_values.intervalText, m_values.countText});
            if (m_column->indexOf(current) != i) {
                // removeWidget takes the section out of the layout but neither deletes nor hides
                // it, so it can be put back at another place with its state intact.
                m_column->removeWidget(current);
                m_column->insertWidget(i, current);
            }
            continue;
        }
        // Focus has to be read before build and retire, since both can take it away: build may
        // move the title and description to a new parent, and retire clears the focus inside the
        // old section.
        const QStringList path = FocusPath::of(current);
        int cursor = -1;
        int selectionStart = -1;
        int selectionLength = 0;
        // A non-empty path means the focus is in the section being replaced. If a line edit holds
        // it, the caret and selection are noted too, so typing can go on in the new copy.
        if (auto *line = qobject_cast<QLineEdit *>(QApplication::focusWidget()); line && !path.isEmpty()) {
            cursor = line->cursorPosition();
            selectionStart = line->selectionStart();
            selectionLength = line->selectionLength();
        }
        // Must come before the old section is retired. For the primary section it moves the title
        // and description out of the old frame, which would otherwise take them along when
        // deleted.
        QWidget *built = build(section, m_values, before.state);
        // Named after the section's number, so the same name leads to whichever widget currently
        // stands for it.
        built->setObjectName(QStringLiteral("section%1").arg(int(section)));
        ++m_lastRebuilds;
        if (current) {
            // The layout hands back the old widget's item; it is ours to delete.
            delete m_column->replaceWidget(current, built);
            retire(current);
        } else {
            m_column->insertWidget(i, built);
        }
        m_sections.insert(int(section), built);
        FocusPath::restore(built, path, cursor);
        // A selection comes back with its caret at the end it was at.
        if (auto *line = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            line && selectionLength > 0 && built->isAncestorOf(line)) {
            // setSelection leaves the caret at the end it counts towards. Characters 1 to 4
            // selected with the caret at 1 need setSelection(4, -3); with the caret at 4 it is
            // setSelection(1, 3).
            if (cursor == selectionStart)
                line->setSelection(selectionStart + selectionLength, -selectionLength);
            else
                line->setSelection(selectionStart, selectionLength);
        }
    }
    m_order = order;
    // A change of icon or colour does not rebuild the primary section, so the mark is brought up
    // to date here on each call. It is null on compact, which has no such mark.
    if (m_bigIcon)
        static_cast<BigIcon *>(m_bigIcon)->set(m_values.state.selectedIcon,
                                               m_values.state.selectedColorValue);
}

// Names the focused control by its place in the form, so that the focus can be given back with
// restoreFocus after the widgets have been replaced.
QStringList ActivityDetailFormContent::focusPath() const {
    return FocusPath::of(this);
}

void ActivityDetailFormContent::restoreFocus(const QStringList &path) {
    FocusPath::restore(this, path);
}

// Tells whether a section would look different with the new values. It has to compare each value
// its build method shows: a field used there but left out here would leave a stale section on
// screen. The visible set is handled apart from this, in present.
bool ActivityDetailFormContent::changed(S section, const Values &a, const Values &b) const {
    const ActivityDetailFormState &x = a.state;
    const ActivityDetailFormState &y = b.state;
    switch (section) {
    case S::primary:
        // Title and description hold their own text, and the big icon is refreshed at the end of
        // present, so no value calls for a rebuild.
        return false;
    case S::when:
        return x.selectedPeriodicity != y.selectedPeriodicity || x.selectedDueDate != y.selectedDueDate ||
               x.selectedEndDate != y.selectedEndDate || x.selectedDueTime != y.selectedDueTime ||
               x.selectedEndTime != y.selectedEndTime;
    case S::reminder:
        return x.notificationMinutesBefore != y.notificationMinutesBefore;
    case S::recurrence:
        // The typed texts are compared beside the numbers, so a change in the text counts even
        // when the number stays as it was.
        return x.selectedPeriodicity != y.selectedPeriodicity || x.customUnit != y.customUnit ||
               x.repeatInterval != y.repeatInterval || x.repeatDays != y.repeatDays ||
               x.repeatEndDate != y.repeatEndDate || x.repeatCount != y.repeatCount ||
               x.monthlyPattern != y.monthlyPattern || x.weekOfMonth != y.weekOfMonth ||
               x.endMode != y.endMode || a.intervalText != b.intervalText || a.countText != b.countText;
    case S::details:
        return x.selectedType != y.selectedType || x.selectedStatus != y.selectedStatus ||
               x.selectedPriority != y.selectedPriority;
    case S::appearance:
        return x.selectedIcon != y.selectedIcon || x.selectedColorValue != y.selectedColorValue;
    case S::links:
        // The lists count as well as the ids: a renamed page or a new child activity changes the
        // rows although the links of this activity are the same.
        return x.selectedTagIds != y.selectedTagIds ||
               x.selectedKnowledgeItemIds != y.selectedKnowledgeItemIds ||
               x.relatedActivityIds != y.relatedActivityIds || x.parentActivityId != y.parentActivityId ||
               a.tags != b.tags || a.pages != b.pages || a.activities != b.activities;
    case S::display:
        return x.showOnTimeline != y.showOnTimeline || x.showInList != y.showInList ||
               x.showInCategories != y.showInCategories;
    case S::templates:
    case S::dangerZone:
        // These rows show nothing from the values; a new look or language rebuilds them by way of
        // present's everything flag.
        return false;
    }
    return true;
}

// Builds one section and leaves placing, naming and registering it to present. The earlier state
// is passed on to the recurrence section alone.
QWidget *ActivityDetailFormContent::build(S section, const Values &values,
                                          const ActivityDetailFormState &previous) {
    switch (section) {
    case S::primary:
        return buildPrimary(values);
    case S::when:
        return buildWhen(values);
    case S::reminder:
        return buildReminder(values);
    case S::recurrence:
        return buildRecurrence(values, previous);
    case S::details:
        return buildDetails(values);
    case S::appearance:
        return buildAppearance(values);
    case S::links:
        return buildLinks(values);
    case S::display:
        return buildDisplay(values);
    case S::templates:
        return buildTemplates();
    case S::dangerZone:
        return buildDangerZone();
    }
    // Reached just for a number outside the enum; an empty widget lets present go on without a
    // null check.
    return new QWidget;
}

// The values are not needed here, as present sets the big icon's content after the sections are
// done.
QWidget *ActivityDetailFormContent::buildPrimary(const Values &) {
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(locale().name());
    // Made inside the form, so the title and description never leave its window on their way.
    if (!m_desktop) {
        // Dropped along with the desktop frame that held the mark, so present does not write to a
        // widget about to be deleted.
        m_bigIcon = nullptr;
        return new ActivityDetailFormGroup(texts.sectionMain, {m_title, m_description}, false, nullptr, this);
    }
    auto *holder = new QWidget(this);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ipx(4));
    auto *row = new QHBoxLayout;
    row->setSpacing(ipx(12));
    auto *icon = new BigIcon(holder);
    m_bigIcon = icon;
    row->addWidget(icon, 0, Qt::AlignTop);
    // The stretch of 1 gives the title the width left over by the icon. Adding it to the layout
    // also moves it out of its former section.
    row->addWidget(m_title, 1);
    column->addLayout(row);
    column->addWidget(m_description);
    return holder;
}

// There are no setters on the date section, so any change to a date, time or periodicity comes
// through here and makes a new one.
QWidget *ActivityDetailFormContent::buildWhen(const Values &values) {
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(locale().name());
    // Stays null when there is nothing to clear, and the group is then given no button.
    QPushButton *clear = nullptr;
    if (ActivityDetailSections::offersClearDateTime(values.state)) {
        clear = new QPushButton(texts.clear);
        clear->setObjectName(QStringLiteral("clearDateTime"));
        clear->setFlat(true);
        connect(clear, &QPushButton::clicked, this, [this] { m_actions.clearDateTime(); });
    }
    const ActivityDetailFormState &s = values.state;
    // The first braces fill Values by position: periodicity, both dates, then both times. The two
    // dates share a type, as do the two times, so swapping them would compile without a word.
    auto *dates = new ActivityDetailDateSection(
        {s.selectedPeriodicity, s.selectedDueDate, s.selectedEndDate, s.selectedDueTime, s.selectedEndTime},
        {.onSelectDate = [this] { m_actions.selectDate(); },
         .onSelectTime = [this] { m_actions.selectTime(); },
         .onSelectEndDate = [this] { m_actions.selectEndDate(); },
         .onSelectEndTime = [this] { m_actions.selectEndTime(); },
         .formatTime = [this](QTime time) { return m_actions.formatTime(time); }},
        m_desktop, this);
    return new ActivityDetailFormGroup(texts.sectionWhen, {dates}, m_desktop, clear);
}

namespace {

// For fields whose picker opens at the pressed spot. The press stores the position first and the
// tap then opens the picker, which takes it. actions is captured by reference and must outlive the
// row.
ActivityDetailFields::Tap anchoredTap(ActivityDetailFormActions &actions, std::function<void()> open) {
    return {.onTap = std::move(open), .onTapDown = [&actions](QPointF at) { actions.rememberPress(at); }};
}

} // namespace

QWidget *ActivityDetailFormContent::buildReminder(const Values &values) {
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(locale().name());
    // Held in a local because the context stores a plain pointer; it must stay alive until the
    // field has read its label.
    const auto l10n = this->l10n();
    const ActivityDetailFields::Context context{m_desktop, &texts, l10n.get(), &colors()};
    auto *field = ActivityDetailFields::notificationField(
        values.state.notificationMinutesBefore, context,
        anchoredTap(m_actions, [this] { m_actions.openNotificationPicker(); }));
    field->setObjectName(QStringLiteral("notificationField"));
    return new ActivityDetailFormGroup(texts.sectionNotification, {field}, m_desktop);
}

// The periodicity field is there in any case; the editor below it is added just for a series.
QWidget *ActivityDetailFormContent::buildRecurrence(const Values &values,
                                                    const ActivityDetailFormState &previous) {
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(locale().name());
    const auto l10n = this->l10n();
    const ActivityDetailFields::Context context{m_desktop, &texts, l10n.get(), &colors()};
    auto *field = ActivityDetailFields::periodicityField(
        values.state.selectedPeriodicity, context,
        anchoredTap(m_actions, [this] { m_actions.openPeriodicityPicker(); }));
    field->setObjectName(QStringLiteral("periodicityField"));
    QList<QWidget *> entries{field};
    // Cleared first, so that without a periodicity no earlier editor is left for present to
    // update.
    m_recurrenceEditor = nullptr;
    if (values.state.selectedPeriodicity != ActivityPeriodicity::none) {
        ActivityDetailFormCubit &cubit = m_actions.cubit();
        // Callbacks that go straight to the cubit hold this guarded pointer: once the cubit is
        // gone it is null and a late event does nothing. The others go through m_actions, which
        // handles steps, typed text, the end mode and the date picker.
        QPointer<ActivityDetailFormCubit> guard(&cubit);
        // The editor gets the earlier state beside the current one, here as well as in its later
        // updates from present.
        m_recurrenceEditor = new ActivityDetailRecurrenceSection(
            {values.state, previous, values.intervalText, values.countText},
            {.onCustomUnitChanged =
                 [guard](ActivityDetailCustomUnit unit) {
                     if (guard) guard->setCustomUnit(unit);
                 },
             .onIntervalChanged =
                 [guard](int n) {
                     if (guard) guard->setRepeatInterval(n);
                 },
             .onIntervalStep = [this](int delta) { m_actions.stepInterval(delta); },
             .onIntervalTextEdited = [this](const QString &text) { m_actions.editIntervalText(text); },
             .onToggleDay =
                 [guard](int day) {
                     if (guard) guard->toggleRepeatDay(day);
                 },
             .onMonthlyPatternChanged =
                 [guard](MonthlyPattern p) {
                     if (guard) guard->setMonthlyPattern(p);
                 },
             .onWeekOfMonthChanged =
                 [guard](int week) {
                     if (guard) guard->setWeekOfMonth(week);
                 },
             .onEndModeChanged = [this](ActivityDetailEndMode mode) { m_actions.changeEndMode(int(mode)); },
             .onPickEndDate = [this] { m_actions.pickRepeatEndDate(); },
             .onClearEndDate =
                 [guard] {
                     if (guard) guard->clearRepeatEndDate();
                 },
             .onCountChanged =
                 [guard](int n) {
                     if (guard) guard->setRepeatCount(n);
                 },
             .onCountStep = [this](int delta) { m_actions.stepCount(delta); },
             .onCountTextEdited = [this](const QString &text) { m_actions.editCountText(text); }},
            m_desktop, this);
        entries.append(m_recurrenceEditor);
    }
    return new ActivityDetailFormGroup(texts.sectionRecurrence, entries, m_desktop);
}

QWidget *ActivityDetailFormContent::buildDetails(const Values &values) {
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(locale().name());
    const auto l10n = this->l10n();
    const ActivityDetailFields::Context context{m_desktop, &texts, l10n.get(), &colors()};
    auto *status =
        ActivityDetailFields::statusField(values.state.selectedStatus, context,
                                          anchoredTap(m_actions, [this] { m_actions.openStatusPicker(); }));
    status->setObjectName(QStringLiteral("statusField"));
    auto *type = ActivityDetailFields::typeField(
        values.state.selectedType, context, anchoredTap(m_actions, [this] { m_actions.openTypePicker(); }));
    type->setObjectName(QStringLiteral("typeField"));
    auto *priority = ActivityDetailFields::priorityField(
        values.state.selectedPriority, context,
        anchoredTap(m_actions, [this] { m_actions.openPriorityPicker(); }));
    priority->setObjectName(QStringLiteral("priorityField"));
    // The list sets the order on screen: status, type, priority.
    return new ActivityDetailFormGroup(texts.sectionDetails, {status, type, priority}, m_desktop);
}

QWidget *ActivityDetailFormContent::buildAppearance(const Values &values) {
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(locale().name());
    const QColor active = theme().primary;
    const std::optional<AppIcon> chosen = values.state.selectedIcon;
    QPointer<ActivityDetailFormCubit> guard(&m_actions.cubit());
    ActivityDetailRow::Content iconContent;
    iconContent.desktop = m_desktop;
    if (m_desktop) {
        iconContent.label = texts.icon;
        iconContent.icon = ActivityDetailIcons::kSmiley;
        iconContent.iconColor = active;
        iconContent.valueIcon = chosen.value_or(ActivityDetailIcons::kCelebration);
        iconContent.valueIconColor = active;
        iconContent.value = chosen ? texts.selectedIcon : texts.choose;
    } else {
        iconContent.icon = chosen.value_or(ActivityDetailIcons::kCelebration);
        iconContent.iconColor = active;
        iconContent.label = chosen ? texts.iconSelected : texts.chooseIcon;
    }
    auto *icon = new ActivityDetailRow(iconContent, {.onTap = [this] { m_actions.pickIcon(); },
                                                     .onRemove = chosen ? std::function<void()>([guard] {
                                                         // Offered just when an icon is chosen; an empty
                                                         // function means there is nothing to remove. Both
                                                         // branches are spelled out as std::function because
                                                         // the conditional needs one common type.
                                                         if (guard) guard->selectIcon(std::nullopt);
                                                     })
                                                                        : std::function<void()>()});
    icon->setObjectName(QStringLiteral("iconField"));
    ActivityDetailRow::Content colorContent;
    colorContent.desktop = m_desktop;
    colorContent.label = m_desktop ? texts.color : QString();
    colorContent.icon = ActivityDetailIcons::kPalette;
    colorContent.iconColor = active;
    colorContent.chevron = false;
    // The row has no action of its own: the picker in its trailing place takes the clicks and
    // reports the choice, where no value means no colour.
    auto *colorRow = new ActivityDetailRow(colorContent, {});
    auto *picker = new ActivityColorPicker(
        values.state.selectedColorValue,
        [guard](std::optional<qint64> value) {
            if (guard) guard->selectColor(value);
        },
        m_desktop);
    picker->setObjectName(QStringLiteral("colorPicker"));
    colorRow->setTrailing(picker);
    return new ActivityDetailFormGroup(texts.sectionAppearance, {icon, colorRow}, m_desktop);
}

// Lists tags, pages and activities, each as a header that opens a picker, followed by a row per
// linked item. The pointers gathered here point into values and serve while the rows are made; the
// row callbacks keep copies of the ids instead, since they run long after this call.
QWidget *ActivityDetailFormContent::buildLinks(const Values &values) {
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(locale().name());
    const AppColors &c = colors();
    const ActivityDetailFormState &s = values.state;
    QPointer<ActivityDetailFormCubit> guard(&m_actions.cubit());
    QList<QWidget *> entries;
    // The count is shown on desktop alone, where the header has a value pill; on compact the
    // header carries just its label.
    const auto header = [&](const QString &name, const QString &compactLabel, const QString &desktopLabel,
                            AppIcon icon, QColor color, qsizetype count, std::function<void()> open) {
        ActivityDetailRow::Content content;
        content.desktop = m_desktop;
        content.label = m_desktop ? desktopLabel : compactLabel;
        content.icon = icon;
        content.iconColor = color;
        content.valueIcon = icon;
        content.valueIconColor = color;
        content.value = m_desktop ? countText(count, texts) : QString();
        auto *row = new ActivityDetailRow(content, {.onTap = std::move(open)});
        row->setObjectName(name);
        entries.append(row);
    };
    // Linked items use the list look even on desktop, hence the fixed false. An empty tap leaves
    // the row with no action but removal. The row is returned so the caller can name it.
    const auto linkRow = [&](const QString &title, std::optional<AppIcon> icon, std::optional<QColor> dot,
                             QColor color, std::function<void()> remove, std::function<void()> tap) {
        ActivityDetailRow::Content content;
        content.desktop = false;
        content.label = title;
        content.icon = icon;
        content.iconColor = color;
        content.leadingDot = dot;
        content.chevron = false;
        auto *row = new ActivityDetailRow(content, {.onTap = std::move(tap), .onRemove = std::move(remove)});
        entries.append(row);
        return row;
    };
    // Counted from what is listed: an id kept for a tag, page or activity deleted since is neither.
    QList<const Tag *> tags;
    // Walks the listed tags rather than the ids, so rows follow the order of the list. With three
    // ids selected and one of them no longer listed, the header says 2 and two rows follow.
    for (const Tag &tag : values.tags)
        if (s.selectedTagIds.contains(tag.id())) tags.append(&tag);
    QList<const KnowledgeItem *> pages;
    for (const KnowledgeItem &page : values.pages)
        if (s.selectedKnowledgeItemIds.contains(page.id())) pages.append(&page);
    header(QStringLiteral("tagsHeader"), texts.tags, texts.tags, ActivityDetailIcons::kLabel, c.accentGreen,
           tags.size(), [this] { m_actions.openTagPicker(); });
    for (const Tag *tag : tags) {
        // The tag's colour is an ARGB number like the big icon's and appears as a dot in place of
        // an icon.
        linkRow(tag->name(), std::nullopt, QColor::fromRgba(quint32(tag->color())), c.textPrimary,
                [guard, id = tag->id()] {
                    if (guard) guard->removeTag(id);
                },
                {});
    }
    header(QStringLiteral("pagesHeader"), texts.entries, texts.knowledgeEntries,
           ActivityDetailIcons::kDocument, c.accentBlue, pages.size(),
           [this] { m_actions.openKnowledgePicker(); });
    for (const KnowledgeItem *listed : pages) {
        const KnowledgeItem &page = *listed;
        linkRow(
            page.title(), ActivityDetailIcons::kDocument, std::nullopt, c.accentBlue,
            [guard, id = page.id()] {
                if (guard) guard->removeKnowledgeItem(id);
            },
            [this, id = page.id()] { m_actions.openKnowledgeItem(id); })
            ->setObjectName(QStringLiteral("page:") + page.id());
    }
    // Only the linked ones are looked up; hashing every activity would cost more than the form.
    QSet<QString> wanted(s.relatedActivityIds.cbegin(), s.relatedActivityIds.cend());
    // The parent is looked up in the same pass, so it has to be in the set before the loop below.
    if (s.parentActivityId) wanted.insert(*s.parentActivityId);
    QHash<QString, const Activity *> byId;
    if (!wanted.isEmpty())
        for (const Activity &activity : values.activities)
            if (wanted.contains(activity.id())) byId.insert(activity.id(), &activity);
    // Uses the same lookup as the loop below, so number and rows agree: for ids a, x, b with x not
    // listed, the header says 2 and x is skipped. Children and parent are shown but not counted.
    const qsizetype relatedShown = std::count_if(s.relatedActivityIds.cbegin(), s.relatedActivityIds.cend(),
                                                 [&byId](const QString &id) { return byId.contains(id); });
    header(QStringLiteral("activitiesHeader"), texts.linkedActivities, texts.linkedActivities,
           ActivityDetailIcons::kLink, c.accentOrange, relatedShown,
           [this] { m_actions.openActivityLinkPicker(); });
    // These rows follow the order of the stored ids, unlike tags and pages, which follow their
    // lists.
    for (const QString &id : s.relatedActivityIds) {
        const Activity *related = byId.value(id);
        if (!related) continue;
        linkRow(related->title(), ActivityDetailIcons::kLink, std::nullopt, c.accentOrange,
                [guard, id] {
                    if (guard) guard->removeRelatedActivity(id);
                },
                {});
    }
    // Children are found by the id of the activity being edited, so they are listed in editing
    // mode alone. Removing one goes to the actions rather than to this form's cubit.
    if (values.editing) {
        for (const Activity &child : ActivityLinks::childrenOf(values.activities, values.editedId))
            linkRow(child.title(), ActivityDetailIcons::kArrowDown, std::nullopt, c.accentBlue,
                    [this, id = child.id()] { m_actions.removeChildActivity(id); }, {})
                ->setObjectName(QStringLiteral("child:") + child.id());
    }
    if (s.parentActivityId) {
        // A parent id without a listed activity gives no row, and the id itself is left untouched.
        if (const Activity *parent = byId.value(*s.parentActivityId))
            linkRow(parent->title(), ActivityDetailIcons::kArrowUp, std::nullopt, c.accentBlue,
                    [guard] {
                        if (guard) guard->setParentActivity(std::nullopt);
                    },
                    {})
                ->setObjectName(QStringLiteral("parentRow"));
    }
    return new ActivityDetailFormGroup(texts.sectionLinks, entries, m_desktop);
}

QWidget *ActivityDetailFormContent::buildDisplay(const Values &values) {
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(locale().name());
    QPointer<ActivityDetailFormCubit> guard(&m_actions.cubit());
    const QColor active = theme().primary;
    struct Toggle {
        QString name;
        QString label;
        AppIcon icon;
        bool value;
        // A pointer to the cubit's setter lets one loop build all three rows; a further switch
        // needs an entry here and a comparison in changed.
        void (ActivityDetailFormCubit::*set)(bool);
    };
    const Toggle toggles[] = {
        {QStringLiteral("timelineToggle"), texts.timeline, ActivityDetailIcons::kTimeline,
         values.state.showOnTimeline, &ActivityDetailFormCubit::setShowOnTimeline},
        {QStringLiteral("listToggle"), texts.list, ActivityDetailIcons::kList, values.state.showInList,
         &ActivityDetailFormCubit::setShowInList},
        {QStringLiteral("categoriesToggle"), texts.categories, ActivityDetailIcons::kGrid,
         values.state.showInCategories, &ActivityDetailFormCubit::setShowInCategories},
    };
    QList<QWidget *> rows;
    for (const Toggle &toggle : toggles) {
        ActivityDetailRow::Content content;
        content.desktop = m_desktop;
        content.label = toggle.label;
        content.icon = toggle.icon;
        // On compact the icon itself shows the state and goes pale when the switch is off; on
        // desktop it keeps the primary colour.
        content.iconColor = m_desktop || toggle.value ? active : colors().textTertiary;
        content.chevron = false;
        const auto set = toggle.set;
        // The value is fixed when the row is built, which works because changed compares these
        // flags. With the list shown, a click asks for false, the new state rebuilds the section,
        // and the next click asks for true. A kept row would go on asking for false.
        const bool value = toggle.value;
        // A click beside the switch flips it as the switch would.
        auto *row = new ActivityDetailRow(content, {.onTap = [guard, set, value] {
                                              if (guard) ((*guard).*set)(!value);
                                          }});
        row->setObjectName(toggle.name);
        auto *control = new AppSwitch;
        control->setObjectName(QStringLiteral("switch"));
        control->setValue(toggle.value);
        control->setActiveColor(active);
        // Attached after the initial value is set, so showing the state cannot be taken for a
        // click.
        control->setOnChanged([guard, set](bool next) {
            if (guard) ((*guard).*set)(next);
        });
        row->setTrailing(control);
        rows.append(row);
    }
    return new ActivityDetailFormGroup(texts.sectionDisplay, rows, m_desktop);
}

QWidget *ActivityDetailFormContent::buildTemplates() {
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(locale().name());
    ActivityDetailRow::Content content;
    content.desktop = m_desktop;
    content.icon = ActivityDetailIcons::kDashboard;
    content.iconColor = theme().primary;
    // On desktop the label names the subject and the pill holds the action; compact has no pill,
    // so the action becomes the label.
    content.label = m_desktop ? texts.activity : texts.saveAsTemplate;
    content.value = m_desktop ? texts.saveAsTemplate : QString();
    auto *row = new ActivityDetailRow(content, {.onTap = [this] { m_actions.saveAsTemplate(); }});
    row->setObjectName(QStringLiteral("saveTemplate"));
    return new ActivityDetailFormGroup(texts.sectionTemplates, {row}, m_desktop);
}

QWidget *ActivityDetailFormContent::buildDangerZone() {
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(locale().name());
    ActivityDetailRow::Content content;
    content.desktop = m_desktop;
    content.icon = ActivityDetailIcons::kDelete;
    // Sets tint rather than iconColor, the field used by the other rows, so that the row stands
    // out in the error colour.
    content.tint = colors().error;
    content.label = m_desktop ? texts.activity : texts.deleteActivity;
    content.value = m_desktop ? texts.deleteAction : QString();
    // Just passes the request on; asking for confirmation and deleting are left to the actions.
    auto *row = new ActivityDetailRow(content, {.onTap = [this] { m_actions.deleteActivity(); }});
    row->setObjectName(QStringLiteral("deleteActivity"));
    return new ActivityDetailFormGroup(texts.sectionDangerZone, {row}, m_desktop);
}
