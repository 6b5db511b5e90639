#include "shared/widgets/scroll/smooth_scroll_behavior.h"

#include "app/theme/fade_level.h"
#include "core/clock/clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QScrollerProperties>

using namespace std::chrono_literals;

SmoothScrollBehavior *SmoothScrollBehavior::install(QAbstractScrollArea *area, bool bounces) {
    return new SmoothScrollBehavior(area, bounces);
}

SmoothScrollBehavior::SmoothScrollBehavior(QAbstractScrollArea *area, bool bounces)
    : QObject(area), m_area(area) {
    // Touch drags scroll; the left mouse button keeps its meaning for the content.
    QScroller::grabGesture(area->viewport(), QScroller::TouchGesture);
    QScrollerProperties properties = QScroller::scroller(area->viewport())->scrollerProperties();
    const QVariant overshoot = QVariant::fromValue(bounces ? QScrollerProperties::OvershootAlwaysOn
                                                           : QScrollerProperties::OvershootAlwaysOff);
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy, overshoot);
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy, overshoot);
    properties.setScrollMetric(QScrollerProperties::DecelerationFactor, 0.5);
    QScroller::scroller(area->viewport())->setScrollerProperties(properties);
    for (QScrollBar *bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, &SmoothScrollBehavior::scrolled);
    applyStyle();
}

// The gesture recogniser lives until it is given back.
SmoothScrollBehavior::~SmoothScrollBehavior() {
    if (m_viewport) QScroller::ungrabGesture(m_viewport);
}

void SmoothScrollBehavior::scrolled() {
    setThumbShown(true);
    m_hide = AnimationClock::instance().singleShot(800ms, this, [this] { setThumbShown(false); });
}

void SmoothScrollBehavior::setThumbShown(bool shown) {
    if (m_thumbShown == shown) return;
    m_thumbShown = shown;
    applyStyle();
}

void SmoothScrollBehavior::applyStyle() {
    if (!m_area) return;
    const AppColors &colors = UiScope::themeFor(m_area).colors;
    const QColor thumb =
        m_thumbShown ? faded(colors.textTertiary, FadeLevel::medium) : QColor(Qt::transparent);
    const QString style =
        QStringLiteral("QScrollBar { background: transparent; border: none; margin: 0; }"
                       "QScrollBar:vertical { width: %1px; } QScrollBar:horizontal { height: %1px; }"
                       "QScrollBar::handle { background: %3; border-radius: %2px; min-height: 18px;"
                       " min-width: 18px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
            .arg(kThickness)
            .arg(kRadius)
            .arg(thumb.name(QColor::HexArgb));
    m_area->horizontalScrollBar()->setStyleSheet(style);
    m_area->verticalScrollBar()->setStyleSheet(style);
}
