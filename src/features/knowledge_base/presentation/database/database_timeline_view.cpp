/*
 * Draws a database block's dated rows as pills on a sideways-scrolling time axis, with the undated
 * rows and a "New page" entry in a tray below it. A new block, new texts, a resize, a theme change
 * and the minute tick lead to relayout(), which places the rows, wraps the tray, rebuilds the
 * keyboard order and clamps the scroll offset. Painting, hit-testing and the focus ring read that
 * stored result, so it must be current before they run. Clicks and keys do not edit the block;
 * they are handed out through callbacks that may be unset.
 */
#include "features/knowledge_base/presentation/database/database_timeline_view.h"

#include "app/theme/fade_level.h"
#include "core/clock/clock.h"
#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/time_format_x.h"
#include "features/knowledge_base/domain/database/database_row_operations.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/knowledge_base/presentation/database/child_page_actions.h"
#include "features/knowledge_base/presentation/database/db_cell_painter.h"
#include "shared/animations/stepped_pulse.h"
#include "shared/utils/hairline.h"
#include "shared/utils/icon_names.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/timeline/axis/timeline_axis_separator.h"
#include "shared/widgets/timeline/block/timeline_pill_card.h"
#include "shared/widgets/timeline/grid/timeline_grid_painter.h"
#include "shared/widgets/timeline/grid/vertical_lines_overlay_painter.h"
#include "shared/widgets/timeline/now/now_line_vertical.h"
#include "shared/widgets/timeline/timeline_metrics.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// Logical pixels from the top of the axis. Pills start under the band, one lane below another:
// lane 2 begins at 70 + 2 * 38 = 146.
constexpr double kBandTop = 20;
constexpr double kBandBottom = 70;
constexpr double kLaneHeight = 38;
// The lines of the activities timeline: day lines a little stronger than hour lines.
constexpr double kDayLineAlpha = 0.8;
constexpr double kHourLineAlpha = 0.6;
constexpr double kFocusRingWidth = 1.5;
// Room kept between a focused pill and the view's edge when it is scrolled into view.
constexpr double kRevealMargin = 24;

} // namespace

DatabaseTimelineView::DatabaseTimelineView(KnowledgeBloc &knowledge, SettingsBloc *settings, Clock &clock,
                                           DatabaseTexts texts, Callbacks callbacks, QWidget *parent)
    : KitWidget(parent), m_knowledge(knowledge), m_settings(settings), m_clock(clock),
      m_texts(std::move(texts)), m_callbacks(std::move(callbacks)), m_now(clock.now()) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The tray wraps, so the height follows from the width; the fixed policy keeps the layout from
    // stretching the view beyond it.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The keyboard can bring focus here, a click does not, so clicking a pill leaves the focus
    // where it was.
    setFocusPolicy(Qt::TabFocus);
    m_pulse = new SteppedPulse(NowLinePulse::kPeriod, NowLinePulse::kSteps, this);
    // A step of the pulse changes the current-time line alone.
    connect(m_pulse, &SteppedPulse::frame, this,
            [this] { update(nowLineRect().toAlignedRect().adjusted(-1, 0, 1, 0)); });
    // Settings are optional. A change in them can affect the hour labels but no positions, so
    // relabelling is enough.
    if (m_settings) connect(m_settings, &StateHolder::stateChanged, this, [this] { relabel(); });
    // The index points into the state's own list of items, so it must not be used once the state
    // has changed. It is rebuilt at the next lookup.
    connect(&m_knowledge, &StateHolder::stateChanged, this, [this] { m_pageIndexValid = false; });
    scheduleTick();
}

DatabaseTimelineView::~DatabaseTimelineView() = default;

// Each shot arms the next one, which keeps the current-time line moving minute by minute.
void DatabaseTimelineView::scheduleTick() {
    m_tick = m_clock.singleShot(std::chrono::seconds(60), this, [this] {
        m_now = m_clock.now();
        // A full relayout, not just a repaint: after midnight "today" is another date, and day
        // offsets, lanes and labels all count from it.
        relayout();
        scheduleTick();
    });
}

