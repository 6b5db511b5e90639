/*
 * Paints and runs a strip of tabs with back, forward and new-tab buttons, computing their
 * rectangles on demand from the cubit's state, the titles and the scroll offset. Clicks and drops
 * become calls on the cubit, and its state changes come back through followTabs, which rewires the
 * tabs' signals, ends a drag that no longer fits and corrects the scroll. During a drag the
 * cubit's order stays untouched; only the slot in m_drag moves until the drop. Clicks are tested
 * against the resting rectangles, while painting and tab hover use the shown ones, which include
 * the drag and the slide.
 */
#include "app/shell/tabs/desktop_tab_bar.h"

#include "app/shell/tabs/tab_keys.h"
#include "app/shell/tabs/tabs_cubit.h"
#include "app/theme/app_shadows.h"
#include "app/theme/fade_level.h"
#include "core/platform/window_control.h"
#include "shared/animations/keyed_fades.h"
#include "shared/utils/easing.h"
#include "shared/utils/hairline.h"
#include "shared/utils/ui_scale.h"
#include "shared/widgets/icon_fonts.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr AppIcon kChevronLeft = AppIcon::round(0xE5CB);
constexpr AppIcon kChevronRight = AppIcon::round(0xE5CC);
constexpr AppIcon kClose = AppIcon::round(0xE5CD);
constexpr AppIcon kNewTabIcon = AppIcon::round(0xE145);

// Keys of the fades: one per part that fades, and per tab id for the tabs.
const QString kBackFade = QStringLiteral("back");
const QString kForwardFade = QStringLiteral("forward");
const QString kNewTabFade = QStringLiteral("newTab");
// Besides naming a fade, this key and the close key serve partAt as names for what was pressed, so
// the prefixes must stay distinct from each other and from the plain button names.
QString hoverFade(const QString &id) {
    return QStringLiteral("hover:") + id;
}
QString activeFade(const QString &id) {
    return QStringLiteral("active:") + id;
}
QString closeFade(const QString &id) {
    return QStringLiteral("close:") + id;
}

AppIcon iconOf(TabDestination destination) {
    switch (destination) {
    case TabDestination::activities:
        return AppIcon::symbol(0xE855);
    case TabDestination::knowledge:
        return AppIcon::filled(0xE80C);
    case TabDestination::tags:
        return AppIcon::symbol(0xF500);
    }
    return AppIcon::symbol(0xE855);
}

// Tells paintTab whether to pass a fill of 1.0 with the icon. The knowledge icon is made by
// AppIcon::filled instead and gets no fill value.
bool filledIcon(TabDestination destination) {
    return destination != TabDestination::knowledge;
}

QColor accentOf(const AppColors &colors, TabDestination destination) {
    switch (destination) {
    case TabDestination::activities:
        return colors.accentOrange;
    case TabDestination::knowledge:
        return colors.accentBlue;
    case TabDestination::tags:
        return colors.accentGreen;
    }
    return colors.accentOrange;
}

} // namespace

DesktopTabBar::DesktopTabBar(TabsCubit &tabs, WindowControl *window, QWidget *parent)
    : KitWidget(parent), m_tabs(tabs), m_window(window), m_dragLift(kDragLiftDuration),
      m_slide(kDragLiftDuration), m_fades(new KeyedFades(kHoverFadeDuration, this)) {
    // Without tracking, Qt sends moves only while a button is down, and the hover fades would not
    // follow the pointer.
    setMouseTracking(true);
    connect(&m_dragLift, &AnimationController::ticked, this, qOverload<>(&QWidget::update));
    connect(&m_slide, &AnimationController::ticked, this, qOverload<>(&QWidget::update));
    // Once the slide is over, the start positions are dropped so that tabs stand at their resting
    // places, and the dropped tab stops being painted above the others.
    connect(&m_slide, &AnimationController::finished, this, [this] {
        m_slideFrom.clear();
        m_settlingId.reset();
        update();
    });
    connect(m_fades, &KeyedFades::ticked, this, qOverload<>(&QWidget::update));
    // Promises Qt that each paint covers the whole widget; paintEvent keeps this by filling the
    // full rectangle first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&m_tabs, &StateHolder::stateChanged, this, &DesktopTabBar::followTabs);
    followTabs();
}

