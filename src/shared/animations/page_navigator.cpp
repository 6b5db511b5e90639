/*
 * Keeps a stack of pages and plays a push or pop by painting a scaled, fading snapshot on a layer
 * above them. Both change the stack first; startTransition() then grabs and hides the page and
 * drives the controller. The controller's end, or an interrupting push or pop, leads to
 * finishTransition(), which shows the page that came in or deletes the one that left. One
 * transition exists at a time, so its page, snapshot and direction are single members shared by
 * these steps.
 */
#include "shared/animations/page_navigator.h"

#include "shared/animations/page_transitions.h"
#include "shared/widgets/bring_into_view_event.h"
#include "shared/widgets/painted_layer.h"

#include <QPainter>

#include <algorithm>

using namespace std::chrono_literals;

PageNavigator::PageNavigator(QWidget *parent)
    : KitWidget(parent), m_controller(300ms),
      m_layer(new PaintedLayer([this](QPainter &painter) { paintTransition(painter); }, this)) {
    // Drawn over the pages only while a transition runs.
    m_layer->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_layer->hide();
    connect(&m_controller, &AnimationController::ticked, m_layer, qOverload<>(&QWidget::update));
    connect(&m_controller, &AnimationController::finished, this, &PageNavigator::finishTransition);
}

void PageNavigator::setRoot(QWidget *page, RouteSettings settings) {
    // The old pages are deleted at once: no leave guard is asked and no result callback runs.
    for (auto &route : m_routes)
        delete route.page;
    m_routes.clear();
    m_routes.append({page, std::move(settings), RouteTransition::none, {}});
    page->setParent(this);
    page->setGeometry(rect());
    page->show();
}

void PageNavigator::push(QWidget *page, RouteSettings settings, RouteTransition transition,
                         ResultCallback onPopped) {
    // Completes a running exit while m_entering is still false; once it is true,
    // finishTransition() would no longer delete the page in m_leaving.
    if (m_transitionPage) finishTransition();
    page->setParent(this);
    page->setGeometry(rect());
    // The settings are copied, not moved, because the signal below still needs them.
    m_routes.append({page, settings, transition, std::move(onPopped)});
    startTransition(page, transition, true);
    emit pushed(settings);
}

namespace {

class LeaveGuard final : public QObject {
public:
    LeaveGuard(QWidget *page, std::function<bool()> mayLeave)
        : QObject(page), mayLeave(std::move(mayLeave)) {}
    std::function<bool()> mayLeave;
};

// The first guard that holds a callable decides, and later ones on the same page are not asked.
// LeaveGuard has no Q_OBJECT, hence dynamic_cast. A page already destroyed holds nothing back.
bool mayLeave(const QWidget *page) {
    if (!page) return true;
    for (QObject *child : page->children()) {
        if (auto *guard = dynamic_cast<LeaveGuard *>(child); guard && guard->mayLeave)
            return guard->mayLeave();
    }
    return true;
}

} // namespace

void PageNavigator::setLeaveGuard(QWidget *page, std::function<bool()> mayLeave) {
    new LeaveGuard(page, std::move(mayLeave));
}

bool PageNavigator::pop(QVariant result) {
    if (m_routes.size() <= 1) return false;
    // Asked before anything changes, so a refused pop leaves the stack and a running transition as
    // they are.
    if (!mayLeave(m_routes.last().page)) return false;
    if (m_transitionPage) finishTransition();
    Route route = m_routes.takeLast();
    // The page below was hidden when this one finished entering; it must show again to be seen
    // around the fading snapshot.
    if (QWidget *below = currentPage()) below->show();
    m_leaving = route.page;
    if (route.page) startTransition(route.page, route.transition, false);
    emit popped(route.settings);
    // Runs last and from the local route: the callback may destroy this navigator, so no member
    // may be touched after it.
    if (route.onPopped) route.onPopped(std::move(result));
    return true;
}

QWidget *PageNavigator::currentPage() const {
    return m_routes.isEmpty() ? nullptr : m_routes.last().page.data();
}

QList<RouteSettings> PageNavigator::routes() const {
    QList<RouteSettings> settings;
    for (const auto &route : m_routes)
        settings.append(route.settings);
    return settings;
}

