/*
 * Shows one day's activities as a table, with overdue rows first, then the day's own, then undated
 * ones, and turns clicks, keys and drags into bloc events. New data enters through `setParams`,
 * which leads to `recompute` on the spot or on a worker. Both ways end in `finishRecompute`,
 * `buildRows` and `relayout`. The last of these stacks everything into `m_items` in logical
 * pixels, which painting, hit testing and scrolling all read. Edits do not touch the rows here:
 * they are sent to the bloc, and the rows change when new lists are handed in. Rows are remembered
 * by activity id wherever a rebuild may come in between, since indexes do not outlive one.
 */
#include "features/activities/presentation/widgets/activities_page/desktop_list_panel.h"

#include "app/theme/fade_level.h"
#include "core/async/latest_worker_answer.h"
#include "core/clock/clock.h"
#include "core/settings/date_format_helper.h"
#include "features/activities/domain/entities/activity_completion.h"
#include "features/activities/domain/entities/activity_exception_list.h"
#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/activities/presentation/utils/activity_completion_undo.h"
#include "features/activities/presentation/utils/activity_mutations.h"
#include "features/activities/presentation/utils/activity_visuals.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_overlay.h"
#include "features/activities/presentation/widgets/recurring_time_dialog.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/confetti_animation.h"
#include "shared/utils/easing.h"
#include "shared/utils/icon_names.h"
#include "shared/widgets/instant_pressed_feedback.h"
#include "shared/widgets/overlays/anchored_menu.h"
#include "shared/widgets/snackbar_utils.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <qcoro/qcorotask.h>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// The two insets make 16 px a side, 32 px in all. `sizeHint`, `tableWidth` and `fitColumns` each
// add or subtract that sum, so they must keep using the same one.
constexpr double kSideInset = 8;
// A row's box lies this far inside its row, on both sides.
constexpr double kBoxInset = 8;

// Cancelled leaves the switch for the grey at the end, which also serves a value outside the enum.
// With no default case, a compiler can warn when a new status is not handled.
QColor statusToneOf(ActivityStatus status, const AppColors &c) {
    switch (status) {
    case ActivityStatus::notStarted:
        return c.error;
    case ActivityStatus::inProgress:
        return c.accentBlue;
    case ActivityStatus::completed:
        return c.success;
    case ActivityStatus::cancelled:
        break;
    }
    return c.textSecondary;
}

// Critical shares the closing return with values outside the enum, so an unknown priority shows in
// the error colour rather than a quiet one.
QColor priorityToneOf(ActivityPriority priority, const AppColors &c) {
    switch (priority) {
    case ActivityPriority::low:
        return c.textSecondary;
    case ActivityPriority::medium:
        return c.warning;
    case ActivityPriority::high:
        return QColor::fromRgba(0xFFFFB366);
    case ActivityPriority::critical:
        break;
    }
    return c.error;
}

// A colour set on the activity wins over the colour of its type. The top byte is kept as alpha:
// 0x80FF0000 paints as a half-transparent red.
QColor typeColorOf(const Activity &a, const AppColors &c) {
    // Colours arrive from peers too: only the low 32 bits are a colour.
    if (a.colorValue()) return QColor::fromRgba(QRgb(quint32(*a.colorValue() & 0xFFFFFFFF)));
    switch (a.type()) {
    case ActivityType::habit:
        return c.success;
    case ActivityType::task:
        return c.accentOrange;
    case ActivityType::event:
        break;
    }
    return c.accentBlue;
}

// Time stamps and the check for today read the same clock that runs the hold timer, so replacing
// or moving that clock moves them all together.
QDateTime now() {
    return AnimationClock::instance().now();
}

} // namespace