DesktopTabBar::~DesktopTabBar() = default;

QSize DesktopTabBar::sizeHint() const {
    return QSize(ipx(400), ipx(kHeight));
}

void DesktopTabBar::environmentChanged() {
    // The size hint is in scaled pixels, so the layout has to ask for it again.
    updateGeometry();
    update();
}

// Runs once from the constructor and then on each state change. The old connections go first,
// because handles are shared by the copies of a tab and outlive a single state; without that, each
// change would add another set of connections to the same tabs.
void DesktopTabBar::followTabs() {
    for (const auto &connection : m_tabConnections)
        disconnect(connection);
    m_tabConnections.clear();
    const auto &tabs = m_tabs.state().tabs;
    for (const AppTab &tab : tabs) {
        // A new title changes the tab's width, and with it how far the strip can scroll.
        m_tabConnections << connect(&tab.handles(), &TabHandles::titleChanged, this,
                                    [this] { scrollTo(m_scroll); });
        m_tabConnections << connect(&tab.handles(), &TabHandles::depthChanged, this,
                                    qOverload<>(&QWidget::update));
    }
    // A tab closed or added under a drag ends the drag where it is.
    if (m_drag && (m_drag->from >= tabs.size() || tabs[m_drag->from].id() != m_drag->tabId)) {
        // The drag is abandoned without a reorder: its index no longer points at the tab it was
        // started on, so neither the slot nor the grab point means anything now. The lift is set
        // straight to 0 rather than played back.
        m_drag.reset();
        m_pressedTab.reset();
        m_dragLift.stop();
        m_dragLift.setValue(0);
    }
    const auto &state = m_tabs.state();
    // The active tab is brought into view only when another tab became active or the number of
    // tabs changed. Other changes, such as a new order, keep the scroll the user chose and merely
    // clamp it to the new range.
    if (state.activeTabId != m_shownActiveId || tabs.size() != m_shownTabCount) {
        m_shownActiveId = state.activeTabId;
        m_shownTabCount = tabs.size();
        revealActive();
    } else {
        scrollTo(m_scroll);
    }
    followPointer();
}

// The tabs and the new-tab button may be wider than the strip; then the strip scrolls so that the
// new-tab button can end at the bar's right edge.
double DesktopTabBar::maxScroll() const {
    // newTabRect is already shifted left by the scroll, so adding m_scroll gives its unscrolled
    // edge. With that edge at 700 in a bar 500 wide, the limit is 200, whether the strip now
    // stands at 0 or at 150.
    return std::max(0.0, newTabRect().right() + m_scroll - width());
}

void DesktopTabBar::scrollTo(double offset) {
    const double clamped = std::clamp(offset, 0.0, maxScroll());
    // Repaints even when the offset stays the same, since a changed title brings callers here and
    // may have altered the tabs' widths.
    if (clamped == m_scroll) return update();
    m_scroll = clamped;
    followPointer();
}

// The active tab in full, with the new-tab button when the active tab is the last one.
void DesktopTabBar::revealActive() {
    const auto &state = m_tabs.state();
    const auto rects = tabRects();
    for (int i = 0; i < rects.size(); ++i) {
        if (state.tabs[i].id() != state.activeTabId) continue;
        // Where it would stand unscrolled.
        const double left = rects[i].left() + m_scroll;
        const double right = (i == rects.size() - 1 ? newTabRect().right() : rects[i].right()) + m_scroll;
        // Moves no further than needed. In a bar 500 wide, a right edge at 620 needs an offset of
        // 120. With the tabs starting at 80 and an offset of 300, a left edge at 200 would land at
        // -100, so the offset becomes 120 and the tab stands at 80. The left edge is tested last
        // and so wins when the tab is wider than the space.
        double offset = m_scroll;
        if (right - offset > width()) offset = right - width();
        if (left - offset < tabsLeft()) offset = left - tabsLeft();
        return scrollTo(offset);
    }
    scrollTo(m_scroll);
}

