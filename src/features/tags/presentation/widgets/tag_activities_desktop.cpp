/*
 * Lays out a tag's activities as a title, a mode bar and one view below them, all fed from m_state
 * and the lists given to setData(). The bar's controls and the views' callbacks copy m_state,
 * change the copy and pass it to apply(), which stores it, rebuilds and, if the view or the number
 * of days differs, starts the scale-in. rebuild() fills the bar and mounts the view before it lays
 * out, because the heights depend on both. A new height is announced through heightChanged(), and
 * the section's own size is left to its surroundings.
 */
#include "features/tags/presentation/widgets/tag_activities_desktop.h"

#include "core/clock/clock.h"
#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/domain/entities/activity_mode_order.h"
#include "core/utils/calendar_day.h"
#include "features/activities/presentation/widgets/activities_page/days/desktop_days_mode.h"
#include "features/activities/presentation/widgets/activities_page/desktop_activities_header.h"
#include "features/activities/presentation/widgets/activities_page/desktop_calendar_mode.h"
#include "features/activities/presentation/widgets/activities_page/desktop_list_panel.h"
#include "features/activities/presentation/widgets/activities_page/desktop_mode_bar.h"
#include "features/activities/presentation/widgets/activities_page/timeline/desktop_timeline_mode.h"
#include "shared/utils/easing.h"
#include "shared/widgets/transparent_picture.h"

#include <QPainter>

using namespace std::chrono_literals;

namespace {
// Unscaled lengths; each passes through ipx() where it is used. The list inset applies to both
// sides.
constexpr double kListInset = 45;
constexpr double kTitleTop = 32;
constexpr double kTitleIndent = 45;
constexpr double kTitleGap = 16;
constexpr double kBarGap = 20;

// A frozen picture of the new view growing from 0.96 to 1 about its centre.
class TagScaleInLayer final : public KitWidget {
public:
    // The controller is held by reference and read at each paint, so the layer keeps no progress
    // of its own and relies on the section to request repaints.
    TagScaleInLayer(QPixmap picture, const AnimationController &controller, QWidget *parent)
        : KitWidget(parent), m_picture(std::move(picture)), m_controller(controller) {
        // Clicks go through the picture to the live view beneath it while the animation runs.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        // Covers the live view, which would otherwise show around the edges of the shrunken
        // picture.
        painter.fillRect(rect(), colors().background);
        // An eased value of 0 gives 0.96 and 0.5 gives 0.98. The curve overshoots before it
        // settles, so the scale briefly passes 1: 1.05 gives 1.002.
        const double s = 0.96 + 0.04 * Easing::kEaseOutBack(m_controller.value());
        const QPointF centre = QRectF(rect()).center();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Moving the origin to the centre and back keeps the centre still. In a layer of 400 by
        // 300 at 0.96, the left edge starts 8 in and the top edge 6.
        painter.translate(centre);
        painter.scale(s, s);
        painter.translate(-centre);
        painter.drawPixmap(QPointF(0, 0), m_picture);
    }

private:
    QPixmap m_picture;
    const AnimationController &m_controller;
};
} // namespace

// m_state reads the clock from m_deps, so m_deps has to stay declared before it in the class.
TagActivitiesDesktop::TagActivitiesDesktop(Dependencies dependencies, QWidget *parent)
    : KitWidget(parent), m_deps(std::move(dependencies)),
      m_state(TagActivitiesViewState::start(m_deps.clock.now())), m_title(new DesktopActivitiesHeader(this)),
      m_bar(new DesktopModeBar(this)), m_scaleIn(450ms) {
    setObjectName(QStringLiteral("TagActivitiesDesktop"));
    // Ends at its end: the first showing is not animated.
    m_scaleIn.setValue(1);
    connect(&m_scaleIn, &AnimationController::ticked, this, [this] {
        if (m_scaleLayer) m_scaleLayer->update();
    });
    // Removing the picture uncovers the live view, which has had its final geometry all along.
    connect(&m_scaleIn, &AnimationController::finished, this, [this] {
        if (m_scaleLayer) m_scaleLayer->deleteLater();
    });
    // The tabs follow the order chosen in the settings, as on the activities page.
    if (m_deps.settings)
        connect(m_deps.settings, &StateHolder::stateChanged, this, [this] {
            // The holder also reports changes of other settings; comparing with the order last
            // given to the bar avoids a rebuild for those.
            if (modeOrder() != m_modeOrder) rebuild();
        });
    rebuild();
}

TagActivitiesDesktop::~TagActivitiesDesktop() = default;

// Without a settings holder, or until its settings are loaded, the fixed order of the view state
// applies.
QStringList TagActivitiesDesktop::modeOrder() const {
    const auto *loaded = m_deps.settings ? std::get_if<SettingsLoaded>(&m_deps.settings->state()) : nullptr;
    return loaded ? sanitizeActivityModeOrder(loaded->settings.activityModeOrder())
                  : TagActivitiesViewState::viewOrder();
}

