/*
 * Turns one view state and the lists into the activities page, placing the mode bar above the view
 * of the current mode. An operation changes a copy of the state and passes it to apply, which
 * stores it, rebuilds, and starts the scale-in if the mode changed. A rebuild feeds the bar,
 * mounts the view and then lays out, in that order, because the layout asks both for their
 * heights. The chrome moves between two parents: the shell itself over a view that scrolls by
 * itself, and the scroll area's content in the other modes.
 */
#include "features/activities/presentation/widgets/activities_page/desktop_shell.h"

#include "features/knowledge_base/presentation/pages/knowledge_editor_route.h"
#include "shared/widgets/transparent_picture.h"

#include "core/clock/clock.h"
#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/domain/entities/activity_mode_order.h"
#include "core/utils/calendar_day.h"
#include "features/activities/presentation/utils/activity_mutations.h"
#include "features/activities/presentation/widgets/activities_page/days/desktop_days_mode.h"
#include "features/activities/presentation/widgets/activities_page/desktop_activities_header.h"
#include "features/activities/presentation/widgets/activities_page/desktop_calendar_mode.h"
#include "features/activities/presentation/widgets/activities_page/desktop_list_panel.h"
#include "features/activities/presentation/widgets/activities_page/desktop_mode_bar.h"
#include "features/activities/presentation/widgets/activities_page/templates_button_desktop.h"
#include "features/activities/presentation/widgets/activities_page/timeline/desktop_timeline_mode.h"
#include "features/activities/presentation/widgets/statistics_page/statistics_page.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/page_navigator.h"
#include "shared/utils/easing.h"
#include "shared/widgets/scroll/sideways_scroll_bar.h"
#include "shared/widgets/scroll/smooth_scroll_behavior.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QtMath>

using namespace std::chrono_literals;

namespace {

// Equal to the list inset, so the title and the list's left edge line up; the calendar gets no
// inset and the mode bar starts at zero.
constexpr double kHeaderIndent = 45;
constexpr double kListInset = 45;

// The title and the mode bar, with the page's spacing around them.
class ShellChrome final : public KitWidget {
public:
    // Both widgets become children here, so the chrome owns them and the bar's layout requests
    // arrive in event() below.
    ShellChrome(DesktopActivitiesHeader *header, DesktopModeBar *bar) : m_header(header), m_bar(bar) {
        header->setParent(this);
        bar->setParent(this);
    }
    // The mode bar takes a second row on a narrow page.
    int chromeHeight(int width) const {
        // The gaps of 40 and 16 are repeated in place() and must change together with it. At scale
        // 1 a header of 48 and a bar of 56 give 40 + 48 + 16 + 56 + 20 = 180.
        return ipx(40) + m_header->sizeHint().height() + ipx(16) + m_bar->heightForWidth(width) + ipx(20);
    }

protected:
    bool event(QEvent *event) override {
        // The bar changed its height: place it again and let the shell move what lies below.
        if (event->type() == QEvent::LayoutRequest) {
            place();
            // With no layout on the parent, Qt posts a LayoutRequest to it. That is the shell or
            // the scroll content, and the shell reacts to either one by laying out again.
            updateGeometry();
        }
        return KitWidget::event(event);
    }
    void resizeEvent(QResizeEvent *) override { place(); }

private:
    void place() {
        const int headerHeight = m_header->sizeHint().height();
        // The header loses its indent from the width as well, so its right edge ends at the page's
        // edge.
        m_header->setGeometry(ipx(kHeaderIndent), ipx(40), width() - ipx(kHeaderIndent), headerHeight);
        m_bar->setGeometry(0, ipx(40) + headerHeight + ipx(16), width(), m_bar->heightForWidth(width()));
    }

