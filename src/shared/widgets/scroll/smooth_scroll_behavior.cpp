#include "shared/widgets/scroll/smooth_scroll_behavior.h"

#include "app/theme/fade_level.h"
#include "core/clock/clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QScroller>
#include <QScrollerProperties>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

constexpr auto kFade = 300ms;
constexpr auto kHold = 600ms;

QScrollerProperties::ScrollMetric overshootMetric(Qt::Orientation axis) {
    return axis == Qt::Horizontal ? QScrollerProperties::HorizontalOvershootPolicy
                                  : QScrollerProperties::VerticalOvershootPolicy;
}

} // namespace

SmoothScrollBehavior *SmoothScrollBehavior::install(QAbstractScrollArea *area, bool bounces) {
    if (auto *existing = area->findChild<SmoothScrollBehavior *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new SmoothScrollBehavior(area, bounces);
}

SmoothScrollBehavior::SmoothScrollBehavior(QAbstractScrollArea *area, bool bounces)
    : QObject(area), m_area(area), m_viewport(area->viewport()) {
    // Touch drags scroll; the left mouse button keeps its meaning for the content.
    QScroller::grabGesture(area->viewport(), QScroller::TouchGesture);
    QScrollerProperties properties = QScroller::scroller(area->viewport())->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::DecelerationFactor, 0.5);
    QScroller::scroller(area->viewport())->setScrollerProperties(properties);
    setBounces(Qt::Horizontal, bounces);
    setBounces(Qt::Vertical, bounces);
    for (Thumb *thumb : {&m_horizontal, &m_vertical}) {
        thumb->bar = thumb == &m_horizontal ? area->horizontalScrollBar() : area->verticalScrollBar();
        thumb->fade = std::make_unique<AnimationController>(kFade);
        QScrollBar *bar = thumb->bar;
        // Only the bar repaints while its thumb fades.
        connect(thumb->fade.get(), &AnimationController::ticked, bar, qOverload<>(&QWidget::update));
        connect(thumb->fade.get(), &AnimationController::finished, bar, qOverload<>(&QWidget::update));
        connect(bar, &QScrollBar::valueChanged, this, [this, thumb] { scrolled(*thumb); });
        // A thumb held by the pointer stays until it is let go.
        connect(bar, &QScrollBar::sliderPressed, this, [this, thumb] { scrolled(*thumb); });
        connect(bar, &QScrollBar::sliderReleased, this, [this, thumb] { scrolled(*thumb); });
        bar->installEventFilter(this);
    }
    applyStyle();
}

// The gesture recogniser lives until it is given back.
SmoothScrollBehavior::~SmoothScrollBehavior() {
    for (const Thumb *thumb : {&m_horizontal, &m_vertical})
        if (thumb->bar) thumb->bar->removeEventFilter(this);
    if (m_viewport) QScroller::ungrabGesture(m_viewport);
}

void SmoothScrollBehavior::setBounces(Qt::Orientation axis, bool bounces) {
    if (!m_viewport) return;
    QScroller *scroller = QScroller::scroller(m_viewport);
    QScrollerProperties properties = scroller->scrollerProperties();
    properties.setScrollMetric(overshootMetric(axis),
                               QVariant::fromValue(bounces ? QScrollerProperties::OvershootAlwaysOn
                                                           : QScrollerProperties::OvershootAlwaysOff));
    scroller->setScrollerProperties(properties);
}

void SmoothScrollBehavior::clampAxis(Qt::Orientation axis) {
    setBounces(axis, false);
}

bool SmoothScrollBehavior::bouncesAlong(Qt::Orientation axis) const {
    if (!m_viewport) return false;
    const QVariant policy =
        QScroller::scroller(m_viewport)->scrollerProperties().scrollMetric(overshootMetric(axis));
    return policy.value<QScrollerProperties::OvershootPolicy>() != QScrollerProperties::OvershootAlwaysOff;
}

double SmoothScrollBehavior::thumbOpacity(Qt::Orientation axis) const {
    return thumbFor(axis).fade->value();
}

void SmoothScrollBehavior::scrolled(Thumb &thumb) {
    // In from where it stands, then out once this axis has rested a while.
    AnimationController *fade = thumb.fade.get();
    const bool fadingIn = fade->isRunning() && !fade->isReversing();
    if (!fadingIn && (fade->isRunning() || fade->value() < 1)) fade->forward(false);
    QPointer<QScrollBar> bar = thumb.bar;
    thumb.hold = AnimationClock::instance().singleShot(kHold, this, [fade, bar] {
        if (bar && bar->isSliderDown()) return;
        if (fade->value() > 0) fade->reverse();
    });
}

QRectF SmoothScrollBehavior::thumbRect(const QScrollBar *bar) {
    const double range = double(bar->maximum()) - bar->minimum();
    if (range <= 0) return {};
    const bool horizontal = bar->orientation() == Qt::Horizontal;
    const double track = horizontal ? bar->width() : bar->height();
    const double length = std::clamp(track * bar->pageStep() / (range + bar->pageStep()),
                                     double(std::min(kMinThumb, int(track))), track);
    double along = (bar->value() - bar->minimum()) / range * (track - length);
    if (bar->invertedAppearance() != (horizontal && bar->layoutDirection() == Qt::RightToLeft))
        along = track - length - along;
    return horizontal ? QRectF(along, 0, length, bar->height()) : QRectF(0, along, bar->width(), length);
}

void SmoothScrollBehavior::paintThumb(const Thumb &thumb) {
    QScrollBar *bar = thumb.bar;
    const double opacity = thumb.fade->value();
    if (opacity <= 0) return;
    const QRectF rect = thumbRect(bar);
    if (rect.isEmpty()) return;
    QPainter painter(bar);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const AppColors &colors = UiScope::themeFor(bar).colors;
    painter.setBrush(faded(colors.textTertiary, FadeLevel::medium));
    painter.setOpacity(opacity);
    const double radius =
        std::min({double(kRadius) * UiScope::scaleFor(bar), rect.width() / 2, rect.height() / 2});
    painter.drawRoundedRect(rect, radius, radius);
}

bool SmoothScrollBehavior::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::Paint) return false;
    for (const Thumb *thumb : {&m_horizontal, &m_vertical}) {
        if (watched == thumb->bar.data()) {
            // The bar is a clear track; only the thumb is drawn, as bright as its fade.
            paintThumb(*thumb);
            return true;
        }
    }
    return false;
}

void SmoothScrollBehavior::applyStyle() {
    if (!m_area) return;
    // The bars keep their thickness and mouse handling; their own drawing is replaced.
    const QString style =
        QStringLiteral("QScrollBar { background: transparent; border: none; margin: 0; }"
                       "QScrollBar:vertical { width: %1px; } QScrollBar:horizontal { height: %1px; }"
                       "QScrollBar::handle { background: transparent; min-height: %2px; min-width: %2px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
            .arg(kThickness)
            .arg(kMinThumb);
    m_area->horizontalScrollBar()->setStyleSheet(style);
    m_area->verticalScrollBar()->setStyleSheet(style);
}
