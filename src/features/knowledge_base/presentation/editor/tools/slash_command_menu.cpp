/*
 * Lays out a list of commands in a scrolling panel, paints it and reports the clicked command by
 * its index. `setCommands` resets the state, `relayout` turns the commands into rows and sizes the
 * panel, and `placement` gives the widget's rectangle around that panel. Rows are stored in
 * unscrolled list coordinates; painting and `tileRect` subtract `m_scroll`, and `commandAt` adds
 * it back. The selected and the hovered tile are separate, and both are lit through the same
 * fades.
 */
#include "features/knowledge_base/presentation/editor/tools/slash_command_menu.h"

#include "app/theme/app_shadows.h"
#include "app/theme/fade_level.h"
#include "core/l10n/app_localizations.h"
#include "features/knowledge_base/presentation/editor/editor_icons.h"
#include "shared/utils/app_localizations_x.h"
#include "shared/utils/easing.h"
#include "shared/widgets/icon_fonts.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

using namespace std::chrono_literals;

namespace {
constexpr double kPanelPadding = 6;
constexpr double kHeaderHeight = 28;
constexpr double kTileHeight = 48;
constexpr double kEmptyHeight = 48;
constexpr double kIconBox = 32;
constexpr double kIcon = 18;
constexpr double kTileRadius = 8;
constexpr auto kHighlightFade = 90ms;

QString highlightKey(int index) {
    // The fades are kept under string keys, so a tile's index serves as its key. The keys mean
    // something only for the current list.
    return QString::number(index);
}
} // namespace

SlashCommandMenu::SlashCommandMenu(QWidget *parent)
    : OverlayEntry(parent), m_scrollAnimation(120ms), m_highlights(kHighlightFade) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    connect(&m_scrollAnimation, &AnimationController::ticked, this, [this] {
        // The eased progress is applied between the two ends: from 0 to 96, an eased value of 0.5
        // puts the list at 48.
        const double t = Easing::kEaseOutCubic(m_scrollAnimation.value());
        m_scroll = m_scrollFrom + (m_scrollTo - m_scrollFrom) * t;
        update();
    });
    connect(&m_highlights, &KeyedFades::ticked, this, &SlashCommandMenu::repaintFadingTiles);
}

void SlashCommandMenu::setCommands(QList<SlashCommand> commands, bool hasQuery, bool russian) {
    m_commands = std::move(commands);
    m_hasQuery = hasQuery;
    m_russian = russian;
    // Indices and scroll offset belong to the old list and would point at other commands in the
    // new one.
    m_selected = 0;
    m_hovered.reset();
    m_scroll = 0;
    // A new list shows its highlight at once; only later moves within it fade. Every tile is
    // known from here on, so the first hover fades in too.
    m_highlights.keepOnly({});
    m_lit.clear();
    m_fading.clear();
    for (int i = 0; i < m_commands.size(); ++i) {
        m_highlights.setTarget(highlightKey(i), i == m_selected);
    }
    // `m_lit` has to agree with the targets just set, because `syncHighlights` starts fades only
    // for differences from it.
    if (!m_commands.isEmpty()) m_lit.insert(m_selected);
    // The rows come first: `placement` takes the panel's height from them through `contentHeight`.
    relayout();
    place();
}

double SlashCommandMenu::highlightOf(int index) const {
    return m_highlights.value(highlightKey(index));
}

void SlashCommandMenu::syncHighlights() {
    QSet<int> lit;
    if (!m_commands.isEmpty()) lit.insert(m_selected);
    if (m_hovered) lit.insert(*m_hovered);
    if (lit == m_lit) return;
    // The new targets are in place before any fade starts: a starting fade repaints at once and
    // tells a finished tile by them.
    const QSet<int> previous = std::exchange(m_lit, std::move(lit));
    // Only tiles that change sides get a new target. With tile 2 selected and the pointer going
    // from 4 to 5, the set turns from {2, 4} into {2, 5}: 4 fades out, 5 fades in and 2 is
    // skipped.
    for (int index : previous + m_lit) {
        const bool on = m_lit.contains(index);
        if (on == previous.contains(index)) continue;
        m_fading.insert(index);
        m_highlights.setTarget(highlightKey(index), on);
    }
    repaintFadingTiles();
}