// `bloc` may be null: then no mutation controller is made and the toggles, updates and moves send
// nothing. `settings` may be null too, in which case times fall back to a fixed format.
DesktopListPanel::DesktopListPanel(ActivitiesBloc *bloc, const SettingsBloc *settings, QWidget *parent)
    : KitWidget(parent), m_openDetail([](QWidget *context, const Activity &activity, QDateTime day) {
          showActivityDetailOverlay(context, activity, day);
      }),
      m_bloc(bloc), m_settings(settings) {
    setObjectName(QStringLiteral("DesktopListPanel"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Both fades share one handler. The captured pointer tells which of the two rows to repaint,
    // and the row is read at each tick because it changes while the controllers live on.
    for (AnimationController *fade : {&m_markIn, &m_markOut}) {
        const auto repaint = [this, fade] { updateRow(fade == &m_markIn ? m_markInRow : m_markOutRow); };
        connect(fade, &AnimationController::ticked, this, repaint);
        connect(fade, &AnimationController::finished, this, repaint);
    }
    // The check looks are keyed by activity id, so a running tween finds its row again after a
    // rebuild has moved it. An id no longer listed gives no index, and nothing is repainted.
    connect(&m_checkLooks, &KeyedTweens::frame, this, [this](const QString &id) { updateRow(indexOf(id)); });
    m_feedback = new InstantPressedFeedback(
        InstantPressedFeedback::Options{
            .onTap =
                [this] {
                    // The tap arrives some time after the release, and the rows may have been
                    // rebuilt by then, so the id is looked up afresh. Taking it out of `m_tapId`
                    // makes one release open at most one row.
                    const QString id = std::exchange(m_tapId, QString());
                    if (isShown(id)) open(m_rows[*indexOf(id)].activity);
                },
            .borderRadius = 8,
        },
        this);
    // The id is what finds the row to repaint, so it is cleared only after the repaint has been
    // asked for.
    connect(m_feedback, &InstantPressedFeedback::pressedChanged, this, [this](bool pressed) {
        updateRow(indexOf(m_highlightId));
        if (!pressed) m_highlightId.clear();
    });
    // The held row only grows during the pick-up, so its present rectangle also covers the smaller
    // one of the frame before. The 4 px margin takes in the smoothed edges.
    const auto repaintCarried = [this] {
        if (m_carried) QWidget::update(carriedRect().adjusted(-px(4), -px(4), px(4), px(4)).toAlignedRect());
    };
    connect(&m_pickUp, &AnimationController::ticked, this, repaintCarried);
    connect(&m_pickUp, &AnimationController::finished, this, repaintCarried);
    if (bloc) {
        m_mutations = new TimelineMutationController(
            *this, *bloc, AnimationClock::instance(), [this] { return showRecurringTimeDialog(this); },
            randomUuid, this);
    }
}

DesktopListPanel::~DesktopListPanel() = default;

// `isSharedWith` compares the lists' storage, not their contents, which costs the same for any
// length. A list built anew with equal contents therefore counts as changed. The day is compared
// with `m_day`, the day the rows were made for, which lags behind the parameters while a worker is
// busy.
void DesktopListPanel::setParams(Params params) {
    const bool same =
        m_computed && params.activities.isSharedWith(m_params.activities) &&
        params.exceptions.isSharedWith(m_params.exceptions) && params.tags.isSharedWith(m_params.tags) &&
        params.knowledgeItems.isSharedWith(m_params.knowledgeItems) && params.selectedDate == m_day;
    // Both comparisons need the old parameters, so they are made before the new ones are moved in.
    const bool spacing = params.bottomSpacing != m_params.bottomSpacing;
    m_params = std::move(params);
    if (!same) {
        recompute();
    } else if (spacing) {
        relayout();
    }
}

// Uses nothing but its arguments, so it can run on the worker as well as here. Without a day the
// sections stay empty and the caller has to compute them.
DesktopListPanel::Prepared DesktopListPanel::prepare(const QList<Activity> &activities,
                                                     const QList<ActivityException> &exceptions,
                                                     std::optional<QDate> day) {
    Prepared prepared{
        .facts = DesktopListFacts::of(activities, exceptions), .sections = {}, .activitiesById = {}};
    // The sections are computed from the facts made just above, so the facts must come first.
    if (day) prepared.sections = DesktopListSections::compute(activities, prepared.facts, *day);
    prepared.activitiesById.reserve(activities.size());
    for (const Activity &a : activities)
        prepared.activitiesById.insert(a.id(), a);
    return prepared;
}

// The lists are compared with those the facts were made from, not with the parameters before. A
// change of only the day or the tags thus keeps the facts and redoes the sections and rows alone.
void DesktopListPanel::recompute() {
    const bool newLists = !m_hasFacts || !m_factsActivities.isSharedWith(m_params.activities) ||
                          !m_factsExceptions.isSharedWith(m_params.exceptions);
    // Large new lists would hold the frame: the rows of the lists before stay until the worker
    // answers. The first lists have nothing shown before them and are made at once.
    if (newLists && m_hasFacts && m_params.activities.size() >= kWorkerThreshold) {
        prepareInWorker();
        return;
    }
    // From here on the answer is made at once, so a request still on its way for other lists must
    // not land on top of it later.
    m_preparation.supersede();
    m_preparingActivities = {};
    m_preparingExceptions = {};
    if (newLists) {
        Prepared prepared = prepare(m_params.activities, m_params.exceptions, std::nullopt);
        // Keeping the lists, rather than a flag, also keeps their storage alive, so a later list
        // cannot get the same address and pass for this one.
        m_factsActivities = m_params.activities;
        m_factsExceptions = m_params.exceptions;
        m_facts = std::move(prepared.facts);
        m_activitiesById = std::move(prepared.activitiesById);
        m_hasFacts = true;
    }
    // `prepare` was given no day above, so this one line serves both new lists and a mere change
    // of day.
    m_sections = DesktopListSections::compute(m_params.activities, m_facts, m_params.selectedDate);
    finishRecompute();
}

void DesktopListPanel::prepareInWorker() {
    // A change of the day, the tags or the spacing while these very lists are on their way is
    // taken when they arrive.
    if (m_preparation.isPending() && m_preparingActivities.isSharedWith(m_params.activities) &&
        m_preparingExceptions.isSharedWith(m_params.exceptions))
        return;
    // Remembered for two uses: the check above that spares a second request for the same lists,
    // and `acceptPrepared`, which records them as the lists the facts belong to.
    m_preparingActivities = m_params.activities;
    m_preparingExceptions = m_params.exceptions;
    const QDate day = m_params.selectedDate;
    // The lambda holds its own list copies, which share storage until one side is written to. The
    // worker therefore never reads `m_params`, which may change meanwhile. The day travels with
    // the request so that the answer can be matched against the day wanted on arrival.
    m_preparation.request(
        this,
        [activities = m_params.activities, exceptions = m_params.exceptions, day] {
            return prepare(activities, exceptions, day);
        },
        [this, day](Prepared prepared) { acceptPrepared(day, std::move(prepared)); });
}

// Facts and the id map do not depend on the day and are taken as they come. The sections do: if
// they were asked for the 3rd and the list has since moved to the 4th, they are computed again
// here for the 4th.
void DesktopListPanel::acceptPrepared(QDate day, Prepared prepared) {
    m_factsActivities = std::exchange(m_preparingActivities, {});
    m_factsExceptions = std::exchange(m_preparingExceptions, {});
    m_facts = std::move(prepared.facts);
    m_activitiesById = std::move(prepared.activitiesById);
    m_hasFacts = true;
    m_sections = day == m_params.selectedDate
                     ? std::move(prepared.sections)
                     : DesktopListSections::compute(m_params.activities, m_facts, m_params.selectedDate);
    finishRecompute();
}

// `m_day` moves on only here, together with the rows. While a worker is busy the old rows stay on
// screen, and a click on one of them still acts on the day it was shown for.
void DesktopListPanel::finishRecompute() {
    m_day = m_params.selectedDate;
    m_computed = true;
    ++m_recomputes;
    // Both maps must be filled before `buildRows`, because `makeRow` resolves tag and knowledge
    // ids through them.
    m_tagsById.clear();
    for (const Tag &tag : std::as_const(m_params.tags))
        m_tagsById.insert(tag.id(), tag);
    m_knowledgeById.clear();
    for (const KnowledgeItem &item : std::as_const(m_params.knowledgeItems))
        m_knowledgeById.insert(item.id(), item);
    buildRows(ShapedTexts::kept);
}

// Flattens an activity into the strings, tones and icon that painting needs, so a repaint does no
// lookups. Ids of tags, knowledge items or related activities that the maps do not hold are
// skipped without a trace in the preview.
DesktopListRow DesktopListPanel::makeRow(const Activity &a, const AppLocalizations &texts) const {
    const AppColors &c = colors();
    DesktopListRow row{.activity = a, .day = m_day};
    row.title = a.title();
    // The end time counts only beside a due time: 09:00 and 10:30 give "09:00 → 10:30", while an
    // end time alone leaves the label empty.
    if (a.dueTime()) {
        const QString locale = this->locale().name();
        auto format = [&](const QDateTime &time) {
            return m_settings ? DateFormattingX::formatTime(*m_settings, locale, time)
                              : time.toString(QStringLiteral("HH:mm"));
        };
        row.timeLabel = format(*a.dueTime());
        if (a.endTime()) row.timeLabel += QStringLiteral(" → ") + format(*a.endTime());
    }
    row.color = typeColorOf(a, c);
    const auto named = IconNames::iconFromName(a.iconName());
    row.icon = named.value_or(AppIcons::kDefaultActivity);
    row.namedIcon = named.has_value();
    // Completion is asked for the listed day, not read from the status, so a recurring activity
    // can be done on one day and open on another.
    row.isCompleted = ActivityCompletion::isActivityCompleted(a, m_day);
    row.statusLabel = ActivityVisuals::getStatusLabel(a.status(), texts);
    row.statusTone = statusToneOf(a.status(), c);
    row.priorityLabel = ActivityVisuals::getPriorityLabel(a.priority(), texts);
    row.priorityTone = priorityToneOf(a.priority(), c);
    QStringList names;
    for (const QString &id : a.knowledgeItemIds())
        if (const auto it = m_knowledgeById.constFind(id); it != m_knowledgeById.cend())
            names.append(it->title());
    row.knowledgePreview = DesktopListText::preview(names);
    names.clear();
    for (const QString &id : a.tagIds())
        if (const auto it = m_tagsById.constFind(id); it != m_tagsById.cend()) names.append(it->name());
    row.tagsPreview = DesktopListText::preview(names);
    names.clear();
    for (const QString &id : a.relatedActivityIds())
        if (const auto it = m_activitiesById.constFind(id); it != m_activitiesById.cend())
            names.append(it->title());
    row.relatedPreview = DesktopListText::preview(names);
    return row;
}

namespace {

// Everything a row's shaped texts are made from, besides the columns and the look.
QString shapedTextsKey(const DesktopListRow &row) {
    // The separator keeps neighbouring fields apart: without it, title "ab" with label "c" and
    // title "a" with label "bc" would give the same key and share the wrong texts.
    const QChar gap(0x1F);
    return QString::number(row.day.toJulianDay()) + gap + (row.isCompleted ? u'1' : u'0') + gap + row.title +
           gap + row.timeLabel + gap + row.knowledgePreview + gap + row.tagsPreview + gap +
           row.relatedPreview + gap + row.statusLabel + gap + row.priorityLabel;
}

} // namespace

// Makes the rows anew from `m_sections`. Unless told to keep them, it drops the shaped texts, as a
// change of theme, scale or language needs. Keyboard focus follows its activity to the new index,
// or is lost if that activity has gone.
void DesktopListPanel::buildRows(ShapedTexts shaped) {
    const QString focusedId =
        m_focusedRow >= 0 && m_focusedRow < m_rows.size() ? m_rows[m_focusedRow].activity.id() : QString();
    // By activity: a store change hands over new lists in which most rows read as they did.
    QHash<QString, std::pair<QString, DesktopListRow::Texts>> kept;
    // `m_rowTexts` is keyed by row index, so the texts must be tied to activity ids before the old
    // rows are cleared.
    if (shaped == ShapedTexts::kept)
        for (auto it = m_rowTexts.cbegin(); it != m_rowTexts.cend(); ++it)
            kept.insert(m_rows[it.key()].activity.id(), {shapedTextsKey(m_rows[it.key()]), it.value()});
    m_rows.clear();
    m_rowTexts.clear();
    m_rowSections.clear();
    const auto texts = l10n();
    // This order must match the one in `relayout`, which numbers its row items by counting through
    // the same three lists, and `noDateIndexOf`, which expects the undated rows last.
    const std::pair<const QList<Activity> *, Section> sections[] = {{&m_sections.overdue, Section::overdue},
                                                                    {&m_sections.today, Section::today},
                                                                    {&m_sections.noDate, Section::noDate}};
    for (const auto &[list, section] : sections) {
        for (const Activity &a : *list) {
            m_rows.append(makeRow(a, *texts));
            m_rowSections.append(section);
            if (kept.isEmpty()) continue;
            if (const auto it = kept.constFind(a.id()); it != kept.cend()) {
                if (it->first == shapedTextsKey(m_rows.last()))
                    m_rowTexts.insert(m_rows.size() - 1, it->second);
                // Taken out whether or not the texts still fitted. Once `kept` has run empty, the
                // remaining rows skip building a key.
                kept.erase(it);
            }
        }
    }
    m_focusedRow = focusedId.isEmpty() ? -1 : indexOf(focusedId).value_or(-1);
    // Hover, press and carry are row indexes and mean nothing after a rebuild. With `m_pressed`
    // empty, a hold timer still running finds no match and picks nothing up, and the coming
    // release opens nothing.
    m_hovered.reset();
    m_markInRow.reset();
    m_markOutRow.reset();
    m_markIn.stop();
    m_markOut.stop();
    m_pressed.reset();
    m_carried.reset();
    relayout();
}

// Stacks the items from the top down in logical pixels. Their tops must never decrease, as `rowAt`
// and `paintEvent` search them by halving. Nothing here depends on the widget's width, except the
// scroll range.
void DesktopListPanel::relayout() {
    const auto texts = l10n();
    const AppColors &c = colors();
    const AppTextTheme &t = theme().text;
    const bool isToday = m_day == now().date();
    m_items.clear();
    m_rowItems.clear();
    double y = 8;
    const double titleHeight = t.displaySmall.lineHeightPx();
    const QString title =
        isToday ? texts->today() : DateFormatHelper::format(m_day.startOfDay(), u"d MMMM", locale().name());
    m_items.append({ItemKind::title, y, titleHeight, title, c.textPrimary});
    y += titleHeight + 12;
    m_items.append({ItemKind::header, y, DesktopListHeaderRow::kHeight});
    y += DesktopListHeaderRow::kHeight;
    const double sectionHeight = t.titleSmall.lineHeightPx();
    int row = 0;
    // An empty section leaves neither a heading nor a gap. One with three rows takes 16, the
    // heading's height, 8 and three row heights.
    auto section = [&](const QList<Activity> &list, const QString &text, QColor color) {
        if (list.isEmpty()) return;
        y += 16;
        m_items.append({ItemKind::section, y, sectionHeight, text, color});
        y += sectionHeight + 8;
        // `row` runs on across the sections and so equals the index in `m_rows`: after two overdue
        // rows, the day's first row is number 2.
        for (qsizetype i = 0; i < list.size(); ++i, ++row) {
            // The size before the append is the index the new item is about to get, so these two
            // lines must stay in this order.
            m_rowItems.append(int(m_items.size()));
            m_items.append({ItemKind::row, y, DesktopListRow::kHeight, {}, {}, row});
            y += DesktopListRow::kHeight;
        }
    };
    section(m_sections.overdue, texts->overdue(), c.error);
    section(m_sections.today, isToday ? texts->today() : texts->thisDay(), c.textPrimary);
    section(m_sections.noDate, texts->noDate(), c.textPrimary);
    if (m_sections.isEmpty()) {
        y += 40;
        const double height = t.bodyMedium.lineHeightPx();
        m_items.append({ItemKind::empty, y, height, texts->noActivities(), c.textTertiary});
        y += height;
    }
    m_height = y + m_params.bottomSpacing + 12;
    setHorizontalOffset(m_horizontalOffset);
    updateGeometry();
    // Without a layout in the parent nobody asks for `heightForWidth`, so the panel gives itself
    // its new height.
    if (parentWidget() && parentWidget()->layout() == nullptr) resize(width(), heightForWidth(width()));
    QWidget::update();
}

// The width plays no part because rows do not wrap. Rounding up keeps a last fraction of a pixel
// from being cut off.
int DesktopListPanel::heightForWidth(int) const {
    return qCeil(px(m_height));
}

// Asks for the width of the default columns with their full title, not of the columns fitted to
// the present width. Otherwise a narrowed list would go on asking for a narrow width.
QSize DesktopListPanel::sizeHint() const {
    return QSize(ipx(DesktopListColumns().boxWidth() + 2 * (kSideInset + kBoxInset)), heightForWidth(0));
}

// In widget pixels, and at least as wide as the widget, so rows and their hairlines fill a view
// wider than the columns need.
double DesktopListPanel::tableWidth() const {
    return std::max(double(width()), px(m_columns.boxWidth() + 2 * (kSideInset + kBoxInset)));
}

double DesktopListPanel::horizontalRange() const {
    return std::max(0.0, tableWidth() - width());
}

// Also called with the unchanged offset after a change of size. Widget 600 and table 1000 give a
// range of 400, so an offset of 450 becomes 400; at width 700 the range is 300 and the offset
// drops with it. The signal is sent for a new range even where the offset stays, but only a new
// offset needs a repaint here.
void DesktopListPanel::setHorizontalOffset(double offset) {
    const double range = horizontalRange();
    const double clamped = std::clamp(offset, 0.0, range);
    if (clamped == m_horizontalOffset && range == m_horizontalRange) return;
    if (clamped != m_horizontalOffset) QWidget::update();
    m_horizontalOffset = clamped;
    m_horizontalRange = range;
    emit horizontalScrollChanged();
}

// In widget pixels, already moved by the sideways scroll. An index without a row gives an empty
// rectangle.
QRectF DesktopListPanel::rowRect(int index) const {
    if (index < 0 || index >= m_rowItems.size()) return {};
    const Item &item = m_items[m_rowItems[index]];
    return QRectF(px(kSideInset) - m_horizontalOffset, px(item.top), tableWidth() - px(2 * kSideInset),
                  px(item.height));
}

// For an index without a row the insets turn the empty rectangle into one of negative width, which
// `isEmpty` still reports as empty. `cellRect` relies on that.
QRectF DesktopListPanel::rowBox(int index) const {
    return rowRect(index).adjusted(px(kBoxInset), 0, -px(kBoxInset), 0);
}

QRectF DesktopListPanel::cellRect(int index, DesktopListRow::Cell cell) const {
    const QRectF box = rowBox(index);
    if (box.isEmpty()) return {};
    const QRectF logical = m_columns.cellRect(cell);
    return QRectF(box.topLeft() + logical.topLeft() * scale(), logical.size() * scale());
}

// With tops at 100 and 140, a y of 120 finds the item at 140 and steps back to the one at 100. The
// gaps around headings are ruled out by the item's height, and the strips beside the rows by the
// last check.
std::optional<int> DesktopListPanel::rowAt(QPointF point) const {
    const double y = point.y() / scale();
    // Items are in order of their tops: the last one starting at or above y.
    const auto it = std::upper_bound(m_items.cbegin(), m_items.cend(), y,
                                     [](double value, const Item &item) { return value < item.top; });
    if (it == m_items.cbegin()) return std::nullopt;
    const Item &item = *(it - 1);
    if (item.kind != ItemKind::row || y >= item.top + item.height) return std::nullopt;
    if (!rowRect(item.row).contains(point)) return std::nullopt;
    return item.row;
}

QStringList DesktopListPanel::headings() const {
    QStringList texts;
    for (const Item &item : m_items)
        if (item.kind == ItemKind::title || item.kind == ItemKind::section || item.kind == ItemKind::empty)
            texts.append(item.text);
    return texts;
}

std::optional<int> DesktopListPanel::indexOf(const QString &id) const {
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].activity.id() == id) return i;
    return std::nullopt;
}

