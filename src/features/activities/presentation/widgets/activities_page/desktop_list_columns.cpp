#include "features/activities/presentation/widgets/activities_page/desktop_list_columns.h"

#include <QtGlobal>

#include <array>

namespace {

struct Column {
    DesktopListColumns::Cell cell;
    double width;
};

// After the title, left to right: a 48 px gap, then columns 20 px apart.
constexpr double kTitleGap = 48;
constexpr double kGap = 20;
constexpr std::array<Column, 6> kFollowing{{
    {DesktopListColumns::Cell::time, 150},
    {DesktopListColumns::Cell::status, 150},
    {DesktopListColumns::Cell::priority, 150},
    {DesktopListColumns::Cell::knowledge, 220},
    {DesktopListColumns::Cell::tags, 220},
    {DesktopListColumns::Cell::related, 220},
}};

// The room the columns after the title take when the first `count` of them are shown.
double followingRoom(int count) {
    double room = count > 0 ? kTitleGap - kGap : 0;
    for (int i = 0; i < count; ++i)
        room += kGap + kFollowing[i].width;
    return room;
}

} // namespace

DesktopListColumns DesktopListColumns::fitting(double boxWidth, double viewInset) {
    const int all = int(kFollowing.size());
    const double room = boxWidth - 2 * kInset;
    if (room >= kTitle + followingRoom(all)) return DesktopListColumns();
    if (room - followingRoom(all) >= kMinTitle) return DesktopListColumns(room - followingRoom(all));
    // Fewer columns: the last one shown ends where the box's end inset would, so the next one,
    // a gap further, starts beyond the view's edge `viewInset` past the box's end.
    Q_ASSERT(viewInset < kGap);
    for (int count = all - 1; count >= 0; --count) {
        const double title = boxWidth - kInset - followingRoom(count);
        if (title >= kMinTitle) return DesktopListColumns(title);
    }
    return DesktopListColumns(kMinTitle);
}

double DesktopListColumns::boxWidth() const {
    return kInset + m_title + followingRoom(int(kFollowing.size())) + kInset;
}

QRectF DesktopListColumns::cellRect(Cell cell) const {
    if (cell == Cell::title) return QRectF(kInset, 0, m_title, kRowHeight);
    if (cell == Cell::mark) return markRect();
    double left = kInset + m_title + kTitleGap;
    for (const Column &column : kFollowing) {
        if (column.cell == cell) return QRectF(left, 0, column.width, kRowHeight);
        left += column.width + kGap;
    }
    return {};
}

DesktopListColumns::Cell DesktopListColumns::cellAt(double x) const {
    for (const Cell cell : {Cell::title, Cell::time, Cell::status, Cell::priority, Cell::knowledge,
                            Cell::tags, Cell::related}) {
        const QRectF column = cellRect(cell);
        if (x >= column.left() && x < column.right()) return cell;
    }
    return Cell::none;
}

QRectF DesktopListColumns::markRect() {
    return QRectF(kInset, (kRowHeight - 18) / 2, 18, 18);
}
