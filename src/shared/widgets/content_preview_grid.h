#pragma once

#include "shared/utils/window_size_class.h"

#include <QLayout>
#include <QList>
#include <QRectF>

#include <optional>

class QWidget;

// The grid of preview cards: two columns on compact windows, otherwise as many columns as keep
// each at most 200 px wide; 12 px between rows and columns; cells of a fixed height, or square.
struct ContentPreviewGridDelegate {
    int columns = 1;
    double spacing = 12;
    std::optional<double> mainAxisExtent;

    // Logical pixels throughout. A grid of no width still has one column.
    static ContentPreviewGridDelegate forWidth(WindowSizeClass sizeClass, double width,
                                               std::optional<double> mainAxisExtent = std::nullopt);

    double cellWidth(double width) const;
    double cellHeight(double width) const;
    QRectF cellRect(int index, double width) const;
    double totalHeight(int count, double width) const;
};

// Lays its widgets out in that grid; its height follows from its width.
class ContentPreviewGridLayout final : public QLayout {
    Q_OBJECT
public:
    explicit ContentPreviewGridLayout(QWidget *parent = nullptr,
                                      std::optional<double> mainAxisExtent = std::nullopt);
    ~ContentPreviewGridLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;

private:
    ContentPreviewGridDelegate delegateFor(int width) const;
    double scale() const;

    QList<QLayoutItem *> m_items;
    std::optional<double> m_mainAxisExtent;
};
