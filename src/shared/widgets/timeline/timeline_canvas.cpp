/*
 * Scrolls and paints a horizontal timeline, and keeps its day headers, scroll ranges and pulse in
 * step with its state. Setters store a value, refresh what depends on it and request a repaint.
 * The scroll bars count widget pixels while the fields and the layer painters use unscaled content
 * units, so values are converted at that border. Painting builds short-lived painter structs from
 * the fields, bottom layer first. The day headers are child widgets of the viewport and not part
 * of that painting, so changes of scroll, size, days or current time have to place them again.
 */
#include "shared/widgets/timeline/timeline_canvas.h"

#include "app/theme/app_shadows.h"
#include "app/theme/fade_level.h"
#include "core/clock/clock.h"
#include "core/settings/time_format_x.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/timeline/axis/pinned_time_axis_painter.h"
#include "shared/widgets/timeline/axis/timeline_axis_separator.h"
#include "shared/widgets/timeline/grid/timeline_grid_painter.h"
#include "shared/widgets/timeline/grid/vertical_lines_overlay_painter.h"
#include "shared/widgets/timeline/header/timeline_day_header.h"
#include "shared/widgets/timeline/now/now_line_vertical.h"
#include "shared/widgets/timeline/timeline_metrics.h"
#include "shared/widgets/ui_scope.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

using namespace std::chrono_literals;

namespace {

constexpr double kHeaderWidth = 120;
constexpr double kDayLineAlpha = 0.8;
constexpr double kHourLineAlpha = 0.6;

// The sticky band's shadow runs the whole width, so one column of it, made once per pixel
// ratio, is stretched across instead of blurring the full band on every scroll step.
void paintBandShadow(QPainter &painter, double width, double ratio) {
    // The image outlives the call and is shared by all canvases in the process. The shadow's
    // colour, offset and blur and the band's height are constants, so the pixel ratio is the only
    // key it needs.
    static QImage column;
    static double columnRatio = 0;
    const BoxShadow shadow{QColor(0, 0, 0, 0x1F), {0, 2}, 6, 0};
    const double reach = std::ceil(AppShadows::extent(shadow));
    // The band is drawn from one sample width left of the image to one right of it. Its blurred
    // side edges therefore stay out of the middle column, which holds the vertical falloff alone.
    const double sample = 4 * reach + 4;
    if (column.isNull() || columnRatio != ratio) {
        QImage image((QSizeF(sample, TimelineMetrics::kBandHeight + 2 * reach) * ratio).toSize(),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter shadowPainter(&image);
        AppShadows::paint(shadowPainter, QRectF(-sample, reach, 3 * sample, TimelineMetrics::kBandHeight), 0,
                          {shadow});
        shadowPainter.end();
        column = image.copy(image.width() / 2, 0, 1, image.height());
        column.setDevicePixelRatio(ratio);
        columnRatio = ratio;
    }
    // The target is in painter units but the source rectangle is in the image's own pixels, hence
    // the raw height of the column here.
    painter.drawImage(QRectF(0, -reach, width, TimelineMetrics::kBandHeight + 2 * reach), column,
                      QRectF(0, 0, 1, column.height()));
}

} // namespace

TimelineCanvas::TimelineCanvas(QWidget *parent)
    : QAbstractScrollArea(parent), m_baseDay(QDate::currentDate()),
      m_labels(hourLabels(TimeFormat::h24, u"en_US")) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // The overlays follow every scroll step, so the whole viewport is drawn each time.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // A step of the pulse changes the marker's glow alone.
    connect(&m_pulse, &SteppedPulse::frame, this, [this] {
        if (const auto column = nowColumn()) {
            const double s = uiScale();
            const QRectF glow = NowLineVertical::pulseRect(*column);
            // The glow is in unscaled frame units and the update in widget pixels; rounding
            // outwards keeps partly covered edge pixels in the repaint.
            viewport()->update(QRectF(glow.topLeft() * s, glow.size() * s).toAlignedRect());
        }
    });
    rebuildHeaders();
}

QStringList TimelineCanvas::hourLabels(TimeFormat format, QStringView locale) {
    QStringList labels;
    for (int hour = 0; hour < 24; ++hour) {
        labels.append(hourAxisLabel(format, hour, locale));
    }
    return labels;
}

