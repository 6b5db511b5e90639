#include "features/activities/presentation/widgets/activities_page/calendar_picker_card.h"

#include "app/theme/app_shadows.h"
#include "app/theme/fade_level.h"
#include "core/clock/clock.h"
#include "features/activities/domain/statistics/range_stats_index.h"
#include "features/activities/presentation/widgets/activities_page/calendar_picker_pill.h"
#include "shared/animations/animation_clock.h"
#include "shared/utils/easing.h"
#include "shared/widgets/month_calendar.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/scroll/smooth_scroll_behavior.h"
#include "shared/widgets/stats/day_stats_panel.h"
#include "shared/widgets/transparent_picture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

constexpr double kPadding = 8;
constexpr double kRadius = 20;

// The divider between the calendar and the statistics, in the border colour.
class CardDivider final : public KitWidget {
public:
    using KitWidget::KitWidget;
    QSize sizeHint() const override { return QSize(1, ipx(15)); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(QRectF(0, px(6), width(), px(1)), colors().border);
    }
};

// The figures of every day a month's grid can show, the month and a week either side, in one pass
// over the activities rather than one per day: the counts, and if asked the days themselves.
void addMonthCounts(const ActivityStatsIndex &index, QDate anyDay,
                    QHash<QDate, CalendarPickerCard::DayCounts> &counts,
                    QHash<QDate, DayStats> *days = nullptr) {
    const QDate first(anyDay.year(), anyDay.month(), 1);
    const RangeStats range = RangeStatsIndex::rangeStats(index, first.daysInMonth() + 14, first.addDays(-7));
    for (const DayStats &day : range.days()) {
        counts.insert(day.date(), {int(day.completed().size()), int(day.planned().size())});
        if (days) days->insert(day.date(), day);
    }
}

// An index of large data, or a month of its days (a hundred thousand references to activities),
// takes a frame to take apart: the last holder lets go of it on a worker.
void releaseOnWorker(std::shared_ptr<const ActivityStatsIndex> index, QHash<QDate, DayStats> days = {}) {
    if (!index && days.isEmpty()) return;
    struct Held {
        std::shared_ptr<const ActivityStatsIndex> index;
        QHash<QDate, DayStats> days;
    };
    auto held = std::make_shared<Held>(std::move(index), std::move(days));
    QThreadPool::globalInstance()->start([held = std::move(held)] { *held = {}; });
}

QDateTime pillNow(const CalendarPickerPill &pill) {
    return pill.options().now.value_or(AnimationClock::instance().now());
}

} // namespace

CalendarPickerCard::Placement CalendarPickerCard::cardPlacement(QRectF pill, QSizeF overlay, double gap) {
    Placement placement;
    const double centre = pill.x() + pill.width() / 2;
    // On an overlay too narrow for the card the left margin wins and the card overflows right.
    placement.left =
        std::clamp(centre - kWidth / 2, kMargin, std::max(kMargin, overlay.width() - kWidth - kMargin));
    placement.top = pill.bottom() + gap;
    placement.maxHeight = std::max(0.0, overlay.height() - placement.top - kMargin);
    placement.originX = std::clamp((centre - placement.left) / kWidth * 2 - 1, -1.0, 1.0);
    return placement;
}

CalendarPickerCard *CalendarPickerCard::open(CalendarPickerPill *pill) {
    OverlayHost *host = OverlayHost::of(pill);
    if (!host) return nullptr;
    auto *card = new CalendarPickerCard(pill);
    host->insert(card);
    card->place();
    card->show();
    card->setFocus();
    card->m_anim.forward();
    return card;
}