bool DesktopListPanel::isShown(const QString &id) const {
    return isVisible() && indexOf(id).has_value();
}

bool DesktopListPanel::isTimelineShown() const {
    return isVisible();
}

// The reference points into the id map, or at the argument when the id is unknown. It must be
// copied if it is to outlive a rebuild of that map or the argument itself.
const Activity &DesktopListPanel::stored(const Activity &shown) const {
    const auto it = m_activitiesById.constFind(shown.id());
    return it != m_activitiesById.cend() ? *it : shown;
}

// Undated rows come last, so their own index is what remains after the other two sections: with 2
// overdue and 3 for the day, row 6 is undated row 1. Any other row gives -1.
int DesktopListPanel::noDateIndexOf(int row) const {
    if (row < 0 || row >= m_rowSections.size() || m_rowSections[row] != Section::noDate) return -1;
    return row - int(m_sections.overdue.size() + m_sections.today.size());
}

// Moves the row focus as well as scrolling, but does not take the widget's keyboard focus. Returns
// false, changing nothing, when the activity is not listed.
bool DesktopListPanel::revealActivity(const QString &id) {
    const auto index = indexOf(id);
    if (!index) return false;
    m_focusedRow = *index;
    const QRect rect = rowRect(*index).toAlignedRect();
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w)) {
            area->ensureWidgetVisible(this, 0, 0);
            const QPoint inContent = mapTo(area->widget(), rect.center());
            // The margin is counted from the row's centre: with a 40 px row the centre stays 40 px
            // from the edge, so the whole row shows and another 20 px beyond it.
            area->ensureVisible(inContent.x(), inContent.y(), 0, rect.height());
            break;
        }
    }
    QWidget::update();
    return true;
}

