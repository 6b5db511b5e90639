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
    const double inner = std::max(0.0, width / scale() - 2 * sidePadding());
    return KnowledgeGridLayout(ContentPreviewGridDelegate::forWidth(sizeClass(), inner), inner, kTop,
                               int(items().size()));
}

QRect TagKnowledgeGrid::cellRect(int cell) const {
    return layoutFor(width()).cellPixels(cell, sidePadding(), scale());
}

int TagKnowledgeGrid::heightForWidth(int width) const {
    const double bottom = m_options.compact ? kCompactBottom : kWideBottom;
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
    if (area == m_scrollArea) return;
    if (m_scrollArea) {
        m_scrollArea->verticalScrollBar()->disconnect(this);
        m_scrollArea->viewport()->removeEventFilter(this);
    }
    m_scrollArea = area;
    if (!area) return;
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { refresh(); });
    area->viewport()->installEventFilter(this);
}

QRect TagKnowledgeGrid::visiblePart() const {
    if (!m_scrollArea) return rect();
    const QWidget *viewport = m_scrollArea->viewport();
    return QRect(mapFrom(viewport, QPoint(0, 0)), viewport->size()) & rect();
}

void TagKnowledgeGrid::refresh() {
    // A hidden grid (another tab, the graph shown) does no work until it is shown.
    if (m_refreshing || !isVisible()) return;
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
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        followScrollArea();
        refresh();
    }
    return handled;
}

bool TagKnowledgeGrid::eventFilter(QObject *watched, QEvent *event) {
    if (m_scrollArea && watched == m_scrollArea->viewport() && event->type() == QEvent::Resize) refresh();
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