void DesktopTabBar::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    revealActive();
}

void DesktopTabBar::wheelEvent(QWheelEvent *event) {
    // An ignored event goes on to the parent widget, so a strip that fits does not swallow the
    // wheel. During a drag the strip holds still, as the drag's slots are measured at the current
    // scroll.
    if (maxScroll() <= 0 || m_drag) return event->ignore();
    // A trackpad gives pixels; a wheel gives notches. Either axis moves the tabs sideways.
    const QPoint pixels = event->pixelDelta();
    // Qt reports 120 angle units for a usual wheel notch, so one notch moves the strip by 48
    // logical pixels; pixel deltas are used as they come.
    const QPointF delta = !pixels.isNull() ? QPointF(pixels) : QPointF(event->angleDelta()) / 120.0 * px(48);
    const double along = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    scrollTo(m_scroll - along);
    event->accept();
}

// Sets what each part fades towards from where the pointer is and which tab is active.
void DesktopTabBar::followPointer() {
    const auto &state = m_tabs.state();
    // The last remaining tab cannot be closed. The same test guards the close button in tabWidth,
    // paintTab, toolTipAt and partAt, and they must agree, or the title's room and the button's
    // place drift apart.
    const bool closable = state.tabs.size() > 1;
    const auto hovered = hoveredTab();
    QSet<QString> keys{kBackFade, kForwardFade, kNewTabFade};
    for (int i = 0; i < state.tabs.size(); ++i) {
        const QString id = state.tabs[i].id();
        const bool active = id == state.activeTabId;
        const bool isHovered = hovered == i;
        m_fades->setTarget(hoverFade(id), isHovered);
        m_fades->setTarget(activeFade(id), active);
        m_fades->setTarget(closeFade(id), closable && (active || isHovered));
        keys << hoverFade(id) << activeFade(id) << closeFade(id);
    }
    const bool overBack = isBackEnabled() && backRect().contains(m_hover);
    const bool overForward = isForwardEnabled() && forwardRect().contains(m_hover);
    m_fades->setTarget(kBackFade, overBack);
    m_fades->setTarget(kForwardFade, overForward);
    m_fades->setTarget(kNewTabFade, !m_drag && newTabRect().contains(m_hover));
    // Hands over the keys still in use, so that fades of closed tabs are not kept under ids that
    // no longer occur.
    m_fades->keepOnly(keys);
    const Qt::CursorShape shape = overBack || overForward ? Qt::PointingHandCursor : Qt::ArrowCursor;
    if (cursor().shape() != shape) setCursor(shape);
    update();
}

QRectF DesktopTabBar::backRect() const {
    return QRectF(px(kWindowButtonsGap), 0, px(kArrowWidth), px(kHeight));
}

QRectF DesktopTabBar::forwardRect() const {
    return backRect().translated(px(kArrowWidth), 0);
}

// A title set by the page wins, even an empty one; only an unset title falls back to the
// destination's label.
QString DesktopTabBar::titleOf(int index) const {
    const AppTab &tab = m_tabs.state().tabs[index];
    if (const auto &title = tab.handles().title()) return *title;
    return TabDestinationX::localizedLabel(tab.destination(), this);
}