bool DatabaseTimelineView::isPulsing() const {
    return m_pulse->isRunning();
}

void DatabaseTimelineView::showEvent(QShowEvent *event) {
    KitWidget::showEvent(event);
    m_pulse->start();
    // Tried here because the call does nothing while the view is hidden, and the first resize may
    // come before the first show.
    scrollToTodayOnce();
}

void DatabaseTimelineView::hideEvent(QHideEvent *event) {
    KitWidget::hideEvent(event);
    m_pulse->stop();
}

void DatabaseTimelineView::setBlock(DatabaseBlockPtr block) {
    // A null block is accepted: relayout() then refreshes the labels and stops, and painting and
    // input leave early.
    m_block = std::move(block);
    relayout();
}

void DatabaseTimelineView::setTexts(DatabaseTexts texts) {
    m_texts = std::move(texts);
    relayout();
}

void DatabaseTimelineView::environmentChanged() {
    KitWidget::environmentChanged();
    relayout();
}

double DatabaseTimelineView::dayWidth() const {
    return px(TimelineMetrics::kDayWidth);
}

double DatabaseTimelineView::contentWidth() const {
    // The 1 is today itself: 30 days before and 60 after make 91 day columns.
    return (m_placement.daysBefore + m_placement.daysAfter + 1) * dayWidth();
}

double DatabaseTimelineView::areaHeight() const {
    return px(m_placement.areaHeight());
}

QString DatabaseTimelineView::hourLabel(int hour) const {
    // The 24-hour form serves as long as there are no settings or they have not loaded yet.
    TimeFormat format = TimeFormat::h24;
    if (m_settings) {
        if (const auto *loaded = std::get_if<SettingsLoaded>(&m_settings->state()))
            format = loaded->settings.timeFormat();
    }
    return hourAxisLabel(format, hour, l10n()->localeName());
}

QString DatabaseTimelineView::titleFor(const DbRow &row) const {
    // The linked page's current title wins over the copy cached in the row; the prompt text
    // appears when both are empty.
    if (const auto *page = pageOf(row); page && !page->title().isEmpty()) return page->title();
    return row.cachedTitle().isEmpty() ? m_texts.enterTitle : row.cachedTitle();
}

// Null means the row has no page, the pages are not loaded, or the id is unknown. The pointer
// belongs to the bloc's state, so use it at once and do not store it.
const KnowledgeItem *DatabaseTimelineView::pageOf(const DbRow &row) const {
    if (!row.pageId() || row.pageId()->isEmpty()) return nullptr;
    const auto *loaded = std::get_if<KnowledgeLoaded>(&m_knowledge.state());
    if (!loaded) return nullptr;
    // One index per list of pages, not a search per pill.
    if (!m_pageIndexValid) {
        m_pageIndex.clear();
        for (const auto &item : loaded->items)
            m_pageIndex.insert(item.id(), &item);
        m_pageIndexValid = true;
    }
    return m_pageIndex.value(*row.pageId());
}

void DatabaseTimelineView::relabel() {
    m_hourLabels.clear();
    for (int h = 0; h < 24; ++h)
        m_hourLabels.append(hourLabel(h));
    // Day names are cached by their offset from today, and depend on font and language too. After
    // midnight offset 1 means another date, so the old names cannot stay.
    m_dayNames.clear();
    update();
}