// From 0 for unchecked to 1 for checked. The row's own state stands in where no tween has a value
// for the activity.
double DesktopListPanel::checkLook(int row) const {
    if (row < 0 || row >= m_rows.size()) return 0;
    return m_checkLooks.value(m_rows[row].activity.id(), m_rows[row].isCompleted ? 1.0 : 0.0);
}

bool DesktopListPanel::isRowPressed(int row) const {
    return m_feedback->isPressed() && row >= 0 && row < m_rows.size() &&
           m_rows[row].activity.id() == m_highlightId;
}

double DesktopListPanel::carriedScale() const {
    return 1 + 0.05 * Easing::kEaseInOut(m_pickUp.value());
}

// Follows the pointer up and down only, staying in its column sideways, and grows about its
// centre: a row of 800 by 40 ends at 840 by 42, which is 20 px more left and right and 1 px above
// and below.
QRectF DesktopListPanel::carriedRect() const {
    if (!m_carried) return {};
    const QRectF home = rowRect(*m_carried);
    const QRectF carried(home.left(), m_carryY - home.height() / 2, home.width(), home.height());
    const double grow = carriedScale();
    return QRectF(carried.center() - QPointF(carried.width(), carried.height()) * grow / 2,
                  carried.size() * grow);
}

// The id is set before the press because the handler of `pressedChanged` repaints the row it
// names. The row highlighted before is looked up first, while its id is still known.
void DesktopListPanel::pressRow(const QString &id, QPointF globalPosition) {
    const auto previous = indexOf(m_highlightId);
    m_highlightId = id;
    if (previous) updateRow(previous);
    m_feedback->press(globalPosition);
    updateRow(indexOf(id));
}