PageNavigator *PageNavigator::of(QWidget *context) {
    for (QWidget *w = context; w; w = w->parentWidget())
        if (auto *navigator = qobject_cast<PageNavigator *>(w)) return navigator;
    return nullptr;
}

void PageNavigator::startTransition(QWidget *page, RouteTransition transition, bool entering) {
    m_entering = entering;
    // Without an animation the end comes synchronously, so transitionFinished() is emitted before
    // pushed() or popped().
    if (transition == RouteTransition::none) {
        m_transitionPage = page;
        finishTransition();
        return;
    }
    page->show();
    m_snapshot = page->grab();
    // Only the snapshot is to be seen while the transition runs; finishTransition() shows an
    // entering page again.
    page->hide();
    m_transitionPage = page;
    m_layer->setGeometry(rect());
    m_layer->show();
    m_layer->raise();
    const auto forward = transition == RouteTransition::swipeBack ? 380ms : 300ms;
    const auto reverse = transition == RouteTransition::swipeBack ? 280ms : 300ms;
    m_controller.setDurations(forward, reverse);
    if (entering) {
        m_controller.forward();
    } else {
        m_controller.setValue(1.0);
        m_controller.reverse();
    }
}

void PageNavigator::finishTransition() {
    // The state is cleared before the signal at the end, so a slot that pushes or pops finds no
    // transition running.
    QPointer<QWidget> page = m_transitionPage;
    m_transitionPage = nullptr;
    m_snapshot = {};
    m_layer->hide();
    if (m_entering && page) {
        page->show();
        page->raise();
        // The pages below stay alive but need not be drawn under an opaque page.
        for (const auto &route : m_routes)
            if (route.page && route.page != page) route.page->hide();
    }
    if (!m_entering && m_leaving) {
        // Deferred deletion keeps the page alive for the signal below, which still passes it on.
        m_leaving->deleteLater();
        m_leaving = nullptr;
    }
    emit transitionFinished(page, m_entering);
}

bool PageNavigator::event(QEvent *event) {
    if (event->type() == BringIntoViewEvent::eventType()) {
        uncover(static_cast<BringIntoViewEvent *>(event)->target());
        return true;
    }
    return KitWidget::event(event);
}

void PageNavigator::uncover(const QWidget *target) {
    if (!target) return;
    const auto holds = [target](const Route &route) {
        return route.page && (route.page == target || route.page->isAncestorOf(target));
    };
    const auto found = std::ranges::find_if(m_routes, holds);
    if (found == m_routes.end()) return;
    // How many routes stay: with four pages and the target in the second, depth is 2 and two pops
    // follow. A pop that is refused ends the loop.
    const qsizetype depth = (found - m_routes.begin()) + 1;
    // Popping answers callers, which may close this navigator's screen.
    QPointer<PageNavigator> self(this);
    while (self && m_routes.size() > depth && pop()) {
    }
}

void PageNavigator::resizeEvent(QResizeEvent *) {
    // Hidden pages are resized too, so they already fit when a pop shows them.
    for (const auto &route : m_routes)
        if (route.page) route.page->setGeometry(rect());
    m_layer->setGeometry(rect());
}

// Both animated routes use these curves and differ only in their durations.
void PageNavigator::paintTransition(QPainter &painter) {
    if (!m_transitionPage || m_snapshot.isNull()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double t = m_controller.value();
    const QPointF centre = QRectF(rect()).center();
    const double s = PageTransitions::fadeScaleScale(t);
    painter.setOpacity(std::clamp(PageTransitions::fadeScaleOpacity(t), 0.0, 1.0));
    // Shifting the origin to the centre and back makes the page scale about its middle: at 0.9, a
    // 1000-pixel-wide page leaves 50 pixels bare on either side.
    painter.translate(centre);
    painter.scale(s, s);
    painter.translate(-centre);
    painter.drawPixmap(rect(), m_snapshot);
}

namespace NavigatorTransitions {

// Without an enclosing navigator nothing happens: the page is not taken and the callback is not
// kept.
void pushFadeScale(QWidget *context, QWidget *page, RouteSettings settings,
                   PageNavigator::ResultCallback onPopped) {
    if (auto *navigator = PageNavigator::of(context))
        navigator->push(page, std::move(settings), RouteTransition::swipeBack, std::move(onPopped));
}

} // namespace NavigatorTransitions
