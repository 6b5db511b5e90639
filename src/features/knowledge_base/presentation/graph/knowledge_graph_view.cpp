/*
 * Turns a list of pages into a graph of dots and lets the user move over it by mouse, wheel,
 * trackpad and keyboard. A world point is multiplied by m_scale, shifted by m_translate in logical
 * pixels and then multiplied by the interface scale; painting, hit testing and zooming all rest on
 * this one mapping. The input handlers end in panBy and zoomAbout, which keep the plane within its
 * limits and ask for a repaint. Two timers run beside them: one steps the layout until it has
 * cooled, the other carries a released drag on.
 */
#include "features/knowledge_base/presentation/graph/knowledge_graph_view.h"

#include "app/theme/fade_level.h"
#include "core/clock/clock.h"
#include "features/knowledge_base/presentation/graph/knowledge_graph_builder.h"
#include "features/knowledge_base/presentation/graph/zoom_controls.h"
#include "features/knowledge_base/presentation/pages/knowledge_texts.h"
#include "features/knowledge_base/presentation/widgets/knowledge_icons.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/responsive_context.h"
#include "shared/widgets/shortcut_key.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Interval of both timers, and also the unit of time in which the drag velocity is measured.
constexpr std::chrono::milliseconds kFrame{16};
constexpr std::chrono::milliseconds kLongPress{500};
// Both slops are added to a node's radius in nodeAt, so they are world units: at zoom 0.5 a slop
// of 8 covers 4 logical pixels on screen.
constexpr double kTapSlop = 8;
constexpr double kLongPressSlop = 12;
// Lengths of the view in logical pixels.
constexpr double kControlsMargin = 16;
// The floating navigation's room at the bottom of the window.
constexpr double kNavigationRoom = 96;
constexpr double kKeyPan = 48;
constexpr double kWheelNotchPan = 48;
// Fling: the velocity left after each frame, and the speed (px per frame) at which it stops.
constexpr double kFlingFriction = 0.92;
constexpr double kFlingStop = 0.3;

// Compares position by position, so a mere change of order counts as a different graph, while an
// edit that leaves id and favourite flag alone does not.
bool sameGraphInput(const QList<KnowledgeItem> &a, const QList<KnowledgeItem> &b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].id() != b[i].id() || a[i].isFavorite() != b[i].isFavorite()) return false;
    return true;
}

} // namespace

