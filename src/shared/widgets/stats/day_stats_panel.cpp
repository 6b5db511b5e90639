/*
 * Turns one day's activities into a laid out, painted and clickable summary. Both setDay overloads
 * go through adopt, which drops unchanged inputs; then the statistics are computed here, awaited
 * from a worker or taken ready-made. Whichever way they come, m_stats is set first, then
 * countTypes, syncRing and relayout run in that order, since the layout reads the type counts.
 * layoutFor does all the measuring of lines, ring and button, and relayout stores its result.
 * Painting, hit testing and texts() read that stored layout, so a change to what is shown needs a
 * relayout, not just an update.
 */
#include "shared/widgets/stats/day_stats_panel.h"

#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/stats/completion_ring.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Unscaled sizes: px() is applied wherever they are used, so layout and painting stay in step when
// the scale changes.
constexpr double kSectionGap = 8;
constexpr double kRingGap = 12;
constexpr double kHeaderLineGap = 6;
constexpr double kChipGap = 8;
constexpr double kChipRowGap = 4;
constexpr double kDot = 8;
constexpr double kDotGap = 4;
constexpr double kRowIcon = 16;
constexpr double kRowIconGap = 6;
constexpr double kRowGap = 4;
constexpr double kMoreIndent = 24;
constexpr double kLabelGap = 4;
constexpr double kButtonHeight = 40;
constexpr double kButtonRadius = 12;
constexpr double kButtonIcon = 14;
constexpr double kButtonIconGap = 4;

constexpr AppIcon kCheckCircle = AppIcon::filled(0xE86C);
constexpr AppIcon kRadioUnchecked = AppIcon::round(0xE836);
constexpr AppIcon kArrowForward = AppIcon::round(0xE5C8);

} // namespace

DayStatsPanel::DayStatsPanel(QWidget *parent) : DayStatsPanel(Options(), parent) {}

DayStatsPanel::DayStatsPanel(Options options, QWidget *parent)
    : KitWidget(parent), m_options(options), m_ring(new CompletionRing(this)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Without tracking, move events arrive only while a mouse button is held, and the hand cursor
    // over the button would not appear on hover.
    setMouseTracking(true);
    setFocusPolicy(m_options.showFullStatistics ? Qt::StrongFocus : Qt::NoFocus);
    // Stays hidden until relayout finds a ring in the layout, which needs statistics with
    // something planned.
    m_ring->hide();
}

// Compares the lists by shared storage, not content: an equal list built separately counts as new.
// Requiring m_stats lets the very first call through even when its inputs match the empty members.
bool DayStatsPanel::adopt(QDate day, QList<Activity> activities, QList<ActivityException> exceptions,
                          std::shared_ptr<const ActivityStatsIndex> index, bool &newLists) {
    const bool same = m_stats && day == m_day && activities.isSharedWith(m_activities) &&
                      exceptions.isSharedWith(m_exceptions) && index == m_index;
    if (same) {
        return false;
    }
    // Has to be worked out before the moves below overwrite the lists it compares with.
    newLists = !activities.isSharedWith(m_activities) || !exceptions.isSharedWith(m_exceptions);
    if (newLists) {
        // The own index describes the old lists. Kept, it would answer for the new ones with
        // outdated counts.
        m_ownIndex.reset();
        m_listsAsked = false;
    }
    m_day = day;
    m_activities = std::move(activities);
    m_exceptions = std::move(exceptions);
    m_index = std::move(index);
    return true;
}

void DayStatsPanel::setDay(QDate day, QList<Activity> activities, QList<ActivityException> exceptions,
                           std::shared_ptr<const ActivityStatsIndex> index) {
    bool newLists = false;
    if (!adopt(day, std::move(activities), std::move(exceptions), std::move(index), newLists)) {
        return;
    }
    // Large data is indexed on a worker, the day shown before staying until the index is ready;
    // a first show has nothing to keep and asks its one day at once.
    if (!m_index && !m_ownIndex && m_stats && m_activities.size() >= kWorkerThreshold) {
        // If only the day changed while a build is pending, nothing is asked again: the answer
        // calls recompute, which reads m_day at that time. New lists do need a new request, since
        // the pending one captured the old ones.
        if (newLists || !isPreparing()) prepareInWorker();
        return;
    }
    recompute();
}