CalendarPickerCard::CalendarPickerCard(CalendarPickerPill *pill) : m_pill(pill), m_anim(160ms) {
    setObjectName(QStringLiteral("CalendarPickerCard"));
    setFocusPolicy(Qt::StrongFocus);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("CalendarPickerCardPanel"));
    m_scroll = new QScrollArea(m_panel);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    SmoothScrollBehavior::install(m_scroll);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MonthCalendar::Options calendarOptions;
    calendarOptions.showToday = true;
    calendarOptions.cellExtent = 40;
    calendarOptions.circleDiameter = 30;
    calendarOptions.now = pillNow(*pill);
    calendarOptions.dayColor = [this](QDate day) -> std::optional<QColor> {
        if (!m_index) return std::nullopt;
        countMonth(day);
        const auto known = m_dayCounts.constFind(day);
        if (known == m_dayCounts.cend()) return std::nullopt;
        const DayCounts counts = *known;
        const auto color = colors().completionColor(counts.completed, counts.planned);
        return color ? std::optional<QColor>(faded(*color, FadeLevel::tint)) : std::nullopt;
    };
    rebuildIndex();
    m_calendar = new MonthCalendar(pill->options().selectedDay, calendarOptions, content);
    layout->addWidget(m_calendar);
    layout->addWidget(new CardDivider(content));
    m_stats = new DayStatsPanel(
        DayStatsPanel::Options{.maxItems = 4, .showRemaining = false, .showFullStatistics = true}, content);
    auto *statsRow = new QHBoxLayout;
    statsRow->setContentsMargins(4, 0, 4, 0);
    statsRow->addWidget(m_stats);
    layout->addLayout(statsRow);
    layout->addStretch(1);
    m_scroll->setWidget(content);
    // The scroll area fills what it takes; the card's surface shows through instead.
    content->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);

    connect(m_calendar, &MonthCalendar::daySelected, this, &CalendarPickerCard::pickDay);
    connect(m_calendar, &MonthCalendar::todayRequested, this, &CalendarPickerCard::goToday);
    connect(m_stats, &DayStatsPanel::fullStatisticsRequested, this, &CalendarPickerCard::openStatistics);
    connect(&m_anim, &AnimationController::ticked, this, [this] { animate(); });
    connect(&m_anim, &AnimationController::finished, this, [this] {
        animate();
        if (!m_closing) return;
        const std::optional<QDate> statistics = m_statisticsDay;
        QPointer<CalendarPickerPill> pill = m_pill;
        if (OverlayHost *host = qobject_cast<OverlayHost *>(parentWidget()))
            host->remove(this);
        else
            deleteLater();
        // The statistics open only once the card has gone, and only while the pill is shown.
        if (statistics && pill && pill->options().onOpenStatistics)
            pill->options().onOpenStatistics(*statistics);
    });
    showDay();
    animate();
}

CalendarPickerCard::~CalendarPickerCard() {
    // The statistics let go of the index first, so that the card's reference is the last.
    delete m_stats;
    releaseOnWorker(std::move(m_index), std::move(m_days));
}

void CalendarPickerCard::rebuildIndex() {
    if (!m_pill) return;
    const auto &options = m_pill->options();
    if (m_index && options.activities.isSharedWith(m_indexedActivities) &&
        options.exceptions.isSharedWith(m_indexedExceptions)) {
        m_preparation.supersede();
        return;
    }
    // Large data is indexed on a worker, with the counts of the month shown, the card showing the
    // data before until then; on its first open the calendar and the statistics wait for it.
    if (options.activities.size() >= DayStatsPanel::kWorkerThreshold) {
        if (m_preparation.isPending() && options.activities.isSharedWith(m_preparingActivities) &&
            options.exceptions.isSharedWith(m_preparingExceptions))
            return;
        m_preparingActivities = options.activities;
        m_preparingExceptions = options.exceptions;
        const QDate month = m_calendar ? m_calendar->visibleMonth() : targetDay();
        struct Prepared {
            std::shared_ptr<const ActivityStatsIndex> index;
            QHash<QDate, DayCounts> counts;
            QHash<QDate, DayStats> days;
        };
        m_preparation.request(
            this,
            [activities = options.activities, exceptions = options.exceptions, month, day = targetDay()] {
                auto index = std::make_shared<const ActivityStatsIndex>(
                    ActivityStatsIndex::build(activities, exceptions));
                Prepared prepared{.index = index};
                addMonthCounts(*index, month, prepared.counts, &prepared.days);
                // The day shown too, when it lies outside the month: the first read of a new index
                // on the UI thread costs a frame.
                if (!prepared.days.contains(day)) prepared.days.insert(day, index->dayStats(day));
                return prepared;
            },
            [this](Prepared prepared) {
                // Held until the statistics have the new one too, so that it is let go on a worker.
                std::shared_ptr<const ActivityStatsIndex> previous = m_index;
                adoptIndex(std::exchange(m_preparingActivities, {}), std::exchange(m_preparingExceptions, {}),
                           std::move(prepared.index), std::move(prepared.counts), std::move(prepared.days));
                showDay();
                releaseOnWorker(std::move(previous));
                // A card still growing goes on showing the picture of its content taken when it
                // opened: taking it again costs as much as the frame, and the growth ends within
                // 160 ms of the open with the content drawn live.
                relayout();
            });
        return;
    }
    m_preparation.supersede();
    adoptIndex(options.activities, options.exceptions,
               std::make_shared<const ActivityStatsIndex>(
                   ActivityStatsIndex::build(options.activities, options.exceptions)));
}