// The controls read the callbacks from m_options, since the parameter has been moved from by then.
// This relies on m_options being declared before m_controls in the class.
KnowledgeGraphView::KnowledgeGraphView(Options options, QWidget *parent)
    : KitWidget(parent), m_options(std::move(options)),
      m_controls(new ZoomControls(ZoomControls::Options{
                                      .onZoomIn = [this] { zoomBy(kZoomStep); },
                                      .onZoomOut = [this] { zoomBy(1 / kZoomStep); },
                                      .onRecentre = [this] { resetView(); },
                                      .onShowList = m_options.onShowList,
                                      .onShowFavorites = m_options.onShowFavorites,
                                  },
                                  this)) {
    setObjectName(QStringLiteral("KnowledgeGraphView"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events arrive only while a button is held down.
    setMouseTracking(false);
    // Qt no longer clears the background, so paintEvent has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_frames.setInterval(kFrame);
    connect(&m_frames, &QTimer::timeout, this, &KnowledgeGraphView::tickFrame);
    m_fling.setInterval(kFrame);
    connect(&m_fling, &QTimer::timeout, this, &KnowledgeGraphView::flingFrame);
    // The widget is not visible yet, so this builds the graph without starting the frame timer;
    // showEvent does that.
    rebuild();
}

KnowledgeGraphView::~KnowledgeGraphView() = default;

void KnowledgeGraphView::setItems(QList<KnowledgeItem> items) {
    const bool same = sameGraphInput(items, m_items);
    // The new list is kept even when the graph stays as it is, because currentVersion looks here
    // for the latest content of a page. The comparison has to come before this move.
    m_items = std::move(items);
    if (same) return;
    rebuild();
}

void KnowledgeGraphView::rebuild() {
    // Comes first, because the painter's reset and the focus check below both read the new node
    // count.
    m_graph = buildKnowledgeGraph(m_items, m_graph);
    m_painter.reset(int(m_graph.nodes.size()));
    m_cooling.reheat();
    // The focus is an index into the nodes, not a page id, so one that lies past the end of a
    // shorter graph is dropped.
    if (m_focused && *m_focused >= m_graph.nodes.size()) m_focused.reset();
    // A hidden graph waits until it is shown.
    if (isVisible() && !m_frames.isActive()) m_frames.start();
    update();
}

// The repaint also follows the step that stops the timer, so the last positions reach the screen.
void KnowledgeGraphView::tickFrame() {
    if (!m_cooling.tick(m_graph)) m_frames.stop();
    update();
}

// Undoes toView in reverse order. At interface scale 1 with m_scale 0.8 and m_translate (-1600,
// -1700), the view point (400, 300) gives (2000 / 0.8, 2000 / 0.8), which is the plane's middle
// (2500, 2500).
QPointF KnowledgeGraphView::toWorld(QPointF viewPoint) const {
    return (viewPoint / scale() - m_translate) / m_scale;
}

QPointF KnowledgeGraphView::toView(QPointF worldPoint) const {
    return (worldPoint * m_scale + m_translate) * scale();
}

void KnowledgeGraphView::fit() {
    m_scale = 0.8;
    const QSizeF view = logicalSize();
    // The plane's middle, 2500, lies at 2500 * 0.8 = 2000 after scaling, so subtracting 2000 puts
    // it in the middle of the view. A change of the start scale or of kPlane must change this
    // number too.
    m_translate = QPointF(view.width() / 2.0 - 2000, view.height() / 2.0 - 2000);
    m_initialised = true;
    // Later resizes measure their shift from this size.
    m_lastSize = size();
    update();
}

void KnowledgeGraphView::resetView() {
    m_initialised = false;
    m_lastSize = QSize();
    fit();
}

QSizeF KnowledgeGraphView::logicalSize() const {
    return QSizeF(size()) / scale();
}

void KnowledgeGraphView::zoomBy(double factor) {
    zoomAbout(QPointF(width() / 2.0, height() / 2.0), factor);
}

// Keeps the world point under viewPoint where it is, unless clampPan then has to shift the plane.
// With the point at 400, a translation of -1600 and a zoom from 0.8 to 1.0, f is 1.25 and the new
// translation 400 - 2000 * 1.25 = -2100; the world point is 2500 before and after.
void KnowledgeGraphView::zoomAbout(QPointF viewPoint, double factor) {
    const double target = std::clamp(m_scale * factor, kMinScale, kMaxScale);
    // The ratio comes from the clamped target and not from the requested factor, otherwise the
    // translation would drift on at a zoom limit while the scale stood still.
    const double f = target / m_scale;
    if (std::abs(f - 1) < 1e-4) return;
    const QPointF about = viewPoint / scale();
    m_translate = about + (m_translate - about) * f;
    m_scale = target;
    clampPan();
    update();
}

// Takes widget pixels, as events deliver them, and converts them to the logical pixels of
// m_translate.
void KnowledgeGraphView::panBy(QPointF delta) {
    m_translate += delta / scale();
    clampPan();
    update();
}

// The plane's edge may come up to the middle of the view, never past it.
void KnowledgeGraphView::clampPan() {
    const double extent = kPlane * m_scale;
    const QSizeF view = logicalSize();
    const QPointF middle(view.width() / 2.0, view.height() / 2.0);
    // For a view 800 wide at zoom 0.8 the plane is 4000 wide and x stays within -3600 to 400. The
    // lower bound cannot exceed the upper one, as std::clamp demands, because the extent is
    // positive.
    m_translate.setX(std::clamp(m_translate.x(), middle.x() - extent, middle.x()));
    m_translate.setY(std::clamp(m_translate.y(), middle.y() - extent, middle.y()));
}

std::optional<int> KnowledgeGraphView::nodeAt(QPointF worldPoint, double slop) const {
    for (int i = 0; i < m_graph.nodes.size(); ++i) {
        const GraphNode &node = m_graph.nodes[i];
        const QPointF d = node.position - worldPoint;
        const double reach = node.radius() + slop;
        // Compares squares, which saves a square root per node.
        if (d.x() * d.x() + d.y() * d.y() <= reach * reach) return i;
    }
    return std::nullopt;
}

// A node carries the page as it was at the last rebuild, and setItems skips the rebuild when only
// other content changed. Looking the id up in m_items hands the callbacks the newer page; the
// node's own copy is the fallback.
KnowledgeItem KnowledgeGraphView::currentVersion(const GraphNode &node) const {
    for (const KnowledgeItem &item : m_items)
        if (item.id() == node.item.id()) return item;
    return node.item;
}

// Shared end of click, long press and right click. A point that hits no dot does nothing, and
// neither does a callback that was left empty.
void KnowledgeGraphView::activate(QPointF viewPoint, double slop, bool favorite) {
    const std::optional<int> hit = nodeAt(toWorld(viewPoint), slop);
    if (!hit) return;
    const KnowledgeItem item = currentVersion(m_graph.nodes[*hit]);
    const auto &callback = favorite ? m_options.onToggleFavorite : m_options.onOpen;
    if (callback) callback(item);
}

GraphPainter::Colors KnowledgeGraphView::colorsFor(const AppTheme &theme) {
    return GraphPainter::Colors{
        .background = theme.colors.background,
        .gridLine = theme.colors.gridLine,
        .parentLabel = theme.isDark ? QColor(Qt::white) : theme.colors.textPrimary,
    };
}

void KnowledgeGraphView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), colors().background);
    // Logical pixels at the interface scale, then the plane's own transform.
    painter.scale(scale(), scale());
    painter.translate(m_translate);
    painter.scale(m_scale, m_scale);
    // The widget's corners in world coordinates, so the painter gets the visible part in the same
    // units as the node positions.
    const QRectF visible(toWorld(QPointF(0, 0)), toWorld(QPointF(width(), height())));
    m_painter.paint(painter, m_graph, colorsFor(theme()), visible, devicePixelRatioF());
    // The zero timer asks for the next paint from the event loop, after this one has returned.
    if (m_painter.wantsAnotherFrame()) QTimer::singleShot(0, this, qOverload<>(&QWidget::update));
    // From here on drawing is in widget pixels, so the ring's pen and the empty message keep their
    // size at every zoom.
    painter.resetTransform();

    if (m_focused && *m_focused < m_graph.nodes.size()) {
        const GraphNode &node = m_graph.nodes[*m_focused];
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme().accent, px(2)));
        painter.setBrush(Qt::NoBrush);
        // The 8 is in world units and grows with the dot, while px(2) stays the same on screen. A
        // radius of 10 at zoom 0.8 and interface scale 1 gives 18 * 0.8 = 14.4 plus that margin.
        const double r = (node.radius() + 8) * m_scale * scale() + px(2);
        painter.drawEllipse(toView(node.position), r, r);
    }
    if (m_graph.nodes.isEmpty()) {
        const QPointF centre(width() / 2.0, height() / 2.0);
        // The icon box ends 8 below the centre (64 - 56) and the text starts 16 below it, which
        // leaves a gap of 8 before scaling.
        IconFonts::paint(painter, QRectF(centre.x() - px(32), centre.y() - px(56), px(64), px(64)),
                         KnowledgeIcons::kHubOutlined, faded(colors().textSecondary, FadeLevel::half),
                         px(64));
        painter.setFont(fontFor(theme().text.titleMedium));
        painter.setPen(colors().textSecondary);
        painter.drawText(QRectF(0, centre.y() + px(16), width(), px(28)), Qt::AlignCenter,
                         KnowledgeTexts::of(*l10n()).noEntries);
    }
}