// Measures at the active tab's weight of 500 even for inactive tabs, which are painted at 400, so
// switching tabs does not shift the strip. At scale 1, a title 60.3 wide in a closable tab gives
// 32 + 61 + 1 + 22 + 12 = 128, before the limits apply. Rounding up and the extra pixel keep a
// title that fits from being elided. The paddings are repeated in paintTab and must match.
double DesktopTabBar::tabWidth(int index) const {
    QFont font = fontFor(theme().text.bodyMedium.withSize(13).withWeight(500));
    const double text = QFontMetricsF(font).horizontalAdvance(titleOf(index));
    const bool closable = m_tabs.state().tabs.size() > 1;
    const double content = px(12 + 14 + 6) + std::ceil(text) + 1 + (closable ? px(4 + 18) : 0) + px(12);
    return std::clamp(content, px(kMinTabWidth), px(kMaxTabWidth));
}

// One physical pixel: the bar paints in widget pixels, which the interface scale already grew.
double DesktopTabBar::hairline() const {
    return Hairline::width(devicePixelRatioF());
}

// The tabs begin after the divider line beside the forward arrow. Clipping, hit tests and the
// drag's left limit share this edge.
double DesktopTabBar::tabsLeft() const {
    return forwardRect().right() + hairline();
}

// The tabs side by side; during a drag the others close up around the dragged tab's gap at its
// slot, and the dragged tab's own rectangle is that gap.
QList<QRectF> DesktopTabBar::restingRects(std::optional<Drag> drag) const {
    const int count = int(m_tabs.state().tabs.size());
    QList<int> order;
    for (int i = 0; i < count; ++i)
        if (!drag || i != drag->from) order << i;
    // The slot counts places among the other tabs. With four tabs of 100, dragging the first at
    // slot 2 gives the order 1, 2, 0, 3, so its gap begins 200 from the start of the strip.
    if (drag) order.insert(std::clamp(drag->slot, 0, int(order.size())), drag->from);
    QList<QRectF> rects(count);
    double x = tabsLeft() - m_scroll;
    for (const int i : order) {
        const double w = tabWidth(i);
        // Stored under the tab's index in the cubit, not its place in the row, so callers can keep
        // using state indices during a drag.
        rects[i] = QRectF(x, 0, w, px(kHeight));
        x += w;
    }
    return rects;
}

QList<QRectF> DesktopTabBar::tabRects() const {
    return restingRects(std::nullopt);
}

QRectF DesktopTabBar::liftedRect() const {
    if (!m_drag) return {};
    const double w = tabWidth(m_drag->from);
    // The grab offset keeps the same point of the tab under the pointer: pressed 50 in, with the
    // pointer at 260, the tab starts at 210. The inner max keeps the upper limit from falling
    // below the lower one in a narrow bar, which std::clamp does not allow.
    const double left = std::clamp(m_hover.x() - m_drag->grab, tabsLeft(), std::max(tabsLeft(), width() - w));
    return QRectF(left, 0, w, px(kHeight));
}

// Where the tabs are drawn at this moment: the dragged one under the pointer, the others partway
// from their recorded start to their resting place. A tab with no recorded start, such as one just
// added, stands at rest at once.
QList<QRectF> DesktopTabBar::shownTabRects() const {
    const auto &tabs = m_tabs.state().tabs;
    QList<QRectF> rects = restingRects(m_drag);
    const double t = Easing::kEaseInOut(m_slide.value());
    for (int i = 0; i < rects.size(); ++i) {
        if (m_drag && i == m_drag->from) {
            rects[i] = liftedRect();
            continue;
        }
        const auto from = m_slideFrom.constFind(tabs[i].id());
        if (from != m_slideFrom.constEnd()) rects[i].moveLeft(Easing::lerp(*from, rects[i].left(), t));
    }
    return rects;
}

std::optional<int> DesktopTabBar::dropSlot() const {
    return m_drag ? std::optional<int>(m_drag->slot) : std::nullopt;
}