void DesktopListPanel::cancelPress() {
    if (m_feedback->isPressed()) m_feedback->cancel();
}

// Completed rows keep their mark whatever the pointer does. For the others, the fade that names
// the row decides, and a row in neither fade shows no mark.
double DesktopListPanel::markShown(int row) const {
    if (row < 0 || row >= m_rows.size()) return 0;
    if (m_rows[row].isCompleted) return 1;
    if (m_markInRow == row) return m_markIn.value();
    if (m_markOutRow == row) return m_markOut.value();
    return 0;
}

void DesktopListPanel::fadeMarks(std::optional<int> from, std::optional<int> to) {
    // Each fade starts where that row's mark stands now, so a quick back-and-forth does not jump.
    const double fromShown = from ? markShown(*from) : 0;
    // Both values must be read before either controller is set, since `markShown` reads those same
    // controllers. If the pointer returns to a row whose mark has faded out to 0.6, that row's
    // fade in starts at 0.6.
    const double toShown = to ? markShown(*to) : 0;
    m_markOutRow = from;
    m_markOut.setValue(fromShown);
    if (from) m_markOut.reverse();
    m_markInRow = to;
    m_markIn.setValue(toShown);
    if (to) m_markIn.forward(false);
}

// Texts are shaped when a row is first painted and kept by row index. The reference holds only
// until the next call, which may clear or enlarge the cache, so use it at once.
const DesktopListRow::Texts &DesktopListPanel::rowTexts(int row) const {
    if (const auto it = m_rowTexts.constFind(row); it != m_rowTexts.cend()) return *it;
    if (m_rowTexts.size() >= 512) m_rowTexts.clear();
    return *m_rowTexts.insert(row, m_rows[row].layOut(*this, m_columns));
}

// Takes an optional so that callers can pass on a missing hover or an unknown id as it is. The 2
// px margin covers smoothed edges and fractions at the row's border.
void DesktopListPanel::updateRow(std::optional<int> index) {
    if (index) QWidget::update(rowRect(*index).adjusted(-2, -2, 2, 2).toAlignedRect());
}