void KnowledgeGraphView::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    placeControls();
    // Waits for a real size: fitting to an empty one would centre the plane on a corner and mark
    // the view as fitted.
    if (size().isEmpty()) return;
    if (!m_initialised) {
        fit();
        return;
    }
    // Growing from 800 to 1000 pixels at interface scale 1 adds 100 to x. The range in clampPan
    // moves along with the middle by the same amount, so no clamp is needed here.
    if (m_lastSize.isValid() && !m_lastSize.isEmpty() && size() != m_lastSize) {
        // The world point in the middle stays in the middle.
        m_translate += QPointF(width() - m_lastSize.width(), height() - m_lastSize.height()) / 2.0 / scale();
    }
    m_lastSize = size();
}

void KnowledgeGraphView::placeControls() {
    const QSize hint = m_controls->sizeHint();
    m_controls->setGeometry(width() - ipx(kControlsMargin) - hint.width(),
                            height() - ipx(kControlsMargin + kNavigationRoom) - hint.height(), hint.width(),
                            hint.height());
}

void KnowledgeGraphView::mousePressEvent(QMouseEvent *event) {
    setFocus(Qt::MouseFocusReason);
    // Pressing any button catches a plane that is still gliding.
    m_fling.stop();
    if (event->button() == Qt::RightButton) return;
    // The right button acts on release and needs no press state; the remaining buttons are
    // ignored.
    if (event->button() != Qt::LeftButton) return;
    m_pressAt = event->position();
    m_lastPointer = event->position();
    m_panning = false;
    m_longPressed = false;
    m_velocity = {};
    m_lastMoveAt = AnimationClock::instance().now().toMSecsSinceEpoch();
    // The timer only marks the press; the favourite flips on release. The callback looks at the
    // press and pan state itself, so a firing after the release or during a pan leaves the flag
    // alone.
    m_hold = AnimationClock::instance().singleShot(kLongPress, this, [this] {
        if (m_pressAt && !m_panning) m_longPressed = true;
    });
}