double TimelineCanvas::uiScale() const {
    return UiScope::scaleFor(this);
}

void TimelineCanvas::setDays(QDate baseDay, int daysBefore, int daysAfter) {
    m_baseDay = baseDay;
    // Negative counts become 0, so the base day itself is shown whatever the host passes.
    m_daysBefore = std::max(0, daysBefore);
    m_daysAfter = std::max(0, daysAfter);
    rebuildHeaders();
    updateRanges();
    viewport()->update();
}

void TimelineCanvas::setHourLabels(QStringList labels) {
    // A list of any other length is ignored, which keeps the one-label-per-hour rule the grid
    // painter relies on.
    if (labels.size() == 24 && labels != m_labels) {
        m_labels = std::move(labels);
        viewport()->update();
    }
}

void TimelineCanvas::setContentHeight(double height) {
    // The content never gets shorter than the header and band together, 70.
    m_contentHeight = std::max(height, TimelineMetrics::kBandBottom);
    updateRanges();
    viewport()->update();
}

void TimelineCanvas::setNow(std::optional<QDateTime> now) {
    m_now = std::move(now);
    // The headers compare their days with the date of this moment, so they are placed again even
    // though nothing has scrolled.
    placeHeaders();
    updatePulse();
    viewport()->update();
}

void TimelineCanvas::setNowColor(const QColor &color) {
    m_nowColor = color;
    for (auto *header : m_headers) {
        header->setTodayColor(color);
    }
    viewport()->update();
}

void TimelineCanvas::setItemPainter(ItemPainter painter) {
    m_items = std::move(painter);
    viewport()->update();
}

double TimelineCanvas::scrollX() const {
    return horizontalScrollBar()->value() / uiScale();
}

double TimelineCanvas::scrollY() const {
    return verticalScrollBar()->value() / uiScale();
}

void TimelineCanvas::setScroll(double scrollX, double scrollY) {
    // The bars hold whole pixels and clamp to their range, so the value read back can differ: at
    // scale 1.5 a request for 101 is stored as 152 and read as 101.33. Set the days and content
    // height first, or the old range limits the position.
    horizontalScrollBar()->setValue(qRound(scrollX * uiScale()));
    verticalScrollBar()->setValue(qRound(scrollY * uiScale()));
}

QPointF TimelineCanvas::contentAt(QPointF viewportPoint) const {
    return viewportPoint / uiScale() + QPointF(scrollX(), scrollY());
}

std::optional<double> TimelineCanvas::nowX() const {
    if (!m_now) {
        return std::nullopt;
    }
    // The offset is negative for a moment before the base day. With 7 days before and 06:30 on the
    // base day, x is 7 × 1200 + 6.5 × 50 = 8725.
    const qint64 offset = m_baseDay.daysTo(m_now->date());
    return TimelineMetrics::xOf(m_daysBefore, int(offset),
                                m_now->time().msecsSinceStartOfDay() / 3'600'000.0);
}

std::optional<QRectF> TimelineCanvas::nowColumn() const {
    const auto x = nowX();
    if (!x) return std::nullopt;
    const double sx = scrollX();
    const double sy = scrollY();
    const double frameWidth = viewport()->width() / uiScale();
    // A marker outside the view's width is rejected here and also falls through to the pinned
    // form, which yields nothing at these scroll positions, so the result is still none.
    if (auto column = NowLineVertical::scrollingColumn(*x, sx, sy, m_contentHeight, frameWidth))
        return column;
    return NowLineVertical::pinnedColumn(*x, sx, sy, m_contentHeight);
}

QDate TimelineCanvas::today() const {
    // Without a moment from the host, the animation clock decides which day counts as today.
    return (m_now ? *m_now : AnimationClock::instance().now()).date();
}

void TimelineCanvas::rebuildHeaders() {
    const int count = m_daysBefore + m_daysAfter + 1;
    // Existing labels are reused and only the surplus is deleted, from the end. A label's offset
    // depends on the number of days before, so the names are assigned afresh to all of them below.
    while (m_headers.size() > count) {
        delete m_headers.takeLast();
    }
    while (m_headers.size() < count) {
        auto *header = new TimelineDayHeader(viewport());
        header->setTodayColor(m_nowColor);
        m_headers.append(header);
    }
    for (int i = 0; i < count; ++i) {
        m_headers[i]->setObjectName(QStringLiteral("day_header_%1").arg(i - m_daysBefore));
    }
    placeHeaders();
}

