/*
 * Feeds every section of the page from one ActivityStatsIndex. The bloc's lists arrive in
 * onActivities(); the first paint, and later each change of lists, starts recompute(), which
 * builds the index on a worker and then fills the widgets. A picked day goes through the cubit to
 * showSelection(), which reads the finished index and computes nothing on the worker. Until
 * m_index is set, arrange(), showSelection() and dayColor() are either not called or do nothing,
 * so the page shows only its background and top bar or the loading ring.
 */
#include "features/activities/presentation/widgets/statistics_page/statistics_page.h"

#include "app/theme/fade_level.h"
#include "core/async/worker.h"
#include "core/clock/clock.h"
#include "features/activities/domain/statistics/range_stats_index.h"
#include "features/activities/domain/statistics/streak_stats_index.h"
#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/activities/presentation/widgets/statistics_page/day_summary_card.h"
#include "features/activities/presentation/widgets/statistics_page/stat_card.h"
#include "features/activities/presentation/widgets/statistics_page/statistics_cubit.h"
#include "features/activities/presentation/widgets/statistics_page/statistics_ranges.h"
#include "features/activities/presentation/widgets/statistics_page/stats_section.h"
#include "features/activities/presentation/widgets/statistics_page/streaks_list.h"
#include "features/activities/presentation/widgets/statistics_page/weekly_bar_chart.h"
#include "features/activities/presentation/widgets/statistics_page/year_heatmap.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/circle_icon_button.h"
#include "shared/widgets/covered_bottom.h"
#include "shared/widgets/month_calendar.h"
#include "shared/widgets/scroll/smooth_scroll_behavior.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr double kTopBar = 56;
constexpr double kGap = 20;

// Both wrappers are made without a parent; the constructor hands the section to m_content, which
// then owns the whole chain.
StatsSection *section(std::function<QString(const AppLocalizations &)> title, QWidget *child) {
    return new StatsSection(std::move(title), new StatCard(child));
}

} // namespace

StatisticsPage::StatisticsPage(ActivitiesBloc &bloc, const Clock &clock, std::optional<QDate> initialDay,
                               QWidget *parent, QThreadPool *workers)
    : KitWidget(parent), m_bloc(bloc), m_clock(clock),
      m_workers(workers ? workers : QThreadPool::globalInstance()),
      m_cubit(new StatisticsCubit(initialDay.value_or(clock.now().date()), this)) {
    setObjectName(QStringLiteral("StatisticsPage"));
    setFocusPolicy(Qt::StrongFocus);

    m_back = new CircleIconButton(AppIcons::kChevronLeft, this);
    m_back->setObjectName(QStringLiteral("statisticsBack"));
    connect(m_back, &CircleIconButton::tapped, this, &StatisticsPage::maybePop);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scrolled column is filled with the page's background (set with the look).
    m_scroll->viewport()->setAutoFillBackground(true);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("statisticsContent"));
    m_content->setAutoFillBackground(false);
    m_scroll->setWidget(m_content);

    m_dayCard = new DaySummaryCard;
    m_week = new WeeklyBarChart;
    m_month = new MonthCalendar(MonthCalendar::Options{});
    // The calendar sits in a row of its own so that arrange() can change its alignment without
    // touching the card's layout.
    m_monthFrame = new QWidget;
    auto *monthRow = new QHBoxLayout(m_monthFrame);
    monthRow->setContentsMargins(0, 0, 0, 0);
    monthRow->addWidget(m_month);
    m_heatmap = new YearHeatmap;
    m_streaksList = new StreaksList;
    m_daySection = section(std::mem_fn(&AppLocalizations::statsSectionDay), m_dayCard);
    m_weekSection = section(std::mem_fn(&AppLocalizations::statsSectionLast7Days), m_week);
    m_monthSection = section(std::mem_fn(&AppLocalizations::statsSectionThisMonth), m_monthFrame);
    m_yearSection = section(std::mem_fn(&AppLocalizations::statsSectionThisYear), m_heatmap);
    m_streakSection = section(std::mem_fn(&AppLocalizations::statsSectionStreaks), m_streaksList);
    for (StatsSection *s : {m_daySection, m_weekSection, m_monthSection, m_yearSection, m_streakSection})
        s->setParent(m_content);

    const auto pick = [this](QDate day) { m_cubit->selectDay(day); };
    connect(m_dayCard, &DaySummaryCard::daySelected, this, pick);
    connect(m_week, &WeeklyBarChart::daySelected, this, pick);
    connect(m_month, &MonthCalendar::daySelected, this, pick);
    // The clock is read at the click, so a page left open past midnight still goes to the current
    // day.
    connect(m_month, &MonthCalendar::todayRequested, this,
            [this] { m_cubit->selectDay(m_clock.now().date()); });
    connect(m_cubit, &StateHolder::stateChanged, this, &StatisticsPage::showSelection);
    connect(&m_bloc, &StateHolder::stateChanged, this, &StatisticsPage::onActivities);

    fillBackground();
    // Six degrees every 16 ms is 60 ticks a turn, a little under one second.
    m_spinner.setInterval(16);
    connect(&m_spinner, &QTimer::timeout, this, [this] {
        m_spin += 6;
        update();
    });
    // The signal reports only later changes, so the state the bloc already has is taken in here.
    // It comes last because it uses the scroll area and the spinner.
    onActivities();
}