DesktopListPanel *TagActivitiesDesktop::listPanel() const {
    return m_views.list;
}
DesktopCalendarMode *TagActivitiesDesktop::calendarMode() const {
    return m_views.calendar;
}
DesktopDaysMode *TagActivitiesDesktop::daysMode() const {
    return m_views.days;
}
DesktopTimelineMode *TagActivitiesDesktop::timelineMode() const {
    return m_views.timeline;
}

// Replaces all four lists at once and rebuilds without animation, since new data is not a change
// of view.
void TagActivitiesDesktop::setData(QList<Activity> activities, QList<ActivityException> exceptions,
                                   QList<Tag> tags, QList<KnowledgeItem> pages) {
    m_activities = std::move(activities);
    m_exceptions = std::move(exceptions);
    m_tags = std::move(tags);
    m_pages = std::move(pages);
    rebuild();
}

void TagActivitiesDesktop::apply(TagActivitiesViewState next) {
    // Has to be compared before m_state is overwritten. Going from 3 days to 5 animates, while
    // stepping to another date with the same view and count does not.
    const bool changed = next.mode != m_state.mode || next.daysShown != m_state.daysShown;
    m_state = std::move(next);
    rebuild();
    // Comes after rebuild() because the picture is taken from the newly mounted view.
    if (changed) startScaleIn();
}

void TagActivitiesDesktop::rebuild() {
    m_modeOrder = modeOrder();
    m_bar->setParams(DesktopModeBar::Params{
        .mode = m_state.mode,
        .modeOrder = m_modeOrder,
        .daysCount = m_state.daysShown,
        .selectedDate = m_state.anchor,
        .calendarYear = m_state.calendarYear,
        .onModeChanged =
            [this](DesktopDisplayMode mode) {
                // The handlers change a copy because apply() compares it with m_state; a change
                // made directly in m_state would go unnoticed and not animate.
                TagActivitiesViewState next = m_state;
                next.chooseView(mode);
                apply(next);
            },
        .onPrev =
            [this] {
                TagActivitiesViewState next = m_state;
                next.previous();
                apply(next);
            },
        .onNext =
            [this] {
                TagActivitiesViewState next = m_state;
                next.next();
                apply(next);
            },
        .onToday =
            [this] {
                TagActivitiesViewState next = m_state;
                next.today(m_deps.clock.now());
                apply(next);
            },
        .onDaySelected =
            [this](QDate day) {
                TagActivitiesViewState next = m_state;
                // Only the date changes: an anchor at 14:30 stays at 14:30 on the picked day.
                next.pickDate(localDateTime(day, m_state.anchor.time()));
                apply(next);
            },
        .activities = m_activities,
        // The date pill counts no occurrence changes on the tag's page.
        .exceptions = {},
        .progress = 0,
        .onOpenStatistics = {},
    });
    mountView();
    layoutSection();
}

// Passes the makers and inputs of all four views to m_views together with the mode. They are
// lambdas, so each set of inputs is put together from the current state only when it is asked for.
void TagActivitiesDesktop::mountView() {
    const auto daysInputs = [this] {
        return DesktopDaysMode::Inputs{
            .activities = m_activities,
            .exceptions = m_exceptions,
            .selectedDate = m_state.anchor,
            .daysCount = m_state.daysShown,
            .sliderDaysCount = m_state.chosenDays,
            .onDaysCountChanged =
                [this](int count) {
                    // A count coming from the view can also change the mode, see daysReported(),
                    // so it takes the same way through apply() as a click in the bar.
                    TagActivitiesViewState next = m_state;
                    next.daysReported(count);
                    apply(next);
                },
            .onRefresh = [this] { layoutSection(); },
            .scrollsItself = false,
            .bottomSpacing = 0,
        };
    };
    // The timeline scrolls inside its fixed height, whereas the days view is given its full height
    // and leaves scrolling to the page.
    const auto timelineInputs = [this] {
        return DesktopTimelineMode::Inputs{
            .activities = m_activities,
            .selectedDate = m_state.anchor,
            .onRefresh = [this] { layoutSection(); },
            .exceptions = m_exceptions,
            .scrollsItself = true,
            .bottomSpacing = 0,
        };
    };
    m_views.mount(
        m_state.mode,
        {
            .makeList = [this] { return new DesktopListPanel(&m_deps.activities, m_deps.settings, this); },
            .makeCalendar = [this] { return new DesktopCalendarMode(this); },
            .makeDays =
                [this, daysInputs] {
                    return new DesktopDaysMode(m_deps.activities, m_deps.clock, daysInputs(), this);
                },
            .makeTimeline =
                [this, timelineInputs] {
                    return new DesktopTimelineMode(m_deps.activities, m_deps.clock, timelineInputs(), this);
                },
            .listParams =
                [this] {
                    return DesktopListPanel::Params{
                        .activities = m_activities,
                        .exceptions = m_exceptions,
                        .selectedDate = m_state.anchor.date(),
                        .tags = m_tags,
                        .knowledgeItems = m_pages,
                        .onKnowledgeUpdate = m_deps.onKnowledgeUpdate,
                        .onKnowledgeDelete = m_deps.onKnowledgeDelete,
                        .onOpenKnowledgeItem = m_deps.onOpenKnowledgeItem,
                        .bottomSpacing = 0,
                    };
                },
            .calendarParams =
                [this] {
                    return DesktopCalendarMode::Params{
                        .year = m_state.calendarYear,
                        .activities = m_activities,
                        .onDaySelected =
                            [this](QDate day) {
                                TagActivitiesViewState next = m_state;
                                next.openDayInTimeline(day);
                                apply(next);
                            },
                        .bottomSpacing = 0,
                    };
                },
            .daysInputs = daysInputs,
            .timelineInputs = timelineInputs,
        });
}

