/*
 * Places a rounded panel around a child widget and paints its shadow, fill and border. panelRect()
 * alone decides where the panel stands: layoutPanel() applies it to the content frame and the
 * border layer, while painting and mouse handling compute it afresh. From bottom to top lie this
 * widget's shadow and fill, the masked frame with the child, and the border layer. Layout runs at
 * construction, on a resize and on an environment change.
 */
#include "shared/widgets/desktop_page_overlay.h"

#include "app/theme/app_shadows.h"
#include "app/theme/fade_level.h"
#include "shared/widgets/painted_layer.h"
#include "shared/widgets/scroll/scroll_bar_fade.h"
#include "shared/widgets/ui_scope.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr double kSideInset = 24;
constexpr double kVerticalInset = 20;
constexpr double kScrollBarMargin = 16;
} // namespace

DesktopPageOverlay::DesktopPageOverlay(QWidget *child, Options options, QWidget *parent)
    : KitWidget(parent), m_child(child), m_options(options) {
    // Either way m_frame becomes the widget that is placed and masked. The plain one needs a
    // layout without margins so that the child fills it.
    if (m_options.scaleWithUi) {
        auto *scope = new UiScope(this);
        scope->setScale(m_options.uiScale);
        scope->setContent(child);
        m_frame = scope;
    } else {
        m_frame = new QWidget(this);
        auto *layout = new QVBoxLayout(m_frame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(child);
    }
    // The panel's scroll bars stop short of its rounded corners.
    ScrollBarFade::setMainAxisMargin(m_frame, kScrollBarMargin);
    // Children paint over their parent, so a border drawn in paintEvent() would lie beneath the
    // content. It gets a layer of its own.
    m_border = new PaintedLayer(
        [this](QPainter &painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            const double line = borderWidth();
            const double r = radius();
            painter.setPen(
                QPen(m_options.floating ? colors().border : faded(colors().border, FadeLevel::soft), line));
            painter.setBrush(Qt::NoBrush);
            // A pen straddles its path: moving the path in by half the line, 0.5 for a 1-pixel
            // border, keeps the whole stroke inside the layer.
            painter.drawRoundedRect(
                QRectF(m_border->rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2), r, r);
        },
        this);
    // The layer is above the content and would otherwise take the clicks on its ring.
    m_border->setAttribute(Qt::WA_TransparentForMouseEvents);
    layoutPanel();
}

double DesktopPageOverlay::contentScale() const {
    return m_options.scaleWithUi ? m_options.uiScale : scale();
}

double DesktopPageOverlay::radius() const {
    return m_options.radius * contentScale();
}

double DesktopPageOverlay::borderWidth() const {
    return m_options.floating ? contentScale() : 1;
}

QRegion DesktopPageOverlay::plainFillOfPanel(QSize panel) const {
    // Past the border's antialiased pixels, the polygon's rounding and a pixel's own extent; the
    // corners' arcs keep the fill's centres.
    const double inset = std::ceil(2 * borderWidth()) + 2;
    // With a border of 1 and a radius of 16 the inset is ceil(2) + 2 = 4 and the inner radius 12.
    const double r = std::max(0.0, radius() - inset);
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(panel)).adjusted(inset, inset, -inset, -inset), r, r);
    return QRegion(path.toFillPolygon().toPolygon());
}

QRegion DesktopPageOverlay::plainFill(const QWidget *descendant) const {
    // Where the panel stands does not matter: the content's own size changes with the panel's.
    if (!descendant || !m_frame->isAncestorOf(descendant)) return {};
    // The region moves into the descendant's coordinates: one standing at (30, 50) in the frame
    // shifts it by (-30, -50), and its own rectangle then clips it.
    return plainFillOfPanel(m_frame->size()).translated(-descendant->mapTo(m_frame, QPoint(0, 0))) &
           descendant->rect();
}

QRect DesktopPageOverlay::panelRect() const {
    // Window pixels: the limits hold on screen whatever the content's scale.
    const QRectF room = QRectF(rect()).adjusted(kSideInset, kVerticalInset, -kSideInset, -kVerticalInset);
    // A window narrower than the two insets leaves negative room, hence the floor of 0.
    const double w = std::max(0.0, std::min(m_options.maxWidth, room.width()));
    const double maxH = std::min(height() * m_options.maxHeightFraction, room.height());
    // A widget without a layout hints a height of -1. If no minimum is set either, `wanted` is not
    // positive and the panel takes all of `maxH`.
    const int wanted = std::max(
        {m_child->sizeHint().height(), m_child->minimumSizeHint().height(), m_child->minimumHeight()});
    const double h = std::max(0.0, wanted > 0 ? std::min<double>(wanted, maxH) : maxH);
    const double x = room.left() + (room.width() - w) * (1 + m_options.alignment.x()) / 2;
    // In a window 800 high, room is 760 and maxH 656. A panel that tall leaves 104 free, of which
    // 0.92 / 2 goes above it: y = 20 + 47.84.
    const double y = room.top() + (room.height() - h) * (1 + m_options.alignment.y()) / 2;
    return QRectF(x, y, w, h).toRect();
}

void DesktopPageOverlay::layoutPanel() {
    const QRect panel = panelRect();
    m_frame->setGeometry(panel);
    const double r = radius();
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(panel.size())), r, r);
    // Cuts the child off at the rounded corners, which it knows nothing about.
    m_frame->setMask(QRegion(path.toFillPolygon().toPolygon()));
    m_border->setGeometry(panel);
    // Only its ring: a layer over the whole panel would have every change inside the panel
    // repainted with all that lies beneath it.
    m_border->setMask(QRegion(m_border->rect()) - plainFillOfPanel(panel.size()));
    m_border->raise();
    // The shadow and the fill are painted by this widget, so they must follow the panel's new
    // place.
    update();
}

void DesktopPageOverlay::resizeEvent(QResizeEvent *) {
    layoutPanel();
}

void DesktopPageOverlay::environmentChanged() {
    layoutPanel();
    KitWidget::environmentChanged();
}

void DesktopPageOverlay::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel(panelRect());
    const double r = radius();
    // The shadow comes first so that the fill covers the part of it under the panel.
    if (m_options.floating)
        AppShadows::paint(painter, panel, r,
                          AppShadows::scaled(AppShadows::modalAdaptive(theme().isDark), contentScale()));
    QPainterPath path;
    path.addRoundedRect(panel, r, r);
    painter.fillPath(path, m_options.floating ? colors().panelSurface : colors().background);
}

// Inside the panel every click stays here; beside it, it reaches the barrier beneath.
void DesktopPageOverlay::mousePressEvent(QMouseEvent *event) {
    // An ignored mouse event travels on to the parent widget; an accepted one ends here.
    event->setAccepted(panelRect().contains(event->position().toPoint()));
}

void DesktopPageOverlay::mouseReleaseEvent(QMouseEvent *event) {
    event->setAccepted(panelRect().contains(event->position().toPoint()));
}