void DatabaseTimelineView::relayout() {
    // Comes before the block test, so the labels are up to date even while there is no block.
    relabel();
    if (!m_block) return;
    m_placement = DbTimelinePlacement::place(*m_block, m_now.date());
    // The tray under the axis: the label, then the undated rows' pills wrapped, then "New page".
    double y = areaHeight() + px(8);
    m_trayPills.clear();
    if (!m_placement.undatedRows.isEmpty()) {
        m_trayLabel = QRectF(0, y, width(), px(20));
        y += px(24);
        double x = 0;
        for (const int index : m_placement.undatedRows) {
            // The test for x > 0 keeps a pill wider than the view on the line it starts; otherwise
            // it would leave an empty line above itself.
            if (x > 0 && x + px(kPillWidth) > width()) {
                x = 0;
                y += px(kPillHeight) + px(6);
            }
            m_trayPills.append({m_block->rows()[index].id(), QRectF(x, y, px(kPillWidth), px(kPillHeight))});
            x += px(kPillWidth) + px(8);
        }
        y += px(kPillHeight) + px(8);
    } else {
        m_trayLabel = {};
    }
    const QFont font = fontFor(theme().text.bodyMedium);
    // 24 px for the icon, then the text, then 8 px of room. The whole rectangle is both the click
    // target and the focus ring's box.
    m_newPage = QRectF(0, y, px(24) + QFontMetricsF(font).horizontalAdvance(m_texts.newPage) + px(8), px(32));
    m_height = m_newPage.bottom();

    // Read before the order is rebuilt. An index of -1 gives an empty string, which also stands
    // for "New page", so the index is kept beside it to tell the two apart.
    const QString focused = m_focusOrder.value(m_focusIndex);
    const int focusedAt = m_focusIndex;
    m_focusOrder.clear();
    QList<DbPlacedRow> onAxis;
    // A pill beyond the axis' range can never be seen, so the keyboard skips it too.
    std::copy_if(m_placement.placed.begin(), m_placement.placed.end(), std::back_inserter(onAxis),
                 [&](const DbPlacedRow &placed) {
                     return placed.dayOffset >= -m_placement.daysBefore &&
                            placed.dayOffset <= m_placement.daysAfter;
                 });
    // Keyboard order runs by day, then from the top lane down: day 0, lane 1 comes before day 1,
    // lane 0. Undated rows follow in tray order.
    std::stable_sort(onAxis.begin(), onAxis.end(), [](const DbPlacedRow &a, const DbPlacedRow &b) {
        return std::pair(a.dayOffset, a.lane) < std::pair(b.dayOffset, b.lane);
    });
    for (const auto &placed : onAxis)
        m_focusOrder.append(m_block->rows()[placed.rowIndex].id());
    for (const auto &[id, rect] : m_trayPills)
        m_focusOrder.append(id);
    // The empty id stands for "New page". Being added each time, it also keeps the order from
    // being empty once a block has been laid out.
    m_focusOrder.append(QString());
    // The focused row keeps the focus wherever it moved; if it is gone, its place does.
    if (focusedAt >= 0) {
        const int kept = int(m_focusOrder.indexOf(focused));
        // If entry 4 of five has vanished and three remain, the focus lands on index 2, the last
        // one.
        m_focusIndex = kept >= 0 ? kept : std::min(focusedAt, int(m_focusOrder.size()) - 1);
    }
    // The axis may now be shorter, so the offset is clamped again once the new placement is known.
    setScrollX(m_scrollX);
    updateGeometry();
    update();
}

// The argument is not used. This is the height found by relayout() for the current width; a resize
// computes it anew and announces it through updateGeometry().
int DatabaseTimelineView::heightForWidth(int) const {
    return int(std::ceil(m_height));
}

QSize DatabaseTimelineView::sizeHint() const {
    return QSize(ipx(600), int(std::ceil(m_height)));
}

void DatabaseTimelineView::setScrollX(double x) {
    // The inner maximum matters when the view is wider than the axis: the upper bound becomes 0
    // instead of negative, as std::clamp requires.
    const double clamped = std::clamp(x, 0.0, std::max(0.0, contentWidth() - width()));
    if (clamped == m_scrollX) return;
    m_scrollX = clamped;
    update();
}

void DatabaseTimelineView::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    // Must precede the scroll to today, which relies on the placement and the width being current.
    relayout();
    scrollToTodayOnce();
}

QString DatabaseTimelineView::dayLabel(int dayOffset) const {
    return dayName(dayOffset).line.text();
}

