#pragma once

#include "features/knowledge_base/presentation/editor/tools/slash_commands.h"
#include "shared/widgets/overlays/overlay_entry.h"

#include <QList>
#include <QRectF>

#include <optional>

// The "/" commands as one sideways strip over an on-screen keyboard. It never takes the focus:
// a click runs its command while the caret stays in the block, and no text is erased.
class SlashCommandRibbon final : public OverlayEntry {
    Q_OBJECT
public:
    static constexpr double kHeight = 48;
    static constexpr double kMargin = 6;
    static constexpr double kRadius = 16;
    static constexpr double kItemGap = 4;

    explicit SlashCommandRibbon(QWidget *parent = nullptr);

    // The whole catalogue, unfiltered; "Page title" leads when `showPageTitle`.
    void setCatalogue(bool showPageTitle, bool russian);
    // The host's y where the keyboard starts: the strip's margin ends there.
    void setBottom(double hostY);

    const QList<SlashCommand> &commands() const { return m_commands; }
    QRectF stripRect() const;
    // In this widget's coordinates, scrolled; empty for an index out of range.
    QRectF itemRect(int index) const;
    double scrollOffset() const { return m_scroll; }
    double maxScroll() const;
    void scrollTo(double offset);

    QRect placement(QSize hostSize) const override;
    QRegion hitRegion() const override;

signals:
    void textTypeChosen(TextBlockType type);
    void insertTypeChosen(InsertBlockType type);
    void pageTitleChosen();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;
    void environmentChanged() override;

private:
    void relayout();
    std::optional<int> itemAt(QPointF point) const;
    void run(int index);

    QList<SlashCommand> m_commands;
    bool m_showPageTitle = false;
    bool m_russian = false;
    // Items along the strip's content, from its left padding, unscrolled; shared by paint and hits.
    QList<QRectF> m_items;
    double m_contentWidth = 0;
    double m_bottom = 0;
    double m_scroll = 0;
    std::optional<int> m_hovered;
    std::optional<int> m_pressed;
};