void CalendarPickerCard::adoptIndex(QList<Activity> activities, QList<ActivityException> exceptions,
                                    std::shared_ptr<const ActivityStatsIndex> index,
                                    QHash<QDate, DayCounts> dayCounts, QHash<QDate, DayStats> days) {
    m_indexedActivities = std::move(activities);
    m_indexedExceptions = std::move(exceptions);
    m_index = std::move(index);
    m_dayCounts = std::move(dayCounts);
    releaseOnWorker(nullptr, std::exchange(m_days, std::move(days)));
    // Counts of the index before are on their way: the month is asked again when it is drawn.
    m_monthCounting.supersede();
    ++m_indexBuilds;
    if (m_calendar) m_calendar->refreshDayColors();
}

QDate CalendarPickerCard::targetDay() const {
    if (m_pickedDay) return *m_pickedDay;
    return m_pill ? m_pill->options().selectedDay : QDate();
}

void CalendarPickerCard::countMonth(QDate anyDay) {
    const QDate month(anyDay.year(), anyDay.month(), 1);
    if (m_indexedActivities.size() < DayStatsPanel::kWorkerThreshold) {
        if (!m_dayCounts.contains(anyDay)) addMonthCounts(*m_index, month, m_dayCounts);
        return;
    }
    // A month of large data reads every activity for each of its days: on a worker, the days
    // drawn without colours meanwhile (or with those of an earlier visit).
    if (m_days.contains(anyDay) && m_dayCounts.contains(anyDay)) return;
    if (m_monthCounting.isPending() && m_countingMonth == month) return;
    m_countingMonth = month;
    using Figures = std::pair<QHash<QDate, DayCounts>, QHash<QDate, DayStats>>;
    m_monthCounting.request(
        this,
        [index = m_index, month] {
            Figures figures;
            addMonthCounts(*index, month, figures.first, &figures.second);
            return figures;
        },
        [this, month](Figures figures) {
            // A card that has moved on to another month asks for that one when it draws it.
            if (m_calendar->visibleMonth() != month) return;
            m_dayCounts.insert(figures.first);
            // Only the month shown keeps its days: each holds its activities.
            releaseOnWorker(nullptr, std::exchange(m_days, std::move(figures.second)));
            m_calendar->refreshDayColors();
        });
}

std::optional<CalendarPickerCard::DayCounts> CalendarPickerCard::dayCounts(QDate day) const {
    const auto it = m_dayCounts.constFind(day);
    return it != m_dayCounts.cend() ? std::optional(*it) : std::nullopt;
}

void CalendarPickerCard::showDay() {
    if (!m_pill) return;
    const QDate day = targetDay();
    m_calendar->setSelectedDate(day);
    // A day worked out on a worker with the month is taken as it is: reading every activity for
    // one day takes a large part of a frame.
    if (const auto known = m_days.constFind(day); known != m_days.cend() && m_index) {
        m_stats->setDay(*known, m_indexedActivities, m_indexedExceptions, m_index);
        return;
    }
    // Asking the day of large data without its index would cost the UI thread what the worker does.
    if (m_index || !m_preparation.isPending())
        m_stats->setDay(day, m_indexedActivities, m_indexedExceptions, m_index);
}

void CalendarPickerCard::hostChanged() {
    if (!m_pill || m_closing) return;
    rebuildIndex();
    m_calendar->setNow(pillNow(*m_pill));
    showDay();
    relayout();
}

void CalendarPickerCard::pickDay(QDate day) {
    m_pickedDay = day;
    showDay();
    if (m_pill && m_pill->options().onDaySelected) m_pill->options().onDaySelected(day);
}