void SlashCommandMenu::repaintFadingTiles() {
    for (auto it = m_fading.begin(); it != m_fading.end();) {
        const QRectF tile = tileRect(*it).intersected(m_panel);
        // Tiles scrolled out of the panel need no repaint. The extra pixel on each side covers the
        // antialiased edges.
        if (!tile.isEmpty()) update(tile.toAlignedRect().adjusted(-1, -1, 1, 1));
        const double settled = m_lit.contains(*it) ? 1.0 : 0.0;
        // The tile is dropped only after its update was requested above, so its final state is
        // painted as well.
        if (highlightOf(*it) == settled) {
            it = m_fading.erase(it);
        } else {
            ++it;
        }
    }
}

void SlashCommandMenu::setAnchor(QPointF blockTopLeft) {
    m_anchor = blockTopLeft;
    place();
    // Moving the anchor can change the room without changing the widget's size. No resize event
    // comes then, so the panel is measured again here.
    relayout();
}

QSize SlashCommandMenu::hostSize() const {
    return parentWidget() ? parentWidget()->size() : QSize();
}

QRectF SlashCommandMenu::panelInHost(QSize hostSize) const {
    // A short list gets a panel of its own height; a longer one stops at the maximum and scrolls.
    const double wanted = std::min(px(kMaxHeight), contentHeight());
    const double belowTop = m_anchor.y() + px(kBelowBlockTop);
    // Without a known host size there is no room to weigh, so the panel goes below at its wanted
    // height.
    if (hostSize.isEmpty()) return QRectF(m_anchor.x(), belowTop, px(kWidth), wanted);
    const double margin = px(kWindowMargin);
    // The foot is the panel's bottom edge when it opens upwards, so a shrinking list stays
    // attached to the block and its top moves down.
    const double aboveFoot = m_anchor.y() - px(kAboveBlockTop);
    const double roomBelow = hostSize.height() - margin - belowTop;
    const double roomAbove = aboveFoot - margin;
    // The side is chosen for the whole list, not for what the query leaves of it, so the menu
    // stays on its side while the user types.
    const double whole = px(kMaxHeight);
    // Below is preferred whenever the whole list fits there. If it needs 300, then 200 below and
    // 250 above opens it upwards, while 200 below and 150 above keeps it below with a reduced
    // height.
    const bool above = whole > roomBelow && (whole <= roomAbove || roomAbove > roomBelow);
    // The height is cut to this room, but not under one tile with its padding, which is 60 at a
    // scale of 1. A list wanting 204 in a room of 40 still gets 60; the empty message wants 48 and
    // gets 48.
    const double room = above ? roomAbove : roomBelow;
    // Even a window too short for one tile keeps one.
    const double height =
        std::max(std::min(wanted, room), std::min(wanted, px(kTileHeight + 2 * kPanelPadding)));
    const double width = px(kWidth);
    // The panel is first pulled left to respect the right margin. The left margin is applied last
    // and wins when the window is too narrow for both.
    const double left = std::max(margin, std::min(m_anchor.x(), hostSize.width() - margin - width));
    return QRectF(left, above ? aboveFoot - height : belowTop, width, height);
}

QRect SlashCommandMenu::placement(QSize hostSize) const {
    // The extra space holds the shadow: 24 for its blur, and 32 at the bottom because it is
    // shifted down by 8. The 24 at the left and top must equal the panel's offset in `relayout`.
    return panelInHost(hostSize).adjusted(-px(24), -px(24), px(24), px(32)).toAlignedRect();
}

void SlashCommandMenu::resizeEvent(QResizeEvent *event) {
    OverlayEntry::resizeEvent(event);
    // The window's size decides how much room the panel has.
    relayout();
}

QRegion SlashCommandMenu::hitRegion() const {
    // The shadow margin around the panel is not part of the region.
    return QRegion(m_panel.toAlignedRect());
}