// Lays a name out once and keeps it, since painting asks for the same few days at each frame. The
// reference points into the cache that relabel() empties, so read it straight away.
const DatabaseTimelineView::DayName &DatabaseTimelineView::dayName(int dayOffset) const {
    if (const auto it = m_dayNames.constFind(dayOffset); it != m_dayNames.cend()) return *it;
    const QString text = dayOffset == 0
                             ? m_texts.today
                             : QLocale(l10n()->localeName())
                                   .toString(m_now.date().addDays(dayOffset), QStringLiteral("d MMM"));
    const QFont font = fontFor(theme().text.bodySmall.withWeight(dayOffset == 0 ? 700 : 600));
    DayName name{LaidOutLine(text, font), std::ceil(QFontMetricsF(font).horizontalAdvance(text))};
    return *m_dayNames.insert(dayOffset, std::move(name));
}

QRectF DatabaseTimelineView::dayLabelRect(int dayOffset) const {
    const double day = px(TimelineMetrics::kDayWidth);
    const double start = (m_placement.daysBefore + dayOffset) * day - m_scrollX;
    const double textWidth = dayName(dayOffset).width;
    // Centred on the line where the day starts. Where that would cut it at the view's left edge,
    // it starts just after that line, or, once the line has gone, is held at the edge until the
    // day's end pushes it out.
    double x = start - textWidth / 2;
    if (x < px(6)) {
        const double next = dayName(dayOffset + 1).width;
        // With names 40 wide at scale 1, a day starting at 10 has its label at 16. Once the start
        // has gone and 50 px of the day remain, x is 50 - 20 - 40 - 6 = -16: the label ends at 24,
        // 6 px before the next name, which begins at 30.
        x = start >= 0 ? start + px(6) : std::min(px(6), start + day - next / 2 - textWidth - px(6));
    }
    return QRectF(x, 0, textWidth, px(kBandTop));
}

void DatabaseTimelineView::scrollToTodayOnce() {
    // The flag is set only after these tests pass, so a call made too early does not use up the
    // one attempt.
    if (m_scrolledToToday || width() <= 0 || !isVisible()) return;
    // From here on the position is the user's: later shows and resizes do not jump back to today.
    m_scrolledToToday = true;
    // 09:00 of today in the middle.
    setScrollX(m_placement.daysBefore * dayWidth() + px(450) - width() / 2.0);
}

// Gives widget pixels. Pills on the axis move with the scroll offset, those in the tray do not,
// and an unknown id gives an empty rectangle.
QRectF DatabaseTimelineView::pillRect(const QString &rowId) const {
    if (!m_block) return {};
    for (const auto &placed : m_placement.placed) {
        if (m_block->rows()[placed.rowIndex].id() != rowId) continue;
        return QRectF((m_placement.daysBefore + placed.dayOffset) * dayWidth() - m_scrollX,
                      px(kBandBottom + placed.lane * kLaneHeight), px(kPillWidth), px(kPillHeight));
    }
    for (const auto &[id, rect] : m_trayPills) {
        if (id == rowId) return rect;
    }
    return {};
}

// `rect` is in logical pixels: the painter carries the interface scale.
void DatabaseTimelineView::paintPill(QPainter &painter, const QRectF &rect, const DbRow &row,
                                     bool titleWithinPill) const {
    const auto *page = pageOf(row);
    TimelinePillCard pill;
    pill.title = titleFor(row);
    // A row without a page, or a page whose icon name is not recognised, gets the description
    // icon.
    pill.icon =
        IconNames::iconFromName(page ? page->iconName() : std::nullopt).value_or(DbIcons::kDescription);
    pill.color = colors().accentBlue;
    pill.plain = true;
    pill.titleWithinPill = titleWithinPill;
    pill.paint(painter, rect, colors());
}

std::optional<QRectF> DatabaseTimelineView::nowColumn() const {
    // Time of day becomes a fraction of hours: 13:30 is 48,600,000 ms, hence 13.5. The result is
    // in logical pixels, which is why scroll offset and width are divided by the scale below.
    const double nowX =
        TimelineMetrics::xOf(m_placement.daysBefore, 0, m_now.time().msecsSinceStartOfDay() / 3'600'000.0);
    return NowLineVertical::scrollingColumn(nowX, m_scrollX / scale(), 0, m_placement.areaHeight(),
                                            width() / scale());
}

