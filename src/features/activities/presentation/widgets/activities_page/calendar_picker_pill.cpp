/*
 * Draws a rounded, focusable label whose background fills from the left in proportion to a
 * progress value, and which opens a calendar card or runs a callback when clicked or activated by
 * key. New options arrive through setOptions, which passes progress on to an eased reveal and
 * tells an open card to read the pill again. The card works from the pill's options, so the pill
 * dismisses it when it is destroyed.
 */
#include "features/activities/presentation/widgets/activities_page/calendar_picker_pill.h"

#include "app/theme/app_gradients.h"
#include "features/activities/presentation/widgets/activities_page/calendar_picker_card.h"
#include "shared/utils/easing.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using namespace std::chrono_literals;

CalendarPickerPill::CalendarPickerPill(Options options, QWidget *parent)
    : KitWidget(parent), m_options(std::move(options)), m_reveal(450ms) {
    setObjectName(QStringLiteral("CalendarPickerPill"));
    // Tab reaches the pill but a mouse click does not focus it, so clicking does not bring up the
    // focus ring.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    m_progressTo = std::clamp(m_options.progress, 0.0, 1.0);
    // Both ends of the reveal start equal, so the first paint shows the value without movement.
    m_progressFrom = m_progressTo;
    m_reveal.setValue(1);
    connect(&m_reveal, &AnimationController::ticked, this, qOverload<>(&QWidget::update));
    connect(&m_reveal, &AnimationController::finished, this, qOverload<>(&QWidget::update));
}

CalendarPickerCard *CalendarPickerPill::card() const {
    return m_card;
}

CalendarPickerPill::~CalendarPickerPill() {
    if (m_card) m_card->dismissNow();
}

// The progress and the label comparison are taken before the move replaces the old options. The
// card is told only afterwards, because hostChanged reads the day, the data and the callbacks back
// from the pill.
void CalendarPickerPill::setOptions(Options options) {
    const double progress = options.progress;
    const bool relabel = options.label != m_options.label;
    m_options = std::move(options);
    setProgress(progress);
    if (m_card) m_card->hostChanged();
    if (relabel) updateGeometry();
    update();
}

void CalendarPickerPill::setProgress(double progress) {
    const double target = std::clamp(progress, 0.0, 1.0);
    // Compared after clamping, so going from 1.2 to 1.5 starts no reveal: both are a full pill.
    if (target == m_progressTo) return;
    // The first show draws the value as it is; later changes reveal from where the fill stands.
    if (!m_shownOnce) {
        m_progressFrom = m_progressTo = target;
        m_reveal.setValue(1);
        return;
    }
    // Must be read before m_progressTo changes, or a reveal interrupted midway would jump. Going
    // from 0.2 to 0.6 with the controller at 0.5, the ease gives 0.875 and the fill stands at
    // 0.55, which becomes the new start.
    m_progressFrom = shownProgress();
    m_progressTo = target;
    m_reveal.forward();
}

double CalendarPickerPill::shownProgress() const {
    return Easing::lerp(m_progressFrom, m_progressTo, Easing::kEaseOutCubic(m_reveal.value()));
}

QSize CalendarPickerPill::sizeHint() const {
    const TextStyle style = m_options.textStyle ? m_options.textStyle(theme()) : theme().text.bodySmall;
    const QFontMetricsF metrics(fontFor(style));
    const QMarginsF &p = m_options.padding;
    double height = px(p.top() + p.bottom()) + metrics.height();
    if (m_options.minHeight) height = std::max(height, px(*m_options.minHeight));
    // Covers the same padding that paintEvent takes off before eliding, plus a pixel of slack, so
    // the label fits whole at this width.
    const double width = px(p.left() + p.right()) + metrics.horizontalAdvance(m_options.label) + 1;
    return QSize(qCeil(width), qCeil(height));
}

QSize CalendarPickerPill::minimumSizeHint() const {
    // A pill that fills its row may shrink to 40 logical pixels and elide its label; otherwise the
    // full label is the minimum.
    return m_options.fillWidth ? QSize(ipx(40), sizeHint().height()) : sizeHint();
}

void CalendarPickerPill::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    const double radius = box.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    const AppColors &c = colors();
    painter.fillPath(shape, m_options.background ? m_options.background(c) : c.hoverFill);
    const double fraction = shownProgress();
    // The second test keeps the fill painted while it shrinks towards a new progress of zero.
    if (m_options.progress > 0 || fraction > 0) {
        painter.save();
        // Clipping the full shape keeps the pill's round ends, and the gradient spans the whole
        // box rather than the filled part. At a width of 200 and a fraction of 0.25, the left 50
        // pixels show.
        painter.setClipRect(QRectF(box.left(), box.top(), box.width() * fraction, box.height()));
        painter.fillPath(shape, AppGradients::dayProgress(c, box));
        painter.restore();
    }
    if (hasFocus()) {
        painter.setPen(QPen(c.accentOrange, px(1.5)));
        painter.drawRoundedRect(box.adjusted(px(1), px(1), -px(1), -px(1)), radius - px(1), radius - px(1));
    }
    const TextStyle style = m_options.textStyle ? m_options.textStyle(theme()) : theme().text.bodySmall;
    painter.setFont(fontFor(style));
    painter.setPen(style.color.isValid() ? style.color : c.textPrimary);
    const QMarginsF &p = m_options.padding;
    const QRectF text = box.adjusted(px(p.left()), 0, -px(p.right()), 0);
    const Qt::Alignment align = m_options.fillWidth ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter);
    painter.drawText(text, align,
                     QFontMetricsF(painter.font()).elidedText(m_options.label, Qt::ElideRight, text.width()));
}

void CalendarPickerPill::mouseReleaseEvent(QMouseEvent *event) {
    // A release outside the pill is ignored, so dragging off it cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tap();
}

void CalendarPickerPill::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        tap();
        return;
    }
    KitWidget::keyPressEvent(event);
}

void CalendarPickerPill::tap() {
    // The calendar takes precedence: onTap runs only when opensCalendar is off.
    if (m_options.opensCalendar) {
        open();
    } else if (m_options.onTap) {
        m_options.onTap();
    }
}

void CalendarPickerPill::open() {
    // One card at a time, including one still playing its closing animation. If no overlay host is
    // found, open returns null and the next tap tries again.
    if (m_card) return;
    m_card = CalendarPickerCard::open(this);
}

void CalendarPickerPill::showEvent(QShowEvent *event) {
    KitWidget::showEvent(event);
    m_shownOnce = true;
}

void CalendarPickerPill::environmentChanged() {
    KitWidget::environmentChanged();
    // The size hint depends on the theme's text style and the scale, so the layout has to ask for
    // it again.
    updateGeometry();
    update();
}