// Uses the resting rectangle, whereas paintTab works out the same square from the box it draws in,
// so that the button travels with a sliding tab. The two formulas must stay equal. An index out of
// range starts from an empty rectangle.
QRectF DesktopTabBar::closeRect(int index) const {
    const QRectF tab = tabRects().value(index);
    return QRectF(tab.right() - px(12 + 18), tab.center().y() - px(9), px(18), px(18));
}

// Follows the last tab's right edge, and starts no further left than the arrows' end, whatever the
// scroll or the number of tabs.
QRectF DesktopTabBar::newTabRect() const {
    const auto tabs = tabRects();
    double x = forwardRect().right();
    for (const QRectF &tab : tabs)
        x = std::max(x, tab.right());
    return QRectF(x, 0, px(kNewTabSize), px(kNewTabSize));
}

bool DesktopTabBar::isBackEnabled() const {
    const TabHandles &handles = m_tabs.state().activeTab().handles();
    return handles.depth() > 0 || !handles.backHistory.isEmpty();
}

// Pages lying over the tab's root must be popped before the destination history can go forward,
// whereas back is open to either.
bool DesktopTabBar::isForwardEnabled() const {
    const TabHandles &handles = m_tabs.state().activeTab().handles();
    return handles.depth() == 0 && !handles.forwardHistory.isEmpty();
}

std::optional<int> DesktopTabBar::tabAt(QPointF point) const {
    // Tabs scrolled under the arrows are out of reach there.
    if (point.x() < tabsLeft()) return std::nullopt;
    const auto rects = tabRects();
    for (int i = 0; i < rects.size(); ++i)
        if (rects[i].contains(point)) return i;
    return std::nullopt;
}

std::optional<int> DesktopTabBar::hoveredTab() const {
    if (m_drag) return m_drag->from;
    if (m_hover.x() < tabsLeft()) return std::nullopt;
    const auto rects = shownTabRects();
    for (int i = 0; i < rects.size(); ++i)
        if (rects[i].contains(m_hover)) return i;
    return std::nullopt;
}

void DesktopTabBar::paintTab(QPainter &painter, int index, const QRectF &box) const {
    const AppColors &c = colors();
    const auto &state = m_tabs.state();
    const AppTab &tab = state.tabs[index];
    const bool isActive = tab.id() == state.activeTabId;
    const double line = hairline();

    // Blends in two steps, first towards the hover colour and then towards the active surface, so
    // that a fully active tab shows no trace of hover beneath it.
    const QColor resting = blendColors(c.tabBarBackground, c.tabHover, m_fades->value(hoverFade(tab.id())));
    painter.fillRect(box, blendColors(resting, c.raisedSurface, m_fades->value(activeFade(tab.id()))));
    painter.fillRect(QRectF(box.right() - line, 0, line, box.height()), c.tabBarDivider);

    QColor accent = accentOf(c, tab.destination());
    if (!isActive) accent = faded(accent, FadeLevel::soft);
    const QRectF iconBox(box.left() + px(12), box.center().y() - px(7), px(14), px(14));
    IconFonts::paint(painter, iconBox, iconOf(tab.destination()), accent, px(14),
                     filledIcon(tab.destination()) ? std::optional<double>(1.0) : std::nullopt);

    const bool closable = state.tabs.size() > 1;
    const double textLeft = iconBox.right() + px(6);
    const double textRight = box.right() - px(12) - (closable ? px(18 + 4) : 0);
    const QFont font = fontFor(theme().text.bodyMedium.withSize(13).withWeight(isActive ? 500 : 400));
    painter.setFont(font);
    painter.setPen(isActive ? c.tabActiveText : c.textSecondary);
    const QRectF textBox(textLeft, 0, std::max(0.0, textRight - textLeft), box.height());
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetricsF(font).elidedText(titleOf(index), Qt::ElideRight, textBox.width()));

    const double closeOpacity = m_fades->value(closeFade(tab.id()));
    // With one tab left the button vanishes at once, even if its fade is still running, because
    // the title already uses that room.
    if (!closable || closeOpacity <= 0) return;
    const QRectF close(box.right() - px(12 + 18), box.center().y() - px(9), px(18), px(18));
    painter.save();
    painter.setOpacity(closeOpacity);
    if (close.contains(m_hover)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.tabCloseHoverFill);
        painter.drawRoundedRect(close, px(4), px(4));
    }
    IconFonts::paint(painter, close, kClose, c.tabCloseIcon, px(12));
    painter.restore();
}