QRectF DatabaseTimelineView::nowLineRect() const {
    const auto column = nowColumn();
    if (!column) return {};
    const QRectF glow = NowLineVertical::pulseRect(*column);
    // Back to widget pixels, as update() expects, so a pulse step repaints this narrow strip and
    // not the axis.
    return QRectF(glow.topLeft() * scale(), glow.size() * scale());
}

void DatabaseTimelineView::paintEvent(QPaintEvent *event) {
    if (!m_block) return;
    QPainter painter(this);
    const auto &c = colors();
    const double s = scale();
    const double dpr = devicePixelRatioF();
    const double sx = m_scrollX / s;
    const double area = m_placement.areaHeight();
    const QSizeF frame(width() / s, area);
    // The dirty area arrives in widget pixels and is brought to the logical pixels used for
    // drawing the axis.
    const QRectF dirty(QRectF(event->rect()).topLeft() / s, QSizeF(event->rect().size()) / s);

    // The axis, in logical pixels as the activities timeline draws it.
    painter.save();
    painter.scale(s, s);
    // Pills in low lanes and long titles must not spill into the tray below.
    painter.setClipRect(QRectF(QPointF(0, 0), frame));
    // The hour and day lines lie on the page beneath the band and the pills.
    painter.save();
    painter.translate(0, kBandBottom);
    VerticalLinesOverlayPainter{sx,
                                m_placement.daysBefore,
                                m_placement.daysAfter,
                                withAlpha(c.border, kDayLineAlpha),
                                withAlpha(c.border, kHourLineAlpha),
                                dpr,
                                s}
        .paint(painter, QSizeF(frame.width(), area - kBandBottom));
    painter.restore();
    painter.save();
    // From here to the matching restore, coordinates count from the first day of the axis, not
    // from the view's edge; the visible area is shifted the same way.
    painter.translate(-sx, 0);
    const QRectF visible = QRectF(QPointF(sx, 0), frame).intersected(dirty.translated(sx, 0));
    TimelineGridPainter{m_placement.daysBefore, m_placement.daysAfter, c.background,
                        c.textSecondary,        c.textTertiary,        m_hourLabels}
        .paint(painter, visible);
    for (const auto &placed : m_placement.placed) {
        const QRectF rect((m_placement.daysBefore + placed.dayOffset) * TimelineMetrics::kDayWidth,
                          kBandBottom + placed.lane * kLaneHeight, kPillWidth, kPillHeight);
        // A title can run on to the right of its pill, so the test is widened on that side.
        // Testing the bare pill would cut titles off when the pill itself has left the repainted
        // area.
        if (!rect.adjusted(0, 0, TimelinePillCard::kMaxRowWidth, 0).intersects(visible)) continue;
        paintPill(painter, rect, m_block->rows()[placed.rowIndex]);
    }
    painter.restore();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // One device pixel thick: at a pixel ratio of 2 and a scale of 1.25 that is 1 / 2.5 = 0.4
    // logical pixels. Antialiasing is off so that it stays crisp.
    painter.fillRect(QRectF(0, TimelineAxisSeparator::yAt(0, dpr * s), frame.width(), 1 / (dpr * s)),
                     withAlpha(c.border, kDayLineAlpha));
    // Drawn after the pills, so the current time stays visible across them.
    if (const auto column = nowColumn())
        NowLineVertical::paint(painter, *column, c.accentBlue, m_pulse->value());
    painter.restore();

    // Day names over the band, in the widget's own pixels.
    const double day = dayWidth();
    // One day more on either side, because a name centred on its day's first line reaches into the
    // day before. The bounds keep the loop within the axis.
    const int firstDay = std::max(0, int(std::floor(m_scrollX / day)) - 1);
    const int lastDay = std::min(m_placement.daysBefore + m_placement.daysAfter,
                                 int(std::floor((m_scrollX + width()) / day)) + 1);
    for (int d = firstDay; d <= lastDay; ++d) {
        const int offset = d - m_placement.daysBefore;
        const QRectF label = dayLabelRect(offset);
        if (!label.intersects(event->rect())) continue;
        painter.setPen(offset == 0 ? c.accentBlue : c.textSecondary);
        dayName(offset).line.draw(painter, label, Qt::AlignCenter);
    }

    if (!m_trayPills.isEmpty()) {
        painter.setFont(fontFor(theme().text.bodySmall));
        painter.setPen(c.textSecondary);
        painter.drawText(m_trayLabel, Qt::AlignVCenter | Qt::AlignLeft, m_texts.noDate);
        painter.save();
        // The tray's rectangles are stored in widget pixels while paintPill() takes logical ones,
        // so each is divided by the scale that the painter applies again.
        painter.scale(s, s);
        for (const auto &[id, rect] : m_trayPills) {
            const auto index = DatabaseRowOperations::indexOfRow(*m_block, id);
            if (!index) continue;
            // A long title stays within its pill here: the next pill follows 8 px later.
            paintPill(painter, QRectF(rect.topLeft() / s, rect.size() / s), m_block->rows()[*index], true);
        }
        painter.restore();
    }
    IconFonts::paint(painter, QRectF(m_newPage.left(), m_newPage.top(), px(18), m_newPage.height()),
                     DbIcons::kAdd, c.textSecondary, px(18));
    painter.setFont(fontFor(theme().text.bodyMedium));
    painter.setPen(c.textSecondary);
    painter.drawText(m_newPage.adjusted(px(24), 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, m_texts.newPage);
    // Comes last, so no pill or label covers the ring.
    if (const auto target = focusedTarget()) {
        const QRectF ring = focusRingRect(*target);
        // The stroke is centred on its path, so the path is moved in by half the pen: 0.75 px for
        // a pen of 1.5.
        const double pen = px(kFocusRingWidth);
        // Inside the target's box, so a pill at the view's left edge keeps its whole ring.
        const QRectF path = ring.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
        // Half the height gives the ring a pill's round ends; "New page" gets slightly rounded
        // corners.
        const double radius = target->isEmpty() ? px(6) : path.height() / 2;
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(c.accentBlue, pen));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(path, radius, radius);
    }
}