    DesktopActivitiesHeader *m_header;
    DesktopModeBar *m_bar;
};

// A frozen picture of the new view growing from 0.96 to 1 about its centre.
class ScaleInLayer final : public KitWidget {
public:
    ScaleInLayer(QPixmap picture, const AnimationController &controller, QWidget *parent)
        : KitWidget(parent), m_picture(std::move(picture)), m_controller(controller) {
        // During the animation clicks go through the picture to the live view beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        // The live view is already in place below, so without this fill it would show around the
        // picture while that is smaller than the layer.
        painter.fillRect(rect(), colors().background);
        // The back easing overshoots, so the scale passes slightly above 1 before it settles
        // there.
        const double s = 0.96 + 0.04 * Easing::kEaseOutBack(m_controller.value());
        const QPointF centre = QRectF(rect()).center();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The two translations keep the centre fixed. In a layer 100 wide at scale 0.96 the
        // picture's left edge lands at 50 - 0.96 * 50 = 2.
        painter.translate(centre);
        painter.scale(s, s);
        painter.translate(-centre);
        painter.drawPixmap(QPointF(0, 0), m_picture);
    }

private:
    QPixmap m_picture;
    // Held by reference and read at each paint, so the controller must outlive the painting; the
    // shell passes its own and repaints the layer on its ticks.
    const AnimationController &m_controller;
};

} // namespace

DesktopShell::DesktopShell(Options options, QWidget *parent)
    : KitWidget(parent), m_options(std::move(options)), m_scaleIn(450ms) {
    setObjectName(QStringLiteral("DesktopShell"));
    // The first mode comes from the settings once; later changes of the order only reorder tabs.
    const auto *loaded =
        m_options.settings ? std::get_if<SettingsLoaded>(&m_options.settings->state()) : nullptr;
    // The saved order is sanitized before its first entry picks the mode, and value(0) also
    // accepts an empty list.
    const QStringList order = sanitizeActivityModeOrder(loaded ? loaded->settings.activityModeOrder()
                                                               : canonicalActivityModeOrder());
    m_state = DesktopShellViewState::start(AnimationClock::instance().now(), order.value(0));

    m_bar = new DesktopModeBar;
    // The button takes both holders by reference, so it is made only when neither pointer is null.
    if (m_options.templatesBloc && m_options.activitiesBloc) {
        m_bar->setTemplatesButton(
            new TemplatesButtonDesktop(*m_options.templatesBloc, *m_options.activitiesBloc,
                                       [this] { return getInitialDueDateForNewActivity(); }));
    }
    // The chrome starts without a parent; the first layoutShell, reached through the rebuild at
    // the end, gives it one.
    m_chrome = new ShellChrome(new DesktopActivitiesHeader, m_bar);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("DesktopShellScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content's size is set by hand in layoutShell, from the chrome's height plus the view's
    // height for the width.
    m_scroll->setWidgetResizable(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("DesktopShellContent"));
    m_scroll->setWidget(m_content);
    m_scroll->viewport()->setAutoFillBackground(false);
    // The filters on the viewport and the content feed eventFilter, which lays out again when
    // either one's needs change.
    m_scroll->viewport()->installEventFilter(this);
    // Chrome and list scroll as one and stop hard at the ends.
    SmoothScrollBehavior::install(m_scroll, false);
    m_content->installEventFilter(this);
    // QScrollArea::setWidget turns auto fill on for its widget, so this must come after it;
    // otherwise the shell's painted background would be covered.
    m_content->setAutoFillBackground(false);
    // The table's own sideways scroll, kept at the foot of the visible part of the list.
    m_sideways = new SidewaysScrollBar(this);
    m_sideways->setObjectName(QStringLiteral("DesktopShellSideways"));
    // This is one half of a loop: the bar moves the list, and the list's horizontalScrollChanged
    // brings the bar back in line through followSideways.
    connect(m_sideways, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_views.list) m_views.list->setHorizontalOffset(value);
    });

    connect(&m_scaleIn, &AnimationController::ticked, this, [this] {
        if (m_scaleLayer) m_scaleLayer->update();
    });
    // The picture goes at once; the live view beneath is already in place.
    const auto dropLayer = [this] {
        if (!m_scaleLayer) return;
        m_scaleLayer->hide();
        m_scaleLayer->deleteLater();
        m_scaleLayer = nullptr;
    };
    connect(&m_scaleIn, &AnimationController::finished, this, dropLayer);
    // Vertical scrolling moves the live view but not the picture above it, so the picture is
    // dropped as soon as the two would part.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, dropLayer);
    if (m_options.settings)
        connect(m_options.settings, &StateHolder::stateChanged, this, &DesktopShell::rebuild);
    // Comes last, since it uses the bar, the scroll area, the content and the sideways bar created
    // above.
    rebuild();
}