void DesktopTabBar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppColors &c = colors();
    const double line = hairline();
    painter.fillRect(rect(), c.tabBarBackground);

    auto paintHoverFill = [&](QRectF box, const QString &fade, QColor fill) {
        const double shown = m_fades->value(fade);
        if (shown <= 0) return;
        painter.save();
        painter.setOpacity(shown);
        painter.fillRect(box, fill);
        painter.restore();
    };
    auto paintArrow = [&](QRectF box, const QString &fade, AppIcon icon, bool enabled) {
        // An arrow that has just become disabled loses its hover fill immediately instead of
        // fading it out.
        if (enabled) paintHoverFill(box, fade, c.tabArrowHoverFill);
        IconFonts::paint(painter, box, icon, enabled ? c.tabArrowIcon : c.tabArrowIconDisabled, px(18));
    };
    paintArrow(backRect(), kBackFade, kChevronLeft, isBackEnabled());
    paintArrow(forwardRect(), kForwardFade, kChevronRight, isForwardEnabled());
    painter.fillRect(QRectF(forwardRect().right(), 0, line, height()), c.tabBarDivider);

    // The tab that floats over the others: the dragged one, then the dropped one settling in.
    const auto &tabs = m_tabs.state().tabs;
    std::optional<int> floating;
    // Matching the settling tab by id rather than index keeps it right after the drop has
    // reordered the list.
    for (int i = 0; i < tabs.size(); ++i)
        if ((m_drag && i == m_drag->from) || (!m_drag && m_settlingId == tabs[i].id())) floating = i;
    const auto rects = shownTabRects();
    painter.save();
    // Tabs scrolled to the left pass under the arrows, not over them.
    painter.setClipRect(QRectF(tabsLeft(), 0, std::max(0.0, width() - tabsLeft()), height()));
    for (int i = 0; i < tabs.size(); ++i)
        if (i != floating) paintTab(painter, i, rects[i]);

    const QRectF plus = newTabRect();
    paintHoverFill(plus, kNewTabFade, c.newTabHoverFill);
    IconFonts::paint(painter, plus, kNewTabIcon, c.newTabIcon, px(16));
    painter.restore();
    painter.fillRect(QRectF(0, height() - line, width(), line), c.tabBarDivider);

    // Drawn after everything else so that its shadow falls on the neighbours, the new-tab button
    // and the bottom line. The clip is set again because the earlier restore removed it, and the
    // arrows must stay uncovered here too.
    if (floating) {
        const QRectF box = rects[*floating];
        QList<BoxShadow> shadows = AppShadows::lifted(m_dragLift.value());
        // The shadow comes in logical pixels, so its offset and blur are scaled here to match the
        // tab's box.
        for (BoxShadow &shadow : shadows) {
            shadow.offset *= scale();
            shadow.blurRadius *= scale();
        }
        painter.save();
        painter.setClipRect(QRectF(tabsLeft(), 0, std::max(0.0, width() - tabsLeft()), height()));
        AppShadows::paint(painter, box, 0, shadows);
        paintTab(painter, *floating, box);
        painter.restore();
    }
}