QWidget *TagActivitiesDesktop::view() const {
    return m_views.view();
}

int TagActivitiesDesktop::barTop() const {
    return ipx(kTitleTop) + m_title->sizeHint().height() + ipx(kTitleGap);
}

// Must add up the same parts as layoutSection(). With a scale of 1, a title of 40 and a bar of 48,
// the view starts at 32 + 40 + 16 + 48 + 20 = 156, and the timeline makes 716 in all. A list in a
// width of 1000 is measured at 910.
int TagActivitiesDesktop::heightForWidth(int width) const {
    const int bar = barTop() + m_bar->heightForWidth(width) + ipx(kBarGap);
    if (m_views.timeline) return bar + ipx(kTimelineHeight);
    QWidget *shown = view();
    if (!shown) return bar;
    const int inset = m_views.list ? 2 * ipx(kListInset) : 0;
    return bar + shown->heightForWidth(std::max(0, width - inset));
}

QSize TagActivitiesDesktop::sizeHint() const {
    const int w = width() > 0 ? width() : ipx(800);
    return QSize(w, heightForWidth(w));
}

void TagActivitiesDesktop::layoutSection() {
    m_title->setGeometry(ipx(kTitleIndent), ipx(kTitleTop), std::max(0, width() - ipx(kTitleIndent)),
                         m_title->sizeHint().height());
    // A narrow page puts the bar's navigation on a second row.
    const int barHeight = m_bar->heightForWidth(width());
    m_bar->setGeometry(0, barTop(), width(), barHeight);
    if (QWidget *shown = view()) {
        const int inset = m_views.list ? ipx(kListInset) : 0;
        const int top = barTop() + barHeight + ipx(kBarGap);
        const int w = std::max(0, width() - 2 * inset);
        const int h = m_views.timeline ? ipx(kTimelineHeight) : shown->heightForWidth(w);
        shown->setGeometry(inset, top, w, h);
        shown->show();
    }
    // m_lastHeight starts at -1, so the first layout always reports. If the page answers by
    // resizing the section, resizeEvent() leads back here, and the equal height ends the round.
    const int height = heightForWidth(width());
    if (height != m_lastHeight) {
        m_lastHeight = height;
        updateGeometry();
        emit heightChanged();
    }
}

void TagActivitiesDesktop::startScaleIn() {
    // Deleted at once rather than later, so that two pictures never lie over each other; the
    // guarded pointer becomes null with it.
    if (m_scaleLayer) delete m_scaleLayer;
    QWidget *shown = view();
    // With nothing on screen to animate, the controller is put at its end, as after a finished
    // run.
    if (!shown || !isVisible()) {
        m_scaleIn.stop();
        m_scaleIn.setValue(1);
        return;
    }
    m_scaleIn.forward();
    // Only the part on screen is pictured: a view 3000 high with 600 visible needs a picture of
    // 600, and the scaling is centred on what the user sees.
    const QRect visible = shown->visibleRegion().boundingRect();
    if (visible.isEmpty()) return;
    auto *layer = new TagScaleInLayer(transparentPicture(shown, visible), m_scaleIn, this);
    // The visible rectangle is in the view's coordinates. For a view at (45, 156) whose visible
    // part starts 200 down, the layer goes to (45, 356).
    layer->setGeometry(QRect(shown->mapTo(this, visible.topLeft()), visible.size()));
    layer->show();
    layer->raise();
    m_scaleLayer = layer;
}

bool TagActivitiesDesktop::event(QEvent *event) {
    // The bar changed its height (a longer date, a second row): what lies below moves.
    if (event->type() == QEvent::LayoutRequest) layoutSection();
    return KitWidget::event(event);
}

void TagActivitiesDesktop::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    // The picture was taken at the old size, so it is dropped; the controller may run on, as its
    // handlers check for a missing layer.
    if (m_scaleLayer) delete m_scaleLayer;
    layoutSection();
}
