#pragma once

#include "shared/widgets/content_preview_grid.h"

#include <QRect>
#include <QRectF>

// Where the cells of the knowledge grid sit below the page header, in the scrolled content's
// logical pixels: cell 0 is the add card, cell i the page i - 1. The grid builds widgets only
// for the cells a viewport shows, so this answers that without any widget.
class KnowledgeGridLayout {
public:
    // Half-open range of cells.
    struct CellRange {
        int first = 0;
        int last = 0;

        bool isEmpty() const { return first >= last; }
        bool contains(int cell) const { return cell >= first && cell < last; }
        bool operator==(const CellRange &) const = default;
    };

    KnowledgeGridLayout(ContentPreviewGridDelegate delegate, double width, double top, int pageCount);

    int cellCount() const { return m_cellCount; }
    QRectF cellRect(int cell) const;
    // The cell in device pixels, the grid standing `sidePadding` logical pixels from the left.
    QRect cellPixels(int cell, double sidePadding, double scale) const;
    double contentHeight() const;
    // The cells that a viewport from `viewportTop` of `viewportHeight` shows any part of.
    CellRange visibleCells(double viewportTop, double viewportHeight) const;

private:
    ContentPreviewGridDelegate m_delegate;
    double m_width;
    double m_top;
    int m_cellCount;
};
