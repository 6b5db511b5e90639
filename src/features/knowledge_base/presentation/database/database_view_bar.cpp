/*
 * Lays out, paints and handles input for a one-row bar: scrollable tabs with an add button after
 * them on the left, and a settings icon and a "New" pill pinned at the right. relayout() turns the
 * views, texts, insets and width into rectangles, which painting, hit testing and scrolling then
 * read. Tab and add-button rectangles are stored unscrolled, and m_scrollX is subtracted on the
 * way out, so scrolling needs a repaint but no new layout. Clicks and keys only report through the
 * callbacks; the active tab changes when the owner calls setViews() again.
 */
#include "features/knowledge_base/presentation/database/database_view_bar.h"

#include "features/knowledge_base/presentation/database/db_cell_painter.h"
#include "shared/animations/keyed_fades.h"
#include "shared/widgets/icon_fonts.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>
#include <utility>

namespace {
// Sizes in logical pixels; they go through px() or ipx() before use, so they must not be mixed
// directly with the stored rectangles.
constexpr double kBarHeight = 30;
constexpr double kTabPadding = 12;
constexpr double kTabPaddingDown = 6;
constexpr double kIcon = 16;
constexpr double kIconGap = 4;
constexpr double kTabGap = 2;
constexpr double kButtonPadding = 4;

QColor mixInk(const QColor &from, const QColor &to, double t) {
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}
} // namespace

DatabaseViewBar::DatabaseViewBar(DatabaseTexts texts, Callbacks callbacks, QWidget *parent)
    : KitWidget(parent), m_texts(std::move(texts)), m_callbacks(std::move(callbacks)) {
    // Tab reaches the bar, but a click does not move the keyboard focus to it.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_tabFades = new KeyedFades(std::chrono::milliseconds(120), this);
    // Every step of a fade repaints the whole bar; paintEvent() reads the current fade values
    // itself.
    connect(m_tabFades, &KeyedFades::ticked, this, qOverload<>(&QWidget::update));
}

// Replaces the views and the choice together. Fades are keyed by view id rather than position, so
// a reordered tab keeps its own fade. The layout must be redone before keepActiveInView(), which
// indexes m_tabs by position in m_views.
void DatabaseViewBar::setViews(QList<DbView> views, QString activeViewId) {
    m_views = std::move(views);
    m_activeViewId = std::move(activeViewId);
    QSet<QString> ids;
    for (const auto &view : m_views) {
        ids.insert(view.id());
        m_tabFades->setTarget(view.id(), view.id() == m_activeViewId);
    }
    m_tabFades->keepOnly(ids);
    relayout();
    keepActiveInView();
}

// Texts feed the width of the "New" pill and of tabs without a name of their own, so a change
// needs a new layout, not just a repaint.
void DatabaseViewBar::setTexts(DatabaseTexts texts) {
    m_texts = std::move(texts);
    relayout();
}

void DatabaseViewBar::setInset(double logical) {
    m_inset = logical;
    relayout();
}

void DatabaseViewBar::setTrailingInset(double logical) {
    if (logical == m_trailingInset) return;
    m_trailingInset = logical;
    relayout();
}

// A view without a name shows the label of its type.
QString DatabaseViewBar::labelOf(const DbView &view) const {
    return view.name().isEmpty() ? m_texts.viewLabel(view.type()) : view.name();
}

QSize DatabaseViewBar::sizeHint() const {
    return QSize(ipx(400), ipx(kBarHeight));
}

QRectF DatabaseViewBar::tabRect(int index) const {
    return index >= 0 && index < m_tabs.size() ? m_tabs[index].translated(-m_scrollX, 0) : QRectF();
}

// The right limit of the visible tabs, in widget coordinates and so independent of the scroll. It
// derives from m_settingsRect, which relayout() must have placed first.
double DatabaseViewBar::tabsEnd() const {
    return m_settingsRect.left() - px(6);
}

// Limits the scroll so that the add button can just reach tabsEnd(). With the button ending at 500
// and tabsEnd() at 380, x stays within 0 to 120; when everything fits, the inner max keeps the
// upper bound at 0, as std::clamp needs.
void DatabaseViewBar::scrollTo(double x) {
    const double end = m_addRect.right();
    const double clamped = std::clamp(x, 0.0, std::max(0.0, end - tabsEnd()));
    if (clamped == m_scrollX) return;
    m_scrollX = clamped;
    update();
}

// Scrolls by the least amount that shows the active tab. Stopping the inset short of a tab's left
// edge makes the first tab scroll back to exactly 0. The left edge is tested first, so a tab wider
// than the room may still end beyond it. An unknown active id leaves the scroll alone.
void DatabaseViewBar::keepActiveInView() {
    for (int i = 0; i < m_views.size(); ++i) {
        if (m_views[i].id() != m_activeViewId) continue;
        const QRectF tab = m_tabs[i];
        if (tab.left() - px(m_inset) < m_scrollX)
            scrollTo(tab.left() - px(m_inset));
        else if (tab.right() > m_scrollX + tabsEnd())
            scrollTo(tab.right() - tabsEnd());
        return;
    }
}