StatisticsPage::~StatisticsPage() {
    // A recompute still waiting for its worker finds its watch ended and returns before touching
    // the members.
    m_lifetime.end();
    m_cubit->close();
}

bool StatisticsPage::isLoading() const {
    return !std::holds_alternative<ActivitiesLoaded>(m_bloc.state());
}

void StatisticsPage::onActivities() {
    const bool loading = isLoading();
    m_scroll->setVisible(!loading);
    if (loading) {
        m_spinner.start();
        return;
    }
    m_spinner.stop();
    const QList<Activity> &activities = loadedActivities(m_bloc.state());
    const QList<ActivityException> &exceptions = loadedExceptions(m_bloc.state());
    // Compares the data blocks, not the elements: cheap for long lists, but an equal list built
    // anew counts as changed. It has to run before the assignments below, which make the lists
    // share again.
    const bool changed = !activities.isSharedWith(m_activities) || !exceptions.isSharedWith(m_exceptions);
    m_activities = activities;
    m_exceptions = exceptions;
    // Before the first paint the recompute waits for it; afterwards only new lists trigger one.
    if ((m_index || m_computing) && changed) recompute();
    update();
}

namespace {

// What the worker hands back in one piece, so the index, the year and the streaks always come from
// the same lists and the same day.
struct Computed {
    ActivityStatsIndex index;
    RangeStats year;
    QList<StreakStats> streaks;
};

} // namespace

