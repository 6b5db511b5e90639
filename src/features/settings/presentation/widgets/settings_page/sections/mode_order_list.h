#pragma once

#include "shared/widgets/kit_widget.h"

#include <QStringList>

#include <functional>
#include <optional>

// The activity view modes in their order, one painted row each, the first marked as the default.
// Rows move by dragging with the mouse, or with Ctrl+Up and Ctrl+Down on the current row. A drop
// reports the old index and the gap it landed in, counted among all rows, the dragged one too.
class ModeOrderList final : public KitWidget {
    Q_OBJECT
public:
    using Reorder = std::function<void(int oldIndex, int newIndex)>;

    ModeOrderList(QStringList modes, Reorder onReorder, bool desktop, QWidget *parent = nullptr);

    QStringList modes() const { return m_modes; }
    int currentRow() const { return m_current; }
    void setCurrentRow(int row) {
        m_current = std::clamp(row, 0, int(m_modes.size()) - 1);
        update();
    }
    QRectF rowRect(int index) const;
    // The gap a drag over `y` would drop into.
    int gapAt(double y) const;

    // The order after moving the row at `oldIndex` into gap `newIndex`.
    static QStringList reordered(QStringList order, int oldIndex, int newIndex);
    static QString modeLabel(const QString &mode, const AppLocalizations &l10n);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void environmentChanged() override;

private:
    double rowHeight() const;

    QStringList m_modes;
    Reorder m_onReorder;
    bool m_desktop;
    int m_current = 0;
    std::optional<int> m_pressed;
    double m_pressY = 0;
    double m_dragY = 0;
    bool m_dragging = false;
};
