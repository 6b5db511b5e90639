#pragma once

#include "features/knowledge_base/presentation/editor/tools/slash_commands.h"
#include "shared/animations/animation_controller.h"
#include "shared/animations/keyed_fades.h"
#include "shared/widgets/overlays/overlay_entry.h"

#include <QList>
#include <QRectF>
#include <QSet>

// The floating list of "/" commands under a text block, or above it where the window has no room
// below; where neither side has room for the whole list it takes the larger and scrolls. It never
// takes the focus: the field keeps typing and sends the menu's keys through `SlashMenuState`; the
// mouse chooses directly.
class SlashCommandMenu final : public OverlayEntry {
    Q_OBJECT
public:
    static constexpr double kWidth = 320;
    static constexpr double kMaxHeight = 340;
    static constexpr double kBelowBlockTop = 30;
    // Above the block, the panel's foot stands this far over the block's top.
    static constexpr double kAboveBlockTop = 8;
    // The panel keeps this far from the window's edges.
    static constexpr double kWindowMargin = 8;

    explicit SlashCommandMenu(QWidget *parent = nullptr);

    // `commands` already filtered; headers only without a query. A new list starts at its first
    // command, as the menu's state does.
    void setCommands(QList<SlashCommand> commands, bool hasQuery, bool russian);
    // Scrolls the new highlight into view over 120 ms.
    void setSelectedIndex(int index);
    // The block's top-left corner in the host's coordinates.
    void setAnchor(QPointF blockTopLeft);

    int selectedIndex() const { return m_selected; }
    const QList<SlashCommand> &commands() const { return m_commands; }
    QRectF panelRect() const { return m_panel; }
    // In this widget's coordinates, scrolled; empty for an index out of range.
    QRectF tileRect(int index) const;
    double scrollOffset() const { return m_scroll; }
    // How far the tile's highlight (selected or under the pointer) has faded in, 0 to 1.
    double highlightOf(int index) const;

    QRect placement(QSize hostSize) const override;
    QRegion hitRegion() const override;

signals:
    void commandChosen(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;

private:
    struct Item {
        bool header = false;
        int command = -1;
        QString label;
        double top = 0;
        double height = 0;
    };
    void relayout();
    double contentHeight() const;
    QSize hostSize() const;
    // The panel in the host's coordinates: where it fits, as tall as its rows or the room.
    QRectF panelInHost(QSize hostSize) const;
    // The scroll that shows the tile of `index` whole: at the bottom edge when moving down.
    double scrollShowing(int index, bool movingDown) const;
    std::optional<int> commandAt(QPointF point) const;
    void scrollTo(double target, bool animate);
    void syncHighlights();
    void repaintFadingTiles();

    QList<SlashCommand> m_commands;
    QList<Item> m_items;
    bool m_hasQuery = false;
    bool m_russian = false;
    int m_selected = 0;
    std::optional<int> m_hovered;
    QPointF m_anchor;
    QRectF m_panel;
    double m_scroll = 0;
    double m_scrollFrom = 0;
    double m_scrollTo = 0;
    AnimationController m_scrollAnimation;
    KeyedFades m_highlights;
    // The tiles whose highlight is on, and those still fading towards on or off.
    QSet<int> m_lit;
    QSet<int> m_fading;
};