QString DesktopTabBar::toolTipAt(QPointF point) const {
    const auto texts = l10n();
    const auto withKeys = [&texts](const QString &action, const QKeySequence &keys) {
        return texts->withShortcut(action, keys.toString(QKeySequence::NativeText));
    };
    if (backRect().contains(point)) return withKeys(texts->backAction(), TabKeys::back());
    if (forwardRect().contains(point)) return withKeys(texts->tabBarForward(), TabKeys::forward());
    if (newTabRect().contains(point)) return withKeys(texts->tabBarNewTab(), TabKeys::newTab());
    const auto index = tabAt(point);
    if (!index) return {};
    if (m_tabs.state().tabs.size() > 1 && closeRect(*index).contains(point))
        return withKeys(texts->tabBarCloseTab(), TabKeys::closeTab());
    // A title cut short is read whole here.
    const QString title = titleOf(*index);
    const QFont font = fontFor(theme().text.bodyMedium.withSize(13).withWeight(500));
    const bool cut = QFontMetricsF(font).horizontalAdvance(title) + px(12 + 14 + 6 + 12 + 18 + 4) >
                     tabRects().value(*index).width();
    return cut ? title : QString();
}

// Tooltips are answered here because the parts are painted areas, not widgets with tips of their
// own. Moving to a part without a text hides the one still showing.
bool DesktopTabBar::event(QEvent *event) {
    if (event->type() != QEvent::ToolTip) return KitWidget::event(event);
    auto *help = static_cast<QHelpEvent *>(event);
    const QString text = toolTipAt(help->pos());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, this);
    return true;
}

// Names the part under a point so that press and release can be compared. A disabled arrow and the
// empty strip give an empty name, which mouseReleaseEvent takes as no click.
QString DesktopTabBar::partAt(QPointF point) const {
    if (backRect().contains(point)) return isBackEnabled() ? QStringLiteral("back") : QString();
    if (forwardRect().contains(point)) return isForwardEnabled() ? QStringLiteral("forward") : QString();
    if (newTabRect().contains(point)) return QStringLiteral("newTab");
    const auto index = tabAt(point);
    if (!index) return {};
    const auto &tabs = m_tabs.state().tabs;
    const QString id = tabs[*index].id();
    if (tabs.size() > 1 && closeRect(*index).contains(point)) return closeFade(id);
    return hoverFade(id);
}

void DesktopTabBar::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    m_pressPoint = event->position();
    // The tab is remembered apart from the pressed part, so a drag can begin anywhere on a tab,
    // its close button included.
    m_pressedTab = tabAt(event->position());
    m_pressedPart = partAt(event->position());
}

void DesktopTabBar::mouseMoveEvent(QMouseEvent *event) {
    // Stored before moveDrag, because liftedRect places the dragged tab by it. Only sideways
    // travel of more than 4 logical pixels starts a drag, so a slightly shaky click stays a click.
    m_hover = event->position();
    if (m_pressedTab && !m_drag && (event->buttons() & Qt::LeftButton) &&
        std::abs(m_hover.x() - m_pressPoint.x()) > px(4))
        startDrag(*m_pressedTab);
    if (m_drag) moveDrag();
    followPointer();
}

void DesktopTabBar::startDrag(int index) {
    const QRectF rect = tabRects().value(index);
    m_drag = Drag{.tabId = m_tabs.state().tabs[index].id(),
                  .from = index,
                  .grab = m_pressPoint.x() - rect.left(),
                  .slot = index};
    // A tab still gliding in from an earlier drop gives up its place on top to the one now lifted.
    m_settlingId.reset();
    m_dragLift.forward();
}

