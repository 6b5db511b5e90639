#pragma once

#include "shared/widgets/kit_widget.h"

// The divider and the note for a block kind this version does not know. Both swallow clicks, so
// a click on them neither moves the caret nor focuses the nearest line.
class InertBlockView final : public KitWidget {
    Q_OBJECT
public:
    enum class Kind { divider, unknown };

    explicit InertBlockView(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    QString noteText() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {ipx(400), heightForWidth(ipx(400))}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void retranslate() override {
        updateGeometry();
        update();
    }

private:
    QRectF noteTextRect(double width) const;

    Kind m_kind;
};