void KnowledgeGraphView::mouseMoveEvent(QMouseEvent *event) {
    // Once the press counts as a long one, moving the pointer no longer starts a pan.
    if (!m_pressAt || m_longPressed) return;
    const QPointF position = event->position();
    if (!m_panning) {
        // Small jitter still counts as a click. m_lastPointer stays at the press point meanwhile,
        // so the first pan step covers the whole distance and the plane does not lag behind the
        // pointer.
        if ((position - *m_pressAt).manhattanLength() < QApplication::startDragDistance()) return;
        m_panning = true;
        m_hold = {};
        setCursor(Qt::ClosedHandCursor);
    }
    const QPointF delta = position - m_lastPointer;
    const qint64 now = AnimationClock::instance().now().toMSecsSinceEpoch();
    // Converts to pixels per frame: 24 pixels in 48 ms are 3 frames, hence 8 per frame. The
    // minimum of one frame avoids a division by zero and inflated speeds when events come closer
    // together than 16 ms.
    const double frames = std::max<double>(1.0, double(now - m_lastMoveAt) / kFrame.count());
    m_velocity = delta / frames;
    m_lastMoveAt = now;
    m_lastPointer = position;
    panBy(delta);
}

void KnowledgeGraphView::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::RightButton) {
        activate(event->position(), kLongPressSlop, true);
        return;
    }
    if (event->button() != Qt::LeftButton || !m_pressAt) return;
    m_hold = {};
    // Ends the press before anything else is decided, so later moves are ignored until the next
    // one.
    m_pressAt.reset();
    unsetCursor();
    if (m_panning) {
        m_panning = false;
        const qint64 idle = AnimationClock::instance().now().toMSecsSinceEpoch() - m_lastMoveAt;
        // A pointer that rested for 100 ms or more before the release leaves the plane where it
        // is; m_velocity still holds the speed of the last move then.
        if (idle < 100 && std::hypot(m_velocity.x(), m_velocity.y()) > kFlingStop) m_fling.start();
        return;
    }
    if (m_longPressed) {
        m_longPressed = false;
        // The dot is looked up where the pointer is released, with the wider slop.
        activate(event->position(), kLongPressSlop, true);
        return;
    }
    activate(event->position(), kTapSlop, false);
}

// Slows down first and moves second: a release at 10 pixels per frame pans 9.2, then about 8.5. A
// start at 30 falls below kFlingStop on the 56th frame, after roughly 0.9 seconds.
void KnowledgeGraphView::flingFrame() {
    m_velocity *= kFlingFriction;
    if (std::hypot(m_velocity.x(), m_velocity.y()) < kFlingStop) {
        m_fling.stop();
        return;
    }
    panBy(m_velocity);
}

void KnowledgeGraphView::wheelEvent(QWheelEvent *event) {
    m_fling.stop();
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        // Qt reports 120 units for a common wheel notch. An angle of 240 is 2 notches and zooms by
        // 1.1 * 1.1 = 1.21, while -120 divides by 1.1, so equal turns in and out cancel.
        const double notches = (angle.y() != 0 ? angle.y() : angle.x()) / 120.0;
        zoomAbout(event->position(), std::pow(1.1, notches));
    } else if (!pixels.isNull()) {
        // Devices that report pixels, such as trackpads, move the plane one to one. This is tested
        // before Shift, so such a scroll keeps both its axes.
        panBy(QPointF(pixels));
    } else if (event->modifiers() & Qt::ShiftModifier) {
        // Shift turns a vertical wheel into a sideways pan, but a horizontal angle takes
        // precedence if there is one.
        const int delta = angle.x() != 0 ? angle.x() : angle.y();
        panBy(QPointF(delta / 120.0 * px(kWheelNotchPan), 0));
    } else {
        panBy(QPointF(angle.x() / 120.0 * px(kWheelNotchPan), angle.y() / 120.0 * px(kWheelNotchPan)));
    }
    event->accept();
}