// The gap follows the dragged tab: it passes a neighbour once the dragged tab's leading edge
// crosses the neighbour's middle, and the neighbour slides over into the old gap. Edges, not
// middles, so that a wide tab can still pass a narrow one at either end of the strip.
void DesktopTabBar::moveDrag() {
    QList<int> others;
    for (int i = 0; i < m_tabs.state().tabs.size(); ++i)
        if (i != m_drag->from) others << i;
    const QRectF lifted = liftedRect();
    // Tries slots on a copy, laying the strip out anew for each. With a dragged tab 200 wide at 0
    // and a neighbour of 100 after it, the neighbour's middle is at 250, so it is passed once the
    // left edge is beyond 50. The neighbour's middle then moves to 50, which the left edge has
    // already cleared, so the second loop does not undo the step and the tabs do not flicker.
    Drag moved = *m_drag;
    while (moved.slot < others.size() &&
           restingRects(moved)[others[moved.slot]].center().x() < lifted.right())
        ++moved.slot;
    while (moved.slot > 0 && restingRects(moved)[others[moved.slot - 1]].center().x() > lifted.left())
        --moved.slot;
    if (moved.slot == m_drag->slot) return;
    // Must come before m_drag takes the new slot, as it records where the tabs stand under the old
    // one. Starting from the shown positions lets a new slide take over from an unfinished one
    // without a jump.
    slideFromWhereShown();
    m_drag = moved;
    m_slide.forward();
}

void DesktopTabBar::slideFromWhereShown() {
    const auto &tabs = m_tabs.state().tabs;
    const auto rects = shownTabRects();
    m_slideFrom.clear();
    for (int i = 0; i < tabs.size(); ++i)
        m_slideFrom.insert(tabs[i].id(), rects[i].left());
}

// Drops the tab into its gap; it glides there from under the pointer as it comes down.
void DesktopTabBar::drop() {
    const Drag drag = *m_drag;
    // Recorded while m_drag is still set, so that the dragged tab's start is its place under the
    // pointer and not its gap.
    slideFromWhereShown();
    m_drag.reset();
    m_pressedTab.reset();
    m_settlingId = drag.tabId;
    m_dragLift.reverse();
    // Counted as the list counts a drop: a place after the dragged tab is one further on.
    const int target = drag.slot <= drag.from ? drag.slot : drag.slot + 1;
    // With four tabs, the first dropped at slot 2 gives target 3, and the last dropped at slot 1
    // gives target 1. An unchanged slot skips the reorder, yet the slide below still brings the
    // tab back to its place. Start positions are kept by id, so they survive the new order.
    if (drag.slot != drag.from)
        m_tabs.reorderTab(drag.from, std::clamp(target, 0, int(m_tabs.state().tabs.size())));
    m_slide.forward();
    followPointer();
}

void DesktopTabBar::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    const QPointF point = event->position();
    // Taken and cleared before the drag check, so that a drop leaves no pressed part behind for a
    // later release.
    const QString pressed = std::exchange(m_pressedPart, QString());
    if (m_drag) return drop();
    m_pressedTab.reset();
    // A click: down and up on the same part.
    if (pressed.isEmpty() || partAt(point) != pressed) return;
    const auto &tabs = m_tabs.state().tabs;
    if (pressed == QLatin1String("back")) return m_tabs.goBack(m_tabs.state().activeTabId);
    if (pressed == QLatin1String("forward")) return m_tabs.goForward(m_tabs.state().activeTabId);
    if (pressed == QLatin1String("newTab")) return m_tabs.addTab();
    // A tab is certain to be here: the name matches the part under the pointer, and the remaining
    // names come only from a tab. The id is copied, since closing or switching may replace the
    // state it was read from.
    const QString id = tabs[*tabAt(point)].id();
    if (pressed == closeFade(id)) return m_tabs.closeTab(id);
    m_tabs.switchTab(id);
}

void DesktopTabBar::mouseDoubleClickEvent(QMouseEvent *event) {
    // The second click of a quick pair on a button or tab counts as a click of its own.
    if (event->position().x() < newTabRect().right()) return mousePressEvent(event);
    if (!m_window) return;
    if (m_window->isMaximized())
        m_window->unmaximize();
    else
        m_window->maximize();
}

void DesktopTabBar::leaveEvent(QEvent *) {
    // A point outside all the rectangles, so that followPointer fades the hover out.
    m_hover = QPointF(-1, -1);
    followPointer();
}
