#pragma once

#include "shared/widgets/overlays/overlay_entry.h"

#include <QRectF>

// The bar across the bottom of a narrow window while blocks are selected: their number, then
// Copy, Delete and Clear. It never takes the focus, so the editor's keys keep working.
class SelectionBar final : public OverlayEntry {
    Q_OBJECT
public:
    static constexpr double kMargin = 12;
    static constexpr double kHeight = 56;

    explicit SelectionBar(QWidget *parent = nullptr);

    void setCount(int count);
    int count() const { return m_count; }
    QRectF barRect() const;
    // Copy, Delete, Clear.
    QRectF buttonRect(int index) const;

    QRect placement(QSize hostSize) const override;
    QRegion hitRegion() const override;

signals:
    void copyRequested();
    void deleteRequested();
    void clearRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    std::optional<int> buttonAt(QPointF point) const;
    int m_count = 0;
};