void DesktopListPanel::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF exposed = event->rect();
    const double s = scale();
    const AppTextTheme &t = theme().text;
    const double left = px(kSideInset) - m_horizontalOffset;
    const double width = tableWidth() - px(2 * kSideInset);
    // Only the items that meet the exposed band are painted.
    const double top = exposed.top() / s;
    auto it = std::upper_bound(m_items.cbegin(), m_items.cend(), top,
                               [](double value, const Item &item) { return value < item.top; });
    // The search finds the first item starting below the band's top. The one before it may still
    // reach into the band, so the loop starts there.
    if (it != m_items.cbegin()) --it;
    for (; it != m_items.cend() && px(it->top) <= exposed.bottom(); ++it) {
        const Item &item = *it;
        const QRectF rect(left, px(item.top), width, px(item.height));
        switch (item.kind) {
        case ItemKind::title:
            painter.setFont(fontFor(t.displaySmall.withWeight(800)));
            painter.setPen(item.color);
            painter.drawText(rect.adjusted(px(8), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, item.text);
            break;
        case ItemKind::header:
            DesktopListHeaderRow::paint(painter, *this, m_columns,
                                        rect.adjusted(px(kBoxInset), 0, -px(kBoxInset), 0));
            break;
        case ItemKind::section:
            painter.setFont(fontFor(t.titleSmall.withWeight(700)));
            painter.setPen(item.color);
            painter.drawText(rect.adjusted(px(8), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, item.text);
            break;
        // Centred in the widget's width rather than the table's, so the message stays in the
        // middle of the view when the columns are scrolled sideways.
        case ItemKind::empty:
            painter.setFont(fontFor(t.bodyMedium));
            painter.setPen(item.color);
            painter.drawText(QRectF(0, rect.top(), this->width(), rect.height()), Qt::AlignCenter, item.text);
            break;
        case ItemKind::row: {
            // While a row is held, its old place stays empty but for the hairline; the row itself
            // is painted after the loop so that it lies over its neighbours.
            if (m_carried == item.row) {
                DesktopListPaint::bottomHairline(painter, *this, rect);
                break;
            }
            const bool hovered = m_hovered == item.row && !m_carried;
            // The box ends 1 px above the row's bottom edge, leaving that pixel to the hairline.
            const QRectF box = rect.adjusted(px(kBoxInset), 0, -px(kBoxInset), -1);
            m_rows[item.row].paint(painter, *this, m_columns, rowTexts(item.row), box, hovered,
                                   markShown(item.row), checkLook(item.row),
                                   hasFocus() && m_keyboardFocus && m_focusedRow == item.row);
            // Painted after the row, so the press effect lies over its background and texts.
            if (isRowPressed(item.row)) m_feedback->paint(painter, box, this);
            DesktopListPaint::bottomHairline(painter, *this, rect);
            break;
        }
        }
    }
    if (m_carried) {
        // The held row follows the pointer, see-through, growing to 105 % as it is picked up.
        const QRectF home = rowRect(*m_carried);
        // Left at its normal size, because the painter's scale does the growing and the shaped
        // texts grow along with it. The outcome must cover the same area as `carriedRect`, which
        // the pick-up animation repaints.
        QRectF carried(home.left(), m_carryY - home.height() / 2, home.width(), home.height());
        const double grow = carriedScale();
        painter.save();
        painter.setOpacity(0.9);
        // Moving the centre to the origin, scaling, then moving it back keeps the row centred on
        // the pointer while it grows.
        painter.translate(carried.center());
        painter.scale(grow, grow);
        painter.translate(-carried.center());
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors().surface);
        painter.drawRoundedRect(carried, px(8), px(8));
        m_rows[*m_carried].paint(painter, *this, m_columns, rowTexts(*m_carried),
                                 carried.adjusted(px(kBoxInset), 0, -px(kBoxInset), 0), true, 1.0,
                                 checkLook(*m_carried), false);
        painter.restore();
    }
}

void DesktopListPanel::mouseMoveEvent(QMouseEvent *event) {
    if (m_carried) {
        const double previous = m_carryY;
        m_carryY = event->position().y();
        const double h = rowRect(*m_carried).height();
        // The band covers both the old and the new place: from y 100 to 130 with a 40 px row it
        // runs from 60 to 170. One full row height on each side leaves room for the enlarged row.
        QWidget::update(
            QRectF(0, std::min(previous, m_carryY) - h, width(), std::abs(previous - m_carryY) + 2 * h)
                .toAlignedRect());
        return;
    }
    // Once the pointer has moved this far it counts as a drag rather than a hold, so the pending
    // pick-up and the highlight are both given up.
    if (m_pressed &&
        (event->position() - m_pressPosition).manhattanLength() > QApplication::startDragDistance()) {
        m_holdTimer = Subscription();
        cancelPress();
    }
    const auto hovered = rowAt(event->position());
    if (hovered != m_hovered) {
        updateRow(m_hovered);
        fadeMarks(m_hovered, hovered);
        m_hovered = hovered;
        updateRow(m_hovered);
    }
}

void DesktopListPanel::leaveEvent(QEvent *) {
    // The held row goes on following the pointer outside the widget, so its hover state is left
    // alone until it is dropped.
    if (m_carried) return;
    updateRow(m_hovered);
    fadeMarks(m_hovered, std::nullopt);
    m_hovered.reset();
}