void DayStatsPanel::setDay(DayStats stats, QList<Activity> activities, QList<ActivityException> exceptions,
                           std::shared_ptr<const ActivityStatsIndex> index) {
    bool newLists = false;
    if (!adopt(stats.date(), std::move(activities), std::move(exceptions), std::move(index), newLists)) {
        return;
    }
    // A worker's answer still on its way would call recompute and replace the statistics given
    // here.
    m_preparation.supersede();
    showStats(std::move(stats));
}

void DayStatsPanel::prepareInWorker() {
    // The worker's function captures copies of the lists, so it reads no member of the panel while
    // the panel may be taking new data. The second function stores the index and refreshes the
    // panel.
    m_preparation.request(
        this,
        [activities = m_activities, exceptions = m_exceptions] {
            return std::make_shared<const ActivityStatsIndex>(
                ActivityStatsIndex::build(activities, exceptions));
        },
        [this](std::shared_ptr<const ActivityStatsIndex> index) {
            // Built from the lists held now: any newer ones would have asked again.
            m_ownIndex = std::move(index);
            // Sends recompute to the index just stored. New lists had reset the flag, and left
            // false it would have the day worked out directly and the index ignored.
            m_listsAsked = true;
            recompute();
        });
}

void DayStatsPanel::setOptions(Options options) {
    m_options = options;
    // The keyboard can reach the panel only while it has a button to activate.
    setFocusPolicy(m_options.showFullStatistics ? Qt::StrongFocus : Qt::NoFocus);
    relayout();
}

void DayStatsPanel::setMaxItems(int maxItems) {
    m_options.maxItems = maxItems;
    relayout();
}

void DayStatsPanel::setRingSize(double ringSize) {
    m_options.ringSize = ringSize;
    syncRing();
    relayout();
}

void DayStatsPanel::setAnimate(bool animate) {
    if (m_animate != animate) {
        m_animate = animate;
        syncRing();
    }
}

// Picks the cheapest source for the day: the host's index, a direct count, or an own index. With
// small lists and no host index, the first day is counted directly, the second builds the index
// and a third reuses it.
void DayStatsPanel::recompute() {
    ++m_computations;
    // Worked out from the lists held now: an index of older ones on its way is stale.
    m_preparation.supersede();
    if (m_index) {
        m_stats = m_index->dayStats(m_day);
    } else if (!m_listsAsked) {
        // New data is asked about one day directly: indexing every completion costs about twice
        // as much, and only pays once the user steps to another day of the same data.
        m_stats = ActivityStatsIndex::dayStatsOf(m_activities, m_exceptions, m_day);
        m_listsAsked = true;
    } else {
        // Reached without an index only for lists below kWorkerThreshold, as setDay sends larger
        // ones to the worker, so this build on the calling thread stays short.
        if (!m_ownIndex) {
            m_ownIndex = std::make_shared<const ActivityStatsIndex>(
                ActivityStatsIndex::build(m_activities, m_exceptions));
        }
        m_stats = m_ownIndex->dayStats(m_day);
    }
    countTypes();
    syncRing();
    relayout();
}

// Neither counts as a computation nor touches m_listsAsked, because the lists were not read here.
void DayStatsPanel::showStats(DayStats stats) {
    m_stats = std::move(stats);
    countTypes();
    syncRing();
    relayout();
}

// Needs m_stats to be set. The enum's value is the array index, so the three types must keep the
// values 0 to 2; a further type needs a larger array.
void DayStatsPanel::countTypes() {
    for (const ActivityType type : {ActivityType::habit, ActivityType::task, ActivityType::event})
        m_typeCounts[size_t(type)] = {m_stats->plannedOf(type), m_stats->completedOf(type)};
}

void DayStatsPanel::syncRing() {
    // An environment change can arrive before the first setDay, when there is nothing to pass on.
    if (!m_stats) {
        return;
    }
    const auto &c = colors();
    m_ring->setColors(m_stats->isComplete() ? c.success : c.accentOrange, c.hoverFill);
    m_ring->setCenterText(
        QStringLiteral("%1/%2").arg(m_stats->completed().size()).arg(m_stats->planned().size()));
    m_ring->setDiameter(m_options.ringSize);
    // Passing 0 while animation is off is what makes switching it on fill the ring: setProgress
    // then sees a change from 0 to the fraction.
    m_ring->setProgress(m_animate ? m_stats->fraction() : 0);
}

