/*
 * Works out a grid of equal cells and places layout items in it. The delegate is plain arithmetic
 * in logical pixels: forWidth picks the columns, and the other methods derive cell sizes,
 * positions and the total height from them. The layout divides the widths it gets from Qt by the
 * interface scale, asks a new delegate, and multiplies the results back, so heightForWidth and
 * setGeometry agree for the same width.
 */
#include "shared/widgets/content_preview_grid.h"

#include "shared/widgets/responsive_context.h"
#include "shared/widgets/ui_scope.h"

#include <QWidget>

#include <cmath>

namespace {
constexpr double kMaxColumnWidth = 200;
constexpr double kSpacing = 12;
} // namespace

ContentPreviewGridDelegate ContentPreviewGridDelegate::forWidth(WindowSizeClass sizeClass, double width,
                                                                std::optional<double> mainAxisExtent) {
    int columns = 2;
    // At width 640, 640 / 212 is a little over 3 and rounds up to 4 columns. Width 0 would give 0
    // columns and a division by zero in cellWidth, hence the lower bound of 1.
    if (sizeClass != WindowSizeClass::compact)
        columns = std::max(1, int(std::ceil(width / (kMaxColumnWidth + kSpacing))));
    return {columns, kSpacing, mainAxisExtent};
}

double ContentPreviewGridDelegate::cellWidth(double width) const {
    // Only the gaps between columns are taken off: 640 with 4 columns leaves (640 - 36) / 4 = 151
    // for each cell.
    return std::max(0.0, (width - (columns - 1) * spacing) / columns);
}

double ContentPreviewGridDelegate::cellHeight(double width) const {
    return mainAxisExtent.value_or(cellWidth(width));
}

QRectF ContentPreviewGridDelegate::cellRect(int index, double width) const {
    const int row = index / columns, column = index % columns;
    const double w = cellWidth(width), h = cellHeight(width);
    return QRectF(column * (w + spacing), row * (h + spacing), w, h);
}

double ContentPreviewGridDelegate::totalHeight(int count, double width) const {
    // Without this an empty grid would have zero rows and a height of minus one spacing.
    if (count <= 0) return 0;
    // Rounds up so that a part-filled last row counts: 5 cards in 2 columns make (5 + 1) / 2 = 3
    // rows.
    const int rows = (count + columns - 1) / columns;
    return rows * cellHeight(width) + (rows - 1) * spacing;
}

ContentPreviewGridLayout::ContentPreviewGridLayout(QWidget *parent, std::optional<double> mainAxisExtent)
    : QLayout(parent), m_mainAxisExtent(mainAxisExtent) {
    setContentsMargins(0, 0, 0, 0);
}

ContentPreviewGridLayout::~ContentPreviewGridLayout() {
    // Deletes the layout items, which this layout owns until takeAt hands them to its caller.
    qDeleteAll(m_items);
}

void ContentPreviewGridLayout::addItem(QLayoutItem *item) {
    m_items.append(item);
}

QLayoutItem *ContentPreviewGridLayout::itemAt(int index) const {
    // Qt walks a layout by raising the index until it gets null, so an index past the end must
    // answer null.
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem *ContentPreviewGridLayout::takeAt(int index) {
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

double ContentPreviewGridLayout::scale() const {
    return parentWidget() ? UiScope::scaleFor(parentWidget()) : 1.0;
}

ContentPreviewGridDelegate ContentPreviewGridLayout::delegateFor(int width) const {
    const WindowSizeClass sizeClass =
        parentWidget() ? ResponsiveContext::sizeClass(parentWidget()) : WindowSizeClass::expanded;
    const double s = scale();
    return ContentPreviewGridDelegate::forWidth(sizeClass, width / s, m_mainAxisExtent);
}

QSize ContentPreviewGridLayout::sizeHint() const {
    const int width = qRound(480 * scale());
    // The preferred height is that of the grid at a nominal 480 logical pixels, not at its current
    // width.
    return QSize(width, heightForWidth(width));
}

QSize ContentPreviewGridLayout::minimumSize() const {
    return QSize(0, 0);
}

int ContentPreviewGridLayout::heightForWidth(int width) const {
    const double s = scale();
    return qRound(delegateFor(width).totalHeight(int(m_items.size()), width / s) * s);
}

void ContentPreviewGridLayout::setGeometry(const QRect &rect) {
    QLayout::setGeometry(rect);
    const double s = scale();
    const ContentPreviewGridDelegate grid = delegateFor(rect.width());
    for (int i = 0; i < m_items.size(); ++i) {
        const QRectF cell = grid.cellRect(i, rect.width() / s);
        // Each cell is scaled from its exact position and rounded only here, so rounding errors do
        // not add up along a row or column.
        m_items[i]->setGeometry(QRectF(rect.left() + cell.left() * s, rect.top() + cell.top() * s,
                                       cell.width() * s, cell.height() * s)
                                    .toRect());
    }
}