// Notes which row and cell were pressed. Menus open right here, whereas the check box, the status
// and opening the row wait for the release and act on what was noted.
void DesktopListPanel::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    const auto index = rowAt(event->position());
    m_pressed = index;
    m_pressConsumed = false;
    m_pressPosition = event->position();
    m_pressedCell = DesktopListRow::Cell::none;
    if (!index) return;
    m_focusedRow = *index;
    // The focus mark is painted only after a key press, so a click takes it away while still
    // moving the focused row.
    m_keyboardFocus = false;
    const DesktopListRow &row = m_rows[*index];
    // In the box's logical pixels, where the cells are painted.
    const QPointF inRow = (event->position() - rowBox(*index).topLeft()) / scale();
    DesktopListRow::Cell cell = m_columns.cellAt(inRow.x());
    // The check box takes clicks only while it is shown; hidden, a click there opens the row.
    const bool markShown = m_hovered == *index || row.isCompleted;
    // The target is 3 logical px larger on each side than the box that is drawn. It overrides the
    // column found from x alone, because the mark also has limits above and below.
    if (markShown && DesktopListColumns::markRect().adjusted(-3, -3, 3, 3).contains(inRow))
        cell = DesktopListRow::Cell::mark;
    m_pressedCell = cell;
    // Copied because `row` refers into `m_rows`, while the hold timer needs the id later, when the
    // rows may be others.
    const QString id = row.activity.id();
    const QPoint global = event->globalPosition().toPoint();
    // The menus open on the press, at the pointer; the row does not open for that click.
    switch (cell) {
    case DesktopListRow::Cell::time:
        // Set before the menu opens, so a release from then on does nothing more and no hold is
        // started below.
        m_pressConsumed = true;
        openTimeMenu(id, global);
        break;
    case DesktopListRow::Cell::knowledge:
        m_pressConsumed = true;
        openKnowledgeMenu(id, global);
        break;
    case DesktopListRow::Cell::tags:
        m_pressConsumed = true;
        openTagsPicker(id, global);
        break;
    // These two act on release and show no highlight on the row, since it is not going to open.
    case DesktopListRow::Cell::mark:
    case DesktopListRow::Cell::status:
        break;
    default:
        pressRow(id, event->globalPosition());
        break;
    }
    // Only undated rows can be put in another order, so a hold on any other row does nothing
    // special.
    if (!m_pressConsumed && noDateIndexOf(*index) >= 0) {
        m_holdTimer = AnimationClock::instance().singleShot(500ms, this, [this, id] {
            const auto held = indexOf(id);
            // A rebuild in the meantime has cleared `m_pressed`, and a press on another row has
            // changed it. In both cases this hold is void.
            if (!held || m_pressed != held) return;
            // The hold won: no highlight, no open.
            cancelPress();
            m_carried = held;
            m_carryY = rowRect(*held).center().y();
            m_pressConsumed = true;
            m_pickUp.setValue(0);
            m_pickUp.forward();
            QWidget::update();
        });
    }
    updateRow(index);
}

// The hold timer is ended first, so a short click can no longer turn into a pick-up. A held row is
// dropped wherever the pointer is; otherwise the release counts only over the row that was
// pressed.
void DesktopListPanel::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    m_holdTimer = Subscription();
    if (m_carried) {
        dropCarried(event->position().y());
        m_pressed.reset();
        return;
    }
    const auto pressed = std::exchange(m_pressed, std::nullopt);
    updateRow(pressed);
    if (!pressed || m_pressConsumed || rowAt(event->position()) != pressed) {
        cancelPress();
        return;
    }
    // A copy, because the calls below hand the activity on and a rebuild would take the row away
    // under a reference.
    const Activity shown = m_rows[*pressed].activity;
    switch (m_pressedCell) {
    case DesktopListRow::Cell::mark:
        toggleComplete(shown);
        break;
    case DesktopListRow::Cell::status:
        toggleInProgress(shown);
        break;
    default:
        // The highlight stays its 110 ms; the row opens 40 ms after the release.
        m_tapId = shown.id();
        m_feedback->release();
        break;
    }
}

void DesktopListPanel::dropCarried(double y) {
    // Read before `m_carried` is cleared. It is -1 when the row is not an undated one, and then
    // the drop changes nothing.
    const int from = noDateIndexOf(*m_carried);
    m_carried.reset();
    m_pickUp.stop();
    QWidget::update();
    if (from < 0) return;
    // The drop slot is the undated row boundary nearest the pointer, counted before the removal.
    const int first = int(m_sections.overdue.size() + m_sections.today.size());
    // With row centres at 100, 140 and 180, a drop at 150 gives slot 2, between the second and
    // third row. Dragging the first row there makes it the second, since its own removal moves the
    // others up by one.
    int to = 0;
    for (int i = 0; i < m_sections.noDate.size(); ++i)
        if (y > rowRect(first + i).center().y()) to = i + 1;
    moveUndated(from, to);
}

// `to` is a slot counted with the moved row still in place. No order back from `reorderNoDate`
// means there is nothing to send.
void DesktopListPanel::moveUndated(int from, int to) {
    const auto order = DesktopListSections::reorderNoDate(m_params.activities, m_sections.noDate, from, to);
    if (order && isVisible() && m_bloc) m_bloc->add(ReorderActivitiesEvent{*order});
}

void DesktopListPanel::wheelEvent(QWheelEvent *event) {
    // Touchpads report pixels, which are taken as they are. A usual wheel notch reports 120 and
    // becomes 60 px.
    const QPoint delta = event->pixelDelta().isNull() ? event->angleDelta() / 2 : event->pixelDelta();
    const bool sideways = std::abs(delta.x()) > std::abs(delta.y()) || event->modifiers() & Qt::ShiftModifier;
    // An ignored event goes on to the parent, which is how up and down scrolling still reaches the
    // scroll area around the panel.
    if (!sideways || tableWidth() <= width()) {
        event->ignore();
        return;
    }
    // Positive deltas move the contents right, hence the minus: with Shift, one notch down gives
    // -60 and moves the view 60 px further along. The y value is used only when x is 0.
    setHorizontalOffset(m_horizontalOffset - (delta.x() != 0 ? delta.x() : delta.y()));
    event->accept();
}

