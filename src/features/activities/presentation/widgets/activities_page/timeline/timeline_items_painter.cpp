/*
 * Paints the timeline's items in layers, each over the one before: blocks at rest, the other
 * blocks of a moving group, parent toggles, the focus ring, the dragged block and the marquee.
 * Resting places come from the cached layout, and places under the pointer from the drag state.
 * paintBlock draws blocks in all three cases, so they share the same looks and opacity.
 */
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_items_painter.h"

#include "app/theme/fade_level.h"
#include "features/activities/presentation/controllers/timeline_drag_selection.h"
#include "features/activities/presentation/utils/timeline_block_geometry.h"
#include "features/activities/presentation/widgets/activities_page/timeline/components/activity/timeline_parent_toggle.h"
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_block_looks.h"
#include "shared/widgets/timeline/block/timeline_pill_card.h"

#include <QPainter>

namespace {

constexpr double kMarqueeRadius = 2;

} // namespace

int TimelineItemsPainter::paint(QPainter &painter, const QRectF &area) const {
    const std::optional<Activity> &dragged = drag.dragActivity();
    // The day offset is read without a check, so it must be set whenever there is a dragged
    // activity.
    const QString draggedKey =
        dragged ? TimelineBlockGeometry::blockKey(dragged->id(), *drag.dragDayOffset()) : QString();
    const bool groupDrag = drag.isGroupDrag();
    const QSet<QString> &selected = drag.selectedBlockKeys();
    const AppColors &c = colors;
    const auto paintBlock = [&](const TimelineBlockLayout &b, const QRectF &rect, bool isDragged = false) {
        const bool related = HorizontalActivityBlock::isRelatedTo(b.activity, relation);
        TimelinePillCard card = HorizontalActivityBlock::cardFor(
            b.activity, b.day, c, b.flipped, hoveredKey == b.key, related, selected.contains(b.key), now);
        const TimelinePillCard::Look target = card.look(c);
        // The target look was taken with the flags set; clearing them makes the next card.look
        // give the plain look. pillLook gets both and answers the look to paint now.
        card.isHovered = card.isRelated = card.isSelected = false;
        const TimelinePillCard::Look look = looks.pillLook(b.key, target, card.look(c));
        const double opacity = looks.opacity(b.key, isDragged);
        if (opacity < 1) {
            painter.save();
            // Multiplied into the painter's own opacity, so an outer fade still counts: 0.5 within
            // 0.5 paints at 0.25.
            painter.setOpacity(painter.opacity() * opacity);
        }
        card.paint(painter, rect, c, look);
        if (opacity < 1) painter.restore();
    };

    int painted = 0;
    for (const TimelineBlockLayout *block : layout.blocksIn(area)) {
        const TimelineBlockLayout &b = *block;
        // These are painted further down at their moved places; drawing them here too would show
        // them twice.
        if (b.key == draggedKey || (groupDrag && selected.contains(b.key))) continue;
        paintBlock(b, b.block);
        ++painted;
    }
    if (groupDrag) {
        const double dx = drag.groupDragDx().value();
        // Goes through the selection, not blocksIn(area), because a block resting outside the area
        // may have been moved into it.
        for (const QString &key : selected) {
            const TimelineBlockLayout *b = layout.block(key);
            if (!b || key == draggedKey) continue;
            const QRectF moved = b->block.translated(dx, 0);
            // The test widens the block by 400 on each side. With an area starting at x 1000, a
            // block ending at 700 reaches 1100 and is drawn, while one ending at 500 reaches only
            // 900 and is skipped.
            if (!moved.adjusted(-400, 0, 400, 0).intersects(area)) continue;
            paintBlock(*b, moved);
            ++painted;
        }
    }
    for (const TimelineToggleLayout *shown : layout.togglesIn(area)) {
        const TimelineToggleLayout &toggle = *shown;
        if (toggle.blockKey == draggedKey) continue;
        TimelineParentToggle::paint(painter, toggle.rect,
                                    looks.toggleExpanded(toggle.blockKey, toggle.expanded), toggle.count, c);
    }
    if (const TimelineBlockLayout *b = layout.block(focusedKey); b && b->key != draggedKey) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(c.accentOrange, 2));
        painter.setBrush(Qt::NoBrush);
        const QRectF ring = b->block.adjusted(-2, -1.25, 2, 1.25);
        // The radius stops at half the shorter side: a block 6 wide has a ring 10 wide, so at most
        // 5.
        const double radius = std::min({TimelinePillCard::kRadius, ring.height() / 2, ring.width() / 2});
        painter.drawRoundedRect(ring, radius, radius);
        painter.restore();
    }
    // Left and width follow the drag, while top and height stay those of the layout, so the block
    // keeps its lane. It comes after the other blocks to lie over them.
    if (const TimelineBlockLayout *b = dragged ? layout.block(draggedKey) : nullptr) {
        paintBlock(
            *b, QRectF(drag.dragLeft().value(), b->block.top(), drag.dragWidth().value(), b->block.height()),
            true);
        ++painted;
    }
    if (const auto &marquee = drag.marqueeRect().value()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(faded(c.accentOrange, FadeLevel::faint));
        // The marquee's y is counted from the top of the lanes, so it is moved down into content
        // coordinates.
        painter.drawRoundedRect(marquee->translated(0, TimelineLayout::kLaneTop), kMarqueeRadius,
                                kMarqueeRadius);
        painter.restore();
    }
    return painted;
}