// The index, the year and the streaks take far longer than a frame with a planner's worth of
// activities, so they are worked out on a worker from the (shared, immutable) lists.
QCoro::Task<> StatisticsPage::recompute() {
    // The bloc can fall back to loading between the paint that queued this call and the call
    // itself.
    if (isLoading()) {
        // The first paint after loading asks again.
        m_firstComputationAsked = false;
        co_return;
    }
    const int generation = ++m_generation;
    m_computing = true;
    // Read once and used on both sides of the await, so m_yearStart matches the computed year even
    // if midnight passes meanwhile.
    const QDate today = m_clock.now().date();
    const auto self = m_lifetime.watch();
    ++m_computationsStarted;
    // Started apart from the await: temporaries inside an awaited expression are not safe here.
    auto working = runInWorker(
        [activities = m_activities, exceptions = m_exceptions, today]() -> Computed {
            // The lambda holds its own copies of the lists and no pointer to the page, so the work
            // can outlast the page.
            ActivityStatsIndex index = ActivityStatsIndex::build(activities, exceptions);
            RangeStats year = RangeStatsIndex::rangeStats(index, StatisticsRanges::yearLength(today),
                                                          StatisticsRanges::yearStart(today));
            QList<StreakStats> streaks = StreakStatsIndex::streaks(index, today);
            return Computed{std::move(index), std::move(year), std::move(streaks)};
        },
        m_workers);
    Computed computed = co_await std::move(working);
    // If new lists arrive while run 1 is working, run 2 raises m_generation to 2, and run 1 comes
    // back with 1 and drops its result. It leaves m_computing set, because run 2 is still under
    // way. The watch is tested first, since m_generation belongs to a page that may be gone.
    if (!self || generation != m_generation) co_return;
    m_computing = false;
    ++m_recomputes;
    // Shared and const, so the day card can be given the same index in showSelection() without a
    // copy.
    m_index = std::make_shared<const ActivityStatsIndex>(std::move(computed.index));
    m_yearStart = StatisticsRanges::yearStart(today);
    m_year = std::move(computed.year);
    m_streaks = std::move(computed.streaks);
    // A null date matches no month, so the next dayColor() counts again from the new index.
    m_countedMonth = {};
    m_heatmap->setDays(m_year.days());
    m_streaksList->setStreaks(m_streaks);
    // Needed beside arrange(), which returns early and leaves the calendar's options alone when
    // the layout still fits.
    m_month->refreshDayColors();
    arrange();
    showSelection();
}

std::optional<QColor> StatisticsPage::dayColor(QDate day) {
    if (!m_index) return std::nullopt;
    // The first of the month is the cache key: 14 March gives 1 March, and all 31 days are counted
    // in one go. Further days of that month are then plain lookups, and a day of another month
    // replaces the cache.
    const QDate month(day.year(), day.month(), 1);
    if (month != m_countedMonth) {
        m_monthCounts.clear();
        const RangeStats days = RangeStatsIndex::rangeStats(*m_index, month.daysInMonth(), month);
        for (const DayStats &stats : days.days())
            m_monthCounts.insert(stats.date(), {int(stats.completed().size()), int(stats.planned().size())});
        m_countedMonth = month;
    }
    const auto [done, planned] = m_monthCounts.value(day);
    auto color = colors().completionColor(done, planned);
    // Only a day that has a colour is softened; none stays none.
    if (color) color->setAlphaF(alphaOf(FadeLevel::tint));
    return color;
}

// Runs after a pick and after each new result. A pick made before the first result is kept by the
// cubit and shown when recompute() calls this.
void StatisticsPage::showSelection() {
    if (!m_index) return;
    const QDate selected = m_cubit->state().selectedDay;
    const QDate today = m_clock.now().date();
    m_dayCard->setDay(selected, today, m_activities, m_exceptions, m_index);
    m_week->setWeek(RangeStatsIndex::rangeStats(*m_index, 7, StatisticsRanges::weekStart(selected)),
                    selected);
    m_month->setNow(m_clock.now());
    m_month->setSelectedDate(selected);
}

