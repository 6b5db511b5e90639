#include "shared/widgets/scroll/scroll_bar_fade.h"

#include "app/theme/fade_level.h"
#include "core/clock/clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVariant>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

constexpr auto kFade = 300ms;
constexpr auto kHold = 600ms;
constexpr const char *kMarginProperty = "scrollBarMainAxisMargin";

// The margin the nearest ancestor asks of the bars below it, in logical pixels.
double askedMargin(const QWidget *bar) {
    for (const QWidget *w = bar->parentWidget(); w; w = w->parentWidget())
        if (const QVariant margin = w->property(kMarginProperty); margin.isValid()) return margin.toDouble();
    return 0;
}

} // namespace

ScrollBarFade *ScrollBarFade::install(QScrollBar *bar) {
    if (ScrollBarFade *existing = of(bar)) return existing;
    return new ScrollBarFade(bar);
}

ScrollBarFade *ScrollBarFade::of(const QScrollBar *bar) {
    return bar ? bar->findChild<ScrollBarFade *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

ScrollBarFade::ScrollBarFade(QScrollBar *bar) : QObject(bar), m_bar(bar), m_fade(kFade) {
    // Only the bar repaints while its thumb fades.
    connect(&m_fade, &AnimationController::ticked, bar, qOverload<>(&QWidget::update));
    connect(&m_fade, &AnimationController::finished, bar, qOverload<>(&QWidget::update));
    connect(bar, &QScrollBar::valueChanged, this, &ScrollBarFade::scrolled);
    // A thumb held by the pointer stays until it is let go.
    connect(bar, &QScrollBar::sliderPressed, this, &ScrollBarFade::scrolled);
    connect(bar, &QScrollBar::sliderReleased, this, &ScrollBarFade::scrolled);
    bar->installEventFilter(this);
    applyStyle();
}

void ScrollBarFade::setMainAxisMargin(QWidget *root, double logical) {
    root->setProperty(kMarginProperty, logical);
}

void ScrollBarFade::applyStyle() {
    const double scale = UiScope::scaleFor(m_bar);
    const double margin = qRound(askedMargin(m_bar) * scale);
    if (scale == m_styledScale && margin == m_styledMargin) return;
    m_styledScale = scale;
    m_styledMargin = margin;
    // The bar keeps its mouse handling; its own drawing is replaced, its size is the scale's.
    m_bar->setStyleSheet(
        QStringLiteral("QScrollBar { background: transparent; border: none; margin: 0; }"
                       "QScrollBar:vertical { width: %1px; margin: %3px 0 %3px 0; }"
                       "QScrollBar:horizontal { height: %1px; margin: 0 %3px 0 %3px; }"
                       "QScrollBar::handle { background: transparent; min-height: %2px; min-width: %2px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
            .arg(qRound(kThickness * scale))
            .arg(qRound(kMinThumb * scale))
            .arg(int(margin)));
}

void ScrollBarFade::scrolled() {
    m_bar->setUpdatesEnabled(true);
    // In from where it stands, then out once the bar has rested a while.
    const bool fadingIn = m_fade.isRunning() && !m_fade.isReversing();
    if (!fadingIn && (m_fade.isRunning() || m_fade.value() < 1)) m_fade.forward(false);
    m_hold = AnimationClock::instance().singleShot(kHold, this, [this] {
        if (m_bar->isSliderDown()) return;
        if (m_fade.value() > 0) m_fade.reverse();
    });
}

QRectF ScrollBarFade::thumbRect(const QScrollBar *bar) {
    const double range = double(bar->maximum()) - bar->minimum();
    if (range <= 0) return {};
    const bool horizontal = bar->orientation() == Qt::Horizontal;
    const ScrollBarFade *fade = of(bar);
    const double margin = fade ? std::max(0.0, fade->m_styledMargin) : 0;
    const double track = std::max(0.0, (horizontal ? bar->width() : bar->height()) - 2 * margin);
    const double length = std::clamp(track * bar->pageStep() / (range + bar->pageStep()),
                                     std::min(kMinThumb * UiScope::scaleFor(bar), track), track);
    double along = (bar->value() - bar->minimum()) / range * (track - length);
    if (bar->invertedAppearance() != (horizontal && bar->layoutDirection() == Qt::RightToLeft))
        along = track - length - along;
    along += margin;
    return horizontal ? QRectF(along, 0, length, bar->height()) : QRectF(0, along, bar->width(), length);
}

void ScrollBarFade::paintThumb() {
    const double opacity = m_fade.value();
    if (opacity <= 0) return;
    const QRectF rect = thumbRect(m_bar);
    if (rect.isEmpty()) return;
    QPainter painter(m_bar);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const AppColors &colors = UiScope::themeFor(m_bar).colors;
    painter.setBrush(faded(colors.textTertiary, FadeLevel::medium));
    painter.setOpacity(opacity);
    const double radius =
        std::min({double(kRadius) * UiScope::scaleFor(m_bar), rect.width() / 2, rect.height() / 2});
    painter.drawRoundedRect(rect, radius, radius);
}

bool ScrollBarFade::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_bar) return false;
    const QEvent::Type type = event->type();
    if (type == UiScope::environmentChangeEvent() || type == QEvent::ParentChange || type == QEvent::Show) {
        applyStyle();
        return false;
    }
    if (type != QEvent::Paint) return false;
    // The bar is a clear track; only the thumb is drawn, as bright as its fade.
    paintThumb();
    // Faded out, it draws nothing until it moves again: a new range (the list beneath got longer)
    // does not repaint it, nor all that shows through it.
    if (m_fade.value() <= 0 && !m_fade.isRunning()) m_bar->setUpdatesEnabled(false);
    return true;
}