// No value means that nothing is focused, while an empty string means "New page". Callers must not
// treat the two alike.
std::optional<QString> DatabaseTimelineView::focusedTarget() const {
    if (!hasFocus() || m_focusIndex < 0 || m_focusIndex >= m_focusOrder.size()) return std::nullopt;
    return m_focusOrder[m_focusIndex];
}

QRectF DatabaseTimelineView::focusRingRect(const QString &target) const {
    return target.isEmpty() ? m_newPage : pillRect(target);
}

void DatabaseTimelineView::repaintRing(int index) {
    // Any index outside the order, such as -1 for "none yet", is ignored. The extra pixel takes in
    // the antialiased edge.
    if (index >= 0 && index < m_focusOrder.size())
        update(focusRingRect(m_focusOrder[index]).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void DatabaseTimelineView::focusEntry(int index) {
    if (m_focusOrder.isEmpty()) return;
    // Clamping makes the arrow keys stop at both ends instead of wrapping round.
    index = std::clamp(index, 0, int(m_focusOrder.size()) - 1);
    // The old ring is marked for repainting before the index moves, the new one after; with one
    // call alone, a ring would be left behind or missing.
    repaintRing(m_focusIndex);
    m_focusIndex = index;
    repaintRing(m_focusIndex);
    revealFocused();
}

void DatabaseTimelineView::revealFocused() {
    const auto target = focusedTarget();
    if (!target) return;
    QRectF rect = focusRingRect(*target);
    if (!target->isEmpty() && rect.top() < areaHeight()) {
        // A pill on the axis: the axis scrolls sideways to show it.
        const double margin = px(kRevealMargin);
        if (rect.left() < margin) {
            // With a margin of 24, a pill whose left edge is at -76 scrolls the axis back by 100.
            setScrollX(m_scrollX + rect.left() - margin);
        } else if (rect.right() > width() - margin) {
            // In a view 600 wide, a right edge at 640 scrolls it on by 640 - 600 + 24 = 64.
            setScrollX(m_scrollX + rect.right() - width() + margin);
        }
        // The scroll has moved the pill, so its place is read again before the page is scrolled to
        // it.
        rect = focusRingRect(*target);
    }
    // The page around the block scrolls to show it too.
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(ancestor);
        // Only an area whose content holds this view can bring it into sight; the search ends at
        // the nearest one.
        if (!area || !area->widget() || !area->widget()->isAncestorOf(this)) continue;
        const QPoint centre = mapTo(area->widget(), rect.center().toPoint());
        // Aiming at the centre with half the height plus 8 px as margin brings the whole entry
        // into view vertically.
        area->ensureVisible(centre.x(), centre.y(), 0, int(rect.height() / 2) + ipx(8));
        break;
    }
}

void DatabaseTimelineView::focusInEvent(QFocusEvent *event) {
    KitWidget::focusInEvent(event);
    // Tab enters at the first pill, Shift+Tab at "New page"; otherwise the last focused one.
    if (event->reason() == Qt::TabFocusReason) {
        // Forgets the entry focused earlier, so focusEntry() has no old ring to repaint.
        m_focusIndex = -1;
        focusEntry(0);
    } else if (event->reason() == Qt::BacktabFocusReason) {
        m_focusIndex = -1;
        focusEntry(int(m_focusOrder.size()) - 1);
    } else if (!m_focusOrder.isEmpty()) {
        // Back to the window, say: the ring returns where it was, without scrolling anything.
        m_focusIndex = std::clamp(m_focusIndex, 0, int(m_focusOrder.size()) - 1);
        repaintRing(m_focusIndex);
    }
}

void DatabaseTimelineView::focusOutEvent(QFocusEvent *event) {
    KitWidget::focusOutEvent(event);
    // Erases the ring but keeps the index, so focus returning without Tab finds the same entry.
    repaintRing(m_focusIndex);
}

bool DatabaseTimelineView::focusNextPrevChild(bool next) {
    // Tab steps within the view and leaves it after its last entry (Shift+Tab: before its first).
    if (hasFocus() && m_focusIndex >= 0) {
        // At the last entry of five, index 4, Tab gives 5: out of range, so the base class passes
        // the focus on. Returning true tells Qt that the step was taken here.
        const int to = m_focusIndex + (next ? 1 : -1);
        if (to >= 0 && to < m_focusOrder.size()) {
            focusEntry(to);
            return true;
        }
    }
    return KitWidget::focusNextPrevChild(next);
}

void DatabaseTimelineView::keyPressEvent(QKeyEvent *event) {
    // The keypad flag is dropped so that its arrows and Enter act like the main ones. With any
    // other modifier the key goes to the base class.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const auto target = focusedTarget();
    if (!target || !m_block || modifiers != Qt::NoModifier) return KitWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        focusEntry(m_focusIndex - 1);
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        focusEntry(m_focusIndex + 1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Holding the key down must not open a row or add one again and again.
        if (event->isAutoRepeat()) return;
        // What a click on it does.
        if (target->isEmpty()) {
            if (m_callbacks.addRow) m_callbacks.addRow();
        } else if (m_callbacks.openRow) {
            m_callbacks.openRow(*target);
        }
        return;
    default:
        KitWidget::keyPressEvent(event);
    }
}

// Returns an empty string for "New page", a row id for a tray pill, and no value for the gaps
// between them.
std::optional<QString> DatabaseTimelineView::targetBelowAxis(QPointF point) const {
    if (m_newPage.contains(point)) return QString();
    for (const auto &[id, rect] : m_trayPills) {
        if (rect.contains(point)) return id;
    }
    return std::nullopt;
}

void DatabaseTimelineView::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !m_block) return KitWidget::mousePressEvent(event);
    const QPointF point = event->position();
    // A press on the axis may become a pan or a click, so both are noted here and the release
    // decides.
    if (point.y() < areaHeight()) {
        m_panFrom = point;
        m_panStartScroll = m_scrollX;
        m_panned = false;
        m_pressedPill = pillAt(point);
        return;
    }
    // Below the axis a click acts: the release must land where the press did.
    m_pressedBelow = targetBelowAxis(point);
}