double SlashCommandMenu::contentHeight() const {
    if (m_commands.isEmpty()) {
        return px(kEmptyHeight);
    }
    // The rows' tops already include the upper padding, so only the lower one is added. Two
    // commands under one header make 6 + 28 + 48 + 48 + 6 = 136 at a scale of 1, and 108 without
    // the header.
    return m_items.isEmpty() ? 0 : m_items.last().top + m_items.last().height + px(kPanelPadding);
}

void SlashCommandMenu::relayout() {
    m_items.clear();
    double y = px(kPanelPadding);
    std::optional<SlashCategory> category;
    for (int i = 0; i < m_commands.size(); ++i) {
        // A header is added where the category differs from the previous command's, and the first
        // command always gets one as `category` starts empty. Commands of one category must
        // therefore be adjacent, or its header appears again. Query results are listed without
        // headers.
        if (!m_hasQuery && category != m_commands[i].category) {
            category = m_commands[i].category;
            // The command index of -1 keeps headers from matching in `tileRect` and
            // `scrollShowing`.
            m_items.append({true, -1, slashSectionTitle(*category, m_russian), y, px(kHeaderHeight)});
            y += px(kHeaderHeight);
        }
        m_items.append({false, i, {}, y, px(kTileHeight)});
        y += px(kTileHeight);
    }
    // In the widget's own coordinates the panel always starts at the shadow margin; only its size
    // comes from the host's geometry.
    m_panel = QRectF(QPointF(px(24), px(24)), panelInHost(hostSize()).size());
    // After the list shrinks or the panel grows, the old offset could lie past the end.
    m_scroll = std::clamp(m_scroll, 0.0, std::max(0.0, contentHeight() - m_panel.height()));
    // A panel that lost room keeps its highlight in sight.
    const QRectF selected = tileRect(m_selected);
    if (!selected.isEmpty() && (selected.top() < m_panel.top() || selected.bottom() > m_panel.bottom())) {
        // A running animation would overwrite the corrected offset with its next tick.
        m_scrollAnimation.stop();
        m_scroll = std::clamp(scrollShowing(m_selected, true), 0.0,
                              std::max(0.0, contentHeight() - m_panel.height()));
    }
    update();
}

void SlashCommandMenu::environmentChanged() {
    // The scale may have changed, so the row heights are renewed before the widget is placed by
    // them.
    relayout();
    place();
    OverlayEntry::environmentChanged();
}

QRectF SlashCommandMenu::tileRect(int index) const {
    for (const Item &item : m_items) {
        if (item.command == index) {
            // The rectangle is not clipped, so it may lie outside the panel. An index without a
            // tile gives an empty rectangle, which callers test for.
            return QRectF(m_panel.left() + px(kPanelPadding), m_panel.top() + item.top - m_scroll,
                          m_panel.width() - px(2 * kPanelPadding), item.height);
        }
    }
    return {};
}

void SlashCommandMenu::setSelectedIndex(int index) {
    if (m_commands.isEmpty()) {
        return;
    }
    // Out-of-range values stop at the ends; wrapping from last to first is up to the caller.
    index = std::clamp(index, 0, int(m_commands.size()) - 1);
    if (index == m_selected) {
        return;
    }
    // The direction has to be taken before `m_selected` is overwritten, as it decides at which
    // edge the tile is kept.
    const bool grew = index > m_selected;
    m_selected = index;
    syncHighlights();
    // The tiles whose highlight changes repaint themselves; a scroll repaints the panel.
    scrollTo(scrollShowing(index, grew), true);
}

// Returns the offset that brings a tile into view and does not scroll by itself. In a panel 300
// high at offset 0, moving down to a tile from 306 to 354 gives 354 + 6 - 300 = 60. A tile that
// already fits leaves the offset as it is, and so does an unknown index.
double SlashCommandMenu::scrollShowing(int index, bool movingDown) const {
    // Kept at the bottom edge when moving down, at the top edge when moving up.
    for (const Item &item : m_items) {
        if (item.command != index) continue;
        double target = m_scroll;
        if (movingDown && item.top + item.height > m_scroll + m_panel.height() - px(kPanelPadding)) {
            target = item.top + item.height + px(kPanelPadding) - m_panel.height();
        } else if (!movingDown && item.top < m_scroll + px(kPanelPadding)) {
            target = item.top - px(kPanelPadding);
        }
        // Wrapping from the last to the first shows the header above it too.
        if (index == 0) target = 0;
        if (target < m_scroll && item.top - px(kHeaderHeight) < 0) target = 0;
        return target;
    }
    return m_scroll;
}

