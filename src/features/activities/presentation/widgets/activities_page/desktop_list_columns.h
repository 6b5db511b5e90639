#pragma once

#include <QRectF>

// Where the columns of the desktop day list lie, in logical pixels from the left edge of a row's
// box (header and rows share them). Where the list shows the whole table the title column is its
// given 420 px; in a narrower list it gives up room, down to `kMinTitle`, to show as many further
// columns whole as it can, or takes the rest, so that the list's right edge falls between two
// columns rather than through one. Columns beyond it come in as the table scrolls sideways.
class DesktopListColumns {
public:
    enum class Cell { none, mark, title, time, status, priority, knowledge, tags, related };

    static constexpr double kTitle = 420;
    static constexpr double kMinTitle = 240;
    static constexpr double kRowHeight = 40;
    // A row's box starts 8 px in from its cells.
    static constexpr double kInset = 8;

    // The given layout.
    DesktopListColumns() = default;
    // For a list whose rows' boxes show `boxWidth` logical pixels before sideways scrolling, the
    // view's edge lying `viewInset` beyond the box's end.
    static DesktopListColumns fitting(double boxWidth, double viewInset);

    double titleWidth() const { return m_title; }
    // The box's width that holds every column and the closing inset.
    double boxWidth() const;
    // The column of `cell` across a row's box at the origin; empty for none.
    QRectF cellRect(Cell cell) const;
    Cell cellAt(double x) const;
    // The check box over the leading mark.
    static QRectF markRect();

    bool operator==(const DesktopListColumns &) const = default;

private:
    explicit DesktopListColumns(double title) : m_title(title) {}
    double m_title = kTitle;
};
