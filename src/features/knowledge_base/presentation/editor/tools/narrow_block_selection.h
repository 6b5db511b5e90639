#pragma once

#include <QPointF>

#include <optional>
#include <set>

// Block selection on windows narrower than 800 px, where there is no band: the mouse held still
// on a block that is not text selects it, and moving on extends a contiguous range from there.
// Dragging out of a text selection mostly downwards does the same from its block.
class NarrowBlockSelection {
public:
    static constexpr double kNarrowBelow = 800;
    static constexpr int kHoldMs = 500;
    // A drag out of text turns into a block range once it went this far, mostly vertically.
    static constexpr double kPromoteDistance = 10;

    static bool isNarrow(double windowWidth) { return windowWidth < kNarrowBelow; }
    // The bar shows exactly while the window is narrow and something is selected.
    static bool barShown(double windowWidth, int selectedCount) {
        return isNarrow(windowWidth) && selectedCount > 0;
    }
    // Whether a drag from `start` to `now` leaves the text for a block range.
    static bool promotes(QPointF start, QPointF now);

    // A range starts at `index`, selecting it; nothing when one already runs.
    bool start(int index);
    // The range becomes anchor…target (either way); `target` none keeps the anchor alone.
    void extendTo(std::optional<int> target);
    // The gesture ends; the selection stays.
    void end() { m_anchor.reset(); }
    void clear();

    bool isRunning() const { return m_anchor.has_value(); }
    std::optional<int> anchor() const { return m_anchor; }
    const std::set<int> &selected() const { return m_selected; }

private:
    std::optional<int> m_anchor;
    std::set<int> m_selected;
};