void DatabaseTimelineView::mouseMoveEvent(QMouseEvent *event) {
    if (!m_panFrom) return;
    const double dx = event->position().x() - m_panFrom->x();
    // Two pixels of slack let a slightly shaky click still count. Once set, the flag stays until
    // the next press, so dragging back to the start does not turn a pan into a click.
    if (std::abs(dx) > 2) m_panned = true;
    // Counted from the press, not from the last move: starting at 300, a drag of 50 to the right
    // gives 250, and rounding or clamping does not add up.
    setScrollX(m_panStartScroll - dx);
}

void DatabaseTimelineView::mouseReleaseEvent(QMouseEvent *event) {
    // Only the left button's release ends what its press began.
    if (event->button() != Qt::LeftButton) return KitWidget::mouseReleaseEvent(event);
    // Taken and cleared in one step, so the press is over before a callback runs. Letting go
    // elsewhere drops the click.
    if (const auto pressed = std::exchange(m_pressedBelow, std::nullopt)) {
        if (targetBelowAxis(event->position()) != pressed) return;
        if (pressed->isEmpty()) {
            if (m_callbacks.addRow) m_callbacks.addRow();
        } else if (m_callbacks.openRow) {
            m_callbacks.openRow(*pressed);
        }
        return;
    }
    if (!m_panFrom) return KitWidget::mouseReleaseEvent(event);
    // Copied out before the pan state is cleared; the callback below may change the block and
    // should find no drag in progress.
    const bool panned = m_panned;
    const auto pressed = std::exchange(m_pressedPill, std::nullopt);
    m_panFrom.reset();
    if (panned || !m_block) return;
    // A click on a pill: let go on the pill it went down on.
    if (pressed && pillAt(event->position()) == pressed && m_callbacks.openRow) m_callbacks.openRow(*pressed);
}