void TimelineCanvas::placeHeaders() {
    const double s = uiScale();
    const double sx = scrollX();
    const double sy = scrollY();
    const QDate now = today();
    const double viewWidth = viewport()->width() / s;
    for (int i = 0; i < m_headers.size(); ++i) {
        const int offset = i - m_daysBefore;
        // Each label is centred on its day's first line: for the eighth day at scroll 8000, left
        // is 7 × 1200 − 60 − 8000 = 340.
        const double left = (m_daysBefore + offset) * TimelineMetrics::kDayWidth - kHeaderWidth / 2 - sx;
        const bool inView =
            left + kHeaderWidth >= 0 && left <= viewWidth && sy < TimelineMetrics::kHeaderHeight;
        TimelineDayHeader *header = m_headers[i];
        // The day is set before the visibility check, so a hidden label already has the right text
        // when it scrolls into view.
        header->setDay(m_baseDay.addDays(offset), now);
        if (!inView) {
            header->hide();
            continue;
        }
        // Widget geometry is in real pixels, so the scale is applied by hand here, unlike in the
        // paint code, where the painter carries it.
        header->setGeometry(
            QRectF(left * s, -sy * s, kHeaderWidth * s, TimelineMetrics::kHeaderHeight * s).toRect());
        header->show();
    }
}