// Stores nothing, so heightForWidth can try a width without disturbing what is painted. `y` is the
// top of the next free row, and each block moves it down by its own height and gap.
DayStatsPanel::Layout DayStatsPanel::layoutFor(double width) const {
    Layout layout;
    if (!m_stats) {
        return layout;
    }
    const auto &c = colors();
    const auto &text = theme().text;
    const auto catalogue = l10n();
    const double s = scale();
    double y = 0;

    // Adds no gap of its own: both callers have already moved `y` past one.
    auto addButton = [&] {
        if (m_options.showFullStatistics) {
            layout.button = QRectF(0, y, width, px(kButtonHeight));
            y = layout.button.bottom();
        }
    };

    const auto &planned = m_stats->planned();
    // With nothing planned the ring's rect stays empty, which makes relayout hide the ring. At
    // scale 1 a text line of 18 gives a height of 8 + 18 + 8 = 34, or 74 with the button.
    if (planned.isEmpty()) {
        const TextStyle style = text.bodySmall.withColor(c.textTertiary);
        const double height = style.lineHeightPx(s);
        layout.lines.append({.rect = QRectF(0, px(kSectionGap), width, height),
                             .text = catalogue->nothingPlanned(),
                             .style = style,
                             .align = Qt::AlignCenter});
        y = px(kSectionGap) * 2 + height;
        addButton();
        layout.height = y;
        return layout;
    }

    // Header: the ring, then the summary line and the type chips beside it.
    const double ring = px(m_options.ringSize);
    layout.ring = QRectF(0, 0, ring, ring);
    const double columnLeft = ring + px(kRingGap);
    // A panel narrower than the ring and its gap would otherwise give the summary a negative
    // width.
    const double columnWidth = std::max(0.0, width - columnLeft);
    const TextStyle summary = text.titleSmall.withWeight(700).withColor(c.textPrimary);
    const double summaryHeight = summary.lineHeightPx(s);
    layout.lines.append(
        {.rect = QRectF(columnLeft, 0, columnWidth, summaryHeight),
         .text = catalogue->doneOfTotal(int(m_stats->completed().size()), int(planned.size())),
         .style = summary});
    double chipX = columnLeft;
    double chipY = summaryHeight + px(kHeaderLineGap);
    const TextStyle chipStyle = text.labelSmall.withColor(c.textSecondary);
    const QFontMetricsF chipMetrics(fontFor(chipStyle));
    const double chipHeight = std::max(px(kDot), chipStyle.lineHeightPx(s));
    bool anyChip = false;
    const std::tuple<ActivityType, QString, QColor> types[] = {
        {ActivityType::habit, catalogue->typeHabits(), c.success},
        {ActivityType::task, catalogue->typeTasks(), c.accentOrange},
        {ActivityType::event, catalogue->typeEvents(), c.accentBlue},
    };
    for (const auto &[type, label, dotColor] : types) {
        const TypeCounts counts = m_typeCounts[size_t(type)];
        // A type with nothing planned gets no chip and leaves no space.
        if (counts.planned == 0) {
            continue;
        }
        const QString chipText =
            QStringLiteral("%1 %2/%3").arg(label).arg(counts.completed).arg(counts.planned);
        const double chipWidth = px(kDot) + px(kDotGap) + chipMetrics.horizontalAdvance(chipText);
        // Wraps a chip that would pass the right edge, but never the first, which would only leave
        // an empty row above it. At width 280 with a ring of 60, the column starts at 72; chips 90
        // wide take 72 to 162 and 170 to 260, and a third at 268 would end at 358, so it starts a
        // new row at 72.
        if (anyChip && chipX + chipWidth > width) {
            chipX = columnLeft;
            chipY += chipHeight + px(kChipRowGap);
        }
        layout.lines.append(
            {.rect = QRectF(chipX + px(kDot) + px(kDotGap), chipY, chipWidth - px(kDot) - px(kDotGap),
                            chipHeight),
             .text = chipText,
             .style = chipStyle,
             .markRect = QRectF(chipX, chipY + (chipHeight - px(kDot)) / 2, px(kDot), px(kDot)),
             .markColor = dotColor,
             .dot = true});
        chipX += chipWidth + px(kChipGap);
        anyChip = true;
    }
    // The summary column is centred beside the ring.
    const double columnHeight = anyChip ? chipY + chipHeight : summaryHeight;
    // The shorter of the two is moved down by half the difference. With a ring of 60, a column of
    // 44 moves by 8, while a column of 80 moves the ring by 10. The loop moves every line there
    // is, so it must run before any list row is appended.
    if (const double shift = (ring - columnHeight) / 2; shift > 0) {
        for (Line &line : layout.lines) {
            line.rect.translate(0, shift);
            line.markRect.translate(0, shift);
        }
    } else {
        layout.ring.translate(0, -shift);
    }
    y = std::max(ring, columnHeight) + px(kSectionGap);

    const TextStyle rowStyle = text.bodySmall.withColor(c.textSecondary);
    const double rowHeight = std::max(px(kRowIcon), rowStyle.lineHeightPx(s));
    // Shared by the completed and the remaining list. Each row, the last included, is followed by
    // kRowGap, so whatever comes next already stands clear of it.
    auto addList = [&](const QList<Activity> &activities, AppIcon icon, const QColor &iconColor) {
        const int shown = std::min<int>(m_options.maxItems, int(activities.size()));
        for (int i = 0; i < shown; ++i) {
            const double textLeft = px(kRowIcon) + px(kRowIconGap);
            layout.lines.append(
                {.rect = QRectF(textLeft, y, std::max(0.0, width - textLeft), rowHeight),
                 .text = activities[i].title(),
                 .style = rowStyle,
                 .icon = icon,
                 .markRect = QRectF(0, y + (rowHeight - px(kRowIcon)) / 2, px(kRowIcon), px(kRowIcon)),
                 .markColor = iconColor});
            y += rowHeight + px(kRowGap);
        }
        // With 11 activities and a limit of 8, eight rows are followed by "+3".
        if (activities.size() > shown) {
            const TextStyle more = text.labelSmall.withColor(c.textTertiary);
            const double height = more.lineHeightPx(s);
            layout.lines.append(
                {.rect = QRectF(px(kMoreIndent), y, std::max(0.0, width - px(kMoreIndent)), height),
                 .text = QStringLiteral("+%1").arg(activities.size() - shown),
                 .style = more});
            y += height;
        }
    };

    if (m_stats->completed().isEmpty()) {
        const TextStyle style = text.bodySmall.withColor(c.textTertiary);
        const double height = style.lineHeightPx(s);
        layout.lines.append(
            {.rect = QRectF(0, y, width, height), .text = catalogue->nothingCompletedYet(), .style = style});
        y += height;
    } else {
        addList(m_stats->completed(), kCheckCircle, c.success);
    }

    // Sorting out what remains reads every planned activity: only when it is shown.
    const QList<Activity> remaining = m_options.showRemaining ? m_stats->remaining() : QList<Activity>();
    // Empty either because the option is off or because nothing is left to do; in both cases the
    // heading goes too.
    if (!remaining.isEmpty()) {
        y += px(kSectionGap);
        const TextStyle label = text.labelSmall.withWeight(600).withColor(c.textTertiary);
        const double height = label.lineHeightPx(s);
        layout.lines.append(
            {.rect = QRectF(0, y, width, height), .text = catalogue->remaining(), .style = label});
        y += height + px(kLabelGap);
        addList(remaining, kRadioUnchecked, c.textTertiary);
    }
    if (m_options.showFullStatistics) {
        y += px(kSectionGap);
        addButton();
    }
    layout.height = y;
    return layout;
}