void SlashCommandMenu::scrollTo(double target, bool animate) {
    // The target may come from a wheel step and lie past either end; a list shorter than the panel
    // has 0 as its only offset.
    target = std::clamp(target, 0.0, std::max(0.0, contentHeight() - m_panel.height()));
    // `qFuzzyCompare` does not work well against zero, and 0 is a common offset here, so both
    // sides are shifted by 1.
    if (qFuzzyCompare(target + 1, m_scroll + 1)) {
        return;
    }
    if (!animate) {
        m_scroll = target;
        update();
        return;
    }
    // Starting from the current offset lets a new move take over from an unfinished one without a
    // jump.
    m_scrollFrom = m_scroll;
    m_scrollTo = target;
    m_scrollAnimation.forward(true);
}

std::optional<int> SlashCommandMenu::commandAt(QPointF point) const {
    // Rows scrolled out of sight still have positions in the list, so without this check a point
    // in the shadow margin could hit one.
    if (!m_panel.contains(point)) {
        return std::nullopt;
    }
    // With the panel at 24 and an offset of 60, a point at 100 is at 136 in the list. Under a
    // single header the tiles start at 34, 82 and 130, so that is the third one.
    const double y = point.y() - m_panel.top() + m_scroll;
    for (const Item &item : m_items) {
        // The lower bound counts and the upper does not, so a shared edge belongs to one tile
        // only. The horizontal position is not checked, which makes the side padding part of the
        // tile.
        if (!item.header && y >= item.top && y < item.top + item.height) {
            return item.command;
        }
    }
    return std::nullopt;
}