DesktopShell::~DesktopShell() = default;

DesktopListPanel *DesktopShell::listPanel() const {
    return m_views.list;
}
QScrollBar *DesktopShell::sidewaysBar() const {
    return m_sideways;
}
DesktopCalendarMode *DesktopShell::calendarMode() const {
    return m_views.calendar;
}
DesktopDaysMode *DesktopShell::daysMode() const {
    return m_views.days;
}
DesktopTimelineMode *DesktopShell::timelineMode() const {
    return m_views.timeline;
}

void DesktopShell::setData(QList<Activity> activities, QList<ActivityException> exceptions) {
    m_activities = std::move(activities);
    m_exceptions = std::move(exceptions);
    rebuild();
}

void DesktopShell::setSideData(QList<Tag> tags, QList<KnowledgeItem> knowledgeItems) {
    m_tags = std::move(tags);
    m_knowledgeItems = std::move(knowledgeItems);
    rebuild();
}

QStringList DesktopShell::modeOrder() const {
    // Read anew at each rebuild, so a changed order reaches the bar; with no settings holder, or
    // before the settings are loaded, the canonical order stands in.
    const auto *loaded =
        m_options.settings ? std::get_if<SettingsLoaded>(&m_options.settings->state()) : nullptr;
    return loaded ? loaded->settings.activityModeOrder() : canonicalActivityModeOrder();
}

std::optional<QDateTime> DesktopShell::getInitialDueDateForNewActivity() const {
    return m_state.initialDueDate(AnimationClock::instance().now());
}

bool DesktopShell::scrollToActivity(const Activity &activity) {
    // In the other modes there is no list, and the null test makes the answer false.
    return m_views.list && m_views.list->revealActivity(activity.id());
}

double DesktopShell::progress() const {
    if (m_state.mode == DesktopDisplayMode::calendar) return 0;
    const QDate start = m_state.selectedDate.date();
    const int count = m_state.shownDays();
    // The lists are compared by shared buffer, not by element, which is cheap. The cache's own
    // copies keep those buffers alive, so a list that is edited or replaced has a different one
    // and forces a new count.
    if (m_progress.count != count || m_progress.start != start ||
        !m_progress.activities.isSharedWith(m_activities) ||
        !m_progress.exceptions.isSharedWith(m_exceptions)) {
        m_progress.activities = m_activities;
        m_progress.exceptions = m_exceptions;
        m_progress.start = start;
        // Going from a grid of three days to the timeline changes the count from 3 to 1, so the
        // fraction is computed again even though the lists and the start are the same.
        m_progress.count = count;
        m_progress.value =
            ActivityMutations::dayRangeCompletionFraction(m_activities, count, m_exceptions, start);
    }
    return m_progress.value;
}

void DesktopShell::changeMode(DesktopDisplayMode mode) {
    // The change is made on a copy because apply still needs the old mode for its comparison.
    DesktopShellViewState next = m_state;
    next.changeMode(mode);
    apply(next);
}

void DesktopShell::previous() {
    DesktopShellViewState next = m_state;
    next.previous();
    apply(next);
}

void DesktopShell::next() {
    DesktopShellViewState next = m_state;
    // The local variable hides the method's name here; the call steps the copied state, not the
    // shell.
    next.next();
    apply(next);
}

void DesktopShell::today() {
    DesktopShellViewState next = m_state;
    next.today(AnimationClock::instance().now());
    apply(next);
}

void DesktopShell::selectDay(QDate day) {
    DesktopShellViewState next = m_state;
    // Only the date changes. With 12 May 14:30 selected, picking 3 June gives 3 June 14:30.
    next.selectDay(localDateTime(day, m_state.selectedDate.time()));
    apply(next);
}

void DesktopShell::apply(DesktopShellViewState next) {
    // Must be read before the state is overwritten. Any route to another mode counts, including a
    // new day count or a day picked in the calendar.
    const bool modeChanged = next.mode != m_state.mode;
    m_state = std::move(next);
    rebuild();
    // Starts after the rebuild because it takes a picture of the new view, which has to be mounted
    // and laid out by then.
    if (modeChanged) startScaleIn();
}

