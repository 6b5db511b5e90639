#pragma once

#include "features/knowledge_base/domain/document/document_enums.h"
#include "shared/widgets/overlays/overlay_entry.h"

#include <QKeyCombination>
#include <QRectF>

#include <optional>
#include <set>

class QKeyEvent;

// The dark bar of six mark buttons that floats 46 px above a block while text is selected in it.
// It never takes the focus, so the selection stays where it is while a button is clicked.
class FormattingToolbar final : public OverlayEntry {
    Q_OBJECT
public:
    static constexpr double kAboveBlock = 46;
    static constexpr double kButton = 32;
    static constexpr int kButtonCount = 6;

    explicit FormattingToolbar(QWidget *parent = nullptr);

    // The keys that press a button without the mouse, named in its tooltip.
    static QKeyCombination shortcut(TextMarkType type);
    // The mark whose button the keys press; none for any other keys.
    static std::optional<TextMarkType> markForKeys(const QKeyEvent &event);
    // "Bold (Ctrl+B)": the button's tooltip in the interface's language.
    QString toolTipFor(int index) const;

    void setMarks(std::set<TextMarkType> active, bool linkActive);
    // The block's top-left corner in the host's coordinates.
    void setAnchor(QPointF blockTopLeft);

    bool isActive(TextMarkType type) const;
    QRectF panelRect() const;
    // Bold, italic, strikethrough, underline, code, link; in this widget's coordinates.
    QRectF buttonRect(int index) const;

    QRect placement(QSize hostSize) const override;
    QRegion hitRegion() const override;

signals:
    void markToggled(TextMarkType type);
    void linkRequested();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void environmentChanged() override;

private:
    std::optional<int> buttonAt(QPointF point) const;
    double shadowRoom() const { return px(16); }

    std::set<TextMarkType> m_active;
    bool m_linkActive = false;
    QPointF m_anchor;
    std::optional<int> m_hovered;
};