void DesktopListPanel::keyPressEvent(QKeyEvent *event) {
    m_keyboardFocus = true;
    const int count = int(m_rows.size());
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (count == 0) break;
        const int step = event->key() == Qt::Key_Up ? -1 : 1;
        if (ctrl) {
            const int from = noDateIndexOf(m_focusedRow);
            // Slots are counted before the removal, so one step down needs `from + 2`: undated row
            // 1 goes to slot 3 and ends as row 2. One step up is slot `from - 1`.
            if (from >= 0) moveUndated(from, step < 0 ? from - 1 : from + 2);
            return;
        }
        updateRow(m_focusedRow);
        // Without a focused row, Down starts at the first and Up at the last. Otherwise the focus
        // stops at either end instead of wrapping round.
        m_focusedRow =
            m_focusedRow < 0 ? (step > 0 ? 0 : count - 1) : std::clamp(m_focusedRow + step, 0, count - 1);
        revealActivity(m_rows[m_focusedRow].activity.id());
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The same feedback as a click: the highlight, then the open.
        if (m_focusedRow >= 0 && m_focusedRow < count && !event->isAutoRepeat()) {
            // Press and release follow each other at once, and the feedback's tap then opens the
            // row through `m_tapId`. Auto-repeat is left out so that a held key does not open it
            // again and again.
            const QString id = m_rows[m_focusedRow].activity.id();
            pressRow(id, mapToGlobal(rowRect(m_focusedRow).center()));
            m_tapId = id;
            m_feedback->release();
        }
        return;
    case Qt::Key_Space:
        if (m_focusedRow >= 0 && m_focusedRow < count) toggleComplete(m_rows[m_focusedRow].activity);
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        setHorizontalOffset(m_horizontalOffset + (event->key() == Qt::Key_Left ? -px(80) : px(80)));
        return;
    default:
        break;
    }
    KitWidget::keyPressEvent(event);
}

void DesktopListPanel::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    fitColumns();
    // Needed even when the columns stay as they were: the scroll range also depends on the
    // widget's width, so the old offset may now lie beyond it.
    setHorizontalOffset(m_horizontalOffset);
}

// Rows carry colours and shaped texts made for the former look, so they are built again without
// keeping any texts. Before the first lists there is nothing to rebuild.
void DesktopListPanel::environmentChanged() {
    KitWidget::environmentChanged();
    fitColumns();
    if (m_computed) buildRows();
}

void DesktopListPanel::fitColumns() {
    // The fit works in logical pixels: a widget 1032 px wide at scale 1 offers 1000 px for the
    // box, and the view's edge lies 16 px beyond it.
    const DesktopListColumns fitted =
        DesktopListColumns::fitting(width() / scale() - 2 * (kSideInset + kBoxInset), kSideInset + kBoxInset);
    if (fitted == m_columns) return;
    m_columns = fitted;
    // The texts were laid out for the old column widths. This has to come before the next paint,
    // which would otherwise reuse them.
    m_rowTexts.clear();
    setHorizontalOffset(m_horizontalOffset);
    QWidget::update();
}

// Status and priority labels are stored in the rows as finished text, so a new language needs new
// rows, not just a repaint.
void DesktopListPanel::retranslate() {
    if (m_computed) buildRows();
}

// Actions

void DesktopListPanel::open(const Activity &shown) {
    if (m_openDetail) m_openDetail(this, shown, m_day.startOfDay());
}

// Hides the `update` of QWidget, which is why repaints in this class are written
// `QWidget::update`. Nothing is sent while the panel is hidden.
void DesktopListPanel::update(const Activity &before, const Activity &after) {
    if (isVisible() && m_bloc) m_bloc->add(UpdateActivityEvent{{.before = before, .after = after}});
}

void DesktopListPanel::toggleInProgress(const Activity &shown) {
    if (!m_bloc) return;
    if (ActivityCompletion::isActivityCompleted(shown, m_day)) return;
    // Any state other than in progress moves to in progress, so a cancelled activity starts again
    // too. Those completed on this day were turned away above.
    const ActivityStatus next = shown.status() == ActivityStatus::inProgress ? ActivityStatus::notStarted
                                                                             : ActivityStatus::inProgress;
    if (!shown.isRecurring()) {
        const Activity &before = stored(shown);
        update(before, before.copyWith({.status = next, .updatedAt = now()}));
        return;
    }
    // For a recurring activity the new status is saved as an exception for this day alone, leaving
    // the series as it is. The pointer is null when the day has no exception yet, and refers into
    // `m_params`, so it is used up right here.
    const ActivityException *existing =
        ActivityExceptionList::findForActivity(m_params.exceptions, shown, m_day);
    m_bloc->add(SaveActivityExceptionEvent{ActivityExceptionEdit::of(
        existing,
        ActivityMutations::occurrenceStatusException(shown, m_day, existing, next, now(), randomUuid))});
}

// Whether this completes or reopens is judged from the stored activity, not from the row shown.
// Confetti plays only on completing, and each toggle offers an undo.
void DesktopListPanel::toggleComplete(const Activity &shown) {
    if (!m_bloc) return;
    const Activity before = stored(shown);
    const bool wasCompleted = ActivityCompletion::isActivityCompleted(before, m_day);
    if (!wasCompleted) ConfettiAnimation::play(window());
    Activity written =
        ActivityMutations::toggleActivityCompletion(m_params.activities, !wasCompleted, m_day, shown, now());
    // `written` is copied into the change here and moved into the event just below, so the two
    // statements cannot trade places.
    ActivityCompletionUndo::Change change{before, written, m_day};
    m_bloc->add(UpdateActivityEvent{{.before = before, .after = std::move(written)},
                                    ActivityCompletionUndo::notingStored(change)});
    // The undo may be pressed after this panel has gone, so the callback holds the bloc and its
    // own copy of the change and never `this`. The bloc must outlive the snackbar.
    ActivitiesBloc *bloc = m_bloc;
    // Undo puts back what was there, whatever the toggle wrote, on the current version so later
    // edits stay.
    SnackbarUtils::showUndoSnackbar(
        this, shown.title(),
        [bloc, change = std::move(change)] {
            ActivityCompletionUndo::whenToggleLoaded(*bloc, change, [bloc, change] {
                // Read from the bloc's state when the callback runs, not when the snackbar was
                // made, so edits made in between are part of what is reverted from.
                const Activity current =
                    loadedCopyOf(loadedActivities(bloc->state()), change.before.id(), change.before);
                bloc->add(UpdateActivityEvent{
                    {.before = current, .after = ActivityCompletionUndo::revert(current, change, now())}});
            });
        },
        colors().accentOrange, {});
}