void DesktopShell::rebuild() {
    // The bar's callbacks lead back here through apply, so setParams can run again before the
    // callback that caused it has returned.
    m_bar->setParams(DesktopModeBar::Params{
        .mode = m_state.mode,
        .modeOrder = modeOrder(),
        .daysCount = m_state.daysCount,
        .selectedDate = m_state.selectedDate,
        .calendarYear = m_state.calendarYear,
        .onModeChanged = [this](DesktopDisplayMode mode) { changeMode(mode); },
        .onPrev = [this] { previous(); },
        .onNext = [this] { next(); },
        .onToday = [this] { today(); },
        .onDaySelected = [this](QDate day) { selectDay(day); },
        .activities = m_activities,
        .exceptions = m_exceptions,
        .progress = progress(),
        .onOpenStatistics = [this](QDate day) { openStatistics(day); },
    });
    mountView();
    // Has to follow the other two steps: the bar's height and the mounted view decide where
    // everything goes.
    layoutShell();
}

void DesktopShell::mountView() {
    // Used both to construct the grid and as the source of later inputs, so a new grid and an
    // existing one are described in the same way.
    const auto daysInputs = [this] {
        return DesktopDaysMode::Inputs{
            .activities = m_activities,
            .exceptions = m_exceptions,
            .selectedDate = m_state.selectedDate,
            .daysCount = m_state.daysCount,
            .sliderDaysCount = m_state.lastDaysCount,
            .onDaysCountChanged =
                [this](int count) {
                    // A count from 1 to 7 also switches the mode to the days grid, in which case
                    // apply plays the scale-in.
                    DesktopShellViewState next = m_state;
                    next.changeDaysCount(count);
                    apply(next);
                },
            .onRefresh = [this] { rebuild(); },
            .scrollsItself = true,
            .bottomSpacing = 120,
        };
    };
    const auto timelineInputs = [this] {
        return DesktopTimelineMode::Inputs{
            .activities = m_activities,
            .selectedDate = m_state.selectedDate,
            .onRefresh = [this] { rebuild(); },
            .exceptions = m_exceptions,
            .scrollsItself = true,
            .bottomSpacing = 120,
        };
    };
    // The list and the calendar are created inside the scroll content, the two grids directly in
    // the shell. layoutShell relies on this split when it places them, since it never changes a
    // view's parent.
    m_views.mount(
        m_state.mode,
        {
            .makeList =
                [this] {
                    auto *list =
                        new DesktopListPanel(m_options.activitiesBloc, m_options.settings, m_content);
                    connect(list, &DesktopListPanel::horizontalScrollChanged, this,
                            &DesktopShell::followSideways);
                    // Lets eventFilter notice when the list resizes itself without asking its
                    // parent for a layout.
                    list->installEventFilter(this);
                    return list;
                },
            .makeCalendar = [this] { return new DesktopCalendarMode(m_content); },
            // The grids send their changes to the activities holder; without one they are not shown.
            .makeDays = [this, daysInputs]() -> DesktopDaysMode * {
                // With a null result scrollingView() finds no grid, and layoutShell falls back to
                // the scroll area with the chrome alone.
                if (!m_options.activitiesBloc) return nullptr;
                return new DesktopDaysMode(*m_options.activitiesBloc, AnimationClock::instance(),
                                           daysInputs(), this);
            },
            .makeTimeline = [this, timelineInputs]() -> DesktopTimelineMode * {
                if (!m_options.activitiesBloc) return nullptr;
                return new DesktopTimelineMode(*m_options.activitiesBloc, AnimationClock::instance(),
                                               timelineInputs(), this);
            },
            .listParams =
                [this] {
                    return DesktopListPanel::Params{
                        .activities = m_activities,
                        .exceptions = m_exceptions,
                        .selectedDate = m_state.selectedDate.date(),
                        .tags = m_tags,
                        .knowledgeItems = m_knowledgeItems,
                        .onKnowledgeUpdate = m_options.onKnowledgeUpdate,
                        .onKnowledgeDelete = m_options.onKnowledgeDelete,
                        .onOpenKnowledgeItem =
                            [this](const KnowledgeItem &item) {
                                if (m_options.knowledgeBloc)
                                    openKnowledgeEditor(this, *m_options.knowledgeBloc, item);
                            },
                        .bottomSpacing = 110,
                    };
                },
            .calendarParams =
                [this] {
                    return DesktopCalendarMode::Params{
                        .year = m_state.calendarYear,
                        .activities = m_activities,
                        .onDaySelected =
                            [this](QDate day) {
                                // This changes the mode, so the timeline is mounted while the
                                // calendar's callback is still on the stack.
                                DesktopShellViewState next = m_state;
                                next.openDayInTimeline(day);
                                apply(next);
                            },
                        .bottomSpacing = 110,
                    };
                },
            .daysInputs = daysInputs,
            .timelineInputs = timelineInputs,
        });
}

