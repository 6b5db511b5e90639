/*
 * Attaches to a scroll area as its child, lets touch drags scroll the viewport through `QScroller`
 * and puts a fade on each bar. Whether an axis bounces is not kept here: it lives in the
 * viewport's scroller properties, which `setAxisBounces` writes and `bouncesAlong` reads back.
 */
#include "shared/widgets/scroll/smooth_scroll_behavior.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QScrollerProperties>

namespace {

QScrollerProperties::ScrollMetric overshootMetric(Qt::Orientation axis) {
    return axis == Qt::Horizontal ? QScrollerProperties::HorizontalOvershootPolicy
                                  : QScrollerProperties::VerticalOvershootPolicy;
}

} // namespace

SmoothScrollBehavior *SmoothScrollBehavior::install(QAbstractScrollArea *area, bool bounces) {
    if (SmoothScrollBehavior *existing = of(area)) return existing;
    return new SmoothScrollBehavior(area, bounces);
}

SmoothScrollBehavior *SmoothScrollBehavior::of(const QAbstractScrollArea *area) {
    // Looks at direct children only, so the behaviour of a scroll area nested in the content is
    // not mistaken for this one's.
    return area ? area->findChild<SmoothScrollBehavior *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

SmoothScrollBehavior::SmoothScrollBehavior(QAbstractScrollArea *area, bool bounces)
    : QObject(area), m_area(area), m_viewport(area->viewport()) {
    // Touch drags scroll; the left mouse button keeps its meaning for the content.
    QScroller::grabGesture(area->viewport(), QScroller::TouchGesture);
    // The properties come as a copy, so a change takes effect only once they are set again.
    QScrollerProperties properties = QScroller::scroller(area->viewport())->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::DecelerationFactor, 0.5);
    QScroller::scroller(area->viewport())->setScrollerProperties(properties);
    setBounces(bounces);
    m_horizontal = ScrollBarFade::install(area->horizontalScrollBar());
    m_vertical = ScrollBarFade::install(area->verticalScrollBar());
}

// The gesture recogniser lives until it is given back.
SmoothScrollBehavior::~SmoothScrollBehavior() {
    // As a child of the area this may be destroyed after the viewport; the guarded pointer is null
    // by then.
    if (m_viewport) QScroller::ungrabGesture(m_viewport);
}

void SmoothScrollBehavior::setBounces(bool bounces) {
    setAxisBounces(Qt::Horizontal, bounces);
    setAxisBounces(Qt::Vertical, bounces);
}

void SmoothScrollBehavior::setAxisBounces(Qt::Orientation axis, bool bounces) {
    if (!m_viewport) return;
    QScroller *scroller = QScroller::scroller(m_viewport);
    // Starts from the current properties, so the other axis and the deceleration set in the
    // constructor survive.
    QScrollerProperties properties = scroller->scrollerProperties();
    properties.setScrollMetric(overshootMetric(axis),
                               QVariant::fromValue(bounces ? QScrollerProperties::OvershootAlwaysOn
                                                           : QScrollerProperties::OvershootAlwaysOff));
    scroller->setScrollerProperties(properties);
}

void SmoothScrollBehavior::clampAxis(Qt::Orientation axis) {
    setAxisBounces(axis, false);
}

bool SmoothScrollBehavior::bouncesAlong(Qt::Orientation axis) const {
    if (!m_viewport) return false;
    const QVariant policy =
        QScroller::scroller(m_viewport)->scrollerProperties().scrollMetric(overshootMetric(axis));
    // Any policy but always-off counts as bouncing, Qt's default included.
    return policy.value<QScrollerProperties::OvershootPolicy>() != QScrollerProperties::OvershootAlwaysOff;
}

double SmoothScrollBehavior::thumbOpacity(Qt::Orientation axis) const {
    // The fades belong to their bars, so a bar that is replaced and deleted takes its fade along
    // and the opacity reads 0.
    const ScrollBarFade *fade = axis == Qt::Horizontal ? m_horizontal.data() : m_vertical.data();
    return fade ? fade->opacity() : 0;
}