void StatisticsPage::arrange() {
    const WindowSizeClass size = sizeClass();
    const bool withStreaks = !m_streaks.isEmpty();
    // Rebuilding is needed only when the size class changes or streaks appear or vanish, so
    // ordinary resizes stop here.
    if (m_arrangedFor == size && m_arrangedWithStreaks == withStreaks) return;
    m_arrangedFor = size;
    m_arrangedWithStreaks = withStreaks;
    const bool compact = size == WindowSizeClass::compact;
    // Without streaks the right column would be empty, so even an expanded window keeps one
    // column.
    m_twoColumns = size == WindowSizeClass::expanded && withStreaks;

    m_month->setOptions(MonthCalendar::Options{
        .dayColor = [this](QDate day) { return dayColor(day); },
        .showToday = true,
        .cellExtent = compact ? 40.0 : 52.0,
        .circleDiameter = compact ? 30.0 : 40.0,
        .expand = !compact,
    });
    auto *monthRow = static_cast<QHBoxLayout *>(m_monthFrame->layout());
    monthRow->setAlignment(m_month, compact ? Qt::AlignHCenter : Qt::Alignment());

    // A widget holds one layout at a time, so the old one must go before the new one is made. Its
    // nested columns go with it, but the sections are children of m_content and survive to be
    // added again. The old m_left and m_right are invalid from here until reassigned below.
    delete m_content->layout();
    auto *columns = new QHBoxLayout(m_content);
    const int side = ipx(compact ? 20 : 45);
    columns->setContentsMargins(side, ipx(kGap), side, ipx(kGap));
    columns->setSpacing(ipx(kGap));
    m_left = new QVBoxLayout;
    m_left->setSpacing(ipx(kGap));
    columns->addLayout(m_left, 1);
    // In one column the section is added even when hidden; the layout gives a hidden widget no
    // room.
    m_streakSection->setVisible(withStreaks);
    if (m_twoColumns) {
        m_right = new QVBoxLayout;
        m_right->setSpacing(ipx(kGap));
        for (StatsSection *s : {m_daySection, m_weekSection, m_monthSection, m_yearSection})
            m_left->addWidget(s);
        m_right->addWidget(m_streakSection);
        m_right->addStretch(1);
        columns->addLayout(m_right, 1);
    } else {
        // Cleared because the old column was deleted with its layout and sectionOrder() would
        // follow the pointer.
        m_right = nullptr;
        for (StatsSection *s : {m_daySection, m_weekSection, m_monthSection, m_streakSection, m_yearSection})
            m_left->addWidget(s);
    }
    m_left->addStretch(1);

    // Compact windows bounce at the ends, wider ones stop hard.
    SmoothScrollBehavior::install(m_scroll)->setBounces(compact);
    // The new layout has only the plain bottom margin; this adds the height covered by the shell's
    // bar.
    placeChrome();
}

QStringList StatisticsPage::sectionOrder() const {
    QStringList titles;
    for (QVBoxLayout *column : {m_left, m_right}) {
        if (!column) continue;
        // The trailing stretch has no widget and drops out in the cast. Visibility is asked
        // relative to the page, so a page not yet shown still lists its sections while hidden
        // streaks are left out.
        for (int i = 0; i < column->count(); ++i)
            if (auto *s = qobject_cast<StatsSection *>(column->itemAt(i)->widget());
                s && s->isVisibleTo(this))
                titles.append(s->title());
    }
    return titles;
}

void StatisticsPage::fillBackground() {
    // A style sheet, because the scope's own sheet would win over a palette.
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget#statisticsContent,"
                                           " QScrollArea > QWidget { background: %1; border: none; }")
                                .arg(colors().background.name(QColor::HexArgb)));
}

void StatisticsPage::placeChrome() {
    const bool compact = sizeClass() == WindowSizeClass::compact;
    // Sized before it is placed, as the top offset centres the button by its height.
    m_back->setSize(compact ? 44 : 36);
    m_back->setIconSize(compact ? 24 : 22);
    const double top = (px(kTopBar) - m_back->height()) / 2;
    m_back->move(ipx(compact ? 20 : 12), int(top));
    m_scroll->setGeometry(0, ipx(kTopBar), width(), std::max(0, height() - ipx(kTopBar)));
    // The last section scrolls clear of a floating bar of the shell over the page's foot.
    if (QLayout *columns = m_content->layout()) {
        QMargins margins = columns->contentsMargins();
        const int bottom = ipx(kGap) + CoveredBottom::of(this);
        // Set only on a real change, to spare the content a needless new layout pass.
        if (margins.bottom() != bottom) {
            margins.setBottom(bottom);
            columns->setContentsMargins(margins);
        }
    }
}

