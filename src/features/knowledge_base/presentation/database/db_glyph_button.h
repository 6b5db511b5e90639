#pragma once

#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"

#include <QColor>

// A small control of the database menus drawn as one glyph: an option's colour dot or a muted
// icon, in a round tap area that lights up under the pointer and while pressed. Tab reaches it;
// Enter or Space taps it.
class DbGlyphButton final : public KitWidget {
    Q_OBJECT
public:
    // A filled circle in `color`, `diameter` logical pixels across.
    static DbGlyphButton *dot(QColor color, double diameter, QWidget *parent = nullptr);
    // The icon at `size` logical pixels in `color`; without one, in the look's secondary text colour.
    static DbGlyphButton *icon(AppIcon icon, QColor color, double size, QWidget *parent = nullptr);

    QColor glyphColor() const { return m_color; }
    bool isHovered() const { return m_hovered; }
    bool isPressed() const { return m_pressed; }
    QSize sizeHint() const override;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    explicit DbGlyphButton(QWidget *parent);

    std::optional<AppIcon> m_icon;
    QColor m_color;
    double m_glyph = 14;
    bool m_hovered = false;
    bool m_pressed = false;
};