void CalendarPickerCard::goToday() {
    if (!m_pill) return;
    const QDate today = pillNow(*m_pill).date();
    m_pickedDay = today;
    showDay();
    // The calendar keeps a month the user stepped to while the selection stays in one month;
    // "Today" must bring today's month back whatever was shown.
    const QDate shown = m_calendar->visibleMonth();
    const int months = (today.year() - shown.year()) * 12 + today.month() - shown.month();
    if (months != 0) m_calendar->stepMonth(months);
    if (m_pill->options().onToday) m_pill->options().onToday();
}

void CalendarPickerCard::openStatistics() {
    m_statisticsDay = targetDay();
    close();
}

void CalendarPickerCard::close() {
    if (m_closing) return;
    m_closing = true;
    m_anim.reverse();
}

void CalendarPickerCard::dismissNow() {
    m_pill = nullptr;
    if (OverlayHost *host = qobject_cast<OverlayHost *>(parentWidget()))
        host->remove(this);
    else
        deleteLater();
}

void CalendarPickerCard::animate() {
    const bool resting = !m_anim.isRunning() && !m_closing && m_anim.value() >= 1.0;
    if (resting) {
        m_snapshot = QPixmap();
        m_panel->show();
    } else if (m_panel->isVisible() && !m_card.isEmpty()) {
        m_snapshot = transparentPicture(m_panel, m_panel->rect());
        m_panel->hide();
    }
    update();
}

void CalendarPickerCard::relayout() {
    if (!m_pill || !parentWidget()) return;
    const double s = scale();
    const QRectF pill(m_pill->mapTo(window(), QPoint(0, 0)) - mapTo(window(), QPoint(0, 0)),
                      QSizeF(m_pill->size()));
    const QRectF logicalPill(pill.topLeft() / s, pill.size() / s);
    m_placement = cardPlacement(logicalPill, QSizeF(size()) / s, m_pill->options().overlayGap);
    QWidget *content = m_scroll->widget();
    const int innerWidth = ipx(kWidth - 2 * kPadding);
    const double contentHeight =
        content->hasHeightForWidth() ? content->heightForWidth(innerWidth) : content->sizeHint().height();
    const double height = std::min(px(m_placement.maxHeight), contentHeight + px(2 * kPadding));
    m_card = QRectF(px(m_placement.left), px(m_placement.top), px(kWidth), height);
    m_panel->setGeometry(m_card.toAlignedRect());
    m_scroll->setGeometry(QRectF(px(kPadding), px(kPadding), m_card.width() - px(2 * kPadding),
                                 std::max(0.0, m_card.height() - px(2 * kPadding)))
                              .toRect());
    animate();
}

void CalendarPickerCard::resizeEvent(QResizeEvent *event) {
    OverlayEntry::resizeEvent(event);
    relayout();
}

void CalendarPickerCard::environmentChanged() {
    OverlayEntry::environmentChanged();
    relayout();
}

void CalendarPickerCard::paintEvent(QPaintEvent *) {
    if (m_card.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = m_anim.value();
    const double scaleNow = 0.92 + 0.08 * Easing::kEaseOutBack(t);
    const QPointF origin(m_card.left() + (m_placement.originX + 1) / 2 * m_card.width(), m_card.top());
    painter.setOpacity(std::clamp(t, 0.0, 1.0));
    painter.translate(origin);
    painter.scale(scaleNow, scaleNow);
    painter.translate(-origin);
    const AppColors &c = colors();
    AppShadows::paint(painter, m_card, px(kRadius), AppShadows::elevation(c.shadow));
    painter.setPen(QPen(c.border, px(1)));
    painter.setBrush(c.surface);
    painter.drawRoundedRect(m_card.adjusted(px(0.5), px(0.5), -px(0.5), -px(0.5)), px(kRadius), px(kRadius));
    if (!m_snapshot.isNull()) painter.drawPixmap(m_card.topLeft(), m_snapshot);
}

void CalendarPickerCard::mousePressEvent(QMouseEvent *event) {
    if (!m_card.contains(event->position())) close();
}

void CalendarPickerCard::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    OverlayEntry::keyPressEvent(event);
}
