/*
 * Keeps live cards for just the cells that the enclosing scroll area shows. Scrolling, resizing,
 * moving, showing, a new parent, a changed environment and new items all end in refresh(), which
 * lays the grid out for the present width, cuts it to the visible part and hands the resulting
 * cell range to m_cards. Layout is reckoned in unscaled units; scale() is applied only where a
 * result becomes pixels.
 */
#include "features/tags/presentation/widgets/tag_knowledge_grid.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QtMath>

namespace {
constexpr double kTop = 20;
constexpr double kCompactBottom = 40;
constexpr double kWideBottom = 32;
} // namespace

// m_cards is given the address of m_options, so m_options has to stay declared before it in the
// class: members are built in that order.
TagKnowledgeGrid::TagKnowledgeGrid(Options options, QWidget *parent)
    : KitWidget(parent), m_options(std::move(options)),
      m_cards(&m_options, this, QStringLiteral("pageCard_"), QStringLiteral("addPageCard")) {
    setObjectName(QStringLiteral("TagKnowledgeGrid"));
}

void TagKnowledgeGrid::setItems(QList<KnowledgeItem> items, QList<Tag> tags) {
    m_cards.setItems(std::move(items), std::move(tags));
    refresh();
    updateGeometry();
}

KnowledgeGridLayout TagKnowledgeGrid::layoutFor(int width) const {
    // Pixels become units first, then both side paddings come off: 400 pixels at scale 2 in
    // compact mode leave 200 - 40 = 160. A window narrower than its paddings gives 0, not a
    // negative width.
    const double inner = std::max(0.0, width / scale() - 2 * sidePadding());
    return KnowledgeGridLayout(ContentPreviewGridDelegate::forWidth(sizeClass(), inner), inner, kTop,
                               int(items().size()));
}

QRect TagKnowledgeGrid::cellRect(int cell) const {
    return layoutFor(width()).cellPixels(cell, sidePadding(), scale());
}

int TagKnowledgeGrid::heightForWidth(int width) const {
    const double bottom = m_options.compact ? kCompactBottom : kWideBottom;
    // Rounded up, so a fraction of a pixel never cuts off the bottom.
    return qCeil((layoutFor(width).contentHeight() + bottom) * scale());
}

QSize TagKnowledgeGrid::sizeHint() const {
    const int w = width() > 0 ? width() : ipx(600);
    return QSize(w, heightForWidth(w));
}

void TagKnowledgeGrid::followScrollArea() {
    QAbstractScrollArea *area = nullptr;
    for (QWidget *up = parentWidget(); up && !area; up = up->parentWidget())
        area = qobject_cast<QAbstractScrollArea *>(up);
    // Still the same area: returning here keeps a repeated Show from connecting the scroll bar
    // twice.
    if (area == m_scrollArea) return;
    if (m_scrollArea) m_scrollArea->verticalScrollBar()->disconnect(this);
    if (m_viewport) m_viewport->removeEventFilter(this);
    m_scrollArea = area;
    m_viewport = area ? area->viewport() : nullptr;
    if (!area) return;
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { refresh(); });
    m_viewport->installEventFilter(this);
}

// With the grid scrolled up by 300 pixels under a 500 pixel viewport, this is its rows 300 to 799.
// Without a scroll area the whole grid counts as visible.
QRect TagKnowledgeGrid::visiblePart() const {
    if (!m_viewport) return rect();
    return QRect(mapFrom(m_viewport, QPoint(0, 0)), m_viewport->size()) & rect();
}

void TagKnowledgeGrid::refresh() {
    // A hidden grid (another tab, the graph shown) does no work until it is shown.
    if (m_refreshing || !isVisible()) return;
    // Creating or placing cards may send events that lead back here; such nested calls are
    // dropped.
    m_refreshing = true;
    const double s = scale();
    const KnowledgeGridLayout grid = layoutFor(width());
    const QRect part = visiblePart();
    const KnowledgeGridLayout::CellRange range = part.isEmpty()
                                                     ? KnowledgeGridLayout::CellRange{}
                                                     : grid.visibleCells(part.top() / s, part.height() / s);
    m_cards.showCells(range, grid, sidePadding(), s);
    m_refreshing = false;
}

bool TagKnowledgeGrid::event(QEvent *event) {
    const bool handled = KitWidget::event(event);
    // Calls made while hidden were skipped, so Show has to catch up.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        followScrollArea();
        refresh();
    }
    return handled;
}

bool TagKnowledgeGrid::eventFilter(QObject *watched, QEvent *event) {
    // The viewport still reports (Leave, Destroy) while the scroll area around it is being
    // destroyed, so the area is not asked for it here.
    if (event->type() == QEvent::Resize && watched == m_viewport) refresh();
    return KitWidget::eventFilter(watched, event);
}

void TagKnowledgeGrid::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    refresh();
}

void TagKnowledgeGrid::moveEvent(QMoveEvent *event) {
    KitWidget::moveEvent(event);
    refresh();
}

void TagKnowledgeGrid::environmentChanged() {
    KitWidget::environmentChanged();
    refresh();
}