void DesktopShell::layoutShell() {
    // The header knows the chrome only as a QWidget because its class is local to this source; the
    // constructor stores nothing else in the pointer, which is what makes the cast valid.
    auto *chrome = static_cast<ShellChrome *>(m_chrome);
    if (QWidget *selfScrolling = scrollingView()) {
        const int chromeHeight = chrome->chromeHeight(width());
        // The chrome stays fixed above the timeline and the days grid, which scroll by themselves.
        m_scroll->hide();
        // Changing the parent hides a widget, hence the show() below; the test avoids doing so at
        // each layout.
        if (m_chrome->parentWidget() != this) m_chrome->setParent(this);
        m_chrome->setGeometry(0, 0, width(), chromeHeight);
        m_chrome->show();
        // In a window shorter than the chrome the view gets a height of zero instead of a negative
        // one.
        selfScrolling->setGeometry(0, chromeHeight, width(), std::max(0, height() - chromeHeight));
        selfScrolling->show();
        // Hides the sideways bar, which belongs to the list alone.
        followSideways();
        return;
    }
    if (m_chrome->parentWidget() != m_content) m_chrome->setParent(m_content);
    // Sized before the width is read, because the viewport's width follows from it.
    m_scroll->setGeometry(rect());
    m_scroll->show();
    // A scroll area that has not been shown yet keeps its viewport at an old size; a shell built
    // while hidden (a new tab) would lay its content out that narrow and never again.
    const int width = m_scroll->isVisible() && m_scroll->viewport()->width() > 0
                          ? m_scroll->viewport()->width()
                          : m_scroll->maximumViewportSize().width();
    const int chromeHeight = chrome->chromeHeight(width);
    QWidget *view =
        m_views.list ? static_cast<QWidget *>(m_views.list) : static_cast<QWidget *>(m_views.calendar);
    const int inset = m_views.list ? ipx(kListInset) : 0;
    // The inset is taken from both sides: a viewport 1000 wide leaves the list 1000 - 2 * 45 = 910
    // at scale 1.
    const int viewWidth = std::max(0, width - 2 * inset);
    // With neither view mounted the height is zero and the content ends with the chrome.
    const int viewHeight = view ? view->heightForWidth(viewWidth) : 0;
    m_content->resize(width, chromeHeight + viewHeight);
    m_chrome->setGeometry(0, 0, width, chromeHeight);
    m_chrome->show();
    if (view) {
        view->setGeometry(inset, chromeHeight, viewWidth, viewHeight);
        view->show();
    }
    // Needs the list's final position and width, so it runs after the geometry is set.
    followSideways();
}

void DesktopShell::followSideways() {
    DesktopListPanel *list = m_views.list;
    // Rounded up, so an overflow of 0.3 pixels still counts as 1 and keeps the bar.
    const int range = list ? qCeil(list->horizontalRange()) : 0;
    if (range <= 0 || scrollingView()) {
        m_sideways->hide();
        return;
    }
    m_sideways->follow(list->horizontalRange(), list->horizontalOffset(), list->width(), ipx(80));
    // The bar is a child of the shell, so the viewport is mapped into the shell's coordinates
    // first.
    const QRect viewport(m_scroll->viewport()->mapTo(this, QPoint(0, 0)), m_scroll->viewport()->size());
    // The rectangle takes its left edge and width from the list but its top and height from the
    // viewport, so the bar stays at the visible foot however far the list is scrolled.
    m_sideways->placeAlongBottomOf(
        QRect(viewport.left() + list->x(), viewport.top(), list->width(), viewport.height()));
    m_sideways->raise();
}