double DatabaseViewBar::tabFill(int index) const {
    return index >= 0 && index < m_views.size() ? m_tabFades->value(m_views[index].id()) : 0;
}

void DatabaseViewBar::environmentChanged() {
    KitWidget::environmentChanged();
    relayout();
}

void DatabaseViewBar::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    relayout();
}

QFont DatabaseViewBar::tabFont(bool active) const {
    return fontFor(theme().text.labelLarge.withWeight(active ? 600 : 500));
}

// Works from the right edge inwards for the toolbar, then from the left inset outwards for the
// tabs. The tabs may run past the toolbar; scrolling and clipping deal with that.
void DatabaseViewBar::relayout() {
    const QFont font = tabFont(true);
    const QFontMetricsF metrics(font);
    const QFontMetricsF inactiveMetrics(tabFont(false));
    const double h = px(kBarHeight);
    // The toolbar sits at the right; the tabs take what is left.
    const QString newText = m_texts.newRow;
    // Pills as tall as their content and 6 px above and below it.
    const double pill = std::ceil(std::max(px(kIcon), metrics.height()) + 2 * px(kTabPaddingDown));
    const double newWidth = px(8) + px(kIcon) + px(2) + metrics.horizontalAdvance(newText) + px(8);
    m_newRect = QRectF(width() - px(m_trailingInset) - newWidth, (h - pill) / 2, newWidth, pill);
    const double button = px(kIcon) + 2 * px(kButtonPadding);
    m_settingsRect = QRectF(m_newRect.left() - px(4) - button, (h - button) / 2, button, button);
    double x = px(m_inset);
    m_tabs.clear();
    for (const auto &view : m_views) {
        // Each tab is as wide as its label in the wider of the two weights, so choosing another
        // view moves no tab.
        const QString label = labelOf(view);
        const double text =
            std::max(metrics.horizontalAdvance(label), inactiveMetrics.horizontalAdvance(label));
        // At a scale of 1, a label 50.3 wide gives 12 + 16 + 4 + 51 + 12 = 95, and the next tab
        // starts 97 further on. Rounding the text up keeps the label from being cut by a fraction.
        const double w = px(kTabPadding) + px(kIcon) + px(kIconGap) + std::ceil(text) + px(kTabPadding);
        m_tabs.append(QRectF(x, (h - pill) / 2, w, pill));
        x += w + px(kTabGap);
    }
    m_addRect = QRectF(x, (h - button) / 2, button, button);
    // The limits may have shrunk, so the old scroll is clamped again, after m_addRect and
    // m_settingsRect are both set. An unchanged scroll returns early there, hence the separate
    // update() below.
    scrollTo(m_scrollX);
    updateGeometry();
    update();
}

void DatabaseViewBar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &c = colors();
    const QFont font = fontFor(theme().text.labelLarge.withWeight(600));
    painter.save();
    // Keeps scrolled tabs and the add button from being drawn under the toolbar; the clip is
    // undone before the toolbar is painted.
    painter.setClipRect(QRectF(0, 0, tabsEnd(), height()));
    for (int i = 0; i < m_views.size(); ++i) {
        const QRectF tab = tabRect(i);
        const double fill = m_tabFades->value(m_views[i].id());
        if (fill > 0) {
            QColor brush = c.chipFill;
            brush.setAlphaF(float(brush.alphaF() * fill));
            painter.setPen(Qt::NoPen);
            painter.setBrush(brush);
            painter.drawRoundedRect(tab, tab.height() / 2, tab.height() / 2);
        }
        const bool active = m_views[i].id() == m_activeViewId;
        const QColor ink = mixInk(c.textSecondary, c.textPrimary, fill);
        // The icon table is indexed by the numeric value of the view type, so its order has to
        // follow that enum.
        IconFonts::paint(painter, QRectF(tab.left() + px(kTabPadding), tab.top(), px(kIcon), tab.height()),
                         DbIcons::kViewTypes[int(m_views[i].type())], ink, px(kIcon));
        // The weight follows the choice at once; fill and colours fade.
        painter.setFont(tabFont(active));
        painter.setPen(ink);
        painter.drawText(tab.adjusted(px(kTabPadding + kIcon + kIconGap), 0, -px(kTabPadding), 0),
                         Qt::AlignVCenter | Qt::AlignLeft, labelOf(m_views[i]));
    }
    IconFonts::paint(painter, addViewRect(), DbIcons::kAdd, c.textSecondary, px(kIcon));
    painter.restore();
    IconFonts::paint(painter, m_settingsRect, DbIcons::kTune, c.textSecondary, px(kIcon));
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.accentBlue);
    painter.drawRoundedRect(m_newRect, m_newRect.height() / 2, m_newRect.height() / 2);
    IconFonts::paint(painter,
                     QRectF(m_newRect.left() + px(8), m_newRect.top(), px(kIcon), m_newRect.height()),
                     DbIcons::kAdd, Qt::white, px(kIcon));
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The 26 is the 8 of padding, 16 of icon and 2 of gap that relayout() counts into the pill's
    // width; change them together.
    painter.drawText(m_newRect.adjusted(px(26), 0, -px(8), 0), Qt::AlignVCenter | Qt::AlignLeft,
                     m_texts.newRow);
    if (hasFocus()) {
        const auto active = std::find_if(m_views.begin(), m_views.end(),
                                         [&](const DbView &v) { return v.id() == m_activeViewId; });
        if (active != m_views.end()) {
            painter.setPen(QPen(c.accentBlue, px(1.5)));
            painter.setBrush(Qt::NoBrush);
            const QRectF tab = tabRect(int(active - m_views.begin()));
            painter.drawRoundedRect(tab, tab.height() / 2, tab.height() / 2);
        }
    }
}

