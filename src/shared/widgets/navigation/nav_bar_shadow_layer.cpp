/*
 * Paints the shadows of several bars from one widget that shares their host. setBars takes the
 * bars over and switches off their own effect, sync fits the layer around their shadows, and
 * paintEvent draws each shadow from an image kept per bar. Positions are worked out in the
 * parent's coordinates, so the host has to call sync again after it moves, resizes, shows or hides
 * a bar.
 */
#include "shared/widgets/navigation/nav_bar_shadow_layer.h"

#include "app/theme/app_shadows.h"
#include "shared/widgets/navigation/nav_bar_container.h"

#include <QPainter>

#include <cmath>

NavBarShadowLayer::NavBarShadowLayer(QWidget *parent) : KitWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    sync();
}

void NavBarShadowLayer::setBars(const QList<NavBarContainer *> &bars) {
    m_bars.clear();
    // The cache is keyed by raw pointers, so entries of bars no longer in the list must not stay
    // behind.
    m_cache.clear();
    for (NavBarContainer *bar : bars) {
        bar->setShadowPaintedByHost(true);
        m_bars.append(bar);
    }
    sync();
}

namespace {

int shadowExtent(const NavBarContainer &bar) {
    // Fully transparent shadows do not count, so 0 means there is nothing to draw and both callers
    // skip the bar.
    int extent = 0;
    for (const BoxShadow &shadow : bar.frameShadows())
        if (shadow.color.alpha() > 0) extent = std::max(extent, int(std::ceil(AppShadows::extent(shadow))));
    return extent;
}

} // namespace

void NavBarShadowLayer::sync() {
    if (!parentWidget()) return;
    // Only as large as the shadows: a layer over the whole page would keep the page beneath from
    // moving its painted pixels when it scrolls.
    QRect bounds;
    for (const auto &bar : std::as_const(m_bars)) {
        // A deleted bar reads as null through its QPointer. isHidden is true only for a bar hidden
        // itself, so bars of a host not yet on screen are still measured.
        if (!bar || bar->isHidden() || !parentWidget()->isAncestorOf(bar)) continue;
        const int extent = shadowExtent(*bar);
        if (extent == 0) continue;
        // A bar at (10, 20) of 54 by 300 with extent 30 adds the rectangle at (-20, -10) of 114 by
        // 360.
        bounds |= QRect(bar->mapTo(parentWidget(), QPoint()), bar->size())
                      .adjusted(-extent, -extent, extent, extent);
    }
    setGeometry(bounds);
    update();
}

void NavBarShadowLayer::environmentChanged() {
    m_cache.clear();
    KitWidget::environmentChanged();
}

void NavBarShadowLayer::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const double dpr = devicePixelRatioF();
    for (const auto &bar : std::as_const(m_bars)) {
        if (!bar || !bar->isVisible() || !parentWidget()->isAncestorOf(bar)) continue;
        const QList<BoxShadow> shadows = bar->frameShadows();
        const int extent = shadowExtent(*bar);
        if (extent == 0) continue;
        // The blur is the costly part; it is redone only when the bar's look changes.
        QString key;
        for (const BoxShadow &shadow : shadows)
            key += QStringLiteral("%1/%2,%3/%4;")
                       .arg(shadow.color.rgba())
                       .arg(shadow.offset.x())
                       .arg(shadow.offset.y())
                       .arg(shadow.blurRadius);
        key += QStringLiteral("%1x%2/%3/%4")
                   .arg(bar->width())
                   .arg(bar->height())
                   .arg(bar->frameRadius())
                   .arg(dpr);
        // A new entry has an empty key, which never equals the one built above, so the first paint
        // of a bar always renders its image.
        Cached &cached = m_cache[bar.data()];
        if (cached.key != key) {
            const QSize size = bar->size() + QSize(2 * extent, 2 * extent);
            // The image holds device pixels: 114 by 360 at a ratio of 2 becomes 228 by 720, and
            // setting the ratio lets the painting below stay in widget pixels.
            cached.image = QImage(size * dpr, QImage::Format_ARGB32_Premultiplied);
            cached.image.setDevicePixelRatio(dpr);
            cached.image.fill(Qt::transparent);
            QPainter imagePainter(&cached.image);
            AppShadows::paint(imagePainter, QRectF(QPointF(extent, extent), QSizeF(bar->size())),
                              bar->frameRadius(), shadows);
            cached.key = key;
            cached.extent = extent;
        }
        // Stepping back by the extent lines the bar's area in the image up with the bar;
        // subtracting pos() turns parent coordinates into the layer's own.
        const QPoint at = bar->mapTo(parentWidget(), QPoint()) - QPoint(cached.extent, cached.extent) - pos();
        painter.drawImage(at, cached.image);
    }
}