void DesktopShell::startScaleIn() {
    // Deleted at once rather than later, so the old picture is gone before the new view's visible
    // part is measured.
    if (m_scaleLayer) delete m_scaleLayer;
    QWidget *view = m_views.view();
    if (!view || !isVisible()) {
        m_scaleIn.stop();
        return;
    }
    // Only the part of the view that is on screen is drawn and scaled.
    const QRect visible = view->visibleRegion().boundingRect();
    if (visible.isEmpty()) return;
    const QPixmap picture = transparentPicture(view, visible);
    auto *layer = new ScaleInLayer(picture, m_scaleIn, this);
    // The visible part is in the view's coordinates and the layer in the shell's, so the corner is
    // mapped for the picture to lie exactly over what it shows.
    layer->setGeometry(QRect(view->mapTo(this, visible.topLeft()), visible.size()));
    layer->show();
    layer->raise();
    // Set before the controller starts, because its ticks repaint, and its end removes, whatever
    // this pointer holds.
    m_scaleLayer = layer;
    m_scaleIn.forward();
}

void DesktopShell::openStatistics(QDate day) {
    if (!m_options.activitiesBloc) return;
    auto *page = new StatisticsPage(*m_options.activitiesBloc, AnimationClock::instance(), day);
    if (PageNavigator *navigator = PageNavigator::of(this)) {
        navigator->push(page, RouteSettings{QStringLiteral("statistics"), day}, RouteTransition::swipeBack);
    } else {
        // The page was created without a parent, so with no navigator to push it to nothing else
        // would free it.
        delete page;
    }
}

bool DesktopShell::event(QEvent *event) {
    // Over the timeline and the days grid the chrome is the shell's own child; when the mode bar
    // takes a second row, the view under it moves down.
    if (event->type() == QEvent::LayoutRequest && scrollingView()) layoutShell();
    return KitWidget::event(event);
}

void DesktopShell::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    // The picture was taken at the old size, so it goes before the new layout.
    if (m_scaleLayer) delete m_scaleLayer;
    layoutShell();
}

QWidget *DesktopShell::scrollingView() const {
    // A null result means that chrome and view share the scroll area; the layout, the sideways bar
    // and the event handlers all branch on it.
    if (m_views.timeline) return m_views.timeline;
    return m_views.days;
}

bool DesktopShell::eventFilter(QObject *watched, QEvent *event) {
    // While a grid is shown the scroll area is hidden, and its events must not trigger a layout.
    if (!scrollingView()) {
        // The viewport settles its width only once shown, and narrows when the scroll bar appears.
        if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
            // layoutShell makes the content as wide as the viewport, so this test also stops the
            // two from calling each other endlessly. If a scroll bar narrows the viewport from
            // 1000 to 985 a new layout follows; a change of height alone only moves the sideways
            // bar.
            if (m_scroll->viewport()->width() != m_content->width()) {
                layoutShell();
            } else {
                followSideways();
            }
        }
        // A view that changes its height later (a large list prepared on a worker) asks for a new
        // layout; the content must grow with it, or the rows below the first screen are never seen.
        if (watched == m_content && event->type() == QEvent::LayoutRequest) layoutShell();
        // A list that grew while it was out of sight asks nothing of its hidden parent; it only
        // resizes itself, and that resize reaches it when it shows.
        if (watched == m_views.list && event->type() == QEvent::Resize &&
            m_content->height() != m_views.list->geometry().bottom() + 1)
            layoutShell();
    }
    // The events are watched but not consumed here; the base class decides whether they go on.
    return KitWidget::eventFilter(watched, event);
}

void DesktopShell::environmentChanged() {
    KitWidget::environmentChanged();
    // The chrome's gaps and the insets come from ipx and may differ in the new environment, so
    // positions are computed again.
    layoutShell();
}

void DesktopShell::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // The scroll area, its viewport and its content do not fill themselves, so this is the
    // background seen behind them.
    painter.fillRect(rect(), colors().background);
}