void TimelineCanvas::updateRanges() {
    const double s = uiScale();
    const QSize view = viewport()->size();
    const double width = TimelineMetrics::contentWidth(m_daysBefore, m_daysAfter) * s;
    // Rounding the width up keeps a last fractional pixel reachable. Fifteen days at scale 1 in a
    // view 1000 wide give a range of 0 to 17000; content narrower than the view gives 0, which
    // means no scrolling.
    horizontalScrollBar()->setRange(0, std::max(0, qCeil(width) - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(qRound(TimelineMetrics::kHourWidth * s));
    verticalScrollBar()->setRange(0, std::max(0, qCeil(m_contentHeight * s) - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(qRound(40 * s));
    // A new size or scale can leave both scroll values unchanged, in which case no scroll callback
    // would move the headers.
    placeHeaders();
}

void TimelineCanvas::updatePulse() {
    // The pulse runs only while there is a marker and the widget is visible, so a hidden timeline
    // causes no repaints. Both the setter of the current time and the show and hide events come
    // through here.
    if (m_now && isVisible()) {
        m_pulse.start();
    } else {
        m_pulse.stop();
    }
}

bool TimelineCanvas::event(QEvent *event) {
    // The scale is looked up for this widget, so a new environment or parent can change it, and
    // with it the pixel ranges and header positions.
    if (event->type() == UiScope::environmentChangeEvent() || event->type() == QEvent::ParentChange) {
        updateRanges();
        viewport()->update();
    }
    return QAbstractScrollArea::event(event);
}

void TimelineCanvas::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    updateRanges();
}

// The base version is not called: the pinned layers must not move with the content, so the view is
// redrawn as a whole rather than shifted.
void TimelineCanvas::scrollContentsBy(int, int) {
    placeHeaders();
    viewport()->update();
    emit scrolled();
}

void TimelineCanvas::showEvent(QShowEvent *event) {
    QAbstractScrollArea::showEvent(event);
    updatePulse();
}

void TimelineCanvas::hideEvent(QHideEvent *event) {
    QAbstractScrollArea::hideEvent(event);
    updatePulse();
}

void TimelineCanvas::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPointF content = contentAt(event->position());
    // Clicks on the header, on the band at rest or below the last row create nothing.
    if (content.y() >= TimelineMetrics::kBandBottom && content.y() <= m_contentHeight) {
        emit createRequested(TimelineMetrics::dateTimeAt(m_baseDay, m_daysBefore, content.x()));
    }
}

void TimelineCanvas::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Only the horizontal middle matters, so the key works at any vertical scroll.
        const QPointF middle = contentAt(QPointF(viewport()->rect().center()));
        emit createRequested(TimelineMetrics::dateTimeAt(m_baseDay, m_daysBefore, middle.x()));
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void TimelineCanvas::paintEvent(QPaintEvent *event) {
    using namespace TimelineMetrics;
    QPainter painter(viewport());
    const AppTheme &theme = UiScope::themeFor(this);
    const AppColors &c = theme.colors;
    const double s = uiScale();
    const double dpr = viewport()->devicePixelRatioF();
    const double r = dpr * s;
    const double sx = scrollX();
    const double sy = scrollY();
    const QSizeF frame = QSizeF(viewport()->size()) / s;
    // The viewport is declared opaque, so Qt does not clear it first; this fill has to cover the
    // whole exposed area before anything else is drawn.
    painter.fillRect(event->rect(), c.background);
    painter.scale(s, s);
    // The layers below are clipped to what the event asks for anyway; handing them only that part
    // keeps a small repaint (the pulse's glow) from laying out a whole frame.
    const QRectF dirty = QRectF(QRectF(event->rect()).topLeft() / s, QSizeF(event->rect().size()) / s);

    // Beneath the content: the hour and day lines and the line under the last row.
    // The lines lie on the opaque page alone, so they are filled with the colour they blend to
    // there: solid fills take the rasteriser's fast path, translucent ones do not.
    const auto overPage = [&c](const QColor &line) {
        return blendColors(c.background, QColor(line.red(), line.green(), line.blue()), line.alphaF());
    };
    const auto lines = TimelineGridLinesGeometry::at(sy, m_contentHeight, frame.width(), frame.height(), r);
    painter.save();
    // The line painter starts at y 0 of its own area, so the origin moves down to just under the
    // band.
    painter.translate(0, lines.lines.top());
    VerticalLinesOverlayPainter{sx,
                                m_daysBefore,
                                m_daysAfter,
                                overPage(withAlpha(c.border, kDayLineAlpha)),
                                overPage(withAlpha(c.border, kHourLineAlpha)),
                                dpr,
                                s}
        .paint(painter, lines.lines.size());
    painter.restore();
    if (lines.bottomLine) {
        painter.fillRect(*lines.bottomLine, withAlpha(c.border, kDayLineAlpha));
    }

    // The scrolled content.
    painter.save();
    painter.translate(-sx, -sy);
    // The event's area is in frame coordinates and has to be shifted by the scroll to match the
    // content: at scroll (500, 100) a dirty corner at (10, 20) becomes (510, 120).
    const QRectF visible =
        QRectF(sx, sy, frame.width(), frame.height()).intersected(dirty.translated(sx, sy));
    TimelineGridPainter{m_daysBefore, m_daysAfter, c.background, c.textSecondary, c.textTertiary, m_labels}
        .paint(painter, visible);
    if (m_items) {
        m_items(painter, visible);
    }
    painter.restore();

    // Above the content.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(0, TimelineAxisSeparator::yAt(sy, r), frame.width(), 1 / r),
                     withAlpha(c.border, kDayLineAlpha));
    if (const double opacity = PinnedTimeAxisPainter::opacityAt(sy); opacity > 0) {
        painter.save();
        // One opacity covers the shadow, fill and labels, so the whole sticky band fades in
        // together; the restore below ends it before the marker is drawn.
        painter.setOpacity(opacity);
        const QRectF band(0, 0, frame.width(), kBandHeight);
        // The shadow goes first because it also darkens the band's own area, which the fill then
        // covers.
        paintBandShadow(painter, band.width(), r);
        painter.fillRect(band, c.background);
        PinnedTimeAxisPainter{sx,
                              m_daysBefore,
                              m_daysAfter,
                              withAlpha(c.border, kDayLineAlpha),
                              c.textSecondary,
                              c.textTertiary,
                              dpr,
                              s}
            .paint(painter, band.size());
        painter.restore();
    }
    // The marker comes last so that its dot and glow lie over the sticky band.
    if (const auto column = nowColumn()) {
        const QColor color = m_nowColor.isValid() ? m_nowColor : c.accentOrange;
        NowLineVertical::paint(painter, *column, color, m_pulse.value());
    }
}