void KnowledgeGraphView::keyPressEvent(QKeyEvent *event) {
    const double step = px(kKeyPan);
    const int key = ShortcutKey::of(*event);
    switch (key) {
    // The arrows move the viewpoint, so the plane shifts the opposite way: left adds to x.
    case Qt::Key_Left:
        panBy({step, 0});
        return;
    case Qt::Key_Right:
        panBy({-step, 0});
        return;
    case Qt::Key_Up:
        panBy({0, step});
        return;
    case Qt::Key_Down:
        panBy({0, -step});
        return;
    case Qt::Key_Plus:
    // On many layouts plus shares its key with the equals sign, so zooming in works without Shift.
    case Qt::Key_Equal:
        zoomBy(kZoomStep);
        return;
    case Qt::Key_Minus:
        zoomBy(1 / kZoomStep);
        return;
    case Qt::Key_0:
        resetView();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F:
        // The keys are consumed even when no dot is focused.
        if (m_focused && *m_focused < m_graph.nodes.size()) {
            const KnowledgeItem item = currentVersion(m_graph.nodes[*m_focused]);
            const bool favorite = key == Qt::Key_F;
            const auto &callback = favorite ? m_options.onToggleFavorite : m_options.onOpen;
            if (callback) callback(item);
        }
        return;
    // The first Escape clears the focused dot; with none focused the key goes on to the base
    // class.
    case Qt::Key_Escape:
        if (m_focused) {
            m_focused.reset();
            update();
            return;
        }
        break;
    default:
        break;
    }
    KitWidget::keyPressEvent(event);
}

// Tab is caught here because QWidget::event uses it to move the focus between widgets before
// keyPressEvent would see it.
bool KnowledgeGraphView::event(QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool forward = key->key() == Qt::Key_Tab;
        const bool backward = key->key() == Qt::Key_Backtab;
        if ((forward || backward) && !m_graph.nodes.isEmpty()) {
            const int n = int(m_graph.nodes.size());
            // Adding n - 1 steps back by one without going negative: with 5 dots, (0 + 4) % 5 = 4.
            // With no dot focused, Tab starts at the first and Shift+Tab at the last.
            const int next = !m_focused ? (forward ? 0 : n - 1) : (*m_focused + (forward ? 1 : n - 1)) % n;
            // Walking past the last dot hands the focus on to the zoom buttons.
            if (m_focused && ((forward && next == 0) || (backward && next == n - 1))) {
                // Stepping back from the first dot leaves the view too. With the focus cleared,
                // the next walk starts at an end again.
                m_focused.reset();
                update();
                return KitWidget::event(event);
            }
            m_focused = next;
            // The walked-to dot is brought into view.
            const QPointF at = toView(m_graph.nodes[next].position);
            // A dot closer than 40 pixels to an edge, or outside, is moved towards the middle of
            // the view; the others leave the plane still.
            if (!rect().adjusted(40, 40, -40, -40).contains(at.toPoint()))
                panBy(QPointF(width() / 2.0, height() / 2.0) - at);
            update();
            return true;
        }
    }
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture reports a change in magnification, so a value of 0.05 becomes a factor
            // of 1.05.
            zoomAbout(gesture->position(), 1 + gesture->value());
            return true;
        }
    }
    return KitWidget::event(event);
}

void KnowledgeGraphView::hideEvent(QHideEvent *event) {
    KitWidget::hideEvent(event);
    // Unlike the cooling, a fling is not taken up again on show.
    m_fling.stop();
    // A hidden graph stops cooling; it goes on where it left off when shown again.
    m_frames.stop();
}

void KnowledgeGraphView::showEvent(QShowEvent *event) {
    KitWidget::showEvent(event);
    // Also starts the cooling of a graph that was built while the view was hidden.
    if (!m_cooling.isSettled() && !m_frames.isActive()) m_frames.start();
}