// Looks at the axis only, and at the pill's own rectangle: a title running past it is not
// clickable. Where pills overlap, the first one placed wins.
std::optional<QString> DatabaseTimelineView::pillAt(QPointF point) const {
    if (!m_block) return std::nullopt;
    for (const auto &placed : m_placement.placed) {
        const QString id = m_block->rows()[placed.rowIndex].id();
        if (pillRect(id).contains(point)) return id;
    }
    return std::nullopt;
}

void DatabaseTimelineView::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return KitWidget::mouseDoubleClickEvent(event);
    const QPointF point = event->position();
    // Neither the band with the hour labels nor the tray names a place for a new row, so the
    // double click counts between them.
    if (point.y() < px(kBandBottom) || point.y() >= areaHeight() || !m_callbacks.createAt) return;
    // Undoes scroll and scale: at scale 2, a click at 150 with an offset of 50 lies at (150 + 50)
    // / 2 = 100 logical pixels.
    const double contentX = (point.x() + m_scrollX) / scale();
    m_callbacks.createAt(TimelineMetrics::dateTimeAt(m_now.date(), m_placement.daysBefore, contentX));
}

void DatabaseTimelineView::wheelEvent(QWheelEvent *event) {
    const QPoint delta = event->angleDelta();
    const int sideways =
        delta.x() != 0 ? delta.x() : (event->modifiers() & Qt::ShiftModifier ? delta.y() : 0);
    // A plain vertical turn is left unaccepted, so Qt offers it to the parent and the page around
    // the view can scroll.
    if (sideways == 0) return event->ignore();
    // One notch is 120 units and moves the axis by 60 logical pixels; a delta of -120 moves it
    // towards later days.
    setScrollX(m_scrollX - sideways / 120.0 * px(60));
}