// Returns a tab's index from 0 up, or a negative Target. The toolbar is tested first because it
// lies over whatever has scrolled beneath it.
int DatabaseViewBar::targetAt(QPointF point) const {
    if (m_newRect.contains(point)) return kNew;
    if (m_settingsRect.contains(point)) return kSettings;
    // Tabs scrolled under the toolbar are out of reach there.
    if (point.x() >= tabsEnd()) return kNone;
    if (addViewRect().contains(point)) return kAdd;
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (tabRect(i).contains(point)) return i;
    }
    return kNone;
}

void DatabaseViewBar::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return KitWidget::mousePressEvent(event);
    m_pressed = targetAt(event->position());
}

void DatabaseViewBar::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return KitWidget::mouseReleaseEvent(event);
    // Cleared before anything else, so a release that ends elsewhere leaves no press behind for
    // the next one.
    const int pressed = std::exchange(m_pressed, kNone);
    // A click: the press and the release on the same tab or button.
    if (pressed == kNone || targetAt(event->position()) != pressed) return;
    const QPoint global = event->globalPosition().toPoint();
    switch (pressed) {
    case kNew:
        if (m_callbacks.newRow) m_callbacks.newRow();
        return;
    case kSettings:
        if (m_callbacks.viewSettings) m_callbacks.viewSettings(global);
        return;
    case kAdd:
        if (m_callbacks.addView) m_callbacks.addView(global);
        return;
    default:
        // Here `pressed` is a tab index; the views are checked for it again before the id is read.
        if (pressed < m_views.size() && m_callbacks.selectView) m_callbacks.selectView(m_views[pressed].id());
    }
}

void DatabaseViewBar::wheelEvent(QWheelEvent *event) {
    const QPoint delta = event->angleDelta();
    // A horizontal delta wins; otherwise Shift turns the vertical one sideways. One notch of 120
    // moves the tabs by 48 logical pixels, and a negative delta scrolls towards the later tabs.
    const int sideways =
        delta.x() != 0 ? delta.x() : (event->modifiers() & Qt::ShiftModifier ? delta.y() : 0);
    const double before = m_scrollX;
    if (sideways != 0) scrollTo(m_scrollX - sideways / 120.0 * px(48));
    // At an end, or for a plain wheel, the page beneath scrolls.
    if (m_scrollX == before) event->ignore();
}

void DatabaseViewBar::keyPressEvent(QKeyEvent *event) {
    const auto active = std::find_if(m_views.begin(), m_views.end(),
                                     [&](const DbView &v) { return v.id() == m_activeViewId; });
    const int index = active == m_views.end() ? -1 : int(active - m_views.begin());
    if ((event->key() == Qt::Key_Right || event->key() == Qt::Key_Left) && !m_views.isEmpty()) {
        // Stops at both ends without wrapping. With no active view the index is -1, and either
        // arrow selects the first tab.
        const int next =
            std::clamp(index + (event->key() == Qt::Key_Right ? 1 : -1), 0, int(m_views.size()) - 1);
        if (next != index && m_callbacks.selectView) m_callbacks.selectView(m_views[next].id());
        return;
    }
    if (event->key() == Qt::Key_Plus && m_callbacks.addView) {
        m_callbacks.addView(mapToGlobal(addViewRect().bottomLeft()).toPoint());
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the number pad carries the keypad modifier; dropping it lets both Enter keys match
    // the exact comparisons below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Ctrl+Enter is the "New" pill; Enter, Space or the menu key open the active view's settings.
    if (enter && modifiers == Qt::ControlModifier) {
        if (m_callbacks.newRow && !event->isAutoRepeat()) m_callbacks.newRow();
        return;
    }
    const bool menuKey =
        event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
    if (((enter || event->key() == Qt::Key_Space) && modifiers == Qt::NoModifier) || menuKey) {
        // A held key is swallowed without acting again, so auto-repeat does not reopen the
        // settings.
        if (m_callbacks.viewSettings && !event->isAutoRepeat())
            m_callbacks.viewSettings(mapToGlobal(m_settingsRect.bottomLeft()).toPoint());
        return;
    }
    KitWidget::keyPressEvent(event);
}