void SlashCommandMenu::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &c = colors();
    const double radius = px(12);
    AppShadows::paint(painter, m_panel, radius,
                      AppShadows::elevation(faded(c.shadow, FadeLevel::wash), px(24), {0, px(8)}));
    QPainterPath shape;
    shape.addRoundedRect(m_panel, radius, radius);
    painter.fillPath(shape, c.popupSurface());
    painter.save();
    // Rows that are partly scrolled out are cut at the rounded corners. The clip is lifted again
    // before the border is drawn.
    painter.setClipPath(shape);

    if (m_commands.isEmpty()) {
        const QFont font = fontFor(theme().text.bodySmall);
        // The message follows the language passed to `setCommands`, like the section titles.
        const QString text = AppLocalizationsX::l10n(QLocale(m_russian ? QLocale::Russian : QLocale::English))
                                 ->knowledgeSlashNothingFound();
        const double textWidth = QFontMetricsF(font).horizontalAdvance(text);
        // Icon, gap and text are centred as one group.
        const double total = px(kIcon) + px(8) + textWidth;
        const double left = m_panel.center().x() - total / 2;
        IconFonts::paint(painter, QRectF(left, m_panel.center().y() - px(kIcon) / 2, px(kIcon), px(kIcon)),
                         EditorIcons::kSearchOff, c.textTertiary, px(kIcon));
        painter.setFont(font);
        painter.setPen(c.textSecondary);
        painter.drawText(QRectF(left + px(kIcon + 8), m_panel.top(), textWidth + 1, m_panel.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
    }

    const QFont headerFont = fontFor(theme().text.labelSmall.withLetterSpacing(0.6));
    const QFont titleFont = fontFor(theme().text.bodyMedium);
    const QFont subtitleFont = fontFor(theme().text.labelMedium);
    for (const Item &item : m_items) {
        // The same geometry as `tileRect`, worked out from the row because headers have no index
        // to look up.
        const QRectF row(m_panel.left() + px(kPanelPadding), m_panel.top() + item.top - m_scroll,
                         m_panel.width() - px(2 * kPanelPadding), item.height);
        if (row.bottom() < m_panel.top() || row.top() > m_panel.bottom()) continue;
        if (item.header) {
            painter.setFont(headerFont);
            painter.setPen(c.textTertiary);
            painter.drawText(row.adjusted(px(8), 0, -px(8), 0), Qt::AlignLeft | Qt::AlignVCenter, item.label);
            continue;
        }
        const SlashCommand &command = m_commands[item.command];
        if (const double highlight = highlightOf(item.command); highlight > 0) {
            QColor fill = faded(c.separator(), FadeLevel::half);
            // The fade's value scales the fill's own opacity, so a tile at 0.5 is painted with
            // half of it.
            fill.setAlphaF(fill.alphaF() * float(highlight));
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(row, px(kTileRadius), px(kTileRadius));
        }
        const QRectF box(row.left() + px(8), row.center().y() - px(kIconBox) / 2, px(kIconBox), px(kIconBox));
        painter.setBrush(c.surfaceSecondary());
        painter.setPen(QPen(faded(c.separator(), FadeLevel::half), px(1)));
        painter.drawRoundedRect(box, px(8), px(8));
        IconFonts::paint(
            painter,
            QRectF(box.center() - QPointF(px(kIcon) / 2, px(kIcon) / 2), QSizeF(px(kIcon), px(kIcon))),
            command.icon, c.textSecondary, px(kIcon));
        const double textLeft = box.right() + px(12);
        const QRectF textRect(textLeft, row.top(), row.right() - px(8) - textLeft, row.height());
        const QFontMetricsF titleMetrics(titleFont);
        const QFontMetricsF subtitleMetrics(subtitleFont);
        const bool hasSubtitle = !command.subtitle.isEmpty();
        // Title and subtitle are centred as one block; a command without a subtitle has its title
        // in the middle of the row.
        const double block = titleMetrics.height() + (hasSubtitle ? subtitleMetrics.height() : 0);
        double y = row.center().y() - block / 2;
        painter.setFont(titleFont);
        painter.setPen(c.textPrimary);
        painter.drawText(QRectF(textRect.left(), y, textRect.width(), titleMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         titleMetrics.elidedText(command.title, Qt::ElideRight, textRect.width()));
        if (hasSubtitle) {
            y += titleMetrics.height();
            painter.setFont(subtitleFont);
            painter.setPen(c.textTertiary);
            painter.drawText(QRectF(textRect.left(), y, textRect.width(), subtitleMetrics.height()),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             subtitleMetrics.elidedText(command.subtitle, Qt::ElideRight, textRect.width()));
        }
    }
    painter.restore();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(c.separator(), px(1)));
    // Half of the pen's width, so that the line falls wholly inside the panel.
    const double inset = px(0.5);
    painter.drawRoundedRect(m_panel.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
}

void SlashCommandMenu::mouseMoveEvent(QMouseEvent *event) {
    const auto index = commandAt(event->position());
    setCursor(index ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (index != m_hovered) {
        // Hovering lights a tile but leaves `m_selected` alone, so the pointer does not move the
        // selection or scroll the list.
        m_hovered = index;
        syncHighlights();
    }
}

void SlashCommandMenu::leaveEvent(QEvent *) {
    if (m_hovered) {
        m_hovered.reset();
        syncHighlights();
    }
}

void SlashCommandMenu::mousePressEvent(QMouseEvent *event) {
    // Accepted so that the press does not go on to the parent widget; the choice is made on
    // release.
    event->accept();
}

void SlashCommandMenu::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    // Headers, the empty message and the shadow margin have no command, so a release there chooses
    // nothing.
    if (const auto index = commandAt(event->position())) {
        emit commandChosen(*index);
    }
}

void SlashCommandMenu::wheelEvent(QWheelEvent *event) {
    event->accept();
    // Devices that report pixels are followed exactly. Otherwise an angle of 120, one notch of a
    // common wheel, moves the list by one tile: at a scale of 1 a notch up takes an offset of 100
    // to 52.
    const double step = event->pixelDelta().isNull() ? event->angleDelta().y() / 120.0 * px(kTileHeight)
                                                     : event->pixelDelta().y();
    // The wheel takes over from a running animation, whose next tick would otherwise undo the
    // step.
    m_scrollAnimation.stop();
    scrollTo(m_scroll - step, false);
}