void StatisticsPage::resizeEvent(QResizeEvent *) {
    if (m_index) arrange();
    placeChrome();
}

void StatisticsPage::environmentChanged() {
    fillBackground();
    // Margins and spacing depend on the interface scale, so the layout is rebuilt even if the size
    // class is the same.
    m_arrangedFor.reset();
    if (m_index) arrange();
    placeChrome();
    update();
}

void StatisticsPage::showEvent(QShowEvent *event) {
    KitWidget::showEvent(event);
    // Only the first show arranges the entrance; hiding and showing the page again does not.
    if (!m_playArranged) {
        m_playArranged = true;
        // A navigator that pushes this page starts its entrance right after showing it.
        QTimer::singleShot(0, this, &StatisticsPage::waitForEntrance);
    }
}

// Climbs to the ancestor lying directly in the navigator, since that is the widget it knows as a
// page; this one may be nested deeper. Null without a navigator.
QWidget *StatisticsPage::routePage() {
    PageNavigator *navigator = PageNavigator::of(this);
    QWidget *page = this;
    while (page && page->parentWidget() && page->parentWidget() != navigator)
        page = page->parentWidget();
    return navigator ? page : nullptr;
}

void StatisticsPage::waitForEntrance() {
    PageNavigator *navigator = PageNavigator::of(this);
    QWidget *page = routePage();
    // With no navigator, or no entrance under way, no finishing signal can be counted on, so the
    // charts start at once.
    if (!navigator || !navigator->isEntering(page)) {
        startPlay();
        return;
    }
    // The connection stays after the first entrance; later signals are harmless because
    // startPlay() acts once.
    connect(navigator, &PageNavigator::transitionFinished, this,
            [this, page](QWidget *finished, bool entering) {
                if (entering && finished == page) startPlay();
            });
}

void StatisticsPage::startPlay() {
    if (m_play) return;
    m_play = true;
    m_dayCard->setPlay(true);
    m_week->setPlay(true);
}

void StatisticsPage::maybePop() {
    PageNavigator *navigator = PageNavigator::of(this);
    // The last page of the stack stays, and a page that is not the current one cannot pop another
    // in its place.
    if (navigator && navigator->depth() > 1 && navigator->currentPage() == routePage()) navigator->pop();
}

void StatisticsPage::keyPressEvent(QKeyEvent *event) {
    // Taken even when nothing is popped, so Escape does not travel on to a parent.
    if (event->key() == Qt::Key_Escape) {
        maybePop();
        return;
    }
    KitWidget::keyPressEvent(event);
}

void StatisticsPage::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), colors().background);
    QFont title = fontFor(theme().text.titleMedium);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(colors().textPrimary);
    // The same space on both sides keeps the title centred while clearing the back button: 20 + 44
    // = 64 in compact windows, 12 + 36 = 48 within 50 elsewhere.
    const double leading = px(sizeClass() == WindowSizeClass::compact ? 64 : 50);
    painter.drawText(QRectF(leading, 0, width() - 2 * leading, px(kTopBar)), Qt::AlignCenter,
                     l10n()->statisticsTitle());
    if (isLoading()) {
        const double size = px(36);
        const QRectF ring(width() / 2.0 - size / 2, height() / 2.0 - size / 2, size, size);
        painter.setPen(QPen(theme().accent, px(3.5), Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree and counter-clockwise, so the minus turns the
        // three-quarter ring clockwise.
        painter.drawArc(ring, int(-m_spin * 16), 270 * 16);
        return;
    }
    // The statistics are worked out after the first paint, so the page appears at once.
    if (!m_index && !m_firstComputationAsked) {
        // Set before the timer fires, so paints in between do not queue a second computation.
        m_firstComputationAsked = true;
        QTimer::singleShot(0, this, [this] { recompute(); });
    }
}