void DayStatsPanel::relayout() {
    m_layout = layoutFor(width());
    m_layoutWidth = width();
    // The cached height belongs to the content before this layout. Left in place, it could answer
    // for a width whose text or rows have changed.
    m_askedWidth = -1;
    // An explicit hide, which the ring takes as a reset: when a later day has something planned,
    // it fills from 0 again.
    m_ring->setVisible(!m_layout.ring.isEmpty());
    // Rounds outwards to whole pixels, so the widget covers the whole fractional rect.
    m_ring->setGeometry(m_layout.ring.toAlignedRect());
    updateGeometry();
    update();
}

QStringList DayStatsPanel::texts() const {
    QStringList texts;
    for (const Line &line : m_layout.lines) {
        texts.append(line.text);
    }
    // The button's label is not among the lines, since paintEvent draws it separately, so it is
    // added here as the lowest text.
    if (!m_layout.button.isEmpty()) {
        texts.append(l10n()->fullStatistics());
    }
    return texts;
}

QSize DayStatsPanel::sizeHint() const {
    // The height depends on the width, so the hint takes the current width, but at least 280
    // scaled, to avoid a very tall answer for a narrow panel.
    const int width = std::max(this->width(), ipx(280));
    return QSize(width, heightForWidth(width));
}

int DayStatsPanel::heightForWidth(int width) const {
    // Layouts ask several times per change; the one laid out already answers for its width.
    if (width == m_layoutWidth) return qCeil(m_layout.height);
    // Remembers one width only, so asking for two other widths in turn lays the panel out each
    // time.
    if (width != m_askedWidth) {
        m_askedHeight = qCeil(layoutFor(width).height);
        m_askedWidth = width;
    }
    return m_askedHeight;
}

