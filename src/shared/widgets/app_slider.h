#pragma once

#include "shared/widgets/kit_widget.h"

#include <QPointer>

#include <functional>
#include <optional>

class DragFeedbackOverlay;

// The application's slider: a thin track with a round thumb in the given colour over the
// neutral fill, and a halo around the thumb while it is held. `onChanged` follows the value
// while dragging; `onChangeEnd` comes on release and after each key step. A held slider stays
// where the press found it, at that size, until release, whatever its value does to the page
// around it (the interface scale's own slider rescales the page live): the widget itself keeps its
// place in the window and is drawn there on the window's overlay, outside whatever clips it now.
class AppSlider final : public KitWidget {
    Q_OBJECT
public:
    struct Geometry {
        double trackHeight;
        double thumbRadius;
        double haloRadius;
    };
    static Geometry geometryFor(bool compact);

    explicit AppSlider(QWidget *parent = nullptr);

    void setRange(double min, double max);
    void setValue(double value);
    double value() const { return m_value; }
    // None: continuous.
    void setDivisions(std::optional<int> divisions);
    void setColor(const QColor &color);
    void setCompact(bool compact);
    // A fixed width in logical pixels that follows the interface scale; none leaves the width to
    // whoever lays the slider out.
    void setLogicalWidth(std::optional<double> width);
    void setOnChanged(std::function<void(double)> onChanged) { m_onChanged = std::move(onChanged); }
    void setOnChangeEnd(std::function<void(double)> onChangeEnd) { m_onChangeEnd = std::move(onChangeEnd); }

    QSize sizeHint() const override;

    // Between a press on it and the release.
    bool isHeld() const { return m_held.has_value(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void environmentChanged() override;

private:
    // The slider as the press found it: its place on the screen and the scale it was drawn at.
    struct Held {
        QRect area;
        double scale = 1;
        QPointer<DragFeedbackOverlay> picture;
        // The size limits the press found, given back on release.
        QSize minimum;
        QSize maximum;
        // The parents whose moves would carry the slider away.
        QList<QPointer<QWidget>> watched;
    };

    double snapped(double value) const;
    double valueAt(double globalX) const;
    QRectF trackRect(QSizeF size, double scale) const;
    void paintSlider(QPainter &painter, QSizeF size, double scale) const;
    void moveTo(double value);
    void showHeldPicture();
    void release();
    // While held: back to the place and size of the press, wherever a layout put it.
    void keepHeldPlace();
    void applyLogicalWidth();

    double m_min = 0;
    double m_max = 1;
    double m_value = 0;
    std::optional<int> m_divisions;
    QColor m_color;
    bool m_compact = false;
    std::optional<double> m_logicalWidth;
    std::optional<Held> m_held;
    std::function<void(double)> m_onChanged;
    std::function<void(double)> m_onChangeEnd;
};