void DayStatsPanel::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    relayout();
}

void DayStatsPanel::environmentChanged() {
    // The ring holds its own copies of the colours, so a new layout alone would leave it in the
    // old ones.
    syncRing();
    relayout();
}

void DayStatsPanel::retranslate() {
    // The statistics do not depend on the language, and the ring's text is only digits and a
    // slash; the line texts, and the chip widths measured from them, do change.
    relayout();
}

void DayStatsPanel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Line &line : m_layout.lines) {
        if (line.dot) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(line.markColor);
            painter.drawEllipse(line.markRect);
        } else if (line.icon) {
            IconFonts::paint(painter, line.markRect, *line.icon, line.markColor, line.markRect.height());
        }
        // A chip's rect is exactly as wide as its measured text. The half pixel added to the width
        // below keeps rounding from cutting such a text with an ellipsis.
        const QFont font = fontFor(line.style);
        painter.setFont(font);
        painter.setPen(line.style.color);
        // Titles come from the user: plain text, one line, cut with an ellipsis.
        const QString shown = QFontMetricsF(font).elidedText(line.text, Qt::ElideRight,
                                                             line.rect.width() + 0.5, Qt::TextSingleLine);
        painter.drawText(line.rect, int(line.align) | Qt::TextSingleLine, shown);
    }
    if (!m_layout.button.isEmpty()) {
        const auto &c = colors();
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.chipFill);
        painter.drawRoundedRect(m_layout.button, px(kButtonRadius), px(kButtonRadius));
        // Painted over the normal fill and under the label, so the label keeps its full colour.
        if (m_buttonPressed) {
            painter.setBrush(c.pressedHighlight);
            painter.drawRoundedRect(m_layout.button, px(kButtonRadius), px(kButtonRadius));
        }
        const TextStyle style = theme().text.bodySmall.withWeight(600).withColor(c.accentOrange);
        const QFont font = fontFor(style);
        const QString label = l10n()->fullStatistics();
        const double textWidth = QFontMetricsF(font).horizontalAdvance(label);
        // Label, gap and icon are centred as one group. A label of 90 gives 90 + 4 + 14 = 108, so
        // in a button 280 wide it starts at 140 - 54 = 86.
        const double total = textWidth + px(kButtonIconGap) + px(kButtonIcon);
        const double left = m_layout.button.center().x() - total / 2;
        painter.setFont(font);
        painter.setPen(style.color);
        painter.drawText(QRectF(left, m_layout.button.top(), textWidth + 1, m_layout.button.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, label);
        IconFonts::paint(painter,
                         QRectF(left + textWidth + px(kButtonIconGap),
                                m_layout.button.center().y() - px(kButtonIcon) / 2, px(kButtonIcon),
                                px(kButtonIcon)),
                         kArrowForward, style.color, px(kButtonIcon));
        // Inset by 1 because half of the 1.5 stroke falls outside the outline; that keeps it
        // within the button.
        if (hasFocus()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(style.color, px(1.5)));
            painter.drawRoundedRect(m_layout.button.adjusted(px(1), px(1), -px(1), -px(1)), px(kButtonRadius),
                                    px(kButtonRadius));
        }
    }
}

void DayStatsPanel::mousePressEvent(QMouseEvent *event) {
    // An empty rect contains no point, so without the button a press does nothing.
    if (event->button() == Qt::LeftButton && m_layout.button.contains(event->position())) {
        m_buttonPressed = true;
        update();
    }
}

void DayStatsPanel::mouseReleaseEvent(QMouseEvent *event) {
    if (!m_buttonPressed) {
        return;
    }
    // Cleared before the signal and wherever the release happens, so dragging off the button
    // cancels the click and a slot finds the panel at rest.
    m_buttonPressed = false;
    update();
    if (m_layout.button.contains(event->position())) {
        emit fullStatisticsRequested();
    }
}

void DayStatsPanel::mouseMoveEvent(QMouseEvent *event) {
    setCursor(m_layout.button.contains(event->position()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void DayStatsPanel::keyPressEvent(QKeyEvent *event) {
    const bool activates =
        event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    // Without the button these keys go to the base class like any other, rather than being
    // swallowed.
    if (activates && !m_layout.button.isEmpty()) {
        emit fullStatisticsRequested();
        event->accept();
        return;
    }
    KitWidget::keyPressEvent(event);
}
